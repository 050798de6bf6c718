#include "app/TraducoesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

namespace TraducoesQt {

QString Complemento::translate(const char *contexto, const char *texto, const char *, int) const
{
    struct Palavra
    {
        const char *contexto;
        const char *texto;
        const char *traducao;
    };
    // The file icon provider moved to a new name in Qt 6 and its words were not translated again.
    static const Palavra palavras[] = {
        {"QAbstractFileIconProvider", "Folder", "Pasta"},
        {"QAbstractFileIconProvider", "Drive", "Unidade"},
        {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
        {"QAbstractFileIconProvider", "Alias", "Atalho"},
        {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
        {"QAbstractFileIconProvider", "File Folder", "Pasta de arquivos"},
        {"QAbstractFileIconProvider", "File", "Arquivo"},
        {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"},
        {"QFileDialog", "Choose", "Escolher"},
    };
    if (!contexto || !texto)
        return QString();
    for (const Palavra &p : palavras) {
        if (std::strcmp(p.contexto, contexto) == 0 && std::strcmp(p.texto, texto) == 0)
            return QString::fromUtf8(p.traducao);
    }
    return QString();
}

bool instalar(QCoreApplication &aplicacao)
{
    auto *qtbase = new QTranslator(&aplicacao);
    const bool achou = qtbase->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                                    QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (achou)
        aplicacao.installTranslator(qtbase);
    // Installed last, so it is asked first; it answers only for the words it holds.
    aplicacao.installTranslator(new Complemento(&aplicacao));
    return achou;
}

} // namespace TraducoesQt

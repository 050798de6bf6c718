/*
 * Supports the steps around an export: the folder and name to propose, the typed name's extension
 * and the closing message. The functions keep no state between them except one preference:
 * lembrarPasta writes it after one export and pastaInicial reads it before the next. comExtensao
 * works on the path's text alone, without looking at the disk.
 */
#include "lists/DestinoExportacao.h"

#include "core/Mensagens.h"
#include "data/Preferencias.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace DestinoExportacao {

QString pastaInicial(const Pastas &pastas)
{
    const QString lembrada = Preferencias(pastas.preferencias()).valor(Preferencias::pastaExportacao);
    // The folder is checked on disk, since it may have been deleted or its drive removed after it
    // was remembered.
    if (!lembrada.isEmpty() && QFileInfo(lembrada).isDir())
        return lembrada;
    const QString inicio = pastas.inicioExportacoes();
    QDir().mkpath(inicio);
    return inicio;
}

QString propostaEm(const QString &pasta, const QString &extensao)
{
    const QString base = QStringLiteral("exportacao-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString caminho = QDir(pasta).filePath(base + extensao);
    // The first name has no number; if it is taken, "-2" is tried, then "-3". The file is not
    // created here, so nothing reserves the name.
    for (int n = 2; QFileInfo::exists(caminho); ++n)
        caminho = QDir(pasta).filePath(base + QStringLiteral("-%1").arg(n) + extensao);
    return caminho;
}

QString comExtensao(const QString &caminho, const QStringList &aceitas)
{
    for (const QString &e : aceitas) {
        // The size test keeps a bare ".txt" from passing as a name that already has its extension.
        if (caminho.endsWith(e, Qt::CaseInsensitive) && caminho.size() > e.size())
            return caminho;
    }
    return aceitas.isEmpty() ? caminho : caminho + aceitas.first();
}

void lembrarPasta(const Pastas &pastas, const QString &arquivo)
{
    // Best effort: a folder that cannot be remembered is proposed again from the start.
    Preferencias(pastas.preferencias()).definir(Preferencias::pastaExportacao, QFileInfo(arquivo).absolutePath());
}

void concluir(Mensagens &mensagens, const std::function<void(const QString &)> &abrirPasta, const QString &inicio,
              const QString &arquivo, const QString &antes)
{
    QString texto = inicio + QLatin1Char(' ') + QDir::toNativeSeparators(arquivo) + QLatin1Char('.');
    if (!antes.isEmpty())
        texto += QStringLiteral("\\n\\n") + antes;
    texto += QStringLiteral("\\n\\nDeseja abrir a pasta do arquivo?");
    if (mensagens.confirmar(texto) && abrirPasta)
        abrirPasta(QFileInfo(arquivo).absolutePath());
}

} // namespace DestinoExportacao

#include "data/Preferencias.h"

#include "core/ArquivoTexto.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {
QStringList lerLinhas(const QString &caminho)
{
    if (!QFileInfo::exists(caminho))
        return {};
    const std::optional<QString> texto = ArquivoTexto::ler(caminho);
    if (!texto)
        return {};
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    QStringList linhas = texto->split(quebra, Qt::SkipEmptyParts);
    return linhas;
}

qsizetype indiceDe(const QStringList &linhas, const QString &nome)
{
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const qsizetype igual = linhas.at(i).indexOf(QLatin1Char('='));
        if (igual > 0 && linhas.at(i).left(igual).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
} // namespace

QString Preferencias::valor(const QString &nome) const
{
    const QStringList linhas = lerLinhas(m_caminho);
    const qsizetype i = indiceDe(linhas, nome);
    if (i < 0)
        return QString();
    return linhas.at(i).mid(linhas.at(i).indexOf(QLatin1Char('=')) + 1);
}

bool Preferencias::definir(const QString &nome, const QString &valor) const
{
    QStringList linhas = lerLinhas(m_caminho);
    // A value is one line: a line break in it would start a line of its own.
    QString limpo = valor;
    limpo.remove(QLatin1Char('\r'));
    limpo.remove(QLatin1Char('\n'));
    const QString linha = nome + QLatin1Char('=') + limpo;
    const qsizetype i = indiceDe(linhas, nome);
    if (i >= 0 && linhas.at(i) == linha)
        return true;
    if (i >= 0)
        linhas[i] = linha;
    else
        linhas.append(linha);
    return ArquivoTexto::gravarUtf8ComBom(m_caminho, linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

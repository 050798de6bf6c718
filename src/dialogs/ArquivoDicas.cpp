/*
 * Keeps the answers about tips in a text file that is read afresh on each call, so no state is
 * held between calls. An update reads all lines, replaces or appends one, and writes the whole
 * file back.
 */
#include "dialogs/ArquivoDicas.h"

#include "core/AbortoSilencioso.h"
#include "core/ArquivoTexto.h"

#include <QFileInfo>
#include <QStringList>

namespace {
QStringList lerLinhas(const QString &caminho)
{
    // A missing file counts as empty, so the first updateTip starts from no lines instead of
    // failing.
    if (!QFileInfo::exists(caminho))
        return {};
    const auto texto = ArquivoTexto::ler(caminho);
    if (!texto)
        throw Falha(QStringLiteral("Não foi possível ler o arquivo de dicas \"%1\"").arg(caminho));
    QStringList linhas = texto->split(QLatin1Char('\n'));
    for (QString &l : linhas) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    // updateTip ends the file with a line break, which splits into an empty last line; dropping it
    // stops blank lines from piling up before appended tips.
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

qsizetype indiceDe(const QStringList &linhas, const QString &id)
{
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const qsizetype igual = linhas.at(i).indexOf(QLatin1Char('='));
        if (igual >= 0 && linhas.at(i).left(igual).compare(id, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
} // namespace

bool ArquivoDicas::oculta(const QString &id) const
{
    const QStringList linhas = lerLinhas(m_caminho);
    const qsizetype i = indiceDe(linhas, id);
    if (i < 0)
        return false;
    const QString &l = linhas.at(i);
    // A tip without a line, or with a value other than exactly "true", stays visible.
    return l.mid(l.indexOf(QLatin1Char('=')) + 1) == QLatin1String("true");
}

void ArquivoDicas::updateTip(const QString &id, bool naoexibir) const
{
    QStringList linhas = lerLinhas(m_caminho);
    const QString linha = id + QLatin1Char('=') + (naoexibir ? QStringLiteral("false") : QStringLiteral("true"));
    const qsizetype i = indiceDe(linhas, id);
    if (i >= 0)
        linhas[i] = linha;
    else
        linhas.append(linha);
    if (!ArquivoTexto::gravarAnsi(m_caminho, linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n")))
        throw Falha(QStringLiteral("Não foi possível gravar o arquivo de dicas \"%1\"").arg(m_caminho));
}

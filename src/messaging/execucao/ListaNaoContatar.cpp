/*
 * Keeps the do-not-contact list in a text file, one number per line with an optional note after a
 * tab. Loading fills a set for lookups and an ordered list of lines for writing back, and the two
 * must change together. For matching, the numbers are put through the same preparation as a run's
 * contacts. Adding rewrites the whole file, which is why a list that could not be read refuses
 * additions.
 */
#include "messaging/execucao/ListaNaoContatar.h"

#include "core/ArquivoTexto.h"
#include "core/ArquivosPrivados.h"
#include "core/Texto.h"
#include "lists/TabelaContatos.h"
#include "messaging/numeros/RegrasTelefone.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// A million numbers of 15 digits: far more than any real list of people who asked out.
constexpr qint64 maiorArquivo = 32 * 1024 * 1024;
} // namespace

// No path or no file means an empty, readable list. A file above 32 MiB, one that fails to read or
// one holding a null character is marked unreadable instead, so callers can tell "nobody" from
// "unknown".
ListaNaoContatar::ListaNaoContatar(QString caminho)
    : m_caminho(std::move(caminho))
{
    const QFileInfo info(m_caminho);
    if (m_caminho.isEmpty() || !info.exists())
        return;
    const std::optional<QString> texto = info.size() <= maiorArquivo ? ArquivoTexto::ler(m_caminho) : std::nullopt;
    if (!texto || texto->contains(QChar(0))) {
        m_ilegivel = true;
        return;
    }
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    for (const QString &linha : texto->split(quebra)) {
        if (Texto::aparar(linha).isEmpty())
            continue;
        const QString numero = numeroDaLinha(linha);
        if (numero.isEmpty()) {
            ++m_ignoradas;
            continue;
        }
        // A repeated number keeps its first line and note; the later line is not written back.
        if (!m_numeros.contains(numero)) {
            m_numeros.insert(numero);
            // What follows the number (when and why it was added) is written back as it was.
            const qsizetype tab = linha.indexOf(QLatin1Char('\t'));
            m_ordem << (tab < 0 ? numero : numero + Texto::aparar(linha.mid(tab)).prepend(QLatin1Char('\t')));
        }
    }
}

// Both limits are accepted. An empty result means "not a phone number", and callers count or skip
// it.
QString ListaNaoContatar::numeroDaLinha(const QString &linha)
{
    // A line may go on after a tab with when and why the number was added.
    const QString numero = RegrasTelefone::digitosComparaveis(linha.section(QLatin1Char('\t'), 0, 0));
    if (numero.size() < menorNumero || numero.size() > maiorNumero)
        return QString();
    return numero;
}

// Gives up to two keys per number: as a run would prepare it, and as stored. When preparation does
// not succeed both are the same and the set holds one.
QSet<QString> ListaNaoContatar::chavesParaEnvio(bool usarCodPais, const QString &codPais) const
{
    QSet<QString> chaves;
    chaves.reserve(m_numeros.size());
    for (const QString &n : m_numeros) {
        const RegrasTelefone::ContatoPreparado p = RegrasTelefone::prepararContato(n, usarCodPais, codPais);
        chaves.insert(p.situacao == RegrasTelefone::ContatoPreparado::Situacao::Pronto ? p.valor : n);
        // A number written with its country code matches a contact written with it too.
        chaves.insert(n);
    }
    return chaves;
}

QList<bool> ListaNaoContatar::marcarNaLista(const TabelaContatos &grid, int coluna, bool usarCodPais,
                                            const QString &codPais) const
{
    // One flag per contact row, without the titles: row r is at index r - 1, so 5 table rows give
    // 4 flags. qMax avoids a negative size for a table with no rows.
    QList<bool> marcadas(qMax(grid.RowCount() - 1, 0), false);
    if (m_numeros.isEmpty() || coluna < 0 || coluna >= grid.ColCount())
        return marcadas;
    const QSet<QString> chaves = chavesParaEnvio(usarCodPais, codPais);
    for (int r = 1; r < grid.RowCount(); ++r) {
        const RegrasTelefone::ContatoPreparado p = RegrasTelefone::prepararContato(grid.celula(coluna, r), usarCodPais, codPais);
        marcadas[r - 1] = p.situacao == RegrasTelefone::ContatoPreparado::Situacao::Pronto && chaves.contains(p.valor);
    }
    return marcadas;
}

QStringList ListaNaoContatar::numerosDoTexto(const QString &texto)
{
    // Needs at least 8 characters from first to last digit, separators included: "12 34 56"
    // matches with only 6 digits, and numeroDaLinha then judges it by the digits. Tabs and line
    // breaks are not accepted, so a number never spans two lines.
    static const QRegularExpression numero(QStringLiteral("\\+?\\(?\\d[\\d ().-]{6,}\\d"));
    QStringList achados;
    for (auto it = numero.globalMatch(texto); it.hasNext();) {
        const QString n = numeroDaLinha(it.next().captured(0));
        if (!n.isEmpty() && !achados.contains(n))
            achados << n;
    }
    return achados;
}

ListaNaoContatar::Acrescimo ListaNaoContatar::adicionar(const QStringList &valores, const QString &nota)
{
    Acrescimo a;
    // A file that could not be read is never written over.
    if (m_ilegivel) {
        a.gravou = false;
        return a;
    }
    for (const QString &v : valores) {
        const QString numero = numeroDaLinha(v);
        if (numero.isEmpty()) {
            ++a.invalidos;
            continue;
        }
        // Also catches repeats within valores: the same new number given twice counts once as
        // added and once as already listed.
        if (m_numeros.contains(numero)) {
            ++a.jaNaLista;
            continue;
        }
        m_numeros.insert(numero);
        QString n = nota;
        // A line break in the note would make its remainder a separate line when the file is next
        // read.
        n.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        n = Texto::aparar(n);
        m_ordem << (n.isEmpty() ? numero : numero + QLatin1Char('\t') + n);
        ++a.adicionados;
    }
    // With nothing new the file is not touched.
    if (a.adicionados == 0)
        return a;
    // Lines that were no number are dropped from the file written back; they could never match.
    ArquivosPrivados::criarPasta(QFileInfo(m_caminho).absolutePath());
    // If the write fails, the new numbers stay in this object though not on disk, so the caller
    // must look at gravou and not only at adicionados.
    a.gravou = ArquivoTexto::gravarBytes(m_caminho, (m_ordem.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    if (a.gravou)
        QFile::setPermissions(m_caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return a;
}

QString ListaNaoContatar::textoAcrescimo(const Acrescimo &a)
{
    // The counts are left out here, since adicionados may be above zero when nothing reached the
    // file.
    if (!a.gravou)
        return QStringLiteral("Não foi possível gravar a lista de não contatar (%1). Nenhum número foi adicionado.")
            .arg(nomeArquivo);
    QStringList partes;
    partes << QStringLiteral("%1 número(s) adicionado(s) à lista de não contatar.").arg(a.adicionados);
    if (a.jaNaLista > 0)
        partes << QStringLiteral("%1 já estava(m) na lista.").arg(a.jaNaLista);
    if (a.invalidos > 0)
        partes << QStringLiteral("%1 valor(es) não é(são) número de telefone e ficou(aram) de fora.").arg(a.invalidos);
    return partes.join(QLatin1Char(' '));
}

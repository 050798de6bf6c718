#include "messaging/documento/VariacoesMensagem.h"

#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/documento/BlocosMensagem.h"
#include "messaging/execucao/ContatoEnvio.h"
#include "messaging/documento/DocumentoMensagem.h"
#include "messaging/numeros/RegrasTelefone.h"

#include <QList>
#include <QLocale>
#include <QSet>

namespace VariacoesMensagem {
namespace {
// Index of the "}" that closes the "{" at `abre`, or -1 when it is never closed.
qsizetype fechamento(QStringView texto, qsizetype abre)
{
    int profundidade = 0;
    for (qsizetype i = abre; i < texto.size(); ++i) {
        if (texto[i] == QLatin1Char('{'))
            ++profundidade;
        else if (texto[i] == QLatin1Char('}') && --profundidade == 0)
            return i;
    }
    return -1;
}

// The alternatives of a group's text: split at the "|" that stand outside inner groups.
QList<QStringView> alternativas(QStringView interior)
{
    QList<QStringView> partes;
    int profundidade = 0;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < interior.size(); ++i) {
        const QChar c = interior[i];
        if (c == QLatin1Char('{')) {
            // An inner "{" that is never closed is plain text and does not hide the "|" after it.
            if (fechamento(interior, i) >= 0)
                ++profundidade;
        } else if (c == QLatin1Char('}') && profundidade > 0) {
            --profundidade;
        } else if (c == QLatin1Char('|') && profundidade == 0) {
            partes << interior.mid(inicio, i - inicio);
            inicio = i + 1;
        }
    }
    partes << interior.mid(inicio);
    return partes;
}

// FNV-1a over the UTF-16 units, then a final mix so that every bit of the result depends on
// every unit: a remainder of the low bits alone would repeat for similar contacts.
quint64 misturar(quint64 h)
{
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

quint64 hashDe(QStringView contato, QStringView texto, quint64 grupo)
{
    quint64 h = 1469598103934665603ULL;
    const auto somar = [&h](QStringView v) {
        for (QChar c : v) {
            h ^= c.unicode();
            h *= 1099511628211ULL;
        }
        h ^= 0xFFFF; // a separator no text unit equals after the xor above
        h *= 1099511628211ULL;
    };
    somar(contato);
    somar(texto);
    return misturar(h ^ misturar(grupo + 1));
}

struct Escolha
{
    QStringView contato;
    QStringView textoInteiro;
    const EhColuna &ehColuna;
    quint64 grupos = 0;

    QString expandir(QStringView texto)
    {
        QString saida;
        saida.reserve(texto.size());
        for (qsizetype i = 0; i < texto.size();) {
            if (texto[i] != QLatin1Char('{')) {
                saida += texto[i++];
                continue;
            }
            const qsizetype fim = fechamento(texto, i);
            if (fim < 0) {
                saida += texto[i++];
                continue;
            }
            const QStringView interior = texto.mid(i + 1, fim - i - 1);
            const QList<QStringView> alts = alternativas(interior);
            if ((ehColuna && ehColuna(interior.toString())) || alts.size() == 1) {
                // A placeholder, or braces that are no variation: kept, with what they hold expanded.
                saida += QLatin1Char('{');
                saida += ehColuna && ehColuna(interior.toString()) ? interior.toString() : expandir(interior);
                saida += QLatin1Char('}');
            } else {
                const quint64 h = hashDe(contato, textoInteiro, grupos++);
                saida += expandir(alts.at(qsizetype(h % quint64(alts.size()))));
            }
            i = fim + 1;
        }
        return saida;
    }
};

quint64 limitar(quint64 a, quint64 b, bool produto)
{
    if (produto) {
        if (a != 0 && b > maximoContado / a)
            return maximoContado;
        return std::min(a * b, maximoContado);
    }
    return std::min(a + b, maximoContado);
}

quint64 contar(QStringView texto, const EhColuna &ehColuna)
{
    quint64 total = 1;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != QLatin1Char('{'))
            continue;
        const qsizetype fim = fechamento(texto, i);
        if (fim < 0)
            continue;
        const QStringView interior = texto.mid(i + 1, fim - i - 1);
        if (!(ehColuna && ehColuna(interior.toString()))) {
            const QList<QStringView> alts = alternativas(interior);
            quint64 grupo = 0;
            for (QStringView a : alts)
                grupo = limitar(grupo, contar(a, ehColuna), false);
            total = limitar(total, grupo, true);
        }
        i = fim;
    }
    return total;
}
} // namespace

QString escolher(const QString &texto, const QString &contato, const EhColuna &ehColuna)
{
    if (!texto.contains(QLatin1Char('{')))
        return texto;
    Escolha e{contato, texto, ehColuna};
    return e.expandir(texto);
}

quint64 contarTextos(const QString &texto, const EhColuna &ehColuna)
{
    return contar(texto, ehColuna);
}

quint64 contarTextosDoDocumento(const QString &documento, const EhColuna &ehColuna)
{
    quint64 total = 1;
    for (const BlocosMensagem::Bloco &b : BlocosMensagem::ler(documento)) {
        // Only texts vary: a file name is a path, whatever braces it holds.
        if (b.tag == QLatin1String("#mensagem") || b.tag == QLatin1String("#imagem/mensagem"))
            total = limitar(total, contarTextos(b.texto, ehColuna), true);
    }
    return total;
}

QString textoContagem(quint64 textos)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    if (textos >= maximoContado)
        return QStringLiteral("Textos diferentes: mais de ") + brasil.toString(maximoContado);
    return QStringLiteral("Textos diferentes: ") + brasil.toString(textos);
}

EhColuna colunasDe(const TabelaContatos &grid)
{
    QSet<QString> nomes;
    for (int c = 0; c < grid.ColCount(); ++c) {
        const QString cabecalho = grid.celula(c, 0);
        if (!Texto::aparar(cabecalho).isEmpty())
            nomes.insert(Texto::minusculas(cabecalho));
    }
    return [nomes](const QString &nome) { return nomes.contains(Texto::minusculas(nome)); };
}

EhColuna colunasDe(const QStringList &titulos)
{
    QSet<QString> nomes;
    for (const QString &cabecalho : titulos) {
        if (!Texto::aparar(cabecalho).isEmpty())
            nomes.insert(Texto::minusculas(cabecalho));
    }
    return [nomes](const QString &nome) { return nomes.contains(Texto::minusculas(nome)); };
}

QString textoDoContato(const ContatoEnvio &contato, const QString &texto)
{
    const QString celula = contato.celula(QStringLiteral("whatsapp"));
    QString chave = RegrasTelefone::GetNumbersFromString(celula);
    if (chave.isEmpty())
        chave = Texto::minusculas(Texto::aparar(celula));
    const QString escolhido = escolher(texto, chave, colunasDe(contato.colunas));
    return DocumentoMensagem::processParam(contato, escolhido);
}

QString textoDoContato(const CLNegGrid &, const TabelaContatos &grid, const QString &texto, int linha)
{
    return textoDoContato(ContatoEnvio::daLinha(grid, linha), texto);
}

} // namespace VariacoesMensagem

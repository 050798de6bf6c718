#include "lists/ChavesOrdenacao.h"

#include <QCollatorSortKey>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <numeric>
#include <random>

namespace {
// Texts where a collation goes wrong first: case, accents written whole or combined (in either
// order of the marks), punctuation
// and spaces, digits (compared as characters), NUL and other ignorable controls, characters
// outside the basic plane, a lone surrogate, ligatures, the empty text, and long texts that agree
// on hundreds of characters (their keys agree on more than one window).
QStringList textosDificeis()
{
    const QString longo = QString(300, QLatin1Char('m')) + QStringLiteral("ária");
    QStringList t{
        QString(), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("á"), QStringLiteral("Á"),
        QStringLiteral("a\u0301"), QStringLiteral("à"), QStringLiteral("â"), QStringLiteral("ã"), QStringLiteral("ä"),
        QStringLiteral("ab"), QStringLiteral("Ab"), QStringLiteral("aB"), QStringLiteral("b"), QStringLiteral("c"),
        QStringLiteral("ç"), QStringLiteral("Ç"), QStringLiteral("c\u0327"), QStringLiteral("co"), QStringLiteral("ção"),
        QStringLiteral("coração"), QStringLiteral("Coracao"), QStringLiteral("CORAÇÃO"), QStringLiteral("é"), QStringLiteral("e"),
        QStringLiteral("ê"), QStringLiteral("ẽ"), QStringLiteral("Ênio"), QStringLiteral("enio"), QStringLiteral("ß"),
        QStringLiteral("ss"), QStringLiteral("æ"), QStringLiteral("ae"), QStringLiteral("ﬁ"), QStringLiteral("fi"),
        QStringLiteral("Å"), QStringLiteral("A\u030A"), QStringLiteral("a\u0301\u0323"), QStringLiteral("a\u0323\u0301"),
        QStringLiteral("\u1EA1\u0301"), QStringLiteral("\u1EA5"), QStringLiteral("a\u0323"), QStringLiteral("ñ"), QStringLiteral("Ñuñez"), QStringLiteral("Zoë"),
        QStringLiteral("-"), QStringLiteral("--"), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("%"),
        QStringLiteral("50%"), QStringLiteral("50% off"), QStringLiteral("a-b"), QStringLiteral("ab-"), QStringLiteral("a b"),
        QStringLiteral("a\tb"), QStringLiteral("a\r\nb"), QStringLiteral("a;b"), QStringLiteral("a,b"), QStringLiteral("\"a\""),
        QStringLiteral("'a'"), QStringLiteral("(11) 91234-5678"), QStringLiteral("+55 11 912345678"), QStringLiteral("5511912345678"),
        QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("09"),
        QStringLiteral("١٢"), QStringLiteral("½"), QStringLiteral("²"), QStringLiteral("😀"), QStringLiteral("a😀"),
        QStringLiteral("😀a"), QStringLiteral("𝐀"), QStringLiteral("中文"), QStringLiteral("日本"), QStringLiteral("Ωmega"),
        QStringLiteral("ωmega"), QStringLiteral("Кирилл"), QStringLiteral("кирилл"), QStringLiteral("ﾃｽﾄ"), QStringLiteral("テスト"),
        longo, longo.toUpper(), longo + QStringLiteral("s"), longo.left(301) + QStringLiteral("aria"),
        QString(700, QLatin1Char('z')), QString(700, QLatin1Char('z')) + QStringLiteral("\u0301"),
        QStringLiteral("col·lega"), QStringLiteral("COL·LEGA"), QStringLiteral("coll"), QStringLiteral("col.lega"), QStringLiteral("l·"),
        longo + QStringLiteral("l·l"), longo + QStringLiteral("ll"), longo + QStringLiteral("\u00A0a"), longo + QStringLiteral(" a"),
    };
    t << QString(QChar(0)) << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QStringLiteral("ab") + QChar(0)
      << QString(QChar(1)) << QString(QChar(0xD800)) << QStringLiteral("a") + QChar(0xDC00) << QString(QChar(0xFFFF))
      << QString(QChar(0xFEFF)) + QStringLiteral("a");
    return t;
}

// Random texts over an alphabet of the same troublemakers, many of them sharing a beginning.
QStringList textosAleatorios(int n, unsigned semente)
{
    const QStringList letras{QStringLiteral("a"),  QStringLiteral("A"),      QStringLiteral("á"),  QStringLiteral("ã"),
                             QStringLiteral("ç"),  QStringLiteral("e"),      QStringLiteral("É"),  QStringLiteral("o"),
                             QStringLiteral("ô"),  QStringLiteral(" "),      QStringLiteral("-"),  QStringLiteral("%"),
                             QStringLiteral("0"),  QStringLiteral("1"),      QStringLiteral("9"),  QStringLiteral("\r\n"),
                             QStringLiteral("😀"), QStringLiteral("\u0301"), QStringLiteral("ß"),  QString(QChar(0)),
                             QStringLiteral("z"),  QStringLiteral("Z")};
    const QStringList inicios{QString(), QStringLiteral("Maria da Silva "), QStringLiteral("MARIA DA SILVA "),
                              QStringLiteral("José Araújo 55119")};
    std::mt19937 aleatorio(semente);
    QStringList t;
    for (int i = 0; i < n; ++i) {
        QString s = inicios.at(int(aleatorio() % unsigned(inicios.size())));
        const int tamanho = int(aleatorio() % 14);
        for (int k = 0; k < tamanho; ++k)
            s += letras.at(int(aleatorio() % unsigned(letras.size())));
        t << s;
    }
    return t;
}

// Rows as a sort builds their texts (a cell, "%", the cells joined by CR LF), long enough that
// their first window is keyed from their beginning alone: few distinct cells in front (a city
// column), then names with accents and case, digits, empty cells, and here and there a
// character that changes the key of the one before it (combining marks, a Thai vowel written
// before its consonant, conjoining Hangul, a surrogate pair, a middle dot after an l) at every
// position around the cut.
QStringList linhasLongas(int n, unsigned semente)
{
    const QStringList cidades{QStringLiteral("São Paulo - SP"), QStringLiteral("Goiânia"), QStringLiteral("GOIANIA"), QString(),
                              QStringLiteral("Maceió")};
    const QStringList nomes{QStringLiteral("Ana Conceição"), QStringLiteral("JOÃO DA SILVA"), QStringLiteral("maria de fátima"),
                            QStringLiteral("Zoë Müller"), QStringLiteral("Luís  Souza"), QString()};
    const QStringList raros{QStringLiteral("́"), QStringLiteral("̣"), QStringLiteral("เก"), QStringLiteral("ก"),
                            QStringLiteral("가"), QStringLiteral("ᆨ"), QStringLiteral("😀"), QStringLiteral("l·"),
                            QStringLiteral("·"), QString(QChar(0)), QStringLiteral("ß"), QStringLiteral("æ")};
    std::mt19937 aleatorio(semente);
    auto sorteio = [&](const QStringList &l) { return l.at(int(aleatorio() % unsigned(l.size()))); };
    QStringList t;
    for (int i = 0; i < n; ++i) {
        const QString cidade = sorteio(cidades);
        QString nome = sorteio(nomes);
        if (aleatorio() % 3 != 0)
            nome += QLatin1Char(' ') + QString::number(aleatorio() % 50);
        QString obs;
        const int tamanho = int(aleatorio() % 60);
        for (int k = 0; k < tamanho; ++k)
            obs += aleatorio() % 8 == 0 ? sorteio(raros) : QString(QChar(u"aAáãeÉoô 19-"[aleatorio() % 12]));
        QString linha = cidade + QStringLiteral("%") + cidade + QStringLiteral("\r\n") + nome + QStringLiteral("\r\n") + obs;
        // A rare character right where a window or the cut may fall.
        if (aleatorio() % 4 == 0) {
            const int onde = std::min(int(linha.size()), 40 + int(aleatorio() % 40));
            linha.insert(onde, sorteio(raros));
        }
        t << linha;
    }
    return t;
}

// The order the collator's own sort keys give, equal keys by index.
std::vector<int> ordemDoCollator(const QStringList &textos)
{
    const QCollator c = ChavesOrdenacao::collator();
    std::vector<QCollatorSortKey> chaves;
    for (const QString &t : textos)
        chaves.push_back(c.sortKey(t));
    std::vector<int> ordem(size_t(textos.size()));
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return chaves[size_t(a)].compare(chaves[size_t(b)]) < 0; });
    return ordem;
}

// How the texts are handed to the keys: whole, or only as many characters as asked for (cut
// anywhere: inside a surrogate pair, between a letter and its mark), the whole text only when it
// is asked for again.
enum class Entrega { inteira, soOComeco };

// Checks the order of `textos`; how many times a text was asked for again, whole (-1 when the
// order is wrong).
int conferir(const QStringList &textos, qsizetype orcamento, Entrega entrega = Entrega::inteira)
{
    std::atomic<int> inteiros{0};
    auto comeco = [&textos, &inteiros](qsizetype i, QString &saida, qsizetype bastam) {
        const QString &t = textos.at(i);
        if (bastam < 0)
            ++inteiros;
        if (bastam < 0 || bastam >= t.size()) {
            saida.append(t);
            return true;
        }
        saida.append(QStringView(t).first(bastam));
        return false;
    };
    ChavesOrdenacao chaves = entrega == Entrega::inteira
                                 ? ChavesOrdenacao(
                                       textos.size(), [&textos](qsizetype i, QString &saida) { saida.append(textos.at(i)); },
                                       nullptr, {}, orcamento)
                                 : ChavesOrdenacao(textos.size(), ChavesOrdenacao::Comeco(comeco), nullptr, {}, orcamento);
    const std::vector<int> ordem = chaves.ordemCrescente();
    EXPECT_EQ(ordem, ordemDoCollator(textos)) << "orçamento " << orcamento;
    if (ordem != ordemDoCollator(textos))
        return -1;
    const QCollator c = ChavesOrdenacao::collator();
    for (size_t i = 1; i < ordem.size(); ++i) {
        const QString &antes = textos.at(ordem[i - 1]);
        const QString &depois = textos.at(ordem[i]);
        const bool iguais = c.sortKey(antes).compare(c.sortKey(depois)) == 0;
        EXPECT_EQ(chaves.igualAoAnterior(qsizetype(i)), iguais) << i;
        // The collator's direct comparison agrees (it puts an empty text first without looking).
        if (!antes.isEmpty() && !depois.isEmpty()) {
            const int comparacao = c.compare(antes, depois);
            EXPECT_TRUE(iguais ? comparacao == 0 : comparacao < 0) << i;
        }
    }
    EXPECT_FALSE(chaves.igualAoAnterior(0));
    return inteiros;
}
} // namespace

// The keys order texts exactly as the collator does, whether the first window of every key tells
// them apart (the usual width) or each key is told apart only over many rounds of narrow windows
// (a width of nothing: 16 bytes a round), on a table of hard cases and on random texts; the
// 40,000 texts that share their first bytes are one group large enough to be sorted on every core
// in each round.
TEST(ChavesOrdenacao, mesmaOrdemQueOCollator)
{
    const QStringList dificeis = textosDificeis();
    QStringList repetidos = dificeis + dificeis;
    std::shuffle(repetidos.begin(), repetidos.end(), std::mt19937(3));
    for (const qsizetype orcamento : {ChavesOrdenacao::larguraPadrao, qsizetype(0)}) {
        conferir(dificeis, orcamento);
        conferir(repetidos, orcamento);
        conferir(textosAleatorios(3000, 17), orcamento);
    }
    QStringList grandes = textosAleatorios(40000, 29);
    for (QString &t : grandes)
        t.prepend(QStringLiteral("Maria Aparecida dos Santos "));
    conferir(grandes, 0);
}

// Long rows, whose windows come from their beginnings alone, in the collator's order with equal
// keys in their first order, at the usual width and at 16 bytes a round; 40,000 of them make one
// group sorted on every core.
TEST(ChavesOrdenacao, linhasLongasNaOrdemDoCollator)
{
    for (const qsizetype largura : {ChavesOrdenacao::larguraPadrao, qsizetype(0)})
        conferir(linhasLongas(4000, 41), largura);
    conferir(linhasLongas(40000, 43), ChavesOrdenacao::larguraPadrao);
}

// Handed only their beginnings, the texts come out in the same order: a beginning that cannot
// give its window (a character outside the table, or a run of characters that changes the key
// of the one before it where the cut would fall) is asked for whole, and only then; rows whose
// windows come from their beginnings are never asked for whole.
TEST(ChavesOrdenacao, soOComecoNaMesmaOrdem)
{
    for (const qsizetype largura : {ChavesOrdenacao::larguraPadrao, qsizetype(0)}) {
        EXPECT_GE(conferir(textosDificeis(), largura, Entrega::soOComeco), 0);
        EXPECT_GE(conferir(textosAleatorios(3000, 19), largura, Entrega::soOComeco), 0);
        EXPECT_GE(conferir(linhasLongas(4000, 47), largura, Entrega::soOComeco), 0);
    }
    // Names with accents, a number, then a long run of one letter: plain letters are keyed from
    // the beginning; a run of accented ones is not cut, and those rows are asked for whole.
    auto linhas = [](const char16_t *letras) {
        QStringList t;
        const int tipos = int(std::char_traits<char16_t>::length(letras));
        for (int i = 0; i < 2000; ++i)
            t << QStringLiteral("Cecília Brandão %1 %2").arg(i).arg(QString(100, QChar(letras[i % tipos])));
        std::shuffle(t.begin(), t.end(), std::mt19937(5));
        return t;
    };
    EXPECT_EQ(conferir(linhas(u"abcxyz -1"), ChavesOrdenacao::larguraPadrao, Entrega::soOComeco), 0);
    EXPECT_GT(conferir(linhas(u"aáãeéoôç"), ChavesOrdenacao::larguraPadrao, Entrega::soOComeco), 0);
}

TEST(ChavesOrdenacao, nenhumOuUmTexto)
{
    ChavesOrdenacao nenhum(0, [](qsizetype, QString &) {}, nullptr);
    EXPECT_TRUE(nenhum.ordemCrescente().empty());
    ChavesOrdenacao um(1, [](qsizetype, QString &s) { s.append(QStringLiteral("x")); }, nullptr);
    EXPECT_EQ(um.ordemCrescente(), std::vector<int>{0});
}

#include "lists/CLListaExclusao.h"
#include "lists/ConjuntoLinhas.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <random>

// Lines that are prefixes and extensions of each other, the empty line, NUL, Latin-1 beyond
// ASCII, and then lines beyond Latin-1 (the buffer turns UTF-16) while the table grows from its
// smallest size: before and after the change, every line put in is found, and nothing else is.
TEST(ConjuntoLinhas, achaSoAsLinhasPostas)
{
    QStringList latin1{QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("é"),
                       QStringLiteral("\u00FF\u0080"), QString(QChar(0)), QStringLiteral("a b"), QStringLiteral("5511999990001")};
    for (int i = 0; i < 5000; ++i)
        latin1.append(QStringLiteral("55119%1").arg(i * 7919));
    const QStringList largas{QStringLiteral("ĳ"), QStringLiteral("😀"), QStringLiteral("a😀"), QStringLiteral("ab\u0301")};
    const QStringList ausentes{QStringLiteral(" "), QStringLiteral("b"), QStringLiteral("abcd"), QStringLiteral("e"),
                               QStringLiteral("\u00FF"), QString(2, QChar(0)), QStringLiteral("ab "), QStringLiteral("551199999000"),
                               QStringLiteral("Ĳ"), QStringLiteral("😁"), QStringLiteral("ab\u0300"), QStringLiteral("A"),
                               QStringLiteral("55119%1").arg(5000 * 7919)};
    ConjuntoLinhas conjunto;
    auto conferir = [&](const QStringList &postas) {
        EXPECT_EQ(conjunto.tamanho(), postas.size());
        for (const QString &l : postas)
            EXPECT_TRUE(conjunto.contem(l)) << qPrintable(l);
        for (const QString &l : ausentes)
            EXPECT_FALSE(conjunto.contem(l)) << qPrintable(l);
    };
    for (const QString &l : latin1 + latin1)
        conjunto.inserir(l);
    conferir(latin1);
    for (const QString &l : largas + largas)
        conjunto.inserir(l);
    conferir(latin1 + largas);

    // In a small table every lookup walks past most lines: a line is not found in a longer one
    // that begins with it, in either form of the buffer.
    for (const QString &fim : {QStringLiteral("z"), QStringLiteral("ĳ")}) {
        ConjuntoLinhas pequeno;
        QStringList longas;
        for (int i = 0; i < 7; ++i)
            longas.append(QString(39, QChar(u'a' + i)) + fim);
        for (const QString &l : longas)
            pequeno.inserir(l);
        for (const QString &l : longas) {
            EXPECT_TRUE(pequeno.contem(l));
            for (qsizetype k = 0; k < l.size(); ++k)
                EXPECT_FALSE(pequeno.contem(QStringView(l).left(k))) << qPrintable(l.left(k));
        }
    }
}

// A file of many pieces, written with every kind of line ending, with a CR LF and a lone CR
// exactly where a piece would end: its lines are those of the whole text split at once (CR LF, CR
// and LF each end a line) and lower-cased, and its smallest line is theirs. No line is empty, so
// a CR LF cut in two would show as an empty line.
TEST(ConjuntoLinhas, arquivoGrandeEmPedacosTemAsLinhasDoTextoInteiro)
{
    const QStringList partes{QStringLiteral("Ana"), QStringLiteral("JOÃO"), QStringLiteral("Ênio"), QStringLiteral("ß"),
                             QStringLiteral("5511"), QStringLiteral("İ"), QStringLiteral("Ω"), QStringLiteral("😀"), QStringLiteral(" ")};
    const QStringList fins{QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
    std::mt19937 aleatorio(41);
    QString texto = QString(65535, QLatin1Char('X')) + QStringLiteral("\r\n") + QString(65535, QLatin1Char('Y')) + QStringLiteral("\rZ\n");
    while (texto.size() < 400000) {
        const int n = 1 + int(aleatorio() % 4);
        for (int k = 0; k < n; ++k)
            texto += partes.at(int(aleatorio() % unsigned(partes.size())));
        texto += fins.at(int(aleatorio() % unsigned(fins.size())));
    }
    texto += QStringLiteral("ÚLTIMA");

    const QStringList originais = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const CLListaExclusao::Linhas linhas(texto);
    QString menor;
    for (const QString &l : originais) {
        ASSERT_TRUE(linhas.contemLinha(l)) << qPrintable(l);
        const QString minuscula = l.toLower();
        if (!minuscula.trimmed().isEmpty() && (menor.isEmpty() || minuscula < menor))
            menor = minuscula;
    }
    EXPECT_EQ(linhas.primeira(), menor);
    EXPECT_FALSE(linhas.variasColunas());
    for (const QString &ausente : {QString(), QString(65536, QLatin1Char('x')), QStringLiteral("xx"), QStringLiteral("yz")})
        EXPECT_FALSE(linhas.contemLinha(ausente)) << ausente.size();
}

// A file longer than a stretch of the set's building (a few million characters), with a CR LF
// across the stretch's end and lines of every case and of UTF-16 in each stretch: every line is
// found however it is written, no line is made of two, and the smallest line is the file's.
TEST(ConjuntoLinhas, arquivoDeVariosTrechosTemTodasAsLinhas)
{
    QString texto;
    QStringList originais;
    int i = 0;
    auto linha = [&](const QString &l, const QString &fim) {
        texto += l + fim;
        originais << l;
    };
    constexpr qsizetype trecho = qsizetype(1) << 22;
    while (texto.size() < trecho - 20) {
        ++i;
        linha(QStringLiteral("Cliente %1 SÃO").arg(i), i % 3 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    }
    // A line whose CR is the stretch's last character and whose LF opens the next stretch.
    linha(QString(trecho - 1 - texto.size(), QLatin1Char('m')), QStringLiteral("\r\n"));
    ASSERT_EQ(texto.at(trecho - 1), QLatin1Char('\r'));
    ASSERT_EQ(texto.at(trecho), QLatin1Char('\n'));
    while (texto.size() < trecho + 300000) {
        ++i;
        linha(QStringLiteral("Ωmega %1 😀").arg(i), i % 5 == 0 ? QStringLiteral("\r") : QStringLiteral("\n"));
    }
    linha(QStringLiteral(" Ana "), QString());

    const CLListaExclusao::Linhas linhas(texto);
    for (const QString &l : originais) {
        ASSERT_TRUE(linhas.contemLinha(l)) << qPrintable(l.left(40));
        ASSERT_TRUE(linhas.contemLinha(l.toUpper())) << qPrintable(l.left(40));
    }
    EXPECT_EQ(linhas.primeira(), QStringLiteral(" ana "));
    EXPECT_FALSE(linhas.variasColunas());
    for (const QString &ausente : {QString(), QStringLiteral("cliente 3 são\r\ncliente 4 são"), QStringLiteral("cliente 3 sãocliente 4 são"),
                                   originais.at(10) + QStringLiteral("x"), QStringLiteral("mm")})
        EXPECT_FALSE(linhas.contemLinha(ausente)) << qPrintable(ausente.left(40));
}

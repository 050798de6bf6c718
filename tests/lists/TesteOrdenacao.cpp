/*
 * Sorts small tables with OrdenacaoTabela and searches them with CLNegGrid::valorLocalizar, then
 * reads the rows back. Row 0 holds the column names, so the sort must leave it in place and a
 * search can answer 0 for it. The tests load a table with substituirTudo, run one operation and
 * compare cells; celula takes the column first and the row second.
 */
#include "core/AreaTransferencia.h"
#include "lists/CLNegGrid.h"
#include "lists/OrdenacaoTabela.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <gtest/gtest.h>

namespace {
// Drops row 0, the name, so the expected lists hold data rows alone.
QStringList coluna(const TabelaContatos &t, int c)
{
    return t.coluna(c).mid(1);
}

void montar(TabelaContatos &t, const QList<QStringList> &dados)
{
    QList<QStringList> tudo{{"nome", "whatsapp"}};
    tudo += dados;
    t.substituirTudo(2, tudo);
}
} // namespace

TEST(Ordenacao, semDiferencaDeMaiusculasEComAcentosNoLugar)
{
    TabelaContatos t;
    // "avião" comes before "Ávila" because, with accent and case set aside, "avia" is lower than
    // "avil".
    t.substituirTudo(1, {{"nome"}, {"b"}, {"A"}, {"c"}, {"Ávila"}, {"avião"}, {"Bruno"}});
    OrdenacaoTabela::ordenar(t, 0, false, nullptr);
    EXPECT_EQ(coluna(t, 0), (QStringList{"A", "avião", "Ávila", "b", "Bruno", "c"}));
    OrdenacaoTabela::ordenar(t, 0, true, nullptr);
    EXPECT_EQ(coluna(t, 0), (QStringList{"c", "Bruno", "b", "Ávila", "avião", "A"}));
    EXPECT_EQ(t.celula(0, 0), QStringLiteral("nome"));
}

TEST(Ordenacao, empateSegueORestoDaLinhaETextoNaoNumero)
{
    TabelaContatos t;
    // The two "x" rows tie on column 0, so column 1 decides: "2" goes above "9". Cells compare as
    // text, which is why "10" later lands before "2".
    t.substituirTudo(2, {{"n", "w"}, {"x", "9"}, {"a", "10"}, {"x", "2"}, {"50% off", "7"}, {"", "3"}});
    OrdenacaoTabela::ordenar(t, 0, false, nullptr);
    QList<QStringList> linhas;
    for (int r = 1; r < t.RowCount(); ++r)
        linhas << t.linha(r);
    EXPECT_EQ(linhas, (QList<QStringList>{{"", "3"}, {"50% off", "7"}, {"a", "10"}, {"x", "2"}, {"x", "9"}}));
    OrdenacaoTabela::ordenar(t, 1, false, nullptr);
    EXPECT_EQ(coluna(t, 1), (QStringList{"10", "2", "3", "7", "9"}));
}

TEST(Ordenacao, umaLinhaNaoMuda)
{
    TabelaContatos t;
    t.substituirTudo(2, {{"n", "w"}, {"z", "1"}});
    OrdenacaoTabela::ordenar(t, 0, true, nullptr);
    EXPECT_EQ(t.linha(1), (QStringList{"z", "1"}));
}

TEST(Ordenacao, progressoEmTresEtapas)
{
    TabelaContatos t;
    QList<QStringList> linhas{{"n"}};
    // Counts down from 1500 so the input starts in reverse.
    for (int i = 0; i < 1500; ++i)
        linhas.append({QString::number(1500 - i)});
    t.substituirTudo(1, linhas);
    ProgressoFalso progresso;
    OrdenacaoTabela::ordenar(t, 0, false, &progresso);
    EXPECT_EQ(progresso.operacao, QStringLiteral("Ordenando coluna..."));
    // 1501 rows with the header, over three stages and one step per ten rows: 4503 / 10 gives 450.
    EXPECT_EQ(progresso.maximo, 1501 * 3 / 10);
    EXPECT_EQ(progresso.legenda1, QStringLiteral("Aguarde..."));
    EXPECT_EQ(progresso.historicoLegenda2.count(QStringLiteral("Etapa 1/3")), 150);
    EXPECT_EQ(progresso.historicoLegenda2.count(QStringLiteral("Etapa 2/3")), 150);
    EXPECT_TRUE(progresso.historicoLegenda2.contains(QStringLiteral("Etapa 3/3 200 de 1501")));
    EXPECT_EQ(progresso.historicoLegenda2.last(), QStringLiteral("Etapa 3/3 1500 de 1501"));
    EXPECT_FALSE(progresso.visivel);
    EXPECT_EQ(t.celula(0, 1), QStringLiteral("1"));
    // Text order puts "10" right after "1", ahead of "2".
    EXPECT_EQ(t.celula(0, 2), QStringLiteral("10"));
    EXPECT_TRUE(t.visivel());
}

TEST(Localizar, comESemColuna)
{
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid neg(mensagens, seletores);
    QList<QStringList> dados;
    for (int i = 1; i <= 8; ++i)
        dados.append({QStringLiteral("Pessoa %1").arg(i), QStringLiteral("551190000000%1").arg(i)});
    // Index 2 of the data is table row 3, as the header takes row 0.
    dados[2][0] = QStringLiteral("Mariana Silva");
    TabelaContatos t;
    montar(t, dados);
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("5511900000007"), QStringLiteral("whatsapp")), 7);
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("WhatsApp"), QStringLiteral("whatsapp")), 0);
    // With a column given the whole cell must match, so a number lacking its last digit finds
    // nothing.
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("551190000000"), QStringLiteral("whatsapp")), -1);
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("x"), QStringLiteral("status")), -1);
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("ANA"), QString()), 3);
    // Without a column part of a row's text is enough, and a match may run across two cells joined
    // by CR LF.
    EXPECT_EQ(neg.valorLocalizar(t, QStringLiteral("silva\r\n5511"), QString()), 3);
}

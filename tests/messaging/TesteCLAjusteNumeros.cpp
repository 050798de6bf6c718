/*
 * Runs the commands of CLAjusteNumeros on a small in-memory contact table and checks the rewritten
 * phone column, the progress captions and the messages shown. The fixture builds the command
 * object over fakes for the message boxes, selectors and progress window, so a test queues the
 * answers a user would type and reads back what was reported. The tests cover the rule of each
 * command, the limits set by the selection, cancelling halfway, refused answers and a missing
 * phone column.
 */
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/CLAjusteNumeros.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <gtest/gtest.h>

namespace {
// The four contacts cover the kinds of input that matter: an eleven-digit number with mask, a
// ten-digit one, a short foreign-looking one and a cell without digits.
class AjusteNumerosTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Row 0 is the header; the commands find the phone column by its title, not by its
        // position.
        t.substituirTudo(2, {{"nome", "whatsapp"},
                             {"Ana", "(11) 98765-4321"},
                             {"Bia", "11 8765-4321"},
                             {"Caio", "+1 555 123"},
                             {"Duda", "Grupo"}});
        // The second and fourth values bound the rows, so this selects contacts 1 to 4. It sits on
        // the name column, yet the numbers change: the selection picks rows, not the column to
        // edit.
        t.setSelecao(Selecao{0, 1, 0, 4});
        // Cleared after the filling, so that a later editado() can only come from the command
        // under test.
        t.setEditado(false);
    }
    // The phone column without its header, which mid(1) drops.
    QStringList numeros() const { return t.coluna(1).mid(1); }

    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    // Members are initialised in declaration order, so the fakes must stay above neg, and neg
    // above ajuste, which is built from it.
    CLNegGrid neg{mensagens, seletores};
    CLAjusteNumeros ajuste{neg, mensagens, progresso};
    TabelaContatos t;
};
} // namespace

TEST_F(AjusteNumerosTeste, cadaComandoAplicaSuaRegraAsLinhasSelecionadas)
{
    // The mask case shows both uneven lengths: 11987654321 has one digit more than the ten X, and
    // the surplus goes to the end (11 9876-54321); 1555123 has only seven, and the mask stops at
    // the last one (15 5512-3).
    const struct
    {
        void (CLAjusteNumeros::*comando)(TabelaContatos &);
        std::optional<QString> resposta;
        QString operacao;
        QStringList esperado;
    } casos[] = {
        {&CLAjusteNumeros::formatarNumeros, std::nullopt, QStringLiteral("Formatando números..."),
         {"(11) 98765-4321", "(11) 8765-4321", "", ""}},
        {&CLAjusteNumeros::deixarSoNumeros, std::nullopt, QStringLiteral("Alterando números..."),
         {"11987654321", "1187654321", "1555123", ""}},
        {&CLAjusteNumeros::mascaraPersonalizada, QStringLiteral("XX XXXX-XXXX"),
         QStringLiteral("Definindo máscara personalizada..."), {"11 9876-54321", "11 8765-4321", "15 5512-3", "Grupo"}},
        {&CLAjusteNumeros::adicionarCodigo55, std::nullopt, QStringLiteral("Adicionando código de país..."),
         {"5511987654321", "551187654321", "+1 555 123", "Grupo"}},
        {&CLAjusteNumeros::adicionarCodigoPais, QStringLiteral(" 351 "), QStringLiteral("Adicionando código de país..."),
         {"35111987654321", "3511187654321", "+1 555 123", "Grupo"}},
        {&CLAjusteNumeros::adicionarDigito9, std::nullopt, QStringLiteral("Adicionando 9º dígito..."),
         {"11987654321", "11987654321", "1555123", ""}},
        {&CLAjusteNumeros::retirarDigito9, std::nullopt, QStringLiteral("Removendo 9º dígito..."),
         {"1187654321", "1187654321", "1555123", ""}},
    };
    for (const auto &c : casos) {
        // Each command rewrites the column, so the table is filled again before the next case; the
        // framework's own SetUp call serves only the first.
        SetUp();
        progresso.historicoLegenda2.clear();
        mensagens.valores.clear();
        // Only the two commands that ask something get an answer queued.
        if (c.resposta)
            mensagens.valores.enqueue(c.resposta);
        (ajuste.*c.comando)(t);
        EXPECT_EQ(numeros(), c.esperado) << c.operacao.toStdString();
        EXPECT_EQ(progresso.operacao, c.operacao);
        EXPECT_EQ(progresso.maximo, 4);
        EXPECT_EQ(progresso.legenda1, QStringLiteral("Total: 4"));
        EXPECT_EQ(progresso.historicoLegenda2.last(), QStringLiteral("Processados: 4"));
        // A finished command must leave the progress window closed and the table visible and
        // marked as edited.
        EXPECT_FALSE(progresso.visivel);
        EXPECT_TRUE(t.editado());
        EXPECT_TRUE(t.visivel());
    }
}

TEST_F(AjusteNumerosTeste, soAsLinhasDaSelecaoMudam)
{
    t.setSelecao(Selecao{1, 2, 1, 2});
    ajuste.deixarSoNumeros(t);
    EXPECT_EQ(numeros(), (QStringList{"(11) 98765-4321", "1187654321", "+1 555 123", "Grupo"}));
    // The caption carries the row number, not a count: one row was handled, row 2, and it reads
    // "Processados: 2".
    EXPECT_EQ(progresso.historicoLegenda2, QStringList{"Processados: 2"});
}

TEST_F(AjusteNumerosTeste, cancelarParaAntesDaProximaLinha)
{
    // Cancelling at step 2 still lets row 2 finish; rows 1 and 2 keep their new numbers, as
    // nothing is rolled back, and rows 3 and 4 stay untouched.
    progresso.cancelarNoPasso = 2;
    ajuste.adicionarDigito9(t);
    EXPECT_EQ(numeros(), (QStringList{"11987654321", "11987654321", "+1 555 123", "Grupo"}));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O processamento foi interrompido"));
}

TEST_F(AjusteNumerosTeste, respostasVaziasOuInvalidasNaoMudamNada)
{
    // No answer at all and an empty answer must both end the command quietly.
    const std::optional<QString> respostas[] = {std::nullopt, QStringLiteral("")};
    for (const auto &r : respostas) {
        mensagens.valores.enqueue(r);
        ajuste.mascaraPersonalizada(t);
        mensagens.valores.enqueue(r);
        ajuste.adicionarCodigoPais(t);
    }
    // Blanks around a code are tolerated (" 351 " works above), but a plus sign is refused.
    mensagens.valores.enqueue(QStringLiteral("+55"));
    ajuste.adicionarCodigoPais(t);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O código de país deve ter apenas números (ex: 55)"));
    mensagens.valores.enqueue(QStringLiteral("(00) 0000"));
    ajuste.mascaraPersonalizada(t);
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("A máscara precisa ter um X")));
    // None of the six calls got as far as opening the progress, so the answer is checked before
    // any row is touched.
    EXPECT_EQ(progresso.inicios, 0);
    EXPECT_FALSE(t.editado());
    EXPECT_EQ(numeros(), (QStringList{"(11) 98765-4321", "11 8765-4321", "+1 555 123", "Grupo"}));
}

TEST_F(AjusteNumerosTeste, semColunaDeNumerosNadaMuda)
{
    // The column comes first and the row second, so this renames the header of column 1 and leaves
    // the numbers alone.
    t.setCelula(1, 0, QStringLiteral("fone"));
    ajuste.formatarNumeros(t);
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("A coluna de telefones precisa se chamar WHATSAPP")));
    EXPECT_EQ(progresso.inicios, 0);
    EXPECT_EQ(t.celula(1, 1), QStringLiteral("(11) 98765-4321"));
}

/*
 * Checks the lock that keeps a TabelaContatos unchanged while a long command works on it. The
 * first test runs four commands and, from the progress callback inside each, tries what a user
 * could do at that moment. The second nests two OperacaoNaTabela guards and follows the signal
 * that announces the end, which arrives through the event loop after the outer guard is gone.
 */
#include "core/AreaTransferencia.h"
#include "lists/CLEdicaoMassa.h"
#include "lists/CLNegGrid.h"
#include "lists/OperacaoNaTabela.h"
#include "lists/OrdenacaoTabela.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <QCoreApplication>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {
class OperacaoNaTabelaTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QList<QStringList> linhas{{"nome", "whatsapp"}};
        // Names run down from "nome 499" to "nome 0", so an ascending sort has to move rows.
        for (int i = 0; i < 500; ++i)
            linhas.append({QStringLiteral("nome %1").arg(499 - i), QStringLiteral("55119%1").arg(10000000 + i)});
        t.substituirTudo(2, linhas);
    }

    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg{mensagens, seletores, progresso, area, pastas.pastas()};
    CLEdicaoMassa edicao{mensagens, progresso};
    TabelaContatos t;
};
} // namespace

// While a long command works (its progress window shows and events keep flowing), what the user
// does meanwhile cannot change the rows: every list command is refused with a word, the view
// offers no editor and refuses an edit; once the command ends, the list is free again.
TEST_F(OperacaoNaTabelaTeste, duranteUmComandoLongoNadaMaisMudaALista)
{
    const QString arquivo = pastas.noAtual(QStringLiteral("lista.csv"));
    {
        // The inner block closes the file, so its contents are flushed before the open command
        // reads it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 500; ++i)
            f.write("5511" + QByteArray::number(900000000 + i) + ";Fulano " + QByteArray::number(i) + "\n");
    }
    const struct
    {
        const char *nome;
        std::function<void()> comando;
    } comandos[] = {
        {"ordenar", [this]() { OrdenacaoTabela::ordenar(t, 0, false, &progresso); }},
        {"maiúsculas", [this]() { edicao.utilAlterarCase(t, 0, CLEdicaoMassa::Caso::Maiusculas); }},
        {"abrir", [&]() { neg.abrirCSV(t, arquivo, QString()); }},
        {"salvar", [&]() { neg.salvarComo(t, pastas.noAtual(QStringLiteral("salva.txt")), true, QStringLiteral(";")); }},
    };
    // The table carries over between turns: "abrir" replaces the rows and "salvar" then writes
    // what was loaded.
    for (const auto &c : comandos) {
        SCOPED_TRACE(c.nome);
        int passosVistos = 0;
        bool algumLivre = false, algumEditavel = false, algumaEdicao = false;
        // Runs inside the command at each progress step. The results are accumulated with |=,
        // which always evaluates its right side, so every probe is tried at every step and a
        // single lapse stays visible.
        progresso.aoPasso = [&]() {
            ++passosVistos;
            const QModelIndex celula = t.index(1, 1);
            algumLivre |= neg.listaLivre(t);
            algumEditavel |= bool(t.flags(celula) & Qt::ItemIsEditable);
            algumaEdicao |= t.setData(celula, QStringLiteral("mudado no meio"));
        };
        mensagens.respostaPadrao = ResultadoModal::Nao;
        c.comando();
        // The callback refers to variables of this loop turn, so it must be removed before they go
        // out of scope.
        progresso.aoPasso = nullptr;
        EXPECT_GT(passosVistos, 0);
        EXPECT_FALSE(algumLivre);
        EXPECT_FALSE(algumEditavel);
        EXPECT_FALSE(algumaEdicao);
        EXPECT_TRUE(mensagens.textos().contains(CLNegGrid::avisoListaEmOperacao()));
        // Every row is searched because a sort could have carried a wrongly accepted edit away
        // from where it was made.
        for (int r = 0; r < t.RowCount(); ++r)
            ASSERT_NE(t.celula(1, r), QStringLiteral("mudado no meio"));
        EXPECT_FALSE(t.emOperacao());
        EXPECT_TRUE(t.visivel());
        EXPECT_TRUE(neg.listaLivre(t));
    }
}

// The end of the last command is told from the event loop, never from inside the one ending.
TEST_F(OperacaoNaTabelaTeste, fimDaOperacaoEAvisadoDepoisDeLaAcabar)
{
    int avisos = 0;
    QObject::connect(&t, &TabelaContatos::operacaoTerminou, [&]() { ++avisos; });
    {
        const OperacaoNaTabela fora(t);
        {
            const OperacaoNaTabela dentro(t);
            EXPECT_FALSE(t.visivel());
        }
        // Gives a notice sent too early by the inner guard the chance to arrive; the outer guard
        // must still hold the table.
        QCoreApplication::processEvents();
        EXPECT_TRUE(t.emOperacao());
        EXPECT_FALSE(t.visivel());
        EXPECT_EQ(avisos, 0);
    }
    // The table is visible again at once, but the notice is still waiting for the event loop.
    EXPECT_EQ(avisos, 0);
    EXPECT_TRUE(t.visivel());
    QCoreApplication::processEvents();
    // Two guards ended, yet only one notice comes, for the operation as a whole.
    EXPECT_EQ(avisos, 1);
}

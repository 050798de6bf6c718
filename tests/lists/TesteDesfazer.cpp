#include "core/AreaTransferencia.h"
#include "lists/AlteracaoNaTabela.h"
#include "lists/CLEdicaoMassa.h"
#include "lists/CLListaExclusao.h"
#include "lists/CLNegGrid.h"
#include "lists/OperacaoNaTabela.h"
#include "lists/TabelaContatos.h"
#include "messaging/numeros/CLAjusteNumeros.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
// What "the same table" means here: every cell of every row (names included), in order, the
// column count and the widths.
struct Estado
{
    int colunas = 0;
    QList<QStringList> linhas;
    QList<int> larguras;
    bool operator==(const Estado &) const = default;
};

Estado estadoDe(const TabelaContatos &t)
{
    Estado e;
    e.colunas = t.ColCount();
    for (int r = 0; r < t.RowCount(); ++r)
        e.linhas.append(t.linha(r));
    for (int c = 0; c < t.ColCount(); ++c)
        e.larguras.append(t.larguraColuna(c));
    return e;
}

class Desfazer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.setDesfazerAtivo(true);
        t.substituirTudo(5, {{"nome", "whatsapp", "cidade", "status", "envio"},
                             {"ana maria", "(11) 98765-4321", "Goiânia", "Enviado", "02/01/2027 10:00"},
                             {"JOÃO DA SILVA", "5521987654321", "", "", ""},
                             {"bia", "11 98765 4321", "Belém", "Falha", "02/01/2027 10:01"},
                             {"ana maria", "(11) 98765-4321", "Goiânia", "", ""},
                             {"Zé", "", "Maceió", "Enviado", "02/01/2027 10:02"}});
        t.setLarguraColuna(0, 120);
        t.setLarguraColuna(2, 90);
        t.setCelulaAtual(0, 1);
        t.setEditado(false);
    }
    QString arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = pastas.noExecutavel(QStringLiteral("dados/") + nome);
        escreverArquivo(caminho, conteudo);
        return caminho;
    }
    // The whole of one column, header left out, selected as a click on its cells would.
    void selecionarColuna(int c) { t.setSelecao(Selecao{c, 1, c, t.RowCount() - 1}); }

    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg{mensagens, seletores, progresso, area, pastas.pastas()};
    CLEdicaoMassa edicao{mensagens, progresso};
    CLListaExclusao exclusao{mensagens, seletores, progresso, neg, pastas.pastas()};
    CLAjusteNumeros numeros{neg, mensagens, progresso};
    TabelaContatos t;
};
} // namespace

// Every command that changes rows or cells is taken back whole by one "Desfazer": the cells, the
// names, the order, the row and column counts and the widths are as before, and so is the
// edited flag of a list that had not been edited.
TEST_F(Desfazer, cadaComandoEDesfeitoPorInteiro)
{
    const struct
    {
        const char *nome;
        std::function<void()> comando;
    } comandos[] = {
        {"Excluir com uma coluna selecionada", [this]() { selecionarColuna(1); neg.deletarConteudoSelecionado(t); }},
        {"Excluir com linhas inteiras selecionadas", [this]() { t.setSelecao(Selecao{0, 2, 4, 3}); neg.deletarConteudoSelecionado(t); }},
        {"Shift+Delete", [this]() { t.setSelecao(Selecao{1, 1, 1, 4}); neg.deletarLinhasSelecionados(t); }},
        {"Shift+Delete em todas as linhas", [this]() { t.setSelecao(Selecao{0, 1, 0, 5}); neg.deletarLinhasSelecionados(t); }},
        {"Colar linhas mais largas", [this]() { neg.executarColar(t, QStringLiteral("a\tb\tc\td\te\tf\r\ng\th\r\n"), false, QString()); }},
        {"Maiúsculas", [this]() { edicao.utilAlterarCase(t, 0, CLEdicaoMassa::Caso::Maiusculas); }},
        {"Nome próprio", [this]() { edicao.utilAlterarCase(t, 0, CLEdicaoMassa::Caso::NomeProprio); }},
        {"Substituir", [this]() { edicao.utilSubstituirColuna(t, 1, QStringLiteral("-"), QString()); }},
        {"Adicionar no começo", [this]() { edicao.utilAdicionarComeco(t, 1, QStringLiteral("55")); }},
        {"Definir a coluna", [this]() { edicao.utilDefinirColuna(t, 2, QString()); }},
        {"Primeiro nome", [this]() { edicao.utilPrimeiroNome(t, 0); }},
        {"Eliminar repetidos", [this]() { edicao.utilDeletarColunaRepetida(t, 1); }},
        {"Eliminar linhas vazias", [this]() { edicao.utilDeletarColunaVazia(t, 2); }},
        {"Fundir colunas apagando a origem", [this]() { edicao.fundirColunas(t, 2, 0, CLEdicaoMassa::Fusao::Juntar, true); }},
        {"Ordenar", [this]() { neg.SortStringGrid(t, 0, true); }},
        {"Lista de exclusão com dois arquivos",
         [this]() {
             seletores.arquivosEscolhidos.enqueue(arquivo(QStringLiteral("a.txt"), "5521987654321\r\n") + QLatin1Char('\n')
                                                  + arquivo(QStringLiteral("b.txt"), "11 98765 4321\r\n"));
             exclusao.exclusaoAvancada(t, 1);
         }},
        {"Formatar números", [this]() { selecionarColuna(1); numeros.formatarNumeros(t); }},
        {"Deixar só números", [this]() { selecionarColuna(1); numeros.deixarSoNumeros(t); }},
        {"Resetar envio", [this]() { neg.esvaziarColunas(t, {QStringLiteral("status"), QStringLiteral("envio")}); }},
        {"Excluir coluna", [this]() { seletores.colunas.enqueue(2); neg.excluirColunaEscolhida(t); }},
        {"Nova coluna", [this]() { neg.novaColuna(t); }},
        {"Nova linha", [this]() { neg.novalinha(t, true); }},
        {"Trocar posição", [this]() { t.setSelecao(Selecao{1, 1, 2, 5}); neg.trocarPosicao(t); }},
        {"Duplicar uma coluna", [this]() { seletores.colunas.enqueue(1); neg.duplicarColuna(t); }},
        {"Renomear coluna", [this]() { mensagens.valores.enqueue(QStringLiteral("telefone")); neg.colunaRenomear(t, 1); }},
        {"A primeira linha tem o nome das colunas", [this]() { neg.setColunaPrimeiraLinha(t); }},
        {"Célula digitada", [this]() { t.setData(t.index(0, 2), QStringLiteral("Recife")); }},
    };
    for (const auto &c : comandos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        const Estado antes = estadoDe(t);
        ASSERT_FALSE(t.podeDesfazer());
        c.comando();
        ASSERT_NE(estadoDe(t), antes) << "the command changed nothing";
        ASSERT_TRUE(t.podeDesfazer());
        EXPECT_TRUE(neg.desfazer(t));
        EXPECT_EQ(estadoDe(t), antes);
        EXPECT_FALSE(t.editado());
        EXPECT_FALSE(t.podeDesfazer()) << "one level";
        EXPECT_FALSE(neg.desfazer(t));
        EXPECT_EQ(estadoDe(t), antes);
        EXPECT_TRUE(t.visivel());
    }
}

// Only the last command is taken back, and a command that changed nothing (a save, a rule that
// finds nothing to do) leaves the previous one to take back.
TEST_F(Desfazer, oUltimoComandoQueMudouAlgo)
{
    neg.SortStringGrid(t, 0, false);
    const Estado ordenada = estadoDe(t);
    edicao.utilAlterarCase(t, 0, CLEdicaoMassa::Caso::Maiusculas);
    const Estado maiusculas = estadoDe(t);
    edicao.utilAlterarCase(t, 0, CLEdicaoMassa::Caso::Maiusculas);
    ASSERT_TRUE(neg.salvarComo(t, pastas.noAtual(QStringLiteral("lista.txt")), true, QStringLiteral(";")));
    ASSERT_EQ(estadoDe(t), maiusculas);
    EXPECT_TRUE(neg.desfazer(t));
    EXPECT_EQ(estadoDe(t), ordenada);
}

// Undo after a save makes the list edited again (the file holds what was taken back); without a
// save in between the flag returns to what it was.
TEST_F(Desfazer, aMarcaDeEditadaSegueODesfazer)
{
    t.setEditado(true);
    edicao.utilAlterarCase(t, 0, CLEdicaoMassa::Caso::Maiusculas);
    EXPECT_TRUE(neg.desfazer(t));
    EXPECT_TRUE(t.editado());

    t.setEditado(false);
    edicao.utilAlterarCase(t, 0, CLEdicaoMassa::Caso::Maiusculas);
    ASSERT_TRUE(neg.salvarComo(t, pastas.noAtual(QStringLiteral("lista.txt")), true, QStringLiteral(";")));
    t.setEditado(false);
    EXPECT_TRUE(neg.desfazer(t));
    EXPECT_TRUE(t.editado());
    EXPECT_EQ(t.celula(0, 1), QStringLiteral("ana maria"));
}

// While a run holds the list, or a long command works on it, undo is refused like every edit
// and what it would take back stays for later.
TEST_F(Desfazer, recusadoDuranteUmEnvioOuUmComando)
{
    neg.SortStringGrid(t, 0, true);
    const Estado ordenada = estadoDe(t);
    t.setTravada(true);
    EXPECT_FALSE(neg.desfazer(t));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Aguarde o fim do envio para alterar a lista."));
    EXPECT_EQ(estadoDe(t), ordenada);
    EXPECT_TRUE(t.podeDesfazer());
    t.setTravada(false);
    {
        const OperacaoNaTabela operacao(t);
        EXPECT_FALSE(neg.desfazer(t));
        EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Aguarde o fim da operação em andamento na lista."));
    }
    EXPECT_EQ(estadoDe(t), ordenada);
    EXPECT_TRUE(neg.desfazer(t));
    EXPECT_EQ(t.celula(0, 1), QStringLiteral("ana maria"));
}

// Nothing is taken back across a list opened or emptied, nor over what came from outside the
// list's commands (a run's outcomes, an extraction's numbers): undoing would drop them.
TEST_F(Desfazer, naoAtravessaUmaListaAbertaNemOQueVeioDeFora)
{
    const QString lista = pastas.noAtual(QStringLiteral("lista.txt"));
    escreverArquivo(lista, "whatsapp;nome\r\n5511911112222;Ana\r\n");
    const struct
    {
        const char *nome;
        std::function<void()> depois;
    } casos[] = {
        {"Abrir", [&]() { mensagens.respostas.enqueue(ResultadoModal::Sim); neg.abrirListas(t, {lista}); }},
        {"Nova", [this]() { neg.zerarGrid(t); }},
        {"resultado de um envio", [this]() { neg.colunaSetValue(t, 2, QStringLiteral("status"), QStringLiteral("Enviado")); }},
        {"números extraídos", [this]() { neg.registroAdicionar(t, {{QStringLiteral("whatsapp"), QStringLiteral("5599")}}, QStringLiteral("whatsapp")); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        edicao.utilAlterarCase(t, 0, CLEdicaoMassa::Caso::Maiusculas);
        ASSERT_TRUE(t.podeDesfazer());
        c.depois();
        const Estado depois = estadoDe(t);
        EXPECT_FALSE(t.podeDesfazer());
        EXPECT_FALSE(neg.desfazer(t));
        EXPECT_EQ(estadoDe(t), depois);
    }
    // A command on the list just opened goes back to that list, not to the one before it.
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    neg.abrirListas(t, {lista});
    const Estado aberta = estadoDe(t);
    neg.SortStringGrid(t, 1, true);
    edicao.utilAlterarCase(t, 1, CLEdicaoMassa::Caso::Maiusculas);
    EXPECT_TRUE(neg.desfazer(t));
    EXPECT_EQ(estadoDe(t).linhas, aberta.linhas);
}

// The table kept for undo shares its rows with the list: a sort and its undo give back the very
// rows (none of them was copied), and a row a command replaced comes back as the row it was.
TEST_F(Desfazer, guardaAsLinhasSemCopiaLas)
{
    std::vector<LinhaCompacta> antes;
    for (int r = 0; r < t.RowCount(); ++r)
        antes.push_back(t.linhaCompacta(r));
    neg.SortStringGrid(t, 0, true);
    ASSERT_FALSE(t.linhaCompacta(1).mesmoBloco(antes[1]));
    ASSERT_TRUE(neg.desfazer(t));
    for (int r = 0; r < t.RowCount(); ++r)
        EXPECT_TRUE(t.linhaCompacta(r).mesmoBloco(antes[size_t(r)])) << r;
    t.setData(t.index(0, 2), QStringLiteral("Recife"));
    EXPECT_FALSE(t.linhaCompacta(1).mesmoBloco(antes[1]));
    EXPECT_TRUE(t.linhaCompacta(2).mesmoBloco(antes[2]));
    ASSERT_TRUE(neg.desfazer(t));
    EXPECT_TRUE(t.linhaCompacta(1).mesmoBloco(antes[1]));
}

// A table whose owner offers no undo (the export window's own copy, a preview) keeps nothing.
TEST_F(Desfazer, umaTabelaSemDesfazerNaoGuardaNada)
{
    TabelaContatos outra;
    outra.substituirTudo(1, {{"whatsapp"}, {"b"}, {"a"}});
    neg.SortStringGrid(outra, 0, false);
    EXPECT_FALSE(outra.podeDesfazer());
    EXPECT_FALSE(neg.desfazer(outra));
    EXPECT_EQ(outra.coluna(0), (QStringList{"whatsapp", "a", "b"}));
}

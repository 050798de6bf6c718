#include "core/AreaTransferencia.h"
#include "lists/TabelaContatos.h"
#include "lists/TabelaContatosView.h"
#include "messaging/TfrmWhatsBasic.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"
#include "support/ZipNaMemoria.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include "core/RelogioVirtual.h"
#include "messaging/numeros/GrupoAjusteNumeros.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <functional>
#include <gtest/gtest.h>

namespace {
class ListaEnvio : public ::testing::Test
{
protected:
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    RelogioVirtual relogio;
    // Must stay the last member: it receives references to the objects above, which are built
    // before it and destroyed after it.
    TfrmWhatsBasic janela{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
};
} // namespace

TEST_F(ListaEnvio, abrirEditarSalvarEReabrir)
{
    const QString arquivo = pastas.noAtual(QStringLiteral("dados/listas/clientes.csv"));
    escreverArquivo(arquivo, "nome;whatsapp\r\nAna;5511\r\nBia;5521\r\n");
    seletores.arquivosEscolhidos.enqueue(arquivo);
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    janela.btnAbrirGridClick();
    EXPECT_EQ(seletores.ultimaPastaSelecionar, pastas.noAtual(QStringLiteral("dados/listas")));
    EXPECT_EQ(seletores.ultimoPadrao, QStringLiteral("*.*"));
    EXPECT_TRUE(seletores.ultimoMultiplo);
    TabelaContatos &t = janela.tabela();
    EXPECT_EQ(t.linha(0), (QStringList{"nome", "whatsapp"}));
    EXPECT_EQ(t.linha(1), (QStringList{"Ana", "5511"}));
    EXPECT_EQ(janela.gGridFile, arquivo);
    EXPECT_FALSE(t.editado());

    // Model rows leave out the header while linha() counts it, so model row 1 is table row 2: the
    // edit turns Bia into Beatriz and leaves Ana alone.
    t.setData(t.index(1, 0), QStringLiteral("Beatriz"));
    EXPECT_TRUE(janela.lbStatusLista->text().contains(QStringLiteral("Editou: Sim")));
    // "Salvar" writes back into the file the list came from, with its own extension, without
    // asking whether to replace it (it is the list's own file).
    const qsizetype mensagensAntes = mensagens.textos().size();
    janela.btnSalvarGridClick();
    EXPECT_EQ(mensagens.textos().size(), mensagensAntes) << mensagens.ultimo().toStdString();
    EXPECT_EQ(janela.gGridFile, arquivo);
    // The .txt default extension belongs to "Salvar como"; a plain save must not turn clientes.csv
    // into clientes.csv.txt.
    EXPECT_FALSE(QFileInfo::exists(arquivo + QStringLiteral(".txt")));
    EXPECT_FALSE(t.editado());
    // The input had bare cells, but saving writes a UTF-8 mark, quotes around every cell,
    // semicolons and CRLF, header included. Comparing whole bytes catches a change in any of
    // these.
    const QByteArray esperado("\xEF\xBB\xBF\"nome\";\"whatsapp\"\r\n\"Ana\";\"5511\"\r\n\"Beatriz\";\"5521\"\r\n");
    EXPECT_EQ(lerArquivo(arquivo), esperado);

    // "Salvar como" asks for a name, in the list's folder.
    const QString novo = pastas.noAtual(QStringLiteral("dados/listas/clientes2.txt"));
    seletores.nomesSalvar.enqueue(novo);
    janela.acSalvarComo->trigger();
    EXPECT_EQ(seletores.ultimaPastaSalvar, QFileInfo(arquivo).absolutePath());
    // The current file is proposed as the name even though it ends in .csv and the default
    // extension is .txt; once saved, gGridFile moves to the new path.
    EXPECT_EQ(seletores.ultimoArquivoProposto, arquivo);
    EXPECT_EQ(seletores.ultimaExtensao, QStringLiteral(".txt"));
    EXPECT_EQ(janela.gGridFile, novo);
    EXPECT_EQ(lerArquivo(novo), esperado);
}

TEST_F(ListaEnvio, abrirOuNovaComListaEditadaPerguntamSeSalva)
{
    // Both commands go through the same three answers, so each is kept as a callable beside the
    // name that SCOPED_TRACE prints on failure.
    const struct
    {
        const char *nome;
        std::function<void()> comando;
    } comandos[] = {{"Abrir", [this]() { janela.btnAbrirGridClick(); }}, {"Nova", [this]() { janela.btnNovaListaClick(); }}};
    for (const auto &c : comandos) {
        SCOPED_TRACE(c.nome);
        // The fake chooser records the folder it was opened with, so a string that is still empty
        // later proves the chooser was never reached.
        seletores.ultimaPastaSelecionar.clear();
        janela.tabela().substituirTudo(1, {{"whatsapp"}, {"5511911112222"}});
        janela.tabela().setEditado(true);
        // "Cancelar": nothing happens.
        mensagens.caixas.clear();
        mensagens.respostas.enqueue(ResultadoModal::Cancelar);
        c.comando();
        EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Salvar as alterações da lista?"));
        EXPECT_EQ(mensagens.caixas.last().tipo, TipoMensagem::PerguntaCancelavel);
        EXPECT_TRUE(seletores.ultimaPastaSelecionar.isEmpty());
        EXPECT_EQ(janela.tabela().celula(0, 1), QStringLiteral("5511911112222"));
        // "Sim" with the save-name window cancelled: nothing happens either.
        mensagens.respostas.enqueue(ResultadoModal::Sim);
        // No save name is queued, which the fake treats as a cancelled window. The list has no
        // file of its own to fall back on, so the save fails and the command must stop with the
        // edits intact.
        c.comando();
        EXPECT_EQ(janela.tabela().celula(0, 1), QStringLiteral("5511911112222"));
        EXPECT_TRUE(janela.tabela().editado());
        // "Não": the command goes on (to the file chooser, or to an empty list).
        mensagens.respostas.enqueue(ResultadoModal::Nao);
        seletores.ultimaPastaSelecionar.clear();
        c.comando();
        // With no file queued, "Abrir" loads nothing and its progress shows only in the recorded
        // folder; "Nova" shows its effect in the table, where the old number is gone.
        if (QString::fromUtf8(c.nome) == QStringLiteral("Abrir"))
            EXPECT_FALSE(seletores.ultimaPastaSelecionar.isEmpty());
        else
            EXPECT_EQ(janela.tabela().celula(0, 1), QString());
    }
}

TEST_F(ListaEnvio, fecharAJanelaComListaEditadaPerguntaSeSalva)
{
    janela.show();
    janela.tabela().setEditado(true);
    mensagens.respostas.enqueue(ResultadoModal::Cancelar);
    // QWidget::close() returns false when the close event is ignored. The window therefore stays
    // open and still edited, and the second close asks again.
    EXPECT_FALSE(janela.close());
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Salvar as alterações da lista?"));
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    EXPECT_TRUE(janela.close());
}

TEST_F(ListaEnvio, salvarQueODiscoRecusaAvisaEContinuaEditada)
{
    const QString bloqueio = pastas.noAtual(QStringLiteral("arquivo"));
    escreverArquivo(bloqueio, "x");
    janela.tabela().setEditado(true);
    // The parent of this path is a regular file, not a folder, so creating lista.txt there fails
    // without depending on permissions.
    seletores.nomesSalvar.enqueue(bloqueio + QStringLiteral("/lista.txt"));
    janela.btnSalvarGridClick();
    EXPECT_EQ(mensagens.caixas.size(), 1);
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Não foi possível salvar a lista")));
    EXPECT_TRUE(janela.tabela().editado());
    // The chosen name becomes the list's file only after a successful write; otherwise a later
    // save would aim at a path that never worked.
    EXPECT_TRUE(janela.gGridFile.isEmpty());
}

TEST_F(ListaEnvio, painelDeEdicaoTemOsGruposComOsComandosDeNumeros)
{
    auto *numeros = qobject_cast<GrupoAjusteNumeros *>(janela.findChild<QGroupBox *>(QStringLiteral("grpAjusteNumeros")));
    ASSERT_NE(numeros, nullptr);
    EXPECT_EQ(numeros->title(), QStringLiteral("Ajuste nos números"));
    // The number commands act on this window's list.
    janela.tabela().substituirTudo(1, {{"whatsapp"}, {"(11) 98765-4321"}});
    numeros->btnSoNumeros->click();
    EXPECT_EQ(janela.tabela().celula(0, 1), QStringLiteral("11987654321"));
    EXPECT_EQ(janela.grpFuncoesGerais->title(), QStringLiteral("Funções gerais"));
    EXPECT_EQ(janela.grpColunas->title(), QStringLiteral("Colunas"));
    // The window is never shown here, so isVisible() would be false in both checks; isVisibleTo()
    // tells whether the panel would appear along with its window.
    EXPECT_FALSE(janela.pnEdicao->isVisibleTo(&janela));
    janela.btnEditarClick();
    EXPECT_TRUE(janela.pnEdicao->isVisibleTo(&janela));
}

TEST_F(ListaEnvio, botaoDeExcluirMostraADicaEApaga)
{
    janela.tabela().substituirTudo(2, {{"a", "b"}, {"1", "2"}, {"3", "4"}});
    // Covers column 1, rows 1 and 2. The cells are emptied, not removed: the column keeps three
    // entries and its header "b".
    janela.tabela().setSelecao(Selecao{1, 1, 1, 2});
    janela.btnExcluirClick();
    EXPECT_EQ(mensagens.dicas, QStringList{"211805"});
    EXPECT_EQ(janela.tabela().coluna(1), (QStringList{"b", "", ""}));
    EXPECT_TRUE(janela.tabela().editado());
}

TEST_F(ListaEnvio, variosArquivosEsquecemOArquivoDaListaESoltarPerguntaComoAbrir)
{
    janela.gGridFile = QStringLiteral("/antiga.txt");
    const QString a = pastas.noAtual(QStringLiteral("a.txt"));
    const QString b = pastas.noAtual(QStringLiteral("b.txt"));
    escreverArquivo(a, "5511\n");
    escreverArquivo(b, "5521\n");
    seletores.arquivosEscolhidos.enqueue(a + QLatin1Char('\n') + b);
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    janela.btnAbrirGridClick();
    EXPECT_TRUE(janela.gGridFile.isEmpty());
    EXPECT_EQ(janela.tabela().coluna(0), (QStringList{"whatsapp", "5511", "5521", ""}));

    mensagens.caixas.clear();
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    janela.abrirArquivoSolto(b);
    ASSERT_EQ(mensagens.caixas.size(), 1);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("A primeira linha tem o nome das colunas?"));
    EXPECT_EQ(janela.tabela().coluna(0), (QStringList{"whatsapp", "5521", ""}));
    EXPECT_EQ(janela.gGridFile, b);
    EXPECT_TRUE(janela.tsLista->isEnabled());
}

namespace {
QList<QStringList> todasAsLinhas(const TabelaContatos &t)
{
    QList<QStringList> linhas;
    for (int r = 0; r < t.RowCount(); ++r)
        linhas << t.linha(r);
    return linhas;
}
} // namespace

// A dropped list is opened as "Abrir" opens the one file chosen: the same table for the same
// answer to the same question, whatever the file (a header or none, one column or several, any
// separator).
TEST_F(ListaEnvio, listaSoltaFicaComoAMesmaListaAberta)
{
    const struct
    {
        const char *nome;
        QByteArray conteudo;
        int resposta;
        QList<QStringList> esperadas;
    } casos[] = {
        {"cabecalho", "nome;whatsapp\nAna;5511987654321\n", ResultadoModal::Sim,
         {{"nome", "whatsapp"}, {"Ana", "5511987654321"}}},
        {"semCabecalho", "Ana;5511987654321\nBia;5521987654321\n", ResultadoModal::Nao,
         {{"whatsapp", "Coluna 2"}, {"Ana", "5511987654321"}, {"Bia", "5521987654321"}}},
        {"umaColunaComCabecalho", "telefone\n5511987654321\n", ResultadoModal::Sim,
         {{"telefone"}, {"5511987654321"}}},
        {"tabulacao", "nome\twhatsapp\tcidade\r\nAna\t5511987654321\tSantos\r\n", ResultadoModal::Sim,
         {{"nome", "whatsapp", "cidade"}, {"Ana", "5511987654321", "Santos"}}},
    };
    for (const auto &c : casos) {
        const QString arquivo = pastas.noAtual(QStringLiteral("dados/listas/%1.csv").arg(QString::fromLatin1(c.nome)));
        escreverArquivo(arquivo, c.conteudo);

        mensagens.caixas.clear();
        mensagens.respostas.enqueue(c.resposta);
        janela.abrirArquivoSolto(arquivo);
        EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("A primeira linha tem o nome das colunas?")}) << c.nome;
        QList<QStringList> solta;
        for (qsizetype r = 0; r < c.esperadas.size(); ++r)
            solta << janela.tabela().linha(static_cast<int>(r));
        EXPECT_EQ(solta, c.esperadas) << c.nome;
        const QList<QStringList> linhasSolta = todasAsLinhas(janela.tabela());
        EXPECT_EQ(janela.gGridFile, arquivo) << c.nome;
        EXPECT_FALSE(janela.tabela().editado()) << c.nome;

        seletores.arquivosEscolhidos.enqueue(arquivo);
        mensagens.respostas.enqueue(c.resposta);
        janela.btnAbrirGridClick();
        EXPECT_EQ(todasAsLinhas(janela.tabela()), linhasSolta) << c.nome;
    }
}

// A drop on an edited list asks as "Abrir" does; a dropped file that cannot be read changes nothing.
TEST_F(ListaEnvio, soltarArquivoRuimDeixaAListaComoEstava)
{
    const QString lista = pastas.noAtual(QStringLiteral("lista.txt"));
    escreverArquivo(lista, "whatsapp\n5511\n");
    janela.abrirArquivoSolto(lista);
    janela.tabela().setCelula(0, 1, QStringLiteral("5599"));
    janela.tabela().setEditado(true);
    const QList<QStringList> antes{janela.tabela().linha(0), janela.tabela().linha(1)};

    mensagens.respostas.enqueue(ResultadoModal::Cancelar);
    janela.abrirArquivoSolto(pastas.noAtual(QStringLiteral("outra.txt")));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Salvar as alterações da lista?"));

    const QString foto = pastas.noAtual(QStringLiteral("foto.txt"));
    escreverArquivo(foto, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    janela.abrirArquivoSolto(foto);
    EXPECT_TRUE(mensagens.ultimo().contains(QStringLiteral("não é uma lista de texto")));
    EXPECT_EQ((QList<QStringList>{janela.tabela().linha(0), janela.tabela().linha(1)}), antes);
    EXPECT_EQ(janela.gGridFile, lista);
    EXPECT_TRUE(janela.tabela().editado());

    // A workbook made to break the reader (rows repeated two billion times) is refused alike.
    const QString hostil = pastas.noAtual(QStringLiteral("hostil.ods"));
    const QByteArray linha = "<table:table-row table:number-rows-repeated=\"2000000000\"><table:table-cell office:value-type=\"string\">"
                             "<text:p>5511</text:p></table:table-cell></table:table-row>";
    escreverArquivo(hostil, ZipNaMemoria::ods(linha + linha));
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    janela.abrirArquivoSolto(hostil);
    EXPECT_TRUE(mensagens.ultimo().contains(QStringLiteral("além da última linha"))) << mensagens.ultimo().toStdString();
    EXPECT_EQ((QList<QStringList>{janela.tabela().linha(0), janela.tabela().linha(1)}), antes);
    EXPECT_EQ(janela.gGridFile, lista);
    EXPECT_TRUE(janela.tabela().editado());
}

TEST_F(ListaEnvio, painelDeEdicaoRolaUmDecimoDaRodaEPegaOFoco)
{
    // A low window makes the panel taller than its view, and events are processed after opening it
    // so that the layout has set the scroll range.
    janela.resize(800, 300);
    janela.show();
    janela.btnEditarClick();
    QCoreApplication::processEvents();
    QScrollBar *barra = janela.pnEdicao->verticalScrollBar();
    // The bar clamps its value to the maximum, so a shorter range could never reach the 24
    // expected below.
    ASSERT_GT(barra->maximum(), 24);
    // An angle delta of -240 is two wheel notches of 120 towards the user; a tenth of it moves the
    // bar from 0 to 24.
    QWheelEvent roda(QPointF(10, 10), janela.pnEdicao->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -240),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(janela.pnEdicao->viewport(), &roda);
    EXPECT_EQ(barra->value(), 24);
    QEvent entrar(QEvent::Enter);
    QCoreApplication::sendEvent(janela.pnEdicao, &entrar);
    EXPECT_TRUE(janela.pnEdicao->hasFocus() || QApplication::focusWidget() == janela.pnEdicao);
}

// "Desfazer" in the list's pop-up menu and Ctrl+Z anywhere on the list page take back the last
// command ("Excluir" with a column selected empties it); greyed out while there is nothing to take
// back, once a list is opened, and while a run holds the list, where Ctrl+Z on the table says why.
TEST_F(ListaEnvio, desfazerNoMenuDaListaENoCtrlZ)
{
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    const QString lista = pastas.noAtual(QStringLiteral("lista.txt"));
    escreverArquivo(lista, "whatsapp;nome\n5511911112222;Ana\n5521933334444;Bia\n");
    janela.abrirArquivoSolto(lista);
    TabelaContatos &t = janela.tabela();
    const QStringList nomes = t.coluna(1);
    QAction *desfazer = janela.acDesfazer;
    ASSERT_TRUE(janela.dbgDados->actions().contains(desfazer));
    EXPECT_EQ(desfazer->text().trimmed(), QStringLiteral("Desfazer"));
    EXPECT_EQ(desfazer->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_FALSE(desfazer->isEnabled());

    auto excluirNomes = [&]() {
        t.setSelecao(Selecao{1, 1, 1, t.RowCount() - 1});
        janela.btnExcluirClick();
        ASSERT_EQ(t.celula(1, 1), QString());
    };
    excluirNomes();
    EXPECT_TRUE(desfazer->isEnabled());
    desfazer->trigger();
    EXPECT_EQ(t.coluna(1), nomes);
    EXPECT_FALSE(t.editado());
    EXPECT_TRUE(janela.lbStatusLista->text().contains(QStringLiteral("Editou: Não")));
    EXPECT_FALSE(desfazer->isEnabled());

    // The key, from a toolbar button of the page as well as from the table.
    for (QWidget *foco : {static_cast<QWidget *>(janela.btnExcluir), static_cast<QWidget *>(janela.dbgDados)}) {
        excluirNomes();
        foco->setFocus();
        QTest::keyClick(foco, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(t.coluna(1), nomes) << foco->metaObject()->className();
    }

    excluirNomes();
    t.setTravada(true);
    EXPECT_FALSE(desfazer->isEnabled());
    janela.dbgDados->setFocus();
    QTest::keyClick(janela.dbgDados, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Aguarde o fim do envio para alterar a lista."));
    EXPECT_EQ(t.celula(1, 1), QString());
    t.setTravada(false);
    EXPECT_TRUE(desfazer->isEnabled());

    mensagens.respostas.enqueue(ResultadoModal::Nao);
    janela.abrirArquivoSolto(lista);
    EXPECT_FALSE(desfazer->isEnabled());
    EXPECT_FALSE(t.podeDesfazer());
}

// The page's own commands that change the list are taken back whole, each by one "Desfazer".
TEST_F(ListaEnvio, comandosDaPaginaSaoDesfeitosPorInteiro)
{
    const struct
    {
        const char *nome;
        std::function<void()> comando;
    } comandos[] = {
        {"Nova coluna", [this]() { janela.btnNovaColuna->click(); }},
        {"Colar", [this]() { area.setTexto(QStringLiteral("5599\tZé\tnovo\r\n")); janela.btnColar->click(); }},
        {"Colar (CTRL + V)", [this]() { area.setTexto(QStringLiteral("5599\r\n")); janela.btnColarSelecao->click(); }},
        {"A primeira linha tem o nome das colunas", [this]() { janela.acPrimeiraLinha->trigger(); }},
        {"Excluir coluna", [this]() { seletores.colunas.enqueue(0); janela.btnExcluirColuna->click(); }},
        {"Trocar posição", [this]() { janela.tabela().setSelecao(Selecao{0, 1, 1, 2}); janela.btnTrocarPosicao->click(); }},
        {"Duplicar uma coluna...", [this]() { seletores.colunas.enqueue(1); janela.btnDuplicarColuna->click(); }},
    };
    for (const auto &c : comandos) {
        SCOPED_TRACE(c.nome);
        TabelaContatos &t = janela.tabela();
        janela.gNegGrid.zerarGrid(t);
        janela.gNegGrid.executarColar(t, QStringLiteral("whatsapp\tnome\r\n5511\tAna\r\n5521\tBia\r\n"), true, QString());
        t.setEditado(false);
        auto linhas = [&t]() {
            QList<QStringList> saida;
            for (int r = 0; r < t.RowCount(); ++r)
                saida.append(t.linha(r));
            return saida;
        };
        const QList<QStringList> antes = linhas();
        c.comando();
        ASSERT_NE(linhas(), antes) << "the command changed nothing";
        ASSERT_TRUE(janela.acDesfazer->isEnabled());
        janela.acDesfazer->trigger();
        EXPECT_EQ(linhas(), antes);
        EXPECT_FALSE(t.editado());
    }
}

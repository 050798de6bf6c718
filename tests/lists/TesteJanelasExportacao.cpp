/*
 * Drives the main window's contact table and the windows that work on it (export, mass edit,
 * column merge, exclusion list) as a user would, clicking real widgets and then reading back
 * cells, labels, messages and files. One fixture holds the main window and the fakes behind it; a
 * test fills the table, opens a window on it and checks both sides. The windows get the same fake
 * message box as the main window, so the last message may come from either. File names and answers
 * are queued in the fakes before the click that asks for them.
 */
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "dialogs/TfrmInput.h"
#include "lists/TabelaContatos.h"
#include "lists/TfrmEdicaoMassa.h"
#include "lists/TfrmExport.h"
#include "lists/TfrmFundirColunas.h"
#include "lists/TfrmListaExclusao.h"
#include "lists/TabelaContatosView.h"
#include "messaging/execucao/ListaNaoContatar.h"
#include "messaging/LogGeral.h"
#include "messaging/PaginaLog.h"
#include "messaging/TfrmWhatsBasic.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {
class JanelasLista : public ::testing::Test
{
protected:
    // This body runs before any member is destroyed, so an export window still open dies while the
    // fakes it was given exist.
    ~JanelasLista() override
    {
        // Deleting a window deletes its own top-level children (menu, viewer) too.
        QList<QPointer<TfrmExport>> abertas;
        // The windows are collected first and deleted afterwards, because deleting one can delete
        // others in the same list. A QPointer turns null when that happens, and deleting null does
        // nothing.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *e = qobject_cast<TfrmExport *>(w))
                abertas.append(e);
        }
        for (const QPointer<TfrmExport> &e : abertas)
            delete e.data();
    }
    // Finds the window that a click on btnExportar opened, since the click hands nothing back.
    // Hidden windows are skipped, so one that was closed but not yet deleted is not taken for the
    // new one. Null when none is showing.
    TfrmExport *exportacaoAberta() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *e = qobject_cast<TfrmExport *>(w); e && e->isVisible())
                return e;
        }
        return nullptr;
    }
    // Row 0 gets the column names and data starts at row 1: lista(3) gives n1/5501 to n3/5503 and
    // a RowCount of 4.
    void lista(int linhas)
    {
        QList<QStringList> l{{"nome", "whatsapp"}};
        for (int i = 1; i <= linhas; ++i)
            l.append({QStringLiteral("n%1").arg(i), QString::number(5500 + i)});
        janela.tabela().substituirTudo(2, l);
    }

    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    RelogioVirtual relogio;
    // Declared last because it is built from the members above; it is therefore also destroyed
    // before them.
    TfrmWhatsBasic janela{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
};
} // namespace

TEST_F(JanelasLista, exportarLevaTudoComUmaCelulaESoASelecaoComDuas)
{
    lista(3);
    // The order is left, top, right, bottom, so this is the single cell at column 1, row 2. One
    // cell does not count as a choice: the whole table goes out, header and three rows.
    janela.tabela().setSelecao(Selecao{1, 2, 1, 2});
    janela.btnExportar->click();
    TfrmExport *e = exportacaoAberta();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->gridDados->RowCount(), 4);
    EXPECT_EQ(e->gridDados->ColCount(), 2);
    e->close();
    // No event loop runs between the two clicks, so a pending deferred deletion has to be
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Column 1, rows 2 to 3. The column's header goes along although row 0 is not selected, which
    // makes three exported rows.
    janela.tabela().setSelecao(Selecao{1, 2, 1, 3});
    janela.btnExportar->click();
    e = exportacaoAberta();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->gridDados->linha(0), QStringList{"whatsapp"});
    EXPECT_EQ(e->gridDados->coluna(0), (QStringList{"whatsapp", "5502", "5503"}));
    EXPECT_EQ(janela.tabela().RowCount(), 4);
}

TEST_F(JanelasLista, cabecalhoOrdenaDescendenteEDepoisAlternaEStatusMostraPosicao)
{
    lista(99);
    TfrmExport e(mensagens, seletores, progresso, area, pastas.pastas());
    e.carregarGrid(janela.tabela(), false);
    // The first click sorts descending, so the largest of 5501 to 5599 comes up to row 1. The
    // header itself stays in row 0.
    Q_EMIT e.dbgDados->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(e.gridDados->celula(1, 1), QStringLiteral("5599"));
    // The direction alternates from click to click even when the column changes: this second click
    // sorts ascending, and n1 comes first.
    Q_EMIT e.dbgDados->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(e.gridDados->celula(0, 1), QStringLiteral("n1"));
    // The cell is given as column 1, row 5, but the status shows the row first and counts columns
    // from 1: "5:2". The quantity leaves the header out, hence 99.
    e.gridDados->setCelulaAtual(1, 5);
    e.atualizarStatus();
    EXPECT_EQ(e.pnPos->text(), QStringLiteral("pos.: 5:2"));
    EXPECT_EQ(e.pnQtd->text(), QStringLiteral("qtd.:99"));
}

TEST_F(JanelasLista, exibirComoTextoCopiaEMostraNoVisualizador)
{
    lista(2);
    TfrmInput visualizador;
    TfrmExport e(mensagens, seletores, progresso, area, pastas.pastas(), &visualizador);
    e.carregarGrid(janela.tabela(), false);
    bool duplaAoMostrar = false;
    // Has to be armed before getGridText(), which does not return until the viewer is closed. The
    // timer fires while the viewer is up, notes its scroll mode and closes it by its own button.
    QTimer::singleShot(0, &visualizador, [&]() {
        duplaAoMostrar = visualizador.rolagemDupla();
        visualizador.btnFechar->click();
    });
    e.getGridText();
    // Tabs separate cells and a line feed separates rows, with none after the last row.
    EXPECT_EQ(area.texto(), QStringLiteral("nome\twhatsapp\nn1\t5501\nn2\t5502"));
    EXPECT_EQ(visualizador.mmoInput->toPlainText(), area.texto());
    EXPECT_EQ(visualizador.lbTitle->text(), QStringLiteral("Listagem dos dados"));
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Os dados foram copiados para a área de transferência.")));
    EXPECT_TRUE(duplaAoMostrar);
    // Closing puts the scroll bars back to vertical only.
    EXPECT_FALSE(visualizador.rolagemDupla());
    EXPECT_EQ(visualizador.gResult, 1);
}

// What the export window looks like while its save window is open: the table stays and the
// buttons keep their sizes. Both exports ask for a name and a folder there, and end by naming the
// file and offering its folder (opened through the desktop's door).
TEST_F(JanelasLista, exportacoesPedemNomeComATabelaNaTelaENomeiamOArquivo)
{
    // Runs a hook at the moment the file name is asked for, then answers from the queue as the
    // base does. This lets the test look at the export window in the middle of an export.
    struct SeletoresQueOlham : SeletoresFalsos
    {
        std::function<void()> aoPerguntar;
        QString getFileSave(const QString &aPastaPadrao, const QString &aFilePath, const QString &aExtension) override
        {
            if (aoPerguntar)
                aoPerguntar();
            return SeletoresFalsos::getFileSave(aPastaPadrao, aFilePath, aExtension);
        }
    } olhos;
    lista(3);
    TfrmExport e(mensagens, olhos, progresso, area, pastas.pastas());
    QStringList abertos;
    // Stands in for the desktop: it records each path and reports success, so nothing is really
    // opened.
    e.abrirNoDesktop = [&](const QString &caminho) {
        abertos.append(caminho);
        return true;
    };
    e.carregarGrid(janela.tabela(), false);
    e.resize(900, 600);
    e.show();
    // The layout settles only once the show events are processed; geometry read earlier would not
    // be the one on screen.
    QCoreApplication::processEvents();
    const QRect tabela = e.dbgDados->geometry();
    const QRect botao = e.btnSalvarTexto->geometry();
    ASSERT_TRUE(e.dbgDados->isVisible());
    int perguntas = 0;
    // The checks in here run only if the picker is asked, so the count is compared with 2 later
    // on; otherwise a hook that never ran would pass unnoticed.
    olhos.aoPerguntar = [&]() {
        ++perguntas;
        QCoreApplication::processEvents();
        EXPECT_TRUE(e.dbgDados->isVisible());
        EXPECT_EQ(e.dbgDados->geometry(), tabela);
        EXPECT_EQ(e.btnSalvarTexto->geometry(), botao);
        EXPECT_EQ(e.btnExcel->geometry().size(), botao.size());
    };

    const QString texto = pastas.noAtual(QStringLiteral("clientes.csv"));
    olhos.nomesSalvar.enqueue(texto);
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    e.btnSalvarTexto->click();
    EXPECT_EQ(olhos.ultimaPastaSalvar, pastas.noExecutavel(QStringLiteral("dados/arquivos")));
    EXPECT_TRUE(lerArquivo(texto).startsWith("\xEF\xBB\xBFnome;whatsapp\r\nn1;5501\r\n"));
    // The doubled backslashes mean the message carries a literal backslash followed by n, not line
    // breaks.
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Arquivo gravado em ") + texto + QStringLiteral(".\\n\\nDeseja abrir a pasta do arquivo?"));
    EXPECT_EQ(abertos, QStringList{pastas.atual.path()});

    const QString planilha = pastas.noAtual(QStringLiteral("clientes.xlsx"));
    // The name is queued without an extension, and the file is expected at clientes.xlsx: the
    // export adds it.
    olhos.nomesSalvar.enqueue(pastas.noAtual(QStringLiteral("clientes")));
    e.btnExcel->click();
    EXPECT_EQ(perguntas, 2);
    // The second export starts where the first one went.
    EXPECT_EQ(olhos.ultimaPastaSalvar, pastas.atual.path());
    EXPECT_TRUE(olhos.ultimoArquivoProposto.endsWith(QStringLiteral(".xlsx")));
    EXPECT_TRUE(QFile::exists(planilha));
    // The tip before it speaks of this desktop: no Excel window to minimise here.
    ASSERT_EQ(mensagens.dicas.last(), QStringLiteral("19111121"));
    // Messages follow the tip, so it is searched for by type. The assertion below must come before
    // the iterator is dereferenced.
    const auto dica = std::find_if(mensagens.caixas.cbegin(), mensagens.caixas.cend(),
                                   [](const MensagensFalsas::Caixa &c) { return c.tipo == TipoMensagem::Dica; });
    ASSERT_NE(dica, mensagens.caixas.cend());
    EXPECT_FALSE(dica->texto.contains(QStringLiteral("janela do Excel")));
    EXPECT_TRUE(dica->texto.contains(QStringLiteral(".xlsx")));
    // Here the spreadsheet itself is opened, where the text export opened the folder.
    EXPECT_EQ(abertos.last(), planilha);
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Planilha gravada em ") + planilha + QLatin1Char('.')));
    EXPECT_TRUE(e.dbgDados->isVisible());
    EXPECT_TRUE(e.isEnabled());
}

TEST_F(JanelasLista, edicaoEmMassaEFusaoTrabalhamNaTabelaDaJanela)
{
    lista(2);
    // Set before the edit window is built, which is expected to start on the current cell's
    // column.
    janela.tabela().setCelulaAtual(0, 1);
    TfrmEdicaoMassa edicao(mensagens, seletores, progresso, area, pastas.pastas(), janela.tabela(), nullptr);
    EXPECT_EQ(edicao.cmbColunas->currentIndex(), 0);
    edicao.btnMaiusculas->click();
    EXPECT_EQ(janela.tabela().coluna(0), (QStringList{"nome", "N1", "N2"}));

    // Created on the heap because this window deletes itself after a successful merge; on the
    // stack it would be destroyed twice. The QPointer lets the test see it go.
    auto *fusao = new TfrmFundirColunas(mensagens, seletores, progresso, janela.tabela(), nullptr);
    QPointer<TfrmFundirColunas> vigia(fusao);
    fusao->show();
    // With no columns chosen the click only warns, and the window stays alive for the second
    // attempt.
    fusao->btnExecutar->click();
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("A coluna de origem e de destino precisam ser definidas"));
    fusao->cmbOrigem->setCurrentIndex(1);
    fusao->cmbDestino->setCurrentIndex(0);
    fusao->rdbJuntar->setChecked(true);
    // The origin's text is joined after the destination's with a space, "N1" and "5501" giving "N1
    // 5501". The header row is not merged.
    fusao->btnExecutar->click();
    EXPECT_EQ(janela.tabela().coluna(0), (QStringList{"nome", "N1 5501", "N2 5502"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vigia.isNull());
}

TEST_F(JanelasLista, listaDeExclusaoPropoeAColunaDosNumeros)
{
    lista(1);
    TfrmListaExclusao exclusao;
    exclusao.setServicos(mensagens, seletores, progresso, pastas.pastas());
    exclusao.preparar(janela.tabela());
    // preparar() proposes column 1, which holds the numbers, and not simply the first column.
    EXPECT_EQ(exclusao.cmbExclusao->currentIndex(), 1);
    exclusao.cmbExclusao->setCurrentIndex(-1);
    exclusao.btnSelecionar->click();
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("É preciso selecionar uma coluna para realizar essa operação"));
    exclusao.cmbExclusao->setCurrentIndex(1);
    exclusao.btnSelecionar->click();
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Resultado: ")));
    EXPECT_TRUE(exclusao.isEnabled());
}

TEST_F(JanelasLista, utilitariosDoPainelDaLista)
{
    // The buttons are found by their visible text at any depth inside the group, so moving one
    // within it is harmless but rewording it fails here.
    for (const QString &texto : {QStringLiteral("Edição em massa..."), QStringLiteral("Fundir colunas..."),
                                 QStringLiteral("Definir lista de exclusão...")}) {
        bool achou = false;
        for (QPushButton *b : janela.grpUtilitarios->findChildren<QPushButton *>())
            achou = achou || b->text() == texto;
        EXPECT_TRUE(achou) << texto.toStdString();
    }
}

TEST_F(JanelasLista, naoContatarPelaListaPeloLogEPelaExclusao)
{
    janela.tabela().substituirTudo(2, {{"nome", "whatsapp"},
                                       {"Ana", "+55 (11) 98765-4321"},
                                       {"Bia", "5511911112222"},
                                       {"Cris", "Maria do grupo"},
                                       {"Davi", "5511933334444"},
                                       {"Eva", "5511955556666"}});
    // Rows 1 to 3 selected: two numbers and a name.
    janela.tabela().setSelecao({0, 1, 1, 3});
    janela.acNaoContatar->trigger();
    const QString arquivo = pastas.noAtual(ListaNaoContatar::nomeArquivo);
    // Ana's formatted number is stored as digits only. "Maria do grupo" holds no number, which
    // makes two added and one left out.
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("5511987654321\n5511911112222\n"));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("2 número(s) adicionado(s) à lista de não contatar. 1 valor(es) não "
                                                 "é(são) número de telefone e ficou(aram) de fora."));

    // From the log: the numbers its selected lines show.
    janela.setLogGeral(QStringLiteral("----- Contato: 5511933334444"), CorLog::Preto);
    // This line holds digits, but 55 is no phone number: selecting both lines adds only Davi's
    // number from the first.
    janela.setLogGeral(QStringLiteral("Código 55 adicionado ao número"), CorLog::Progresso);
    QListView *log = janela.pgLog->lstLog;
    log->selectionModel()->select(QItemSelection(log->model()->index(0, 0), log->model()->index(1, 0)),
                                  QItemSelectionModel::Select);
    janela.pgLog->acNaoContatar->trigger();
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("5511987654321\n5511911112222\n5511933334444\n"));

    // The exclusion window takes every listed number out of the list, the rest in its order.
    janela.tabela().setLinha(3, {"Cris", "(11) 98765-4321"});
    TfrmListaExclusao exclusao;
    exclusao.setServicos(mensagens, seletores, progresso, pastas.pastas());
    exclusao.preparar(janela.tabela());
    exclusao.btnNaoContatar->click();
    EXPECT_EQ(janela.tabela().coluna(0), (QStringList{"nome", "Eva"}));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("4 contato(s) da lista de não contatar retirado(s) da lista."));
}

#include "core/AreaTransferencia.h"
#include "core/Processos.h"
#include "core/RelogioVirtual.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "lists/GestosTabelaContatos.h"
#include "lists/TabelaContatosView.h"
#include "lists/OperacaoNaTabela.h"
#include "messaging/execucao/CLEnvioMensagens.h"
#include "messaging/diario/MarcadorEnvio.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/LogGeral.h"
#include "messaging/PaginaMensagem.h"
#include "messaging/diario/RestauracaoEnvio.h"
#include "messaging/execucao/ModeloPrevisao.h"
#include "messaging/PaginaOcupada.h"
#include "messaging/execucao/TfrmPrevisaoEnvio.h"
#include "messaging/configuracao/TfrmConfigEnvio.h"
#include "messaging/TfrmWhatsBasic.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/NavegadorFalso.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "support/SeletoresFalsos.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QAction>
#include <functional>
#include <gtest/gtest.h>

namespace {
class FaixaEnvioTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preencherConfigPadrao(registro);
        ConfigEnvio &c = configEnvio.config();
        // Zero pauses keep a run short in virtual time, which the tests rely on when they stop the
        // clock at a fixed point in mid-run.
        c.pausa = QStringLiteral("0");
        c.pausaSistema = QStringLiteral("0");
        // With no country code handling, the digits in the list can serve as the key when a test
        // looks up what the fake browser received.
        c.usarCodPais = false;
        TfrmWhatsBasic::LigacaoEnvio ligacao;
        ligacao.navegador = &nav;
        ligacao.registro = &registro;
        ligacao.configEnvio = &configEnvio;
        // Keeps the last state the window asked for, so a test can see the browser being disabled
        // during a run and enabled again afterwards.
        ligacao.habilitarNavegador = [this](bool h) { navegadorHabilitado = h; };
        janela.ligarEnvio(ligacao);
        // One column and three rows. Row 0 is the header, so the contacts are rows 1 and 2, and a
        // run over them counts "1 de 2".
        janela.gridDados->substituirTudo(1, {{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")},
                                             {QStringLiteral("5511922222222")}});
    }

    // Finds the column by its header name, so the result does not depend on where the column
    // stands. Row numbers start at 1 for contacts.
    QString status(int linha) const
    {
        return janela.gNegGrid.colunaByNameGetValue(*janela.gridDados, QStringLiteral("status"), linha);
    }

    static QString status(const TfrmWhatsBasic &j, int linha)
    {
        return j.gNegGrid.colunaByNameGetValue(*j.gridDados, QStringLiteral("status"), linha);
    }

    static bool logContem(const TfrmWhatsBasic &j, const QString &trecho)
    {
        for (const LogGeral::Entrada &e : j.gLog->entradas()) {
            if (e.texto.contains(trecho))
                return true;
        }
        return false;
    }

    QString escreverLista(const QString &nome, const QByteArray &conteudo)
    {
        const QString arquivo = pastas.noAtual(QStringLiteral("dados/listas/") + nome);
        escreverArquivo(arquivo, conteudo);
        return arquivo;
    }

    QString diarioDe(const QString &arquivo) const
    {
        return DiarioEnvio::caminhoPara(pastas.pastas().envios(), arquivo);
    }

    // A whole run of the list on screen, to its end.
    void enviarTudo(TfrmWhatsBasic &j)
    {
        j.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi {nome}"));
        QCoro::Task<> corrida = j.iniciarEnvioMensagens();
        relogio.avancarAteOcioso();
        ASSERT_TRUE(corrida.isReady());
    }

    // The order of these members matters: those below are built with references to those above.
    // Destruction goes the other way, so the window goes before the clock, fakes and settings it
    // was given.
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    AreaTransferenciaMemoria area;
    RelogioVirtual relogio{QDateTime(QDate(2026, 1, 5), QTime(9, 0))};
    ProgressoFalso progresso;
    RegistroFalso registro;
    NavegadorFalso nav{relogio, registro, area};
    TfrmConfigEnvio configEnvio{relogio, mensagens, pastas.pastas()};
    TfrmWhatsBasic janela{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
    bool navegadorHabilitado = true;
};
} // namespace

TEST_F(FaixaEnvioTeste, validacaoMostraAFaixaECancelarParaAntesDaProximaLinha)
{
    janela.pgEnvio->setCurrentWidget(janela.tsLog);
    QCoro::Task<> corrida = janela.validarNumeros();
    relogio.avancar(3000);
    EXPECT_EQ(janela.pgEnvio->currentWidget(), janela.tsLista);
    EXPECT_FALSE(janela.btnCancelarEnvio->isHidden());
    EXPECT_TRUE(janela.btnEnviar->isHidden());
    EXPECT_FALSE(janela.pnProgresso->isHidden());
    EXPECT_EQ(janela.lbProgresso->text(), QStringLiteral("Enviando 1 de 2"));
    EXPECT_EQ(janela.gauge->value(), 1);
    EXPECT_EQ(janela.gauge->maximum(), 2);
    EXPECT_FALSE(navegadorHabilitado);

    janela.btnCancelarEnvio->click();
    EXPECT_FALSE(janela.pnCancelando->isHidden());
    relogio.avancarAteOcioso();
    ASSERT_TRUE(corrida.isReady());
    EXPECT_EQ(status(1), QStringLiteral("número válido"));
    EXPECT_EQ(status(2), QString());
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Processamento interrompido"));
    EXPECT_TRUE(janela.pnCancelando->isHidden());
    EXPECT_TRUE(janela.btnCancelarEnvio->isHidden());
    EXPECT_FALSE(janela.btnEnviar->isHidden());
    EXPECT_TRUE(janela.pnProgresso->isHidden());
    EXPECT_TRUE(navegadorHabilitado);

    // "Resetar envio" sits right after the delete button and, once the user agrees, empties the outcomes.
    EXPECT_EQ(janela.btnResetar->parentWidget(), janela.tsLista);
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    janela.btnResetar->click();
    EXPECT_EQ(status(1), QStringLiteral("número válido"));
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("As colunas \"status\" e \"envio\"")));
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    janela.btnResetar->click();
    EXPECT_EQ(status(1), QString());
    EXPECT_TRUE(janela.gridDados->editado());
    // A reset is a list command like the others: "Desfazer" brings the outcomes back.
    ASSERT_TRUE(janela.acDesfazer->isEnabled());
    janela.acDesfazer->trigger();
    EXPECT_EQ(status(1), QStringLiteral("número válido"));
}

// Starts the run from the settings' schedule instead of the window's own button; the two objects
// were connected by ligarEnvio in SetUp.
TEST_F(FaixaEnvioTeste, oInicioDasConfiguracoesFazUmEnvioDaJanela)
{
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi"));
    QCoro::Task<> corrida = configEnvio.agenda().iniciarEnvio();
    relogio.avancarAteOcioso();
    ASSERT_TRUE(corrida.isReady());
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    // The "#mensagem" line is a tag and is not sent: the contact receives just the "Oi" below it.
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511922222222")), QStringList{QStringLiteral("texto:Oi")});
    EXPECT_EQ(janela.pgEnvio->currentWidget(), janela.tsLog);
}

TEST_F(FaixaEnvioTeste, barrasDeAvisoEBotaoDeEnvio)
{
    // The signal is emitted by hand, so no schedule is needed. Text shows the bar and an empty
    // string hides it.
    Q_EMIT configEnvio.statusEnvioMudou(QStringLiteral("O início está agendado para 05/01/2026 às 10:00"));
    EXPECT_FALSE(janela.pnStatusEnvio->isHidden());
    EXPECT_EQ(janela.pnStatusEnvio->text(), QStringLiteral("O início está agendado para 05/01/2026 às 10:00"));
    janela.pnStatusEnvio->click();
    EXPECT_EQ(configEnvio.pgPaginas->currentIndex(), AgendaEnvio::paginaAvancadas);
    Q_EMIT configEnvio.statusEnvioMudou(QString());
    EXPECT_TRUE(janela.pnStatusEnvio->isHidden());

    ConfigEnvio &c = configEnvio.config();
    // Fields written directly do not announce themselves; avisarMudanca is what makes the window
    // refresh its bar. The bar takes the column name from the settings: it reads "cidade" although
    // column 0 of this list is "whatsapp".
    c.condicionar = true;
    c.colunaCondicao = 0;
    c.nomeColunaCondicao = QStringLiteral("cidade");
    c.valorCondicao = QStringLiteral("Santos");
    c.avisarMudanca();
    EXPECT_FALSE(janela.pnCondicao->isHidden());
    EXPECT_EQ(janela.pnCondicao->text(), QStringLiteral("Envio condicional. cidade precisa ter \"Santos\""));

    // A document without tags stops at its check; a good one opens the settings.
    configEnvio.hide();
    janela.mmoMensagem->setPlainText(QStringLiteral("sem marcação"));
    janela.btnEnviar->click();
    EXPECT_FALSE(configEnvio.isVisible());
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi"));
    janela.btnEnviar->click();
    EXPECT_TRUE(configEnvio.isVisible());
}

TEST_F(FaixaEnvioTeste, faixaDaJanelaSoQuandoMaximizada)
{
    // This local hides the fixture's clipboard of the same name for the rest of the test.
    QMdiArea area;
    area.resize(800, 600);
    QMdiSubWindow *sub = area.addSubWindow(&janela);
    area.show();
    sub->showNormal();
    EXPECT_TRUE(janela.pnJanela->isHidden());
    sub->showMaximized();
    EXPECT_FALSE(janela.pnJanela->isHidden());
    janela.btnRestaurar->click();
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_TRUE(janela.pnJanela->isHidden());
    // The sub-window took ownership of the window, which is a fixture member and not a heap
    // object. It has to be detached before the MDI area is destroyed, or Qt would delete it and
    // the fixture would then destroy it a second time.
    sub->setWidget(nullptr);
    janela.setParent(nullptr);
}

TEST_F(FaixaEnvioTeste, duranteUmEnvioNenhumComandoMudaALista)
{
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi"));
    janela.gGestos->ordenarPorClique(0);
    ASSERT_TRUE(janela.acDesfazer->isEnabled());
    janela.gridDados->setEditado(false);
    QCoro::Task<> corrida = janela.iniciarEnvioMensagens();
    relogio.avancar(3000);
    ASSERT_TRUE(janela.gridDados->travada());
    EXPECT_FALSE(janela.acDesfazer->isEnabled());
    const QList<QStringList> antes = {janela.gridDados->linha(0), janela.gridDados->linha(1), janela.gridDados->linha(2)};

    // Every command that would change rows, columns, their order or the loaded list.
    const struct
    {
        const char *nome;
        std::function<void()> comando;
        QWidget *controle; // greyed out during the run
        bool avisa;        // reached without the control (a method, a gesture): the user is told
    } casos[] = {
        {"Nova", [this]() { janela.btnNovaListaClick(); }, janela.btnNovaLista, true},
        {"Abrir", [this]() {
             seletores.arquivosEscolhidos.enqueue(pastas.noAtual(QStringLiteral("outra.txt")));
             janela.btnAbrirGridClick();
         }, janela.btnAbrirGrid, true},
        {"lista solta", [this]() { janela.abrirArquivoSolto(pastas.noAtual(QStringLiteral("outra.txt"))); }, nullptr, true},
        {"Colar", [this]() {
             area.setTexto(QStringLiteral("5599999999999\r\n"));
             janela.btnColar->click();
         }, janela.btnColar, false},
        {"Excluir", [this]() {
             janela.gridDados->setSelecao({0, 1, 0, 2});
             janela.btnExcluirClick();
         }, janela.btnExcluir, true},
        {"Resetar envio", [this]() { janela.btnResetarClick(); }, janela.btnResetar, true},
        {"Edição em massa", [this]() { janela.btnEdicaoMassaClick(); }, janela.btnEdicaoMassa, true},
        {"Fundir colunas", [this]() { janela.btnFundirColunasClick(); }, janela.btnFundirColunas, true},
        {"Nova coluna", [this]() { janela.btnNovaColuna->click(); }, janela.btnNovaColuna, false},
        {"Trocar posição", [this]() { janela.btnTrocarPosicao->click(); }, janela.btnTrocarPosicao, false},
        {"primeira linha", [this]() { janela.acPrimeiraLinha->trigger(); }, nullptr, false},
        {"ordenar", [this]() { janela.gGestos->ordenarPorClique(0); }, nullptr, true},
        {"Desfazer", [this]() { QTest::keyClick(janela.dbgDados, Qt::Key_Z, Qt::ControlModifier); }, nullptr, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.controle) {
            EXPECT_FALSE(c.controle->isEnabled());
        }
        mensagens.caixas.clear();
        c.comando();
        EXPECT_EQ(mensagens.ultimo(), c.avisa ? QStringLiteral("Aguarde o fim do envio para alterar a lista.") : QString());
        EXPECT_EQ(janela.gridDados->ColCount(), antes.at(0).size());
        EXPECT_EQ(janela.gridDados->linha(1).first(), antes.at(1).first());
    }
    relogio.avancarAteOcioso();
    ASSERT_TRUE(corrida.isReady());
    EXPECT_FALSE(janela.gridDados->travada());
    EXPECT_TRUE(janela.btnNovaLista->isEnabled());
    EXPECT_TRUE(janela.acPrimeiraLinha->isEnabled());
    EXPECT_EQ(janela.gridDados->RowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(janela.gridDados->linha(r).first(), antes.at(r).first()) << r;
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    EXPECT_TRUE(janela.lbStatusLista->text().contains(QStringLiteral("Editou: Sim")));
    // The outcomes the run wrote are not taken back by an undo of what came before it.
    EXPECT_FALSE(janela.gridDados->podeDesfazer());
    EXPECT_FALSE(janela.acDesfazer->isEnabled());
}

// Whether the command came from the list page (which it greys out) or from a window of its own
// (which only marks the table in use), the run waits for it.
TEST_F(FaixaEnvioTeste, umEnvioQueChegaDuranteUmComandoLongoNaListaEsperaOComandoAcabar)
{
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi"));
    // shared_ptr<void> lets two unrelated guard types share one list while still calling the right
    // destructor for each.
    const std::function<std::shared_ptr<void>()> comandos[] = {
        [this]() { return std::make_shared<PaginaOcupada>(janela.tsLista); },
        [this]() { return std::make_shared<OperacaoNaTabela>(*janela.gridDados); },
    };
    for (const auto &comecarComando : comandos) {
        // Both passes use the same list. Without this, the "Processado" left by the first pass
        // would satisfy the checks of the second, and rows with a filled status are skipped
        // anyway.
        janela.gNegGrid.esvaziarColunas(*janela.gridDados, {QStringLiteral("status"), QStringLiteral("envio")});
        // The fake browser's count accumulates across passes, so the check needs a starting value.
        const int navegacoesAntes = nav.contar(QStringLiteral("navegar"));
        std::shared_ptr<void> comando = comecarComando();
        QCoro::Task<> corrida = janela.iniciarEnvioMensagens();
        relogio.avancar(10000);
        EXPECT_FALSE(janela.gridDados->travada());
        EXPECT_EQ(nav.contar(QStringLiteral("navegar")), navegacoesAntes) << "nothing starts while the list is being rewritten";
        // Dropping the sole reference destroys the guard, which is how the command ends. The
        // waiting run can then lock the table and proceed.
        comando.reset();
        relogio.avancarAteOcioso();
        ASSERT_TRUE(corrida.isReady());
        EXPECT_EQ(status(1), QStringLiteral("Processado"));
        EXPECT_EQ(status(2), QStringLiteral("Processado"));
    }
}

TEST_F(FaixaEnvioTeste, umaListaReabertaRecebeDeVoltaOsResultadosQueNaoForamSalvos)
{
    const QString arquivo = pastas.noAtual(QStringLiteral("dados/listas/clientes.csv"));
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("whatsapp;nome\r\n5511911111111;Ana\r\n5511922222222;Bia\r\n");
    }
    mensagens.respostaPadrao = ResultadoModal::Sim;
    janela.abrirListas({arquivo});
    ASSERT_EQ(janela.gGridFile, arquivo);
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi {nome}"));
    const QString marcador = QDir(pastas.pastas().envios()).filePath(QStringLiteral("envio-em-andamento.txt"));
    QCoro::Task<> corrida = janela.iniciarEnvioMensagens();
    relogio.avancar(2000);
    EXPECT_TRUE(QFileInfo::exists(marcador)) << "a run in progress is known at the next start";
    // It names the list and the process that sends it.
    const MarcadorEnvio::Conteudo emCurso = MarcadorEnvio::ler(lerArquivo(marcador));
    EXPECT_EQ(emCurso.lista, arquivo);
    EXPECT_EQ(emCurso.processo, Processos::atual());
    EXPECT_EQ(emCurso.inicio, Processos::inicio(Processos::atual()));
    relogio.avancarAteOcioso();
    ASSERT_TRUE(corrida.isReady());
    EXPECT_FALSE(QFileInfo::exists(marcador));
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    // The outcomes and their dates show whole, after the run as after a restore.
    auto colunasInteiras = [](TfrmWhatsBasic &w) {
        for (const char *nome : {"status", "envio"}) {
            const int c = w.gNegGrid.colunabyNameGetIndice(w.tabela(), QString::fromLatin1(nome));
            ASSERT_GE(c, 0) << nome;
            EXPECT_FALSE(w.tabela().celula(c, 1).isEmpty()) << nome;
            for (int linha = 0; linha < w.tabela().RowCount(); ++linha)
                EXPECT_GE(w.tabela().larguraColuna(c), w.tabela().larguraTexto(w.tabela().celula(c, linha))) << nome;
        }
    };
    colunasInteiras(janela);

    // The list was never saved: another window opens the same file and gets its outcomes back.
    TfrmWhatsBasic outra{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
    mensagens.caixas.clear();
    outra.abrirListas({arquivo});
    EXPECT_TRUE(mensagens.textos().contains(
        QStringLiteral("Foram encontrados 2 resultados de envio que não estão salvos nesta lista. Restaurar?")));
    EXPECT_EQ(outra.gNegGrid.colunaByNameGetValue(outra.tabela(), QStringLiteral("status"), 1), QStringLiteral("Processado"));
    EXPECT_EQ(outra.gNegGrid.colunaByNameGetValue(outra.tabela(), QStringLiteral("status"), 2), QStringLiteral("Processado"));
    EXPECT_TRUE(outra.tabela().editado());
    colunasInteiras(outra);

    // "Resetar envio" is on purpose: what came before it is not offered again.
    outra.ligarEnvio({&nav, &registro, &configEnvio, {}, {}, {}});
    outra.btnResetarClick();
    TfrmWhatsBasic terceira{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
    mensagens.caixas.clear();
    terceira.abrirListas({arquivo});
    EXPECT_FALSE(mensagens.ultimo().startsWith(QStringLiteral("Foram encontrados")));

    // A run the last session did not end: the next start offers its list.
    {
        QFile f(marcador);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(arquivo.toUtf8());
    }
    TfrmWhatsBasic depoisDaQueda{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
    mensagens.caixas.clear();
    depoisDaQueda.verificarEnvioInterrompido();
    EXPECT_TRUE(mensagens.textos().first().startsWith(QStringLiteral("O último envio não terminou normalmente")));
    EXPECT_EQ(depoisDaQueda.gGridFile, arquivo);
    EXPECT_FALSE(QFileInfo::exists(marcador));
}

// Another copy of the program that is sending has a marker too: only once its process is gone
// is its run a crash to recover from.
TEST_F(FaixaEnvioTeste, oMarcadorDeUmaCopiaQueAindaEnviaNaoEhQueda)
{
    const QString arquivo = pastas.noAtual(QStringLiteral("dados/listas/clientes.csv"));
    escreverArquivo(arquivo, "whatsapp;nome\r\n5511911111111;Ana\r\n");
    const QString marcador = QDir(pastas.pastas().envios()).filePath(QStringLiteral("envio-em-andamento.txt"));
    QProcess outraCopia;
    outraCopia.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(outraCopia.waitForStarted());
    const qint64 id = outraCopia.processId();
    const QByteArray dela = MarcadorEnvio::emBytes({arquivo, id, Processos::inicio(id)});
    escreverArquivo(marcador, dela);

    mensagens.respostaPadrao = ResultadoModal::Sim;
    janela.verificarEnvioInterrompido();
    EXPECT_TRUE(mensagens.caixas.isEmpty()) << mensagens.ultimo().toStdString();
    EXPECT_EQ(lerArquivo(marcador), dela);
    EXPECT_TRUE(janela.gGridFile.isEmpty());

    outraCopia.kill();
    ASSERT_TRUE(outraCopia.waitForFinished());
    janela.verificarEnvioInterrompido();
    ASSERT_FALSE(mensagens.caixas.isEmpty());
    EXPECT_TRUE(mensagens.caixas.first().texto.startsWith(
        QStringLiteral("O último envio não terminou normalmente (lista %1)").arg(arquivo)));
    EXPECT_EQ(janela.gGridFile, arquivo);
    EXPECT_FALSE(QFileInfo::exists(marcador));
}

TEST_F(FaixaEnvioTeste, preVisualizarMostraCadaLinhaSemEnviarNemEscrever)
{
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi {whatsapp}"));
    // Row 1 has an empty status and would be sent; row 2 is already "Processado" and must be
    // counted as skipped, giving one of each in the summary.
    janela.gridDados->substituirTudo(2, {{QStringLiteral("whatsapp"), QStringLiteral("status")},
                                         {QStringLiteral("5511911111111"), QString()},
                                         {QStringLiteral("5511922222222"), QStringLiteral("Processado")}});
    janela.btnPrevisualizar->click();
    auto *previa = janela.findChild<TfrmPrevisaoEnvio *>();
    ASSERT_NE(previa, nullptr);
    EXPECT_TRUE(previa->lbResumo->text().contains(QStringLiteral("Serão enviados: 1")));
    EXPECT_TRUE(previa->lbResumo->text().contains(QStringLiteral("Status preenchido: 1")));
    QAbstractItemModel *m = previa->tabela->model();
    ASSERT_EQ(m->rowCount(), 2);
    // The model has no header row, so its row 0 is row 1 of the list. The placeholder is replaced
    // by the contact's own cell, giving "Oi 5511911111111".
    EXPECT_EQ(m->index(0, ModeloPrevisao::ColMensagem).data().toString(), QStringLiteral("Oi 5511911111111"));
    EXPECT_EQ(m->index(1, ModeloPrevisao::ColMotivo).data().toString(), QStringLiteral("Status preenchido"));
    // A preview must leave no trace: no page was opened, and the status of the row that would be
    // sent is still empty.
    EXPECT_EQ(nav.contar(QStringLiteral("navegar")), 0);
    EXPECT_EQ(status(1), QString());
    previa->close();
}

// A list renamed, moved or copied outside the program has no journal by its path: it finds the
// journal whose rows it holds, and takes it (a copy takes a copy).
TEST_F(FaixaEnvioTeste, umaListaRenomeadaOuCopiadaForaDoProgramaRecebeSeusResultados)
{
    const QString arquivo = escreverLista(QStringLiteral("clientes.csv"), "whatsapp;nome\r\n5511911111111;Ana\r\n5511922222222;Bia\r\n");
    mensagens.respostaPadrao = ResultadoModal::Sim;
    janela.abrirListas({arquivo});
    enviarTudo(janela);
    ASSERT_EQ(status(2), QStringLiteral("Processado"));
    // Not saved; then renamed and moved by the file manager.
    const QString renomeada = pastas.noAtual(QStringLiteral("outra pasta/clientes-janeiro.csv"));
    QDir().mkpath(QFileInfo(renomeada).absolutePath());
    ASSERT_TRUE(QFile::rename(arquivo, renomeada));
    const QString oferta = QStringLiteral("Foram encontrados 2 resultados de envio que não estão salvos nesta lista. Restaurar?");
    {
        TfrmWhatsBasic outra{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
        mensagens.caixas.clear();
        outra.abrirListas({renomeada});
        EXPECT_TRUE(mensagens.textos().contains(oferta)) << mensagens.textos().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(status(outra, 1), QStringLiteral("Processado"));
        EXPECT_EQ(status(outra, 2), QStringLiteral("Processado"));
        EXPECT_TRUE(logContem(outra, QStringLiteral("não tinha registro de envios pelo seu caminho")));
    }
    EXPECT_TRUE(QFileInfo::exists(diarioDe(renomeada)));
    EXPECT_FALSE(QFileInfo::exists(diarioDe(arquivo))) << "the journal went with its list";

    // A copy: both lists keep the history.
    const QString copia = pastas.noAtual(QStringLiteral("dados/listas/copia.csv"));
    ASSERT_TRUE(QFile::copy(renomeada, copia));
    {
        TfrmWhatsBasic terceira{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
        mensagens.caixas.clear();
        terceira.abrirListas({copia});
        EXPECT_TRUE(mensagens.textos().contains(oferta));
        EXPECT_EQ(status(terceira, 1), QStringLiteral("Processado"));
    }
    EXPECT_TRUE(QFileInfo::exists(diarioDe(renomeada)));
    EXPECT_TRUE(QFileInfo::exists(diarioDe(copia)));
    EXPECT_EQ(DiarioEnvio::ler(diarioDe(copia)).registros.size(), DiarioEnvio::ler(diarioDe(renomeada)).registros.size());

    // Another list that shares the numbers but not the rows finds nothing.
    const QString outraLista = escreverLista(QStringLiteral("outra.csv"), "whatsapp;nome\r\n5511911111111;Ana Maria\r\n5511922222222;Beatriz\r\n");
    TfrmWhatsBasic quarta{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
    mensagens.caixas.clear();
    quarta.abrirListas({outraLista});
    EXPECT_FALSE(mensagens.textos().contains(oferta));
    EXPECT_FALSE(QFileInfo::exists(diarioDe(outraLista)));
}

// A journal that is there but cannot be read is told when the list opens, and the run does not
// start on it: who was already served is unknown.
TEST_F(FaixaEnvioTeste, umRegistroQueNaoPodeSerLidoEAvisadoENadaEEnviado)
{
    const QString arquivo = escreverLista(QStringLiteral("clientes.csv"), "whatsapp;nome\r\n5511911111111;Ana\r\n5511922222222;Bia\r\n");
    ASSERT_TRUE(QDir().mkpath(diarioDe(arquivo))); // a folder where the journal should be
    mensagens.respostaPadrao = ResultadoModal::Sim;
    janela.abrirListas({arquivo});
    const QString aviso = QStringLiteral("O registro de envios desta lista não pôde ser lido");
    EXPECT_TRUE(logContem(janela, aviso));
    mensagens.caixas.clear();
    enviarTudo(janela);
    ASSERT_FALSE(mensagens.caixas.isEmpty());
    EXPECT_TRUE(mensagens.textos().first().startsWith(aviso)) << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens.textos().first().contains(diarioDe(arquivo)));
    EXPECT_TRUE(nav.recebidos.isEmpty());
    EXPECT_EQ(status(1), QString());
    EXPECT_FALSE(janela.btnEnviar->isHidden());
}

// "Resetar envio" whose reset the journal cannot keep is not done: after a crash the old
// statuses would look like the new run's.
TEST_F(FaixaEnvioTeste, umResetQueNaoPodeSerGravadoNaoEFeito)
{
    const QString arquivo =
        escreverLista(QStringLiteral("clientes.csv"), "whatsapp;nome;status\r\n5511911111111;Ana;Processado\r\n5511922222222;Bia;Processado\r\n");
    mensagens.respostaPadrao = ResultadoModal::Sim;
    janela.abrirListas({arquivo});
    ASSERT_TRUE(QDir().mkpath(diarioDe(arquivo)));
    mensagens.caixas.clear();
    janela.btnResetarClick();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    EXPECT_FALSE(janela.gridDados->editado());
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Não foi possível gravar o reset no registro de envios desta lista")))
        << mensagens.ultimo().toStdString();
    // A repetition's reset likewise.
    configEnvio.ligarEnvio(janela.gridDados, &janela.gNegGrid, {});
    configEnvio.agenda().resetarEnvio();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_TRUE(logContem(janela, QStringLiteral("Não foi possível gravar o reset")));
    // With a journal that takes it, the reset is done and kept even for a list never sent.
    QDir(diarioDe(arquivo)).removeRecursively();
    janela.btnResetarClick();
    EXPECT_EQ(status(1), QString());
    const DiarioEnvio::Leitura l = DiarioEnvio::ler(diarioDe(arquivo));
    ASSERT_EQ(l.registros.size(), 1);
    EXPECT_EQ(l.registros.first().tipo, DiarioEnvio::Registro::Tipo::Reset);
    janela.gNegGrid.colunaSetValue(*janela.gridDados, 1, QStringLiteral("status"), QStringLiteral("Processado"));
    configEnvio.agenda().resetarEnvio();
    EXPECT_EQ(status(1), QString());
    EXPECT_EQ(DiarioEnvio::ler(diarioDe(arquivo)).registros.size(), 2);
}

// "Resetar envio" (not saved), a run, a crash: the list reopens from a file older than the
// journal, and gets the journal's state back for every row (the reset's empty statuses, the
// outcomes since, the interrupted contact flagged); the run's message document is reopened too.
TEST_F(FaixaEnvioTeste, depoisDeUmaQuedaUmaListaSalvaAntesDoResetVoltaAoEstadoDoRegistro)
{
    QByteArray conteudo = "whatsapp;nome;status;envio\r\n";
    const QStringList numeros{QStringLiteral("5511911111111"), QStringLiteral("5511922222222"), QStringLiteral("5511933333333"),
                              QStringLiteral("5511944444444"), QStringLiteral("5511955555555"), QStringLiteral("5511966666666")};
    for (const QString &n : numeros)
        conteudo += n.toUtf8() + ";Cliente " + n.right(1).toUtf8() + ";Processado;02/01/2026 10:00:00\r\n";
    const QString arquivo = escreverLista(QStringLiteral("clientes.csv"), conteudo);
    // The file was saved after the previous campaign, before this morning's reset.
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    const QString documento = pastas.noAtual(QStringLiteral("dados/mensagens/campanha.txt"));
    escreverArquivo(documento, "\xEF\xBB\xBF#mensagem\r\nNova campanha, {nome}\r\n");
    mensagens.respostaPadrao = ResultadoModal::Sim;
    janela.abrirListas({arquivo});
    ASSERT_TRUE(janela.pgMensagem->abrirDocumento(documento));
    janela.btnResetarClick();
    ASSERT_EQ(status(1), QString());
    QCoro::Task<> corrida = janela.iniciarEnvioMensagens();
    // The process dies while the third contact is being sent: the journal is what is left.
    auto comecados = [&]() {
        int n = 0;
        for (const DiarioEnvio::Registro &r : DiarioEnvio::ler(diarioDe(arquivo)).registros)
            n += r.tipo == DiarioEnvio::Registro::Tipo::InicioEnvio ? 1 : 0;
        return n;
    };
    for (int passos = 0; comecados() < 3 && passos < 100000; ++passos)
        relogio.avancar(10);
    ASSERT_EQ(comecados(), 3);
    const QByteArray diarioNaQueda = lerArquivo(diarioDe(arquivo));
    relogio.avancarAteOcioso();
    ASSERT_TRUE(corrida.isReady());
    escreverArquivo(diarioDe(arquivo), diarioNaQueda);
    {
        QFile marcador(QDir(pastas.pastas().envios()).filePath(QStringLiteral("envio-em-andamento.txt")));
        ASSERT_TRUE(marcador.open(QIODevice::WriteOnly));
        marcador.write(arquivo.toUtf8());
    }

    TfrmWhatsBasic depoisDaQueda{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
    mensagens.caixas.clear();
    depoisDaQueda.verificarEnvioInterrompido();
    EXPECT_TRUE(mensagens.textos().join(QLatin1Char('|')).contains(QStringLiteral("O registro de envios desta lista é mais recente que o arquivo salvo")))
        << mensagens.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(status(depoisDaQueda, 1), QStringLiteral("Processado"));
    EXPECT_EQ(status(depoisDaQueda, 2), QStringLiteral("Processado"));
    EXPECT_EQ(status(depoisDaQueda, 3), RestauracaoEnvio::statusInterrompido());
    for (int linha = 4; linha <= 6; ++linha) {
        EXPECT_EQ(status(depoisDaQueda, linha), QString()) << linha << ": never got the new campaign";
        EXPECT_EQ(depoisDaQueda.gNegGrid.colunaByNameGetValue(*depoisDaQueda.gridDados, QStringLiteral("envio"), linha), QString());
    }
    EXPECT_NE(depoisDaQueda.gNegGrid.colunaByNameGetValue(*depoisDaQueda.gridDados, QStringLiteral("envio"), 1),
              QStringLiteral("02/01/2026 10:00:00"));
    EXPECT_TRUE(depoisDaQueda.gridDados->editado());
    EXPECT_EQ(depoisDaQueda.pgMensagem->gMensagemFile, documento);
    EXPECT_TRUE(depoisDaQueda.mmoMensagem->toPlainText().contains(QStringLiteral("Nova campanha")));
}

// The sender window hands the campaign the doors of the other accounts: a run shared by two
// accounts through the window serves every row once, writes "conta" and shows both accounts in the
// progress caption.
TEST_F(FaixaEnvioTeste, aJanelaPassaAsPortasDasOutrasContas)
{
    NavegadorFalso segundo{relogio, registro, area};
    ContaEnvio vendas;
    vendas.id = QStringLiteral("conta-2");
    vendas.nome = QStringLiteral("Vendas");
    vendas.pausa = QStringLiteral("0");
    configEnvio.config().outrasContas << vendas;
    configEnvio.config().nomePrimeiraConta = QStringLiteral("Loja");
    TfrmWhatsBasic outra{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
    TfrmWhatsBasic::LigacaoEnvio ligacao;
    ligacao.navegador = &nav;
    ligacao.registro = &registro;
    ligacao.configEnvio = &configEnvio;
    QList<QString> pedidas;
    ligacao.navegadorDaConta = [&](const ContaEnvio &c) -> Navegador * {
        pedidas << c.id;
        return c.id == QStringLiteral("conta-2") ? &segundo : nullptr;
    };
    outra.ligarEnvio(ligacao);
    QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome")}};
    for (int i = 1; i <= 6; ++i)
        linhas << QStringList{QStringLiteral("551193333333%1").arg(i), QStringLiteral("Cliente %1").arg(i)};
    outra.gridDados->substituirTudo(2, linhas);
    enviarTudo(outra);
    EXPECT_EQ(pedidas, QList<QString>{QStringLiteral("conta-2")});
    QSet<QString> contas;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(status(outra, i), QStringLiteral("Processado")) << i;
        const QString numero = QStringLiteral("551193333333%1").arg(i);
        EXPECT_EQ(nav.recebidos.contains(numero) + segundo.recebidos.contains(numero), 1) << i;
        contas << outra.gNegGrid.colunaByNameGetValue(*outra.gridDados, QStringLiteral("conta"), i);
    }
    EXPECT_EQ(contas, (QSet<QString>{QStringLiteral("Loja"), QStringLiteral("Vendas")}));
    EXPECT_TRUE(logContem(outra, QStringLiteral("Contas neste envio: Loja, Vendas")));
}

// "Verificar respostas" beside the send button, and by itself the minutes the settings say after a
// send that reached its end: each served row gets its delivery and reply, nothing is sent.
TEST_F(FaixaEnvioTeste, verificarRespostasPeloBotaoEDepoisDoFimDoEnvio)
{
    const auto entrega = [this](int linha) {
        return janela.gNegGrid.colunaByNameGetValue(*janela.gridDados, QStringLiteral("entrega"), linha);
    };
    const auto quando = [this](const QString &trecho) {
        for (const LogGeral::Entrada &e : janela.gLog->entradas())
            if (e.texto.contains(trecho))
                return QDateTime::fromString(e.texto.left(19), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return QDateTime();
    };
    nav.entregas.insert(QStringLiteral("5511911111111"), QStringLiteral("lida"));
    nav.respostas.insert(QStringLiteral("5511911111111"), {QStringLiteral("Quanto custa?")});

    // Off: the send ends and nothing reads the conversations again, until the button does.
    enviarTudo(janela);
    EXPECT_EQ(janela.gNegGrid.colunabyNameGetIndice(*janela.gridDados, QStringLiteral("entrega")), -1);
    const int envios = int(nav.recebidos.value(QStringLiteral("5511911111111")).size());
    EXPECT_FALSE(janela.btnVerificarRespostas->isHidden());
    janela.btnVerificarRespostas->click();
    relogio.avancarAteOcioso();
    EXPECT_EQ(entrega(1), QStringLiteral("Lida"));
    EXPECT_EQ(entrega(2), QStringLiteral("Enviada"));
    EXPECT_EQ(janela.gNegGrid.colunaByNameGetValue(*janela.gridDados, QStringLiteral("resposta"), 1), QStringLiteral("Quanto custa?"));
    EXPECT_EQ(int(nav.recebidos.value(QStringLiteral("5511911111111")).size()), envios) << "a check sends nothing";

    // On, 30 minutes: the check starts by itself that long after the send's end.
    janela.gridDados->substituirTudo(1, {{QStringLiteral("whatsapp")}, {QStringLiteral("5511933333333")}});
    janela.gLog->zerar();
    configEnvio.config().verificarRespostas = true;
    configEnvio.config().minutosRespostas = QStringLiteral("30");
    enviarTudo(janela);
    EXPECT_EQ(entrega(1), QStringLiteral("Enviada"));
    const QDateTime agendada = quando(QStringLiteral("As respostas serão verificadas às "));
    const QDateTime comecou = quando(QStringLiteral("Verificação de respostas: 1 contato(s)"));
    ASSERT_TRUE(agendada.isValid());
    ASSERT_TRUE(comecou.isValid());
    EXPECT_GE(agendada.secsTo(comecou), 30 * 60);
    EXPECT_LT(agendada.secsTo(comecou), 31 * 60);
}

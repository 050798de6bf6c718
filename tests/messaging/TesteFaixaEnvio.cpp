#include "core/AreaTransferencia.h"
#include "core/Processos.h"
#include "core/RelogioVirtual.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "lists/GestosTabelaContatos.h"
#include "lists/OperacaoNaTabela.h"
#include "messaging/CLEnvioMensagens.h"
#include "messaging/MarcadorEnvio.h"
#include "messaging/ModeloPrevisao.h"
#include "messaging/PaginaOcupada.h"
#include "messaging/TfrmPrevisaoEnvio.h"
#include "messaging/TfrmConfigEnvio.h"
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
        c.pausa = QStringLiteral("0");
        c.pausaSistema = QStringLiteral("0");
        c.usarCodPais = false;
        TfrmWhatsBasic::LigacaoEnvio ligacao;
        ligacao.navegador = &nav;
        ligacao.registro = &registro;
        ligacao.configEnvio = &configEnvio;
        ligacao.habilitarNavegador = [this](bool h) { navegadorHabilitado = h; };
        janela.ligarEnvio(ligacao);
        janela.gridDados->substituirTudo(1, {{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")},
                                             {QStringLiteral("5511922222222")}});
    }

    QString status(int linha) const
    {
        return janela.gNegGrid.colunaByNameGetValue(*janela.gridDados, QStringLiteral("status"), linha);
    }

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
}

TEST_F(FaixaEnvioTeste, oInicioDasConfiguracoesFazUmEnvioDaJanela)
{
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi"));
    QCoro::Task<> corrida = configEnvio.agenda().iniciarEnvio();
    relogio.avancarAteOcioso();
    ASSERT_TRUE(corrida.isReady());
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511922222222")), QStringList{QStringLiteral("texto:Oi")});
    EXPECT_EQ(janela.pgEnvio->currentWidget(), janela.tsLog);
}

TEST_F(FaixaEnvioTeste, barrasDeAvisoEBotaoDeEnvio)
{
    Q_EMIT configEnvio.statusEnvioMudou(QStringLiteral("O início está agendado para 05/01/2026 às 10:00"));
    EXPECT_FALSE(janela.pnStatusEnvio->isHidden());
    EXPECT_EQ(janela.pnStatusEnvio->text(), QStringLiteral("O início está agendado para 05/01/2026 às 10:00"));
    janela.pnStatusEnvio->click();
    EXPECT_EQ(configEnvio.pgPaginas->currentIndex(), AgendaEnvio::paginaAvancadas);
    Q_EMIT configEnvio.statusEnvioMudou(QString());
    EXPECT_TRUE(janela.pnStatusEnvio->isHidden());

    ConfigEnvio &c = configEnvio.config();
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
    sub->setWidget(nullptr);
    janela.setParent(nullptr);
}

TEST_F(FaixaEnvioTeste, duranteUmEnvioNenhumComandoMudaALista)
{
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi"));
    janela.gridDados->setEditado(false);
    QCoro::Task<> corrida = janela.iniciarEnvioMensagens();
    relogio.avancar(3000);
    ASSERT_TRUE(janela.gridDados->travada());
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
}

// Whether the command came from the list page (which it greys out) or from a window of its own
// (which only marks the table in use), the run waits for it.
TEST_F(FaixaEnvioTeste, umEnvioQueChegaDuranteUmComandoLongoNaListaEsperaOComandoAcabar)
{
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi"));
    const std::function<std::shared_ptr<void>()> comandos[] = {
        [this]() { return std::make_shared<PaginaOcupada>(janela.tsLista); },
        [this]() { return std::make_shared<OperacaoNaTabela>(*janela.gridDados); },
    };
    for (const auto &comecarComando : comandos) {
        janela.gNegGrid.esvaziarColunas(*janela.gridDados, {QStringLiteral("status"), QStringLiteral("envio")});
        const int navegacoesAntes = nav.contar(QStringLiteral("navegar"));
        std::shared_ptr<void> comando = comecarComando();
        QCoro::Task<> corrida = janela.iniciarEnvioMensagens();
        relogio.avancar(10000);
        EXPECT_FALSE(janela.gridDados->travada());
        EXPECT_EQ(nav.contar(QStringLiteral("navegar")), navegacoesAntes) << "nothing starts while the list is being rewritten";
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

    // The list was never saved: another window opens the same file and gets its outcomes back.
    TfrmWhatsBasic outra{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
    mensagens.caixas.clear();
    outra.abrirListas({arquivo});
    EXPECT_TRUE(mensagens.textos().contains(
        QStringLiteral("Foram encontrados 2 resultados de envio que não estão salvos nesta lista. Restaurar?")));
    EXPECT_EQ(outra.gNegGrid.colunaByNameGetValue(outra.tabela(), QStringLiteral("status"), 1), QStringLiteral("Processado"));
    EXPECT_EQ(outra.gNegGrid.colunaByNameGetValue(outra.tabela(), QStringLiteral("status"), 2), QStringLiteral("Processado"));
    EXPECT_TRUE(outra.tabela().editado());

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
    EXPECT_EQ(m->index(0, ModeloPrevisao::ColMensagem).data().toString(), QStringLiteral("Oi 5511911111111"));
    EXPECT_EQ(m->index(1, ModeloPrevisao::ColMotivo).data().toString(), QStringLiteral("Status preenchido"));
    EXPECT_EQ(nav.contar(QStringLiteral("navegar")), 0);
    EXPECT_EQ(status(1), QString());
    previa->close();
}

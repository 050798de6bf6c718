#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "lists/TabelaContatos.h"
#include "messaging/PaginaLog.h"
#include "messaging/configuracao/TfrmConfigEnvio.h"
#include "messaging/diario/TfrmHistoricoEnvios.h"
#include "messaging/TfrmWhatsBasic.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/NavegadorFalso.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "support/SeletoresFalsos.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

// A send that ends and a validation the user cancels, each run from the sender window: the log
// page shows the run's summary, its picture is saved in "dados/logs", and the history lists both.
TEST(ResumoEnvioJanela, CadaExecucaoDeixaSeuResumoEOHistoricoListaAsDuas)
{
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    AreaTransferenciaMemoria area;
    RelogioVirtual relogio{QDateTime(QDate(2026, 1, 5), QTime(9, 0))};
    ProgressoFalso progresso;
    RegistroFalso registro;
    preencherConfigPadrao(registro);
    NavegadorFalso nav{relogio, registro, area};
    TfrmConfigEnvio configEnvio{relogio, mensagens, pastas.pastas()};
    configEnvio.config().pausa = QStringLiteral("0");
    configEnvio.config().pausaSistema = QStringLiteral("0");
    configEnvio.config().usarCodPais = false;
    TfrmWhatsBasic janela{mensagens, seletores, progresso, area, relogio, pastas.pastas()};
    TfrmWhatsBasic::LigacaoEnvio ligacao;
    ligacao.navegador = &nav;
    ligacao.registro = &registro;
    ligacao.configEnvio = &configEnvio;
    janela.ligarEnvio(ligacao);
    janela.gridDados->substituirTudo(1, {{QStringLiteral("whatsapp")},
                                         {QStringLiteral("5511911111111")},
                                         {QStringLiteral("5511922222222")},
                                         {QStringLiteral("Loja da Ana")}});
    janela.mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOi"));

    EXPECT_TRUE(janela.pgLog->lblResumo->isHidden());
    QCoro::Task<> envio = janela.iniciarEnvioMensagens();
    relogio.avancarAteOcioso();
    ASSERT_TRUE(envio.isReady());

    EXPECT_FALSE(janela.pgLog->lblResumo->isHidden());
    const QString png = janela.pgLog->arquivoResumo;
    ASSERT_FALSE(png.isEmpty());
    EXPECT_EQ(QFileInfo(png).absolutePath(), QDir(pastas.pastas().logs()).absolutePath());
    EXPECT_EQ(modoDe(png), 0600u);
    const QImage lida(png, "PNG");
    ASSERT_FALSE(lida.isNull());
    EXPECT_EQ(lida.size(), janela.pgLog->lblResumo->pixmap().size());

    // Validation, cancelled after its first contact.
    mensagens.respostaPadrao = ResultadoModal::Sim;
    janela.btnResetarClick();
    QCoro::Task<> validacao = janela.validarNumeros();
    relogio.avancar(3000);
    janela.btnCancelarEnvio->click();
    relogio.avancarAteOcioso();
    ASSERT_TRUE(validacao.isReady());
    EXPECT_NE(janela.pgLog->arquivoResumo, png);
    EXPECT_TRUE(janela.pgLog->arquivoResumo.contains(QStringLiteral("resumo-validacao-")));

    TfrmHistoricoEnvios historico(pastas.pastas().envios());
    QSignalSpy calculado(&historico, &TfrmHistoricoEnvios::historicoCalculado);
    ASSERT_TRUE(historico.calculado() || calculado.wait(10000));
    ASSERT_EQ(historico.grdExecucoes->rowCount(), 2);
    EXPECT_EQ(historico.grdExecucoes->item(0, 1)->text(), QStringLiteral("Validação"));
    EXPECT_EQ(historico.grdExecucoes->item(0, 6)->text(), QStringLiteral("Número válido 1"));
    EXPECT_EQ(historico.grdExecucoes->item(1, 1)->text(), QStringLiteral("Envio"));
    EXPECT_EQ(historico.grdExecucoes->item(1, 5)->text(), QStringLiteral("3"));
    EXPECT_EQ(historico.grdExecucoes->item(1, 6)->text(), QStringLiteral("Enviado 2 · Contato não localizado 1"));
    EXPECT_FALSE(historico.lblResumo->pixmap().isNull());
}

namespace {
// A journal of one run of `resultados` outcomes that left no summary (a crash), written whole at
// once: the history must read every outcome of it.
void gravarDiarioSemResumo(const QString &caminho, int resultados)
{
    DiarioEnvio diario(caminho);
    DiarioEnvio::Registro inicio;
    inicio.tipo = DiarioEnvio::Registro::Tipo::InicioExecucao;
    inicio.quando = QStringLiteral("01/03/2025 10:00:00");
    inicio.lista = QStringLiteral("/home/ana/dados/listas/grande.csv");
    ASSERT_TRUE(diario.registrar(inicio));
    DiarioEnvio::Registro r;
    r.tipo = DiarioEnvio::Registro::Tipo::Resultado;
    r.quando = QStringLiteral("01/03/2025 12:30:00");
    r.linha.contato = QStringLiteral("5511999990000");
    r.linha.celulas = {{QStringLiteral("nome"), QStringLiteral("Cliente")}, {QStringLiteral("cidade"), QStringLiteral("Santos")}};
    r.status = QStringLiteral("Processado");
    DiarioEnvio um(caminho + QStringLiteral(".um"));
    ASSERT_TRUE(um.registrar(r));
    QFile f(um.caminho());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bloco = f.readAll().repeated(1000);
    f.remove();
    QFile d(caminho);
    ASSERT_TRUE(d.open(QIODevice::Append));
    for (int i = 0; i < resultados / 1000; ++i)
        d.write(bloco);
}
} // namespace

TEST(ResumoEnvioJanela, OHistoricoAbreSemCalcularEDepoisSePreenche)
{
    PastasTemporarias pastas;
    gravarDiarioSemResumo(DiarioEnvio::caminhoPara(pastas.pastas().envios(), QStringLiteral("/tmp/grande.csv")), 20000);
    TfrmHistoricoEnvios historico(pastas.pastas().envios());
    // Nothing of the journal is shown before the event loop runs: the window did not compute it.
    EXPECT_FALSE(historico.calculado());
    EXPECT_EQ(historico.grdExecucoes->rowCount(), 0);
    EXPECT_EQ(historico.lblResumo->text(), QStringLiteral("Calculando…"));
    QSignalSpy calculado(&historico, &TfrmHistoricoEnvios::historicoCalculado);
    ASSERT_TRUE(calculado.wait(30000));
    ASSERT_EQ(historico.grdExecucoes->rowCount(), 1);
    EXPECT_EQ(historico.grdExecucoes->item(0, 1)->text(), QStringLiteral("Envio (não terminou)"));
    EXPECT_EQ(historico.grdExecucoes->item(0, 5)->text(), QStringLiteral("20000"));
    EXPECT_EQ(historico.grdExecucoes->item(0, 4)->text(), QStringLiteral("2 h 30 min 00 s"));
    EXPECT_FALSE(historico.lblResumo->pixmap().isNull());
}

TEST(ResumoEnvioJanela, FecharOHistoricoEnquantoCalculaNaoDerrubaNada)
{
    PastasTemporarias pastas;
    gravarDiarioSemResumo(DiarioEnvio::caminhoPara(pastas.pastas().envios(), QStringLiteral("/tmp/grande.csv")), 20000);
    for (int i = 0; i < 3; ++i) {
        auto *historico = new TfrmHistoricoEnvios(pastas.pastas().envios());
        historico->show();
        QCoreApplication::processEvents();
        delete historico;
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // Opened again, it still answers.
    TfrmHistoricoEnvios historico(pastas.pastas().envios());
    QSignalSpy calculado(&historico, &TfrmHistoricoEnvios::historicoCalculado);
    ASSERT_TRUE(calculado.wait(30000));
    EXPECT_EQ(historico.grdExecucoes->item(0, 5)->text(), QStringLiteral("20000"));
}

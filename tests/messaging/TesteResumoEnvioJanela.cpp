/*
 * Drives a send and then a validation through the sender window, with a fake browser and registry,
 * and follows what each run leaves behind. The runs are coroutines that wait on a virtual clock,
 * so they progress only when the test moves the time forward. Both write to the same temporary
 * folders, which the history window reads at the end.
 */
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "lists/TabelaContatos.h"
#include "messaging/PaginaLog.h"
#include "messaging/TfrmConfigEnvio.h"
#include "messaging/TfrmHistoricoEnvios.h"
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
    // ligacao carries plain pointers to the browser, registry and settings. They are declared
    // before the window, so they are destroyed after it.
    janela.ligarEnvio(ligacao);
    // Three contacts under the header, which the history below splits into two sent and one not
    // located.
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
    // Loading the file shows that a complete picture was written, with the size of the one on the
    // page.
    const QImage lida(png, "PNG");
    ASSERT_FALSE(lida.isNull());
    EXPECT_EQ(lida.size(), janela.pgLog->lblResumo->pixmap().size());

    // Validation, cancelled after its first contact.
    mensagens.respostaPadrao = ResultadoModal::Sim;
    // The reset separates the two runs, so the validation starts over from the first contact. The
    // answer set above keeps a question from stopping it.
    janela.btnResetarClick();
    QCoro::Task<> validacao = janela.validarNumeros();
    // Three virtual seconds are enough for one contact but not for the list. After the click the
    // clock has to run on, or the cancelled task would not get to its end.
    relogio.avancar(3000);
    janela.btnCancelarEnvio->click();
    relogio.avancarAteOcioso();
    ASSERT_TRUE(validacao.isReady());
    // The second run saves a picture under a name of its own and leaves the first in place.
    EXPECT_NE(janela.pgLog->arquivoResumo, png);
    EXPECT_TRUE(janela.pgLog->arquivoResumo.contains(QStringLiteral("resumo-validacao-")));

    TfrmHistoricoEnvios historico(pastas.pastas().envios());
    // The newest run comes first: row 0 is the validation with its single result, row 1 the send.
    // Column 5 holds the number of contacts and column 6 the counts by outcome, so 3 equals 2 sent
    // plus 1 not located.
    ASSERT_EQ(historico.grdExecucoes->rowCount(), 2);
    EXPECT_EQ(historico.grdExecucoes->item(0, 1)->text(), QStringLiteral("Validação"));
    EXPECT_EQ(historico.grdExecucoes->item(0, 6)->text(), QStringLiteral("Número válido 1"));
    EXPECT_EQ(historico.grdExecucoes->item(1, 1)->text(), QStringLiteral("Envio"));
    EXPECT_EQ(historico.grdExecucoes->item(1, 5)->text(), QStringLiteral("3"));
    EXPECT_EQ(historico.grdExecucoes->item(1, 6)->text(), QStringLiteral("Enviado 2 · Contato não localizado 1"));
    EXPECT_FALSE(historico.lblResumo->pixmap().isNull());
}

/*
 * Drives the TfrmConfigEnvio window as a user would and checks its widgets, its config() and the
 * settings file it leaves behind. The fixture joins the window to a contact table, a virtual
 * clock, fake message boxes and a temporary folder, and replaces the real send with a counter. The
 * settings file is read by exibirParaEnvio() and written by reject(), so a test that needs a file
 * must write it before showing the window. Time moves when a test advances the clock, and the
 * answer to a confirmation must be queued before the click that asks for it.
 */
#include "core/RelogioVirtual.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/configuracao/TfrmConfigEnvio.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/SeletoresFalsos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Shared window and collaborators for the tests below. GoogleTest builds a new instance for each
// test, so the table, the document and the send counter start afresh.
class ConfigEnvioJanelaTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first argument is the number of columns. Both contacts already have a status, which
        // the estimate tests and the repetition test depend on.
        tabela.substituirTudo(3, {{"nome", "whatsapp", "status"}, {"Ana", "5511", "Enviado"}, {"Bia", "5521", "Erro"}});
        // The document is handed over as a function that reads the member when called, so a test
        // can change the text while the window is open.
        janela.ligarEnvio(&tabela, &neg, [this]() { return documento; });
        // Stands in for the real send. The lambda is not itself a coroutine, so the counter rises
        // as soon as it is called, before the returned task is awaited.
        janela.agenda().executarEnvio = [this]() -> QCoro::Task<> {
            ++envios;
            return semNada();
        };
    }
    // An empty coroutine: the task ends without waiting for anything, so a run takes no virtual
    // time of its own.
    static QCoro::Task<> semNada() { co_return; }

    // The order of the members matters: those below receive references or pointers to those above.
    // The window comes after its clock, messages and folders, and is destroyed before them.
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid neg{mensagens, seletores};
    TabelaContatos tabela;
    // The expected dates, hours and status texts are worked out from this moment, so changing it
    // changes them too.
    RelogioVirtual relogio{QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0))};
    TfrmConfigEnvio janela{relogio, mensagens, pastas.pastas()};
    QString documento = QStringLiteral("#mensagem\nOi");
    int envios = 0;
};
} // namespace

TEST_F(ConfigEnvioJanelaTeste, arquivoDeConfiguracoesAoAbrirEFechar)
{
    // The window already exists here, as a fixture member, but the file still counts because it is
    // read on showing.
    escreverArquivo(pastas.noAtual(TfrmConfigEnvio::arquivoConfig),
                    QByteArray("usar_cod_pais=0\r\ncod_pais=351\r\ntipo_envio=1\r\npausa=7\r\npausa_sistema=0.5\r\nminutos_reconexao=30\r\ntestar_nono_digito=-1\r\n"));
    janela.exibirParaEnvio();
    EXPECT_FALSE(janela.ckbCodPais->isChecked());
    EXPECT_TRUE(janela.lbNotaCodPais->isVisible());
    EXPECT_EQ(janela.edtCodPais->text(), QStringLiteral("351"));
    EXPECT_TRUE(janela.rdbTentarLocalizar->isChecked());
    EXPECT_FALSE(janela.rdbForcar->isChecked());
    // Type 1 in the file still checks its button although the button is not shown, so an old
    // choice is kept and not silently changed.
    EXPECT_FALSE(janela.rdbTentarLocalizar->isVisible());
    EXPECT_EQ(janela.edtPausa->text(), QStringLiteral("7"));
    // The date and the hour are filled in from the virtual clock, not from the settings file.
    EXPECT_EQ(janela.dtpData->date(), QDate(2026, 1, 5));
    EXPECT_EQ(janela.edtHora->text(), QStringLiteral("9"));
    EXPECT_EQ(janela.pgPaginas->currentIndex(), 0);

    janela.ckbCodPais->setChecked(true);
    janela.rdbSeContatoExistir->setChecked(true);
    janela.edtPausaSistema->setText(QStringLiteral("0,4"));
    // setText() does not emit editingFinished, so the test emits it to set off the check that a
    // user would cause by leaving the field. The comma then becomes a point in both the field and
    // the file.
    Q_EMIT janela.edtPausaSistema->editingFinished();
    EXPECT_EQ(janela.edtPausaSistema->text(), QStringLiteral("0.4"));
    EXPECT_EQ(janela.config().pausaOperacional(), 0.4);
    // Closing writes the file. Yes is stored as -1, and the option chosen above is stored as type
    // 2.
    janela.reject();
    // The five older settings come first, as before; the pace follows them.
    EXPECT_TRUE(lerArquivo(pastas.noAtual(TfrmConfigEnvio::arquivoConfig))
                    .startsWith("usar_cod_pais=-1\r\ncod_pais=351\r\ntipo_envio=2\r\npausa=7\r\npausa_sistema=0.4\r\n"));
}

TEST_F(ConfigEnvioJanelaTeste, condicaoEscolhidaDeNovoACadaAbertura)
{
    janela.exibirParaEnvio();
    // isHidden() looks at the widget's own flag, whereas isVisible() also needs its parents to be
    // on show. The tests use the former where the page in front should not matter.
    EXPECT_TRUE(janela.pnCondicao->isHidden());
    janela.rdbCondicionar->setChecked(true);
    EXPECT_FALSE(janela.pnCondicao->isHidden());
    ASSERT_EQ(janela.cmbColuna->count(), 3);
    // The three entries are the table's columns. None is chosen beforehand, so the condition stays
    // inactive until the user picks one.
    EXPECT_EQ(janela.cmbColuna->currentIndex(), -1);
    janela.cmbColuna->setCurrentIndex(0);
    janela.edtValor->setText(QStringLiteral("an"));
    EXPECT_TRUE(janela.config().condicaoAtiva());
    EXPECT_EQ(janela.config().textoCondicao(), QStringLiteral("Envio condicional. nome precisa ter \"an\""));

    janela.reject();
    // Showing the window again drops the column, so a condition from an earlier run cannot quietly
    // filter the next one.
    janela.exibirParaEnvio();
    EXPECT_EQ(janela.cmbColuna->currentIndex(), -1);
    EXPECT_FALSE(janela.config().condicaoAtiva());
}

TEST_F(ConfigEnvioJanelaTeste, iniciarSemAgendamentoRodaUmEnvioVazio)
{
    janela.exibirParaEnvio();
    janela.img2->click();
    // The start button disappears during the run, which prevents a second start. The cancel button
    // stays away too, as nothing was scheduled.
    EXPECT_TRUE(janela.img2->isHidden());
    EXPECT_TRUE(janela.btnCancelarAgendamentos->isHidden());
    relogio.avancar(1000);
    EXPECT_EQ(envios, 1);
    // Runs the clock until nothing is left waiting. After that the start button must be back and
    // the timer stopped.
    EXPECT_TRUE(relogio.avancarAteOcioso());
    EXPECT_FALSE(janela.img2->isHidden());
    EXPECT_FALSE(janela.agenda().timerAtivo());
}

TEST_F(ConfigEnvioJanelaTeste, agendamentoPelaJanela)
{
    // Collect what the window sends out, to check that the status bar, the log and the window's
    // own label receive the same sentence.
    QStringList barra, linhasLog;
    QObject::connect(&janela, &TfrmConfigEnvio::statusEnvioMudou, [&barra](const QString &t) { barra.append(t); });
    QObject::connect(&janela, &TfrmConfigEnvio::log, [&linhasLog](const QString &t, int) { linhasLog.append(t); });
    janela.exibirParaEnvio();
    janela.togleHora->setChecked(true);
    EXPECT_TRUE(janela.togleHora->styleSheet().contains(QStringLiteral("lime")));
    // The hour field already holds 9 from the clock, so the start is set for five minutes ahead.
    // The message writes it as "9:5", with no padding.
    janela.edtMinutos->setText(QStringLiteral("5"));
    janela.togleRepetir->setChecked(true);
    EXPECT_FALSE(janela.pnRepetir->isHidden());
    janela.edtRepeticoes->setText(QStringLiteral("1"));
    janela.img2->click();
    EXPECT_FALSE(janela.btnCancelarAgendamentos->isHidden());
    relogio.avancar(1000);
    EXPECT_EQ(janela.pgPaginas->currentIndex(), 2);
    EXPECT_FALSE(janela.pnStatus->isHidden());
    EXPECT_EQ(janela.pnStatus->text(), QStringLiteral("O início está agendado para 05/01/2026 às 9:5"));
    EXPECT_EQ(barra.last(), janela.pnStatus->text());
    EXPECT_EQ(linhasLog.last(), janela.pnStatus->text());

    // One second has already gone by, so this takes the clock to 9:05:01, just past the start. The
    // time switch turns itself off once it has served.
    relogio.avancar(5 * 60 * 1000);
    EXPECT_EQ(envios, 1);
    EXPECT_FALSE(janela.togleHora->isChecked());
    // The replaced send writes no status, so the test puts one in by hand to give the clearing
    // before the repetition something to remove.
    tabela.setCelula(2, 1, QStringLiteral("Enviado"));
    relogio.avancar(1000);
    EXPECT_EQ(tabela.coluna(2), (QStringList{"status", "", ""})); // cleared before the repetition

    // The cancel button asks for confirmation, so the yes must be waiting in the queue before the
    // click.
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    janela.btnCancelarAgendamentos->click();
    // Had the cancellation failed, running the clock until idle would also have run the repetition
    // and raised the counter to 2.
    EXPECT_TRUE(relogio.avancarAteOcioso());
    EXPECT_EQ(envios, 1);
    EXPECT_FALSE(janela.togleRepetir->isChecked());
    EXPECT_TRUE(janela.pnStatus->isHidden());
    EXPECT_EQ(barra.last(), QString());
    EXPECT_FALSE(janela.img2->isHidden());
    EXPECT_EQ(janela.pgPaginas->currentIndex(), 0);
}

TEST_F(ConfigEnvioJanelaTeste, horaImpossivelNaoIniciaEMostraOErro)
{
    janela.exibirParaEnvio();
    janela.togleHora->setChecked(true);
    // With no editingFinished the field's own check does not run, and the 25 is still there at the
    // click. This tests the second check, made on starting, which opens the scheduling page and
    // shows the error there.
    janela.edtHora->setText(QStringLiteral("25"));
    janela.img2->click();
    EXPECT_TRUE(relogio.avancarAteOcioso());
    EXPECT_EQ(envios, 0);
    EXPECT_FALSE(janela.lbErroAgendamento->isHidden());
    EXPECT_EQ(janela.lbErroAgendamento->text(), QStringLiteral("A hora do agendamento precisa ser um número de 0 a 23"));
    EXPECT_EQ(janela.pgPaginas->currentIndex(), 2);
    EXPECT_FALSE(janela.img2->isHidden());

    // The clock stood at 9:00, so 8 is already past on the same day; the run is still expected to
    // happen. The earlier error must also vanish on the new attempt.
    janela.edtHora->setText(QStringLiteral("8"));
    janela.img2->click();
    EXPECT_TRUE(janela.lbErroAgendamento->isHidden());
    EXPECT_TRUE(relogio.avancarAteOcioso());
    EXPECT_EQ(envios, 1);
}

TEST_F(ConfigEnvioJanelaTeste, horasBloqueadasEModoFantasma)
{
    // The position in ckbHoras is the hour itself, and a checked box means blocked. It takes
    // effect at once, even before the window is shown.
    janela.ckbHoras[13]->setChecked(true);
    EXPECT_FALSE(janela.podeEnviarHora(13));
    EXPECT_TRUE(janela.podeEnviarHora(14));

    janela.exibirParaEnvio();
    EXPECT_TRUE(janela.lbModoFantasma->isVisible());
    EXPECT_FALSE(janela.lbSemModoFantasma->isVisible());
    documento = QStringLiteral("#mensagem\nOi\n#ARQUIVO\nc:\\a.pdf");
    // Changing the document does not notify the window; clicking the send type makes it read the
    // text again. The tag is recognised in capitals as well.
    janela.rdbForcar->click();
    EXPECT_FALSE(janela.lbModoFantasma->isVisible());
    EXPECT_TRUE(janela.lbSemModoFantasma->isVisible());
}

// Ghost mode is lost only by attachments that go through the file chooser; pictures and texts go
// through the clipboard, and a word or a folder named like the tag attaches nothing.
TEST_F(ConfigEnvioJanelaTeste, modoFantasmaSoSePerdeComAnexo)
{
    // A tag counts when it stands alone on its line, in either case. Inside a sentence or a path
    // it is plain text.
    const struct
    {
        const char *documento;
        bool semFantasma;
    } casos[] = {
        {"#imagem\n/home/ana/Imagens/promo.png", false},
        {"#imagem/mensagem\n/home/ana/Imagens/promo.png\nOlá {nome}", false},
        {"#imagem\n/home/ana/#arquivos/promo.png", false},
        {"#mensagem\nOlá, veja o #arquivo da promoção no site", false},
        {"#mensagem\nOi\n#arquivo\n/home/ana/tabela.pdf", true},
        {"#imagem\n/home/ana/promo.png\n#Arquivo\n/home/ana/tabela.pdf", true},
        {"#vídeo\n/home/ana/video.mp4", true},
    };
    janela.exibirParaEnvio();
    for (const auto &c : casos) {
        documento = QString::fromUtf8(c.documento);
        // From the second turn on the button is already checked, so toggled no longer fires;
        // clicked still does, and the labels must be refreshed by it.
        janela.rdbForcar->click();
        EXPECT_EQ(janela.lbSemModoFantasma->isVisible(), c.semFantasma) << c.documento;
        EXPECT_EQ(janela.lbModoFantasma->isVisible(), !c.semFantasma) << c.documento;
    }
}

// The ghost-mode help in correct Portuguese.
TEST_F(ConfigEnvioJanelaTeste, ajudaDoModoFantasma)
{
    janela.exibirParaEnvio();
    QTest::mouseClick(janela.lbModoFantasma, Qt::LeftButton);
    // Stops the test here if no box came up, since the next line reads the last one.
    ASSERT_FALSE(mensagens.caixas.isEmpty());
    const QString ajuda = mensagens.ultimo();
    EXPECT_TRUE(ajuda.contains(QStringLiteral("durante o envio, pois a emulação de cliques e digitação feita pelo robô poderá falhar")))
        << ajuda.toStdString();
    EXPECT_FALSE(ajuda.contains(QStringLiteral("pois e emulação")));
}

TEST_F(ConfigEnvioJanelaTeste, campoQueNaoEhNumeroDizPorQueEGuardaOValorAnterior)
{
    escreverArquivo(pastas.noAtual(TfrmConfigEnvio::arquivoConfig),
                    QByteArray("usar_cod_pais=-1\r\ncod_pais=55\r\ntipo_envio=3\r\npausa=7\r\npausa_sistema=0.5\r\nminutos_reconexao=30\r\ntestar_nono_digito=-1\r\n"));
    janela.exibirParaEnvio();
    // The rows build on one another: "1.5" goes back to 12 and not to 7, because 12 was accepted
    // just before. Reordering them changes the expected values.
    const struct
    {
        QLineEdit *campo;
        // A pointer to member lets one row name both the field on screen and the setting behind
        // it, so the loop can check that the two agree.
        QString ConfigEnvio::*valor;
        const char *digitado;
        const char *fica;
        bool aviso;
    } casos[] = {
        {janela.edtPausa, &ConfigEnvio::pausa, "1,5", "7", true},
        {janela.edtPausa, &ConfigEnvio::pausa, "30s", "7", true},
        {janela.edtPausa, &ConfigEnvio::pausa, "12", "12", false},
        {janela.edtPausa, &ConfigEnvio::pausa, "1.5", "12", true},
        {janela.edtPausaSistema, &ConfigEnvio::pausaSistema, "0,4", "0.4", false},
        {janela.edtPausaSistema, &ConfigEnvio::pausaSistema, "0,4s", "0.4", true},
        {janela.edtHora, &ConfigEnvio::horaAgendada, "25", "9", true},
        {janela.edtHora, &ConfigEnvio::horaAgendada, "21", "21", false},
        {janela.edtMinutos, &ConfigEnvio::minutosAgendados, "61", "0", true},
        {janela.edtRepeticoes, &ConfigEnvio::repeticoes, "duas", "2", true},
        {janela.edtTempoMinutos, &ConfigEnvio::intervaloMinutos, "1,5", "2", true},
    };
    for (const auto &c : casos) {
        mensagens.caixas.clear();
        c.campo->clear();
        QTest::keyClicks(c.campo, QString::fromUtf8(c.digitado));
        // Return makes a QLineEdit emit editingFinished, so here the check starts from real key
        // presses and not from an emitted signal.
        QTest::keyClick(c.campo, Qt::Key_Return);
        EXPECT_EQ(c.campo->text(), QString::fromUtf8(c.fica)) << c.digitado;
        EXPECT_EQ(janela.config().*c.valor, QString::fromUtf8(c.fica)) << c.digitado;
        // A fatal check, because first() below needs a box in the list.
        ASSERT_EQ(mensagens.caixas.size(), c.aviso ? 1 : 0) << c.digitado;
        if (c.aviso) {
            EXPECT_EQ(mensagens.caixas.first().tipo, TipoMensagem::Aviso) << c.digitado;
        }
    }
    mensagens.caixas.clear();
    janela.edtPausa->setText(QStringLiteral("2,5"));
    Q_EMIT janela.edtPausa->editingFinished();
    ASSERT_EQ(mensagens.caixas.size(), 1);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("A pausa entre envios precisa ser um número inteiro de segundos, de "
                                                 "0 a 86400 (exemplo: 5). Use 0 para não ter pausa."));
    // The file must hold 12, the last accepted pause, and not the "2,5" refused just before
    // closing.
    janela.reject();
    EXPECT_TRUE(lerArquivo(pastas.noAtual(TfrmConfigEnvio::arquivoConfig))
                    .startsWith("usar_cod_pais=-1\r\ncod_pais=55\r\ntipo_envio=3\r\npausa=12\r\npausa_sistema=0.4\r\n"));
}

TEST_F(ConfigEnvioJanelaTeste, pausaDoArquivoQueNaoEhNumeroDaLugarAUltimaAceita)
{
    escreverArquivo(pastas.noAtual(TfrmConfigEnvio::arquivoConfig),
                    QByteArray("usar_cod_pais=-1\r\ncod_pais=55\r\ntipo_envio=3\r\npausa=1,5\r\npausa_sistema=0,3\r\n"));
    janela.exibirParaEnvio();
    // A whole number of seconds is needed here, so "1,5" from the file becomes 1.
    EXPECT_EQ(janela.edtPausa->text(), QStringLiteral("1"));
    EXPECT_EQ(janela.config().pausaEntreEnvios(), 1);
    // The comma of the operational pause is ours: it reads as before.
    EXPECT_EQ(janela.edtPausaSistema->text(), QStringLiteral("0,3"));
    EXPECT_EQ(janela.config().pausaOperacional(), 0.3);
    // Opening the window corrects the value without a message; the warnings belong to what the
    // user types.
    EXPECT_TRUE(mensagens.caixas.isEmpty());
}

TEST_F(ConfigEnvioJanelaTeste, fecharComUmaPausaQueNaoEhNumeroGuardaAAnterior)
{
    janela.exibirParaEnvio();
    janela.activateWindow();
    janela.edtPausa->setFocus();
    janela.edtPausa->clear();
    // No Return follows, so the text is still unconfirmed when the window closes. Closing must
    // settle it: "30s" may not reach the file, and the earlier 25 goes there instead.
    QTest::keyClicks(janela.edtPausa, QStringLiteral("30s"));
    janela.reject();
    // Without a settings file the window started with the careful pace of a new installation.
    EXPECT_TRUE(lerArquivo(pastas.noAtual(TfrmConfigEnvio::arquivoConfig)).contains("\r\npausa=25\r\n"));
}

TEST_F(ConfigEnvioJanelaTeste, novaInstalacaoComecaComRitmoCuidadosoEArquivoAntigoGuardaOSeu)
{
    // No settings file exists in this folder, which is what marks a new installation.
    janela.exibirParaEnvio();
    EXPECT_EQ(janela.edtPausa->text(), QStringLiteral("25"));
    EXPECT_EQ(janela.edtPausaAte->text(), QStringLiteral("60"));
    EXPECT_TRUE(janela.ckbPausaProgramada->isChecked());
    EXPECT_EQ(janela.edtACadaDe->text(), QStringLiteral("20"));
    EXPECT_EQ(janela.edtACadaAte->text(), QStringLiteral("35"));
    EXPECT_EQ(janela.edtMinutosPausaDe->text(), QStringLiteral("5"));
    EXPECT_EQ(janela.edtMinutosPausaAte->text(), QStringLiteral("12"));
    EXPECT_TRUE(janela.edtLimiteDiario->text().isEmpty());
    // Two rows of the list have a status: the estimate is for 1.000 contacts, at a safe pace.
    EXPECT_TRUE(janela.lbEstimativa->text().startsWith(QStringLiteral("1.000 contatos: cerca de "))) << qPrintable(janela.lbEstimativa->text());
    EXPECT_FALSE(janela.lbRiscoRitmo->isVisible());
    janela.reject();

    // A second folder gives the second window its own settings file, while the clock, the messages
    // and the table are shared with the first.
    PastasTemporarias outras;
    escreverArquivo(outras.noAtual(TfrmConfigEnvio::arquivoConfig),
                    QByteArray("usar_cod_pais=-1\r\ncod_pais=55\r\ntipo_envio=3\r\npausa=3\r\npausa_sistema=2\r\n"));
    TfrmConfigEnvio antiga{relogio, mensagens, outras.pastas()};
    // The new table has two columns and no status, so its three contacts are counted and the
    // estimate no longer falls back to 1.000.
    tabela.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "5511"}, {"Bia", "5521"}, {"Cris", "5531"}});
    antiga.ligarEnvio(&tabela, &neg, [this]() { return documento; });
    antiga.exibirParaEnvio();
    EXPECT_EQ(antiga.edtPausa->text(), QStringLiteral("3"));
    EXPECT_TRUE(antiga.edtPausaAte->text().isEmpty());
    EXPECT_FALSE(antiga.ckbPausaProgramada->isChecked());
    // Three contacts of (7.5 s to open + 3 operational pauses of 2 s + 1.3 s of text + 3 s of pause).
    EXPECT_EQ(antiga.lbEstimativa->text(), QStringLiteral("3 contatos: cerca de 53 s"));
    // 3 s plus the run's own waits: well over 60 an hour, and always the same pause.
    EXPECT_TRUE(antiga.lbRiscoRitmo->isVisible());
    EXPECT_TRUE(antiga.lbRiscoRitmo->text().contains(QStringLiteral("mensagens por hora")));
    EXPECT_TRUE(antiga.lbRiscoRitmo->text().contains(QStringLiteral("sempre a mesma")));

    // Widening the range to a careful one takes the warning away as the user types.
    antiga.edtPausa->setText(QStringLiteral("60"));
    // No editingFinished is emitted here, so the estimate and the setting must follow the change
    // of text itself. The average is now 90 s of pause plus 14.8 s of waits, about 34 contacts an
    // hour.
    antiga.edtPausaAte->setText(QStringLiteral("120"));
    EXPECT_FALSE(antiga.lbRiscoRitmo->isVisible());
    EXPECT_EQ(antiga.config().pausaAte, QStringLiteral("120"));
}

TEST_F(ConfigEnvioJanelaTeste, faixaComInicioMaiorQueOFimEhRecusada)
{
    janela.exibirParaEnvio();
    // The rows run in order from the careful pace: 25 to 60 seconds, 20 to 35 sends, 5 to 12
    // minutes. A refused value is put back, so the next row still meets the old end of the range.
    const struct
    {
        QLineEdit *campo;
        const char *digitado;
        const char *fica;
        const char *aviso; // nullptr: accepted
    } casos[] = {
        {janela.edtPausaAte, "20", "60", "A pausa entre contatos vai de 25 a 20 segundos: o primeiro número não pode ser maior que o segundo."},
        {janela.edtPausa, "61", "25", "A pausa entre contatos vai de 61 a 60 segundos: o primeiro número não pode ser maior que o segundo."},
        {janela.edtPausa, "-5", "25", "A pausa entre envios precisa ser um número inteiro de segundos, de 0 a 86400 (exemplo: 5). Use 0 para não ter pausa."},
        {janela.edtPausaAte, "", "", nullptr},
        {janela.edtPausaAte, "90", "90", nullptr},
        {janela.edtACadaDe, "40", "20", "O número de envios entre as pausas programadas vai de 40 a 35: o primeiro número não pode ser maior que o segundo."},
        {janela.edtACadaDe, "0", "20", "O número de envios entre as pausas programadas precisa ser um número inteiro de 1 a 100000 (exemplo: 20)."},
        {janela.edtMinutosPausaAte, "4", "12", "A pausa programada vai de 5 a 4 minutos: o primeiro número não pode ser maior que o segundo."},
        {janela.edtLimiteDiario, "1,5", "", "O limite de envios por dia precisa ser um número inteiro de 0 a 1000000 (exemplo: 300). Deixe vazio ou 0 para não ter limite."},
        {janela.edtLimiteDiario, "300", "300", nullptr},
    };
    for (const auto &c : casos) {
        mensagens.caixas.clear();
        c.campo->setText(QString::fromUtf8(c.digitado));
        Q_EMIT c.campo->editingFinished();
        EXPECT_EQ(c.campo->text(), QString::fromUtf8(c.fica)) << c.digitado;
        if (c.aviso) {
            ASSERT_EQ(mensagens.caixas.size(), 1) << c.digitado;
            // The full text tells the two refusals apart: a value outside its own limits, such as
            // -5, and a valid one that crosses the other end of its range, such as 61 against 60.
            EXPECT_EQ(mensagens.ultimo(), QString::fromUtf8(c.aviso));
        } else {
            EXPECT_TRUE(mensagens.caixas.isEmpty()) << c.digitado;
        }
    }
    // The limit of 300 accepted in the last row reaches the estimate. Both contacts have a status,
    // so it is reckoned for 1000 contacts, which need four days.
    EXPECT_TRUE(janela.lbEstimativa->text().contains(QStringLiteral(" em 4 dias (no máximo 300 por dia)")))
        << qPrintable(janela.lbEstimativa->text());
}

// "Contas": the first row is the first page's pace; accounts are added and removed (not the
// first), a refused value goes back with a word to the user, and what is left reaches the file.
TEST_F(ConfigEnvioJanelaTeste, contasAdicionadasEditadasERemovidas)
{
    janela.exibirParaEnvio();
    janela.btnContas->click();
    ASSERT_EQ(janela.pgPaginas->currentIndex(), TfrmConfigEnvio::paginaContas);
    // Columns used below: 0 is the name, 1 the active switch, 2 and 3 the ends of the pause range,
    // 9 the daily limit.
    QTableWidget *t = janela.tbContas;
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("Conta 1"));
    EXPECT_EQ(t->item(0, 2)->text(), janela.edtPausa->text());
    EXPECT_FALSE(t->item(0, 1)->flags() & Qt::ItemIsEnabled) << "a lone account sends whatever its switch says";

    // The start has to be lowered first. With the start still at 25, an end of 12 would be refused
    // as a reversed range.
    t->item(0, 2)->setText(QStringLiteral("9"));
    t->item(0, 3)->setText(QStringLiteral("12"));
    EXPECT_EQ(janela.edtPausa->text(), QStringLiteral("9"));
    EXPECT_EQ(janela.edtPausaAte->text(), QStringLiteral("12"));

    janela.btnAdicionarConta->click();
    janela.btnAdicionarConta->click();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->item(2, 0)->text(), QStringLiteral("Conta 3"));
    EXPECT_EQ(t->item(2, 2)->text(), QStringLiteral("9")) << "a new account starts with the first one's pace";
    EXPECT_TRUE(t->item(0, 1)->flags() & Qt::ItemIsEnabled);

    t->item(1, 0)->setText(QStringLiteral("Loja Norte"));
    t->item(1, 9)->setText(QStringLiteral("200"));
    t->item(1, 2)->setText(QStringLiteral("30"));
    EXPECT_EQ(t->item(1, 2)->text(), QStringLiteral("9")) << "30 is above the end of its range, 12";
    EXPECT_TRUE(mensagens.ultimo().contains(QStringLiteral("não pode ser maior"))) << mensagens.ultimo().toStdString();
    // Names are compared without regard to case, so this one clashes with "Loja Norte" and the old
    // name comes back.
    t->item(2, 0)->setText(QStringLiteral("loja norte"));
    EXPECT_EQ(t->item(2, 0)->text(), QStringLiteral("Conta 3"));
    // The first account is not in outrasContas, so row 1 of the table is index 0 here.
    EXPECT_EQ(janela.config().outrasContas.at(0).nome, QStringLiteral("Loja Norte"));
    EXPECT_EQ(janela.config().outrasContas.at(0).limiteDiario, QStringLiteral("200"));

    t->item(0, 1)->setCheckState(Qt::Unchecked);
    t->item(1, 1)->setCheckState(Qt::Unchecked);
    // The first two accounts can be switched off, but this would leave no account to send with, so
    // the box is checked again.
    t->item(2, 1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(t->item(2, 1)->checkState(), Qt::Checked) << "the last active account stays active";
    EXPECT_EQ(janela.config().contasAtivas().size(), 1);

    // The remove button follows the current row and stays disabled on the first account.
    t->setCurrentCell(0, 0);
    EXPECT_FALSE(janela.btnRemoverConta->isEnabled());
    t->setCurrentCell(2, 0);
    ASSERT_TRUE(janela.btnRemoverConta->isEnabled());
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    janela.btnRemoverConta->click();
    ASSERT_EQ(t->rowCount(), 2);
    // An identifier also names the account's day-count file, so giving out conta-3 again would
    // hand the removed account's count to the new one. The next number is therefore saved as well,
    // as proxima_conta.
    janela.btnAdicionarConta->click();
    EXPECT_EQ(janela.config().outrasContas.last().id, QStringLiteral("conta-4")) << "conta-3 is not given again";
    janela.reject();

    const QByteArray arquivo = lerArquivo(pastas.noAtual(TfrmConfigEnvio::arquivoConfig));
    EXPECT_TRUE(arquivo.contains("contas=conta-2,conta-4\r\n")) << arquivo.toStdString();
    EXPECT_TRUE(arquivo.contains("conta-2_nome=Loja Norte\r\n")) << arquivo.toStdString();
    EXPECT_TRUE(arquivo.contains("proxima_conta=5\r\n")) << arquivo.toStdString();
    // The first account keeps its pace in the plain keys, without a prefix, where the first page
    // and older files have it.
    EXPECT_TRUE(arquivo.contains("\r\npausa=9\r\n")) << arquivo.toStdString();
}

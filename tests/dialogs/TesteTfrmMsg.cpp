/*
 * Drives the program's message and input boxes with simulated clicks, keys and time, and checks
 * their results, texts, sizes and order. Some tests start a box as a coroutine and act on it from
 * outside. Others call MensagensQt, which blocks until the box closes, so a zero-delay timer set
 * before the call runs inside the box's own event loop and answers it. Closing times run on a
 * virtual clock that moves only when a test advances it, and events are then processed so that
 * waiting coroutines can resume.
 */
#include "core/AbortoSilencioso.h"
#include "core/Mensagens.h"
#include "core/RelogioVirtual.h"
#include "dialogs/MensagensQt.h"
#include "dialogs/TfrmGetValue.h"
#include "dialogs/TfrmMsg.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <QCheckBox>
#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// GoogleTest builds a new fixture for each test, so an open box, a waiting queue or a saved tip
// does not pass from one test to the next.
class TfrmMsgTeste : public ::testing::Test
{
protected:
    // Opens the box without a nested loop, does `gesto`, and returns how the box ended
    // (-1 when it is still open).
    int abrirE(const PedidoCaixa &pedido, const std::function<void()> &gesto)
    {
        // With no other box open, this one is shown before the call returns, so the gesture acts
        // on a visible window.
        QCoro::Task<int> caixa = janela.exibirNaVezAssinc(pedido);
        gesto();
        QCoreApplication::processEvents();
        // The gesture did not close the box, as with Enter on a question. It is ended here so that
        // its coroutine finishes before the task is destroyed and the next case finds the window
        // free.
        if (!caixa.isReady()) {
            janela.done(-1);
            QCoreApplication::processEvents();
            return -1;
        }
        // The task is already finished, so this only takes out its result and does not wait.
        return QCoro::waitFor(caixa);
    }

    // Members are built in this order, and the window's initializer uses both the clock and the
    // folder, so it must stay last.
    PastasTemporarias pastas;
    RelogioVirtual relogio;
    TfrmMsg janela{relogio, pastas.noExecutavel(QStringLiteral("tipfile.txt"))};
};
} // namespace

TEST_F(TfrmMsgTeste, tabelaDeResultados)
{
    struct Caso
    {
        const char *nome;
        int tipo;
        std::function<void(TfrmMsg &)> gesto;
        // The value -1 stands for a box the gesture left open.
        int esperado;
    };
    // The same button and key do not give the same result: clicking btnOk gives Sim even in an
    // information box, while Enter gives Ok, and only where there is no second button. Enter on a
    // question does nothing, so it cannot be answered by a stray key. Escape and closing the
    // window give Cancelar, which a caller can tell from a clicked Nao.
    const Caso casos[] = {
        {"botão Ok", TipoMensagem::Informacao, [](TfrmMsg &j) { j.btnOk->click(); }, ResultadoModal::Sim},
        {"botão Sim", TipoMensagem::Pergunta, [](TfrmMsg &j) { j.btnOk->click(); }, ResultadoModal::Sim},
        {"botão Não", TipoMensagem::Pergunta, [](TfrmMsg &j) { j.btnCancelar->click(); }, ResultadoModal::Nao},
        {"Escape", TipoMensagem::Erro, [](TfrmMsg &j) { QTest::keyClick(&j, Qt::Key_Escape); }, ResultadoModal::Cancelar},
        {"Escape na pergunta", TipoMensagem::Pergunta, [](TfrmMsg &j) { QTest::keyClick(&j, Qt::Key_Escape); }, ResultadoModal::Cancelar},
        {"Enter sem Cancelar", TipoMensagem::Aviso, [](TfrmMsg &j) { QTest::keyClick(&j, Qt::Key_Return); }, ResultadoModal::Ok},
        {"Enter na pergunta", TipoMensagem::Pergunta, [](TfrmMsg &j) { QTest::keyClick(&j, Qt::Key_Return); }, -1},
        {"fechar a janela", TipoMensagem::Ajuda, [](TfrmMsg &j) { j.close(); }, ResultadoModal::Cancelar},
    };
    // One window serves all the cases in turn, so a result kept from the case before would show as
    // a wrong one here.
    for (const Caso &c : casos) {
        EXPECT_EQ(abrirE({QStringLiteral("texto"), c.tipo}, [&]() { c.gesto(janela); }), c.esperado) << c.nome;
        EXPECT_FALSE(janela.isVisible()) << c.nome;
    }
}

TEST_F(TfrmMsgTeste, legendasBotoesEQuebras)
{
    janela.exibirMensagem(QStringLiteral("x"), TipoMensagem::Informacao, 0);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Informação"));
    // isHidden tells whether the button itself was hidden, whatever the state of the window around
    // it, which isVisible would mix in.
    EXPECT_TRUE(janela.btnCancelar->isHidden());
    // The doubled backslashes put a backslash and a letter in the text, not a line break. The box
    // turns both \n and \N into CR LF, so the two in a row after "Um" become an empty line.
    janela.exibirMensagem(QStringLiteral("Um\\n\\nDois\\NTrês"), TipoMensagem::Pergunta, 0);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Pergunta"));
    EXPECT_EQ(janela.btnOk->text(), QStringLiteral("&Sim"));
    EXPECT_EQ(janela.btnCancelar->text(), QStringLiteral("&Não"));
    EXPECT_FALSE(janela.btnCancelar->isHidden());
    EXPECT_EQ(janela.lbMensagem->text(), QStringLiteral("Um\r\n\r\nDois\r\nTrês"));
    // An unknown kind keeps what the previous message left.
    janela.exibirMensagem(QStringLiteral("y"), 9, 0);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Pergunta"));
    EXPECT_FALSE(janela.btnCancelar->isHidden());
}

TEST_F(TfrmMsgTeste, fechaSozinhaComNaoNoTempoDado)
{
    // The time is given in seconds and the clock moves in milliseconds: at 2999 the box is open,
    // at 3000 it closes. The result is the same Nao as a click on that button.
    QCoro::Task<int> caixa = janela.exibirNaVezAssinc({QStringLiteral("pergunta"), TipoMensagem::Pergunta, 3});
    relogio.avancar(2999);
    EXPECT_FALSE(caixa.isReady());
    relogio.avancar(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(caixa.isReady());
    EXPECT_EQ(QCoro::waitFor(caixa), ResultadoModal::Nao);
}

TEST_F(TfrmMsgTeste, tempoDeUmaCaixaNaoFechaAProxima)
{
    // The first box is closed after 1 of its 3 seconds. The second has no limit, and the 5 seconds
    // that pass over it go beyond the moment the first would have closed, so a timer left running
    // would end it and the result would not be -1.
    EXPECT_EQ(abrirE({QStringLiteral("primeira"), TipoMensagem::Informacao, 3},
                     [&]() { relogio.avancar(1000); janela.btnOk->click(); }),
              ResultadoModal::Sim);
    EXPECT_EQ(abrirE({QStringLiteral("segunda"), TipoMensagem::Informacao, 0}, [&]() { relogio.avancar(5000); }), -1);
}

// A run's boxes wait for the open one, in the order asked, each closing by itself on its own
// time from the moment it is shown; the open box keeps its text while others wait.
TEST_F(TfrmMsgTeste, caixasDoEnvioEsperamAVezEmOrdem)
{
    // All three are asked for at once, but only the first is shown and the other two are counted
    // as waiting. The limit of 0 on the last means it never closes by itself.
    QCoro::Task<int> primeira = janela.exibirNaVezAssinc({QStringLiteral("primeira"), TipoMensagem::Informacao, 3});
    QCoro::Task<int> segunda = janela.exibirNaVezAssinc({QStringLiteral("segunda"), TipoMensagem::Aviso, 3});
    QCoro::Task<int> terceira = janela.exibirNaVezAssinc({QStringLiteral("terceira"), TipoMensagem::Pergunta, 0});
    QCoreApplication::processEvents();
    EXPECT_EQ(janela.lbMensagem->text(), QStringLiteral("primeira"));
    EXPECT_EQ(janela.fila().aguardando(), 2);

    relogio.avancar(2000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(primeira.isReady());
    relogio.avancar(1000);
    QCoreApplication::processEvents();
    ASSERT_TRUE(primeira.isReady());
    EXPECT_EQ(QCoro::waitFor(primeira), ResultadoModal::Nao);
    // The next box is shown in the same round of events that finished the first, so the window is
    // visible again with the new text and title.
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.lbMensagem->text(), QStringLiteral("segunda"));
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Aviso"));

    // Three seconds from its own showing, not from its asking.
    relogio.avancar(2999);
    QCoreApplication::processEvents();
    EXPECT_FALSE(segunda.isReady());
    relogio.avancar(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(segunda.isReady());
    EXPECT_EQ(QCoro::waitFor(segunda), ResultadoModal::Nao);

    EXPECT_EQ(janela.lbMensagem->text(), QStringLiteral("terceira"));
    EXPECT_FALSE(janela.btnCancelar->isHidden());
    // A whole minute passes over the box without a limit, and it still waits for a click.
    relogio.avancar(60000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(terceira.isReady());
    janela.btnOk->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(terceira.isReady());
    EXPECT_EQ(QCoro::waitFor(terceira), ResultadoModal::Sim);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.fila().abertas(), 0);
}

// A user's command asks while a run's box is open: its box opens over it at once and answers the
// command; the run's box stays with its text and still closes on its own time.
TEST_F(TfrmMsgTeste, caixaDoUsuarioAbreSobreADoEnvio)
{
    MensagensQt mensagens(janela, relogio);
    QCoro::Task<int> doEnvio = janela.exibirNaVezAssinc({QStringLiteral("Fim do envio"), TipoMensagem::Informacao, 3});
    QCoreApplication::processEvents();
    ASSERT_TRUE(janela.isVisible());

    QString textoDaPergunta;
    bool envioAindaAberto = false;
    // Runs once perguntar has opened its box and entered its loop. By then the active modal window
    // is the new box, which is what the checks inside look for.
    QTimer::singleShot(0, &janela, [&]() {
        auto *sobre = qobject_cast<TfrmMsg *>(QApplication::activeModalWidget());
        ASSERT_NE(sobre, nullptr);
        // The question must be in a second window: reusing this one would replace the text of the
        // run's box.
        ASSERT_NE(sobre, &janela);
        textoDaPergunta = sobre->lbMensagem->text();
        // Read while the question is still open, because after the click it could no longer be
        // told whether both were on the screen together.
        envioAindaAberto = janela.isVisible() && janela.lbMensagem->text() == QStringLiteral("Fim do envio");
        sobre->btnOk->click();
    });
    EXPECT_EQ(mensagens.perguntar(QStringLiteral("Deseja cancelar o envio?")), ResultadoModal::Sim);
    EXPECT_EQ(textoDaPergunta, QStringLiteral("Deseja cancelar o envio?"));
    EXPECT_TRUE(envioAindaAberto);
    EXPECT_TRUE(janela.isVisible());
    EXPECT_FALSE(doEnvio.isReady());

    // The clock did not move while the question was open, so the run's box still has its full 3
    // seconds to go.
    relogio.avancar(3000);
    QCoreApplication::processEvents();
    ASSERT_TRUE(doEnvio.isReady());
    EXPECT_EQ(QCoro::waitFor(doEnvio), ResultadoModal::Nao);
    EXPECT_EQ(janela.fila().abertas(), 0);
}

// A run's box asked for while the user answers a question waits for the answer, then shows.
TEST_F(TfrmMsgTeste, caixaDoEnvioEsperaAPerguntaDoUsuario)
{
    MensagensQt mensagens(janela, relogio);
    // The task starts inside the timer's function but is awaited after it has returned, so it is
    // kept out here. It is optional because there is no task until then.
    std::optional<QCoro::Task<int>> doEnvio;
    QString textoDuranteAPergunta;
    QTimer::singleShot(0, &janela, [&]() {
        doEnvio.emplace(mensagens.mostrarInformacaoAssinc(QStringLiteral("Fim do envio"), 3));
        // Gives the run's box a chance to appear too early. The question is in the shared window
        // this time, so the text read below would change if it did.
        QCoreApplication::processEvents();
        relogio.avancar(5000); // its time runs from its showing, not from now
        QCoreApplication::processEvents();
        textoDuranteAPergunta = janela.lbMensagem->text();
        EXPECT_FALSE(doEnvio->isReady());
        janela.btnCancelar->click();
    });
    EXPECT_EQ(mensagens.perguntar(QStringLiteral("Salvar a lista?")), ResultadoModal::Nao);
    EXPECT_EQ(textoDuranteAPergunta, QStringLiteral("Salvar a lista?"));
    // The answer has freed the window, and processing events lets the waiting box take it.
    QCoreApplication::processEvents();
    ASSERT_TRUE(janela.isVisible());
    EXPECT_EQ(janela.lbMensagem->text(), QStringLiteral("Fim do envio"));
    EXPECT_TRUE(janela.btnCancelar->isHidden());
    // These 3 seconds are what closes the box. The 5 that passed during the question did not
    // count, or it would have been gone before this point.
    relogio.avancar(3000);
    QCoreApplication::processEvents();
    ASSERT_TRUE(doEnvio->isReady());
    EXPECT_EQ(QCoro::waitFor(*doEnvio), ResultadoModal::Nao);
}

// The value box is wide enough for its title, which the title bar would otherwise cut.
TEST_F(TfrmMsgTeste, caixaDeEntradaCabeOTituloEDevolveOValor)
{
    MensagensQt mensagens(janela, relogio);
    const QString titulo = QStringLiteral("Renomear coluna");
    int largura = 0;
    QTimer::singleShot(0, &janela, [&]() {
        auto *caixa = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(caixa, nullptr);
        EXPECT_EQ(caixa->windowTitle(), titulo);
        // Measured before accept, since the dialog is no longer available once caixaEntrada has
        // returned.
        largura = caixa->width();
        caixa->setTextValue(QStringLiteral("telefone"));
        caixa->accept();
    });
    EXPECT_EQ(mensagens.caixaEntrada(titulo, QStringLiteral("Defina o nome desta coluna"), QString()),
              std::optional<QString>(QStringLiteral("telefone")));
    // Bold text is wider than the normal font, so measuring with it is the stricter check. The
    // title also needs 100 pixels to spare, because it shares its bar with other things.
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    EXPECT_GT(largura, QFontMetrics(negrito).horizontalAdvance(titulo) + 100);
    EXPECT_GT(largura, QFontMetrics(negrito).horizontalAdvance(QStringLiteral("Defina o nome desta coluna")));
}

TEST_F(TfrmMsgTeste, exibirSincronoDevolveOResultado)
{
    MensagensQt mensagens(janela, relogio);
    // Must be set before the call: perguntar does not return until something closes the box, and
    // nothing after it could do so.
    QTimer::singleShot(0, &janela, [this]() { janela.btnCancelar->click(); });
    EXPECT_EQ(mensagens.perguntar(QStringLiteral("Continuar?")), ResultadoModal::Nao);
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(TfrmMsgTeste, dicaLembradaNaoApareceEVoltaSemOArquivo)
{
    MensagensQt mensagens(janela, relogio);
    const QString arquivo = pastas.noExecutavel(QStringLiteral("tipfile.txt"));
    // First showing: the user ticks "do not show again" and closes.
    QTimer::singleShot(0, &janela, [this]() {
        // The check box belongs to tips, so it has to be showing before it can be clicked.
        EXPECT_FALSE(janela.ckbNaoExibir->isHidden());
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Dica"));
        janela.ckbNaoExibir->click();
        janela.btnOk->click();
    });
    mensagens.mostrarDica(QStringLiteral("dicaColar"), QStringLiteral("Cole com CTRL + V"), 300);
    // The value true means the tip is not to be shown again. The exact bytes fix the format of the
    // file: one name=value line ended by CR LF.
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("dicaColar=true\r\n"));

    // Second time: nothing is shown at all (a shown box would block here with no one to close it).
    bool apareceu = false;
    QTimer::singleShot(0, &janela, [&]() {
        if (janela.isVisible()) {
            apareceu = true;
            janela.btnOk->click();
        }
    });
    mensagens.mostrarDica(QStringLiteral("dicaColar"), QStringLiteral("Cole com CTRL + V"), 300);
    // Runs the timer now if the call above did not. Left pending, it would fire later and could
    // close the box that showTip opens below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(apareceu);

    // Without the file the tip comes back in the same window, so the choice is read from the file
    // and not remembered by the window. The check box ticked at the first showing must also be
    // clear again.
    QFile::remove(arquivo);
    EXPECT_TRUE(janela.showTip(QStringLiteral("dicaColar"), QStringLiteral("texto"), TipoMensagem::Dica));
    EXPECT_FALSE(janela.ckbNaoExibir->isChecked());
}

TEST_F(TfrmMsgTeste, alturaDaAjudaValeSoParaEla)
{
    MensagensQt mensagens(janela, relogio);
    int alturaAntes = 0;
    int alturaAjuda = 0;
    int alturaSeguinte = 0;
    // Each height is taken while its box is open, and the click then lets the blocking call
    // return. The help box comes between two equal messages, so a height it left behind would make
    // the last differ from the first.
    QTimer::singleShot(0, &janela, [&]() { alturaAntes = janela.height(); janela.btnOk->click(); });
    mensagens.mostrarInformacao(QStringLiteral("info"));
    QTimer::singleShot(0, &janela, [&]() { alturaAjuda = janela.height(); janela.btnOk->click(); });
    mensagens.mostrarAjuda(QStringLiteral("ajuda"), 0, 500);
    QTimer::singleShot(0, &janela, [&]() { alturaSeguinte = janela.height(); janela.btnOk->click(); });
    mensagens.mostrarInformacao(QStringLiteral("info"));
    EXPECT_EQ(alturaAjuda, 500);
    EXPECT_EQ(alturaSeguinte, alturaAntes);
    EXPECT_LT(alturaSeguinte, 249);
}

// A one-line message gets a small box, a long one wraps at the usual width and grows until its
// text shows whole (or scrolls, past most of the screen); each opens in the middle of the window
// the user is in, in the same place every time.
TEST_F(TfrmMsgTeste, caixaDoTamanhoDoTextoNoMeioDaJanela)
{
    QWidget principal;
    principal.setGeometry(40, 30, 700, 500);
    principal.show();
    principal.activateWindow();
    // Boxes are placed over the window the user is in, so the positions mean nothing until this
    // one is really active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    MensagensQt mensagens(janela, relogio);
    // Twelve sentences of 69 characters make 828, enough to wrap over several lines. The text
    // built below repeats that 20 times, 16,560 characters, so that it cannot fit on the screen.
    QString media;
    for (int i = 0; i < 12; ++i)
        media += QStringLiteral("Uma frase de ajuda que explica mais uma coisa a quem usa o programa. ");
    QString enorme;
    for (int i = 0; i < 20; ++i)
        enorme += media;
    // Holds the size of the message label beside that of the area that shows it. A label taller
    // than the area means the text scrolls.
    struct Vista
    {
        QRect geometria;
        int alturaTexto = 0;
        int alturaVisivel = 0;
        int larguraTexto = 0;
        int larguraVisivel = 0;
    };
    // The call blocks until the timer has measured the box and clicked, so the values are complete
    // when they are returned.
    auto ver = [&](const QString &texto) {
        Vista v;
        QTimer::singleShot(0, &janela, [&]() {
            v.geometria = janela.geometry();
            v.alturaTexto = janela.lbMensagem->height();
            v.alturaVisivel = janela.scrMensagem->viewport()->height();
            v.larguraTexto = janela.lbMensagem->width();
            v.larguraVisivel = janela.scrMensagem->viewport()->width();
            janela.btnOk->click();
        });
        mensagens.mostrarInformacao(texto);
        return v;
    };
    const Vista curta = ver(QStringLiteral("Lista salva."));
    const Vista longa = ver(media);
    // A second short message after the long one shows whether the box returns to its place after
    // having grown.
    const Vista outraCurta = ver(QStringLiteral("Fim do envio"));
    const Vista maior = ver(enorme);
    const QRect tela = janela.screen()->availableGeometry();

    EXPECT_LT(curta.geometria.width(), 450);
    EXPECT_LT(curta.geometria.height(), 180);
    EXPECT_GT(longa.geometria.height(), curta.geometria.height());
    EXPECT_LE(longa.geometria.width(), 760);
    EXPECT_LE(longa.alturaTexto, longa.alturaVisivel);
    EXPECT_LE(longa.larguraTexto, longa.larguraVisivel);
    EXPECT_LE(maior.geometria.height(), tela.height());
    EXPECT_GT(maior.alturaTexto, maior.alturaVisivel);
    // Even the longest text scrolls only up and down, never sideways.
    EXPECT_LE(maior.larguraTexto, maior.larguraVisivel);
    // The biggest box is left out: it can be taller than the window under it, so it has to stay on
    // the screen instead of centred there, which is checked last. One pixel of difference is
    // allowed because QRect gives its centre in whole pixels.
    for (const Vista &v : {curta, longa, outraCurta}) {
        EXPECT_NEAR(v.geometria.center().x(), principal.geometry().center().x(), 1);
        EXPECT_NEAR(v.geometria.center().y(), principal.geometry().center().y(), 1);
    }
    EXPECT_TRUE(tela.contains(maior.geometria));
}

TEST(PedirValor, devolveOTextoEditadoOuVazio)
{
    RelogioVirtual relogio;
    PastasTemporarias pastas;
    TfrmMsg janela(relogio, pastas.noExecutavel(QStringLiteral("tipfile.txt")));
    MensagensQt mensagens(janela, relogio);
    // Sets up the answer before the prompt opens. One timer types, and a later one ends the prompt
    // with Ok or Escape, so the prompt is seen to survive Enter before anything closes it.
    auto responder = [](bool confirmar) {
        QTimer::singleShot(0, []() {
            auto *prompt = qobject_cast<TfrmGetValue *>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            QTest::keyClicks(prompt->mmoValor, QStringLiteral("linha 2"));
            QTest::keyClick(prompt->mmoValor, Qt::Key_Return); // a line break, not the Ok
            EXPECT_TRUE(prompt->isVisible());
        });
        // The flag is captured by value because this runs after the function that set the timer
        // has returned.
        QTimer::singleShot(10, [confirmar]() {
            auto *prompt = qobject_cast<TfrmGetValue *>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            if (confirmar)
                prompt->btnOk->click();
            else
                QTest::keyClick(prompt, Qt::Key_Escape);
        });
    };
    responder(true);
    // Typing goes on from the end of the text given: "linha 1", a break, "linha 2" and the break
    // from Enter, which is returned too and not trimmed.
    EXPECT_EQ(mensagens.pedirValor(QStringLiteral("Novo valor"), QStringLiteral("linha 1\n")), QStringLiteral("linha 1\nlinha 2\n"));
    // Escape gives back an empty text, neither the "abc" the prompt opened with nor what was typed
    // after it.
    responder(false);
    EXPECT_EQ(mensagens.pedirValor(QStringLiteral("Novo valor"), QStringLiteral("abc")), QString());
}

// The one-second raise must not end a box the user is still reading or typing into.
TEST(PedirValor, elevacaoDepoisDeUmSegundoNaoFechaAJanela)
{
    RelogioVirtual relogio;
    PastasTemporarias pastas;
    TfrmMsg janela(relogio, pastas.noExecutavel(QStringLiteral("tipfile.txt")));
    MensagensQt mensagens(janela, relogio);
    bool aindaAberta = false;
    QTimer::singleShot(0, [&]() {
        auto *prompt = qobject_cast<TfrmGetValue *>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        // Goes past the one-second mark, and processing events lets whatever was due then take
        // effect before the prompt is looked at.
        relogio.avancar(1500);
        QCoreApplication::processEvents();
        // Being visible is not enough: the prompt must still be the active modal window, or the
        // typing that follows would not reach it as a user's would.
        aindaAberta = prompt->isVisible() && QApplication::activeModalWidget() == prompt;
        QTest::keyClicks(prompt->mmoValor, QStringLiteral("Grupo"));
        prompt->btnOk->click();
    });
    EXPECT_EQ(mensagens.pedirValor(QStringLiteral("Nome"), QString()), QStringLiteral("Grupo"));
    EXPECT_TRUE(aindaAberta);

    // The same for the message box itself.
    bool caixaAberta = false;
    // A clock and a window of its own, so nothing still pending on the first clock can touch this
    // box.
    RelogioVirtual outro;
    TfrmMsg nova(outro, pastas.noExecutavel(QStringLiteral("tipfile.txt")));
    MensagensQt mensagensNova(nova, outro);
    QTimer::singleShot(0, [&]() {
        outro.avancar(1500);
        QCoreApplication::processEvents();
        caixaAberta = nova.isVisible();
        nova.btnOk->click();
    });
    // Sim can come only from the click made after the clock has advanced, so the box was still
    // taking answers by then.
    EXPECT_EQ(mensagensNova.perguntar(QStringLiteral("Continuar?")), ResultadoModal::Sim);
    EXPECT_TRUE(caixaAberta);
}

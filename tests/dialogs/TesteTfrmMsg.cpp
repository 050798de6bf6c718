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
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class TfrmMsgTeste : public ::testing::Test
{
protected:
    // Opens the prepared box without a nested loop, does `gesto`, and returns how the box ended
    // (-1 when it is still open).
    int abrirE(const std::function<void()> &gesto)
    {
        QCoro::Task<int> caixa = janela.mostrarModalAssinc();
        gesto();
        QCoreApplication::processEvents();
        if (!caixa.isReady()) {
            janela.done(-1);
            QCoreApplication::processEvents();
            return -1;
        }
        return QCoro::waitFor(caixa);
    }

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
        int esperado;
    };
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
    for (const Caso &c : casos) {
        janela.exibirMensagem(QStringLiteral("texto"), c.tipo, 0);
        EXPECT_EQ(abrirE([&]() { c.gesto(janela); }), c.esperado) << c.nome;
        EXPECT_FALSE(janela.isVisible()) << c.nome;
    }
}

TEST_F(TfrmMsgTeste, legendasBotoesEQuebras)
{
    janela.exibirMensagem(QStringLiteral("x"), TipoMensagem::Informacao, 0);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Informação"));
    EXPECT_TRUE(janela.btnCancelar->isHidden());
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
    janela.exibirMensagem(QStringLiteral("pergunta"), TipoMensagem::Pergunta, 3);
    QCoro::Task<int> caixa = janela.mostrarModalAssinc();
    relogio.avancar(2999);
    EXPECT_FALSE(caixa.isReady());
    relogio.avancar(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(caixa.isReady());
    EXPECT_EQ(QCoro::waitFor(caixa), ResultadoModal::Nao);
}

TEST_F(TfrmMsgTeste, tempoDeUmaCaixaNaoFechaAProxima)
{
    janela.exibirMensagem(QStringLiteral("primeira"), TipoMensagem::Informacao, 3);
    EXPECT_EQ(abrirE([&]() { relogio.avancar(1000); janela.btnOk->click(); }), ResultadoModal::Sim);
    janela.exibirMensagem(QStringLiteral("segunda"), TipoMensagem::Informacao, 0);
    EXPECT_EQ(abrirE([&]() { relogio.avancar(5000); }), -1);
}

TEST_F(TfrmMsgTeste, segundaCaixaAbertaEhFalha)
{
    janela.exibirMensagem(QStringLiteral("a"), TipoMensagem::Informacao, 0);
    QCoro::Task<int> caixa = janela.mostrarModalAssinc();
    EXPECT_THROW(janela.mostrarModal(), Falha);
    janela.btnOk->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(caixa.isReady());
}

TEST_F(TfrmMsgTeste, exibirSincronoDevolveOResultado)
{
    MensagensQt mensagens(janela, relogio);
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
        EXPECT_FALSE(janela.ckbNaoExibir->isHidden());
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Dica"));
        janela.ckbNaoExibir->click();
        janela.btnOk->click();
    });
    mensagens.mostrarDica(QStringLiteral("dicaColar"), QStringLiteral("Cole com CTRL + V"), 300);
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
    QCoreApplication::processEvents();
    EXPECT_FALSE(apareceu);

    QFile::remove(arquivo);
    EXPECT_TRUE(janela.showTip(QStringLiteral("dicaColar"), QStringLiteral("texto"), TipoMensagem::Dica));
    EXPECT_FALSE(janela.ckbNaoExibir->isChecked());
}

TEST_F(TfrmMsgTeste, alturaDaAjudaValeSoParaEla)
{
    MensagensQt mensagens(janela, relogio);
    int alturaAjuda = 0;
    int alturaSeguinte = 0;
    QTimer::singleShot(0, &janela, [&]() { alturaAjuda = janela.height(); janela.btnOk->click(); });
    mensagens.mostrarAjuda(QStringLiteral("ajuda"), 0, 500);
    QTimer::singleShot(0, &janela, [&]() { alturaSeguinte = janela.height(); janela.btnOk->click(); });
    mensagens.mostrarInformacao(QStringLiteral("info"));
    EXPECT_EQ(alturaAjuda, 500);
    EXPECT_EQ(alturaSeguinte, 249);
}

TEST(PedirValor, devolveOTextoEditadoOuVazio)
{
    RelogioVirtual relogio;
    PastasTemporarias pastas;
    TfrmMsg janela(relogio, pastas.noExecutavel(QStringLiteral("tipfile.txt")));
    MensagensQt mensagens(janela, relogio);
    auto responder = [](bool confirmar) {
        QTimer::singleShot(0, []() {
            auto *prompt = qobject_cast<TfrmGetValue *>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            QTest::keyClicks(prompt->mmoValor, QStringLiteral("linha 2"));
            QTest::keyClick(prompt->mmoValor, Qt::Key_Return); // a line break, not the Ok
            EXPECT_TRUE(prompt->isVisible());
        });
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
    EXPECT_EQ(mensagens.pedirValor(QStringLiteral("Novo valor"), QStringLiteral("linha 1\n")), QStringLiteral("linha 1\nlinha 2\n"));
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
        relogio.avancar(1500);
        QCoreApplication::processEvents();
        aindaAberta = prompt->isVisible() && QApplication::activeModalWidget() == prompt;
        QTest::keyClicks(prompt->mmoValor, QStringLiteral("Grupo"));
        prompt->btnOk->click();
    });
    EXPECT_EQ(mensagens.pedirValor(QStringLiteral("Nome"), QString()), QStringLiteral("Grupo"));
    EXPECT_TRUE(aindaAberta);

    // The same for the message box itself.
    bool caixaAberta = false;
    RelogioVirtual outro;
    TfrmMsg nova(outro, pastas.noExecutavel(QStringLiteral("tipfile.txt")));
    MensagensQt mensagensNova(nova, outro);
    QTimer::singleShot(0, [&]() {
        outro.avancar(1500);
        QCoreApplication::processEvents();
        caixaAberta = nova.isVisible();
        nova.btnOk->click();
    });
    EXPECT_EQ(mensagensNova.perguntar(QStringLiteral("Continuar?")), ResultadoModal::Sim);
    EXPECT_TRUE(caixaAberta);
}

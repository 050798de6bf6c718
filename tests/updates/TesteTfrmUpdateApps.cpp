/*
 * Drives the update window from download to installer start, and the notes window from loading its
 * texts to being shown or dropped. A local HTTP server, a fake registry and fake message boxes
 * stand around the windows. The hooks abrirInstalador, encerrarPrograma and abrirEndereco are
 * replaced by lambdas that only record the call, so no installer runs, the test program stays open
 * and no browser starts. Coroutines are run to their end with QCoro::waitFor, and the notes window
 * gets a virtual clock that the test moves by hand.
 */
#include "core/RelogioVirtual.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/RegistroFalso.h"
#include "support/ServidorHttpTeste.h"
#include "updates/ServidorAtualizacao.h"
#include "updates/TfrmNotasOnline.h"
#include "updates/TfrmUpdateApps.h"
#include "Chaves.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Holds the update window with its services and records what it tried to do. The members are built
// in declared order, so mensagens and pastas must stay above janela, and registro and rede above
// servidor.
class UpdateAppsTeste : public ::testing::Test
{
protected:
    UpdateAppsTeste()
    {
        registro.definir(QStringLiteral("sistema"), QStringLiteral("servidor atualização"), http.base());
        registro.definir(QStringLiteral("sistema"), QStringLiteral("chave assinatura instalador"), fabricante.publicaHex());
        registro.definir(QStringLiteral("sistema"), QStringLiteral("página suporte"), QStringLiteral("https://www.pombalestro.com.br/suporte"));
        janela.setServicos(&registro, &servidor);
        // Returning true tells the window that the installer started; only its path is kept.
        janela.abrirInstalador = [this](const QString &caminho) { abertos << caminho; return true; };
        janela.encerrarPrograma = [this]() { encerrou = true; };
    }

    // A null signature leaves the ".sig" path as it was, so the caller decides what is served
    // there. An empty but not null array would publish an empty signature.
    void publicar(const QByteArray &instalador, const QByteArray &assinatura)
    {
        http.definir(ServidorAtualizacao::caminhoInstalador, instalador);
        if (!assinatura.isNull())
            http.definir(ServidorAtualizacao::caminhoInstalador + QStringLiteral(".sig"), assinatura);
    }
    QString instaladorLocal() const { return pastas.noExecutavel(QStringLiteral("pombalestro-setup.exe")); }

    ChavesTeste fabricante;
    ServidorHttpTeste http;
    RegistroFalso registro;
    MensagensFalsas mensagens;
    QNetworkAccessManager rede;
    ServidorAtualizacao servidor{registro, rede, 5000};
    PastasTemporarias pastas;
    TfrmUpdateApps janela{mensagens, pastas.pastas()};
    QStringList abertos;
    bool encerrou = false;
};

// Compared character by character, including the two spaces after the slash.
const QString erroDownload = QStringLiteral(
    "Houve um problema ao baixar /  instalar os arquivos necessários. Por favor tente novamente ou entre em contato conosco pela seção de Suporte Técnico");
} // namespace

TEST_F(UpdateAppsTeste, instaladorAssinadoEhIniciadoEOProgramaFecha)
{
    const QByteArray instalador(200 * 1024, 'i');
    publicar(instalador, fabricante.assinar(instalador));
    // An older file already sits at the destination, and the download has to replace it.
    escreverArquivo(instaladorLocal(), "antigo");
    QCoro::waitFor(janela.updateNow());
    EXPECT_EQ(lerArquivo(instaladorLocal()), instalador);
    EXPECT_EQ(abertos, QStringList{instaladorLocal()});
    EXPECT_TRUE(encerrou);
    ASSERT_EQ(mensagens.caixas.size(), 1);
    EXPECT_EQ(mensagens.caixas.first().tipo, TipoMensagem::Informacao);
    // 200 * 1024 gives 204800 bytes, the total the window must have noted for the download.
    EXPECT_EQ(janela.gMaxAtual, instalador.size());
    EXPECT_EQ(janela.btnAcao->text(), QStringLiteral("Fechar"));
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(UpdateAppsTeste, assinaturaInvalidaOuAusenteNaoRodaNada)
{
    const QByteArray instalador("instalador adulterado");
    ChavesTeste intruso;
    // Three cases: a well-formed signature from another key, bytes that are no signature, and a
    // null array, for which publicar sets nothing.
    const QByteArray casos[] = {intruso.assinar(instalador), QByteArray("lixo"), QByteArray()};
    for (const QByteArray &assinatura : casos) {
        mensagens.caixas.clear();
        // Routes outlive a round of the loop. Without this reset the third case would still be
        // served "lixo" from the second, and a missing signature would go untested.
        http.definir(ServidorAtualizacao::caminhoInstalador + QStringLiteral(".sig"), ServidorHttpTeste::Resposta{404, "", false});
        publicar(instalador, assinatura);
        QCoro::waitFor(janela.updateNow());
        EXPECT_TRUE(abertos.isEmpty());
        EXPECT_FALSE(encerrou);
        // Neither the final file nor the partial one may stay on disk after a refusal, where
        // someone could run it by hand.
        EXPECT_FALSE(QFileInfo::exists(instaladorLocal()));
        EXPECT_FALSE(QFileInfo::exists(instaladorLocal() + QStringLiteral(".part")));
        ASSERT_EQ(mensagens.caixas.size(), 1);
        EXPECT_EQ(mensagens.ultimo(), erroDownload);
    }
}

TEST_F(UpdateAppsTeste, downloadQueFalhaMostraOErro)
{
    http.definir(ServidorAtualizacao::caminhoInstalador, ServidorHttpTeste::Resposta{404, "", false});
    QCoro::waitFor(janela.updateNow());
    EXPECT_EQ(mensagens.ultimo(), erroDownload);
    EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(UpdateAppsTeste, cancelarDuranteODownloadSoPedeParaAguardar)
{
    const QByteArray instalador(64 * 1024, 'i');
    publicar(instalador, fabricante.assinar(instalador));
    // The coroutine runs at once up to its first wait on the network. No event loop has turned
    // since, so the update is surely still pending when the button is clicked.
    QCoro::Task<> atualizacao = janela.updateNow();
    ASSERT_FALSE(atualizacao.isReady());
    janela.btnAcao->click();
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Por favor aguarde o término da instalação"));
    QCoro::waitFor(atualizacao);
    // One started installer shows that the click did not stop the download.
    EXPECT_EQ(abertos.size(), 1);
}

TEST(NotasOnline, textosNasAbasSuporteEAjuda)
{
    ServidorHttpTeste http;
    http.definir(ServidorAtualizacao::caminhoDestaque, QByteArray("Novidade: modo fantasma"));
    // An empty text counts as no news, so mmoLog must keep the "anterior" put there below.
    http.definir(ServidorAtualizacao::caminhoLog, QByteArray(""));
    RegistroFalso registro;
    registro.definir(QStringLiteral("sistema"), QStringLiteral("servidor atualização"), http.base());
    registro.definir(QStringLiteral("sistema"), QStringLiteral("página suporte"), QStringLiteral("https://www.pombalestro.com.br/suporte"));
    MensagensFalsas mensagens;
    QNetworkAccessManager rede;
    ServidorAtualizacao servidor(registro, rede, 5000);
    RelogioVirtual relogio;
    // Created on the heap because closing the window deletes it, as the end of this test checks.
    auto *notas = new TfrmNotasOnline(servidor, mensagens, registro, relogio);
    QList<QUrl> abertos;
    notas->abrirEndereco = [&](const QUrl &u) { abertos << u; return true; };
    notas->mmoLog->setPlainText(QStringLiteral("anterior"));
    notas->show();
    QCoro::waitFor(notas->carregarNotas());
    EXPECT_EQ(notas->mmoDestaque->toPlainText(), QStringLiteral("Novidade: modo fantasma"));
    EXPECT_EQ(notas->mmoLog->toPlainText(), QStringLiteral("anterior"));
    notas->btnSuporte->click();
    EXPECT_EQ(abertos, QList<QUrl>{QUrl(QStringLiteral("https://www.pombalestro.com.br/suporte"))});
    notas->btnAjuda->click();
    EXPECT_EQ(mensagens.caixas.last().tipo, TipoMensagem::Ajuda);
    EXPECT_EQ(mensagens.caixas.last().altura, 300);
    // QPointer turns null when the object is destroyed, so it can be asked after notas itself is
    // no longer valid.
    QPointer<TfrmNotasOnline> vigia(notas);
    notas->btnOk->click();
    // A deferred delete is only a posted event, and no event loop runs here to handle it, so it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vigia.isNull());
}

namespace {
// Counts how often a window was shown.
class ContadorExibicoes : public QObject
{
public:
    int vezes = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            ++vezes;
        // False lets the event go on to the window; true would swallow it and change what is being
        // tested.
        return false;
    }
};
} // namespace

// Offline (or with nothing published) the notes window never appears, not even empty for a moment.
TEST(NotasOnline, soApareceQuandoHaNotas)
{
    ServidorHttpTeste http;
    http.definir(ServidorAtualizacao::caminhoDestaque, QByteArray(""));
    http.definir(ServidorAtualizacao::caminhoLog, QByteArray(""));
    // One round: the server address, the log to publish, and whether the window should appear. An
    // empty log publishes nothing new.
    struct Caso
    {
        QString servidor;
        QByteArray log;
        bool aparece;
    };
    // The cases are an address where no server is expected, a server with empty texts, and one
    // with a log. The last must stay last, since its text remains on the shared server and would
    // make an empty case show the window.
    for (const Caso &c : {Caso{QStringLiteral("http://127.0.0.1:9/"), {}, false}, Caso{http.base(), {}, false},
                          Caso{http.base(), QByteArray("Build 615: envio mais rápido"), true}}) {
        if (!c.log.isEmpty())
            http.definir(ServidorAtualizacao::caminhoLog, c.log);
        RegistroFalso registro;
        registro.definir(QStringLiteral("sistema"), QStringLiteral("servidor atualização"), c.servidor);
        MensagensFalsas mensagens;
        QNetworkAccessManager rede;
        ServidorAtualizacao servidor(registro, rede, 5000);
        RelogioVirtual relogio;
        auto *notas = new TfrmNotasOnline(servidor, mensagens, registro, relogio);
        QPointer<TfrmNotasOnline> vigia(notas);
        ContadorExibicoes exibicoes;
        // Installed before the window has a chance to show, so even a brief appearance is counted.
        notas->installEventFilter(&exibicoes);
        QCoro::waitFor(notas->exibirSeHouverNotas());
        // Moves the virtual clock on, so work timed by it comes due without a real wait.
        relogio.avancar(2000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(exibicoes.vezes, c.aparece ? 1 : 0) << c.servidor.toStdString();
        // A window with nothing to show must also have deleted itself, while one that is shown
        // must still exist.
        EXPECT_EQ(vigia.isNull(), !c.aparece) << c.servidor.toStdString();
        EXPECT_TRUE(mensagens.caixas.isEmpty());
        if (vigia) {
            EXPECT_TRUE(notas->isVisible());
            EXPECT_EQ(notas->mmoLog->toPlainText(), QString::fromUtf8(c.log));
            // The shown window has no parent and is not closed here, so the test frees it, while
            // the services it was given still exist.
            delete notas;
        }
    }
}

TEST(NotasOnline, paginaDeSuporteQueNaoEhDaInternetNaoAbre)
{
    ServidorHttpTeste http;
    RegistroFalso registro;
    registro.definir(QStringLiteral("sistema"), QStringLiteral("servidor atualização"), http.base());
    // A local file address stands in the registry, and the button must answer with one error box
    // instead of passing it to abrirEndereco.
    registro.definir(QStringLiteral("sistema"), QStringLiteral("página suporte"), QStringLiteral("file:///etc/passwd"));
    MensagensFalsas mensagens;
    QNetworkAccessManager rede;
    ServidorAtualizacao servidor(registro, rede, 5000);
    RelogioVirtual relogio;
    TfrmNotasOnline notas(servidor, mensagens, registro, relogio);
    // This window lives on the stack, so deletion on close would free memory that was never
    // allocated with new.
    notas.setAttribute(Qt::WA_DeleteOnClose, false);
    QList<QUrl> abertos;
    notas.abrirEndereco = [&](const QUrl &u) { abertos << u; return true; };
    notas.btnSuporte->click();
    EXPECT_TRUE(abertos.isEmpty());
    ASSERT_EQ(mensagens.caixas.size(), 1);
    EXPECT_EQ(mensagens.caixas.first().tipo, TipoMensagem::Erro);
}

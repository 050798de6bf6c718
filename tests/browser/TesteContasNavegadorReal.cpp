/*
 * Runs two real browser windows in one process, the first account's made directly and the second's
 * made through NavegadoresContas, and checks that they stay apart. The single case goes from
 * creation and folders to page storage, the recorder, keyboard input, and finally closing and
 * reopening on the same folders. Scripts run inside the pages are how it reads and changes their
 * state. The order matters: the logins stored early are what the reopened windows must show at the
 * end, and the Escape counts build on each other.
 */
#include "app/ArgumentosMotor.h"
#include "browser/ClienteTreino.h"
#include "browser/NavegadoresContas.h"
#include "browser/PaginaNavegador.h"
#include "browser/TfrmNavegador.h"
#include "dialogs/AreaTransferenciaQt.h"
#include "support/EsperaReal.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ServidorHttpTeste.h"
#include "RelogioAcelerado.h"

#include <QMessageBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

// The real engine: the first account's browser and another account's, side by side, each on
// its own profile and folder.
namespace {

const QString inicio = ClienteTreino::endereco + QStringLiteral("/");

// Turns the engine's asynchronous script call into a plain one by pumping events until the
// callback has run. After 10 seconds without an answer the failure is recorded and an invalid
// QVariant returned, which reads as false, 0 or an empty string.
QVariant js(TfrmNavegador &janela, const QString &script)
{
    QVariant resultado;
    bool chegou = false;
    janela.pagina()->runJavaScript(script, [&](const QVariant &v) {
        resultado = v;
        chegou = true;
    });
    EXPECT_TRUE(esperarAte([&]() { return chegou; }, 10000)) << script.toStdString();
    return resultado;
}

// The page may not exist right after show(), so its pointer is awaited before loading. A failed
// ASSERT leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
void abrirTreino(TfrmNavegador &janela)
{
    janela.show();
    ASSERT_TRUE(esperarAte([&]() { return janela.pagina() != nullptr; }, 10000));
    janela.carregar(inicio);
    // gLoading is tested first, so no script is sent to a page that is still being replaced.
    ASSERT_TRUE(esperarAte([&]() { return !janela.gLoading && js(janela, QStringLiteral("!!window.treino")).toBool(); }, 20000));
}

ContaEnvio conta(const QString &id, const QString &nome)
{
    ContaEnvio c;
    c.id = id;
    c.nome = nome;
    return c;
}

class ContasNavegadorReal : public ::testing::Test
{
protected:
    // The engine reads these variables when it starts, so they are set before the first window and
    // profile are made.
    static void SetUpTestSuite()
    {
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // Being static, the folder lasts until the process ends, beyond the windows that use
            // it. A runtime directory must be accessible to its owner alone, hence the three owner
            // permissions.
            static QTemporaryDir runtime;
            QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        }
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ArgumentosMotor::switches(::geteuid() == 0).join(QLatin1Char(' ')).toLocal8Bit());
    }

    PastasTemporarias pastas;
    RelogioAcelerado relogio;
    MensagensFalsas mensagens;
    AreaTransferenciaQt area;
};

} // namespace

// Each account's page has its own storage (the web client's login): what one page keeps the other
// does not see, each keeps its own across a restart, and both serve the practice client, whose
// recorder is told which account's page received each block.
TEST_F(ContasNavegadorReal, cadaContaTemSeuPerfilESeuClienteDeTreino)
{
    const Pastas p = pastas.pastas();
    ServidorHttpTeste gravador;
    auto primeira = std::make_unique<TfrmNavegador>(p.perfilNavegador(), relogio, mensagens, area);
    auto contas = std::make_unique<NavegadoresContas>(p, relogio, mensagens, area);
    QList<TfrmNavegador *> criadas;
    // Connected before the first request for a window, so the list shows every creation, including
    // one that should not have happened.
    contas->aoCriar = [&criadas](TfrmNavegador *n) { criadas << n; };

    EXPECT_EQ(contas->janela(conta(QString(), QStringLiteral("Conta 1"))), nullptr) << "the first is the browser of before";
    // An identifier that would climb out of the accounts folder gets no window.
    EXPECT_EQ(contas->janela(conta(QStringLiteral("../conta-2"), QStringLiteral("x"))), nullptr);
    TfrmNavegador *segunda = contas->janela(conta(QStringLiteral("conta-2"), QStringLiteral("Loja Norte")));
    ASSERT_NE(segunda, nullptr);
    // The window is found by id alone. The new name does not create another one, but it does
    // change the title, as checked below.
    EXPECT_EQ(contas->janela(conta(QStringLiteral("conta-2"), QStringLiteral("Loja Sul"))), segunda) << "made once";
    EXPECT_EQ(criadas, QList<TfrmNavegador *>{segunda});
    EXPECT_EQ(segunda->windowTitle(), QStringLiteral("Navegador Web - Loja Sul"));
    EXPECT_EQ(primeira->windowTitle(), QStringLiteral("Navegador Web"));
    EXPECT_EQ(segunda->perfil()->storageName(), QStringLiteral("pombalestro-conta-2"));
    EXPECT_EQ(primeira->perfil()->storageName(), QStringLiteral("pombalestro"));
    EXPECT_EQ(QDir::cleanPath(segunda->perfil()->persistentStoragePath()), QDir::cleanPath(p.perfilConta(QStringLiteral("conta-2"))));
    EXPECT_EQ(QDir::cleanPath(primeira->perfil()->persistentStoragePath()), QDir::cleanPath(p.perfilNavegador()));
    // The accounts folder, the account's own folder and the profile inside it are each checked,
    // since a closed inner folder says nothing about those above it.
    for (const QString &pasta : {p.contas(), QDir(p.contas()).filePath(QStringLiteral("conta-2")), p.perfilConta(QStringLiteral("conta-2"))})
        EXPECT_EQ(modoDe(pasta), 0700u) << pasta.toStdString();

    primeira->move(0, 0);
    segunda->move(960, 0);
    ASSERT_NO_FATAL_FAILURE(abrirTreino(*primeira));
    ASSERT_NO_FATAL_FAILURE(abrirTreino(*segunda));
    EXPECT_TRUE(js(*primeira, QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Pesquisar")));
    EXPECT_TRUE(js(*segunda, QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Pesquisar")));

    js(*primeira, QStringLiteral("localStorage.setItem('login', 'primeira')"));
    // The comparison with null is made inside the page, so the answer is a definite true; an
    // unanswered script would give false and fail.
    EXPECT_TRUE(js(*segunda, QStringLiteral("localStorage.getItem('login') === null")).toBool());
    js(*segunda, QStringLiteral("localStorage.setItem('login', 'segunda')"));
    // Both pages come from the same address and use the same key, so only separate profiles can
    // keep the two values apart.
    EXPECT_EQ(js(*primeira, QStringLiteral("localStorage.getItem('login')")).toString(), QStringLiteral("primeira"));

    // A block each page received reaches the recorder with the account the program knows the page by.
    const QString gravar = QStringLiteral("treino.config = Object.assign(treino.config || {}, {gravador: '%1'}); "
                                          "registrar({tipo: 'texto', para: '%2', texto: 'Oi'})");
    js(*primeira, gravar.arg(gravador.base(), QStringLiteral("5511911111111")));
    // A page that names an account of its own is not believed.
    js(*segunda, QStringLiteral("new Image().src = 'pombalestro://treino/recebido?' + new URLSearchParams({gravador: '%1', "
                                "tipo: 'texto', para: '5511922222222', conta: 'conta-1'}).toString()")
                     .arg(gravador.base()));
    // Reduces the recorder's requests to "number@account" entries. The prefix "/recebido?" has 10
    // characters, so mid(10) leaves just the query. The two pages may report in either order, so
    // the list is sorted before it is compared.
    const auto recebidos = [&gravador]() {
        QStringList r;
        for (const QString &pedido : gravador.pedidos())
            if (pedido.startsWith(QStringLiteral("/recebido?"))) {
                const QUrlQuery q(pedido.mid(10));
                r << q.queryItemValue(QStringLiteral("para")) + QLatin1Char('@') + q.queryItemValue(QStringLiteral("conta"));
            }
        r.sort();
        return r;
    };
    EXPECT_TRUE(esperarAte([&]() { return recebidos().size() == 2; }, 10000)) << recebidos().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(recebidos(), (QStringList{QStringLiteral("5511911111111@conta-1"), QStringLiteral("5511922222222@conta-2")}));

    // A key of the second account's run goes to its own page, even while the first page has the focus.
    js(*primeira, QStringLiteral("treino.registro = []"));
    js(*segunda, QStringLiteral("treino.registro = []"));
    primeira->activateWindow();
    // The view's focus proxy is the inner widget that really receives the keyboard, so focus is
    // given to it and checked on it.
    primeira->view()->focusProxy()->setFocus();
    ASSERT_TRUE(esperarAte([&]() { return QApplication::focusWidget() == primeira->view()->focusProxy(); }, 5000));
    segunda->navegador().hitEsc();
    const QString escapes = QStringLiteral("treino.registro.filter(e => e.tipo === 'tecla' && e.tecla === 'Escape').length");
    EXPECT_TRUE(esperarAte([&]() { return js(*segunda, escapes).toInt() == 1; }, 5000));
    // Checked after the second page has its Escape, so a key that went to the focused page would
    // already have had time to show.
    EXPECT_EQ(js(*primeira, escapes).toInt(), 0);

    // A question of the program's own open over the windows (closing, saving the list): a run's
    // Esc goes to its page and leaves the question to the user.
    QMessageBox pergunta(QMessageBox::Question, QStringLiteral("Pombalestro"), QStringLiteral("Salvar as alterações da lista?"),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // show() returns at once, unlike exec(), so the test can go on while the modal box is open.
    pergunta.setWindowModality(Qt::ApplicationModal);
    pergunta.show();
    ASSERT_TRUE(esperarAte([&]() { return QApplication::activeModalWidget() == &pergunta; }, 5000));
    segunda->navegador().hitEsc();
    // The count includes the Escape sent before the box was opened, so this second one makes it 2.
    EXPECT_TRUE(esperarAte([&]() { return js(*segunda, escapes).toInt() == 2; }, 5000));
    // The condition is never true: this simply pumps events for 300 ms, giving a stray Escape time
    // to reach the box.
    esperarAte([]() { return false; }, 300);
    EXPECT_TRUE(pergunta.isVisible()) << "the run's Esc answered the user's question";
    pergunta.close();

    // Closed as the program closes them, then made anew on the same folders: each login is there.
    primeira->fecharNavegador();
    contas->fecharTodas();
    // Closing finishes in the event loop, so both sides have to report the end before the objects
    // are destroyed.
    ASSERT_TRUE(esperarAte([&]() { return primeira->FCanClose && contas->todasFechadas(); }, 10000));
    EXPECT_EQ(contas->janela(conta(QStringLiteral("conta-3"), QStringLiteral("Tarde"))), nullptr) << "none made while closing";
    // The old windows are destroyed before new ones open the same profile folders.
    primeira.reset();
    contas.reset();
    primeira = std::make_unique<TfrmNavegador>(p.perfilNavegador(), relogio, mensagens, area);
    contas = std::make_unique<NavegadoresContas>(p, relogio, mensagens, area);
    segunda = contas->janela(conta(QStringLiteral("conta-2"), QStringLiteral("Loja Norte")));
    ASSERT_NE(segunda, nullptr);
    ASSERT_NO_FATAL_FAILURE(abrirTreino(*primeira));
    ASSERT_NO_FATAL_FAILURE(abrirTreino(*segunda));
    EXPECT_EQ(js(*primeira, QStringLiteral("localStorage.getItem('login')")).toString(), QStringLiteral("primeira"));
    EXPECT_EQ(js(*segunda, QStringLiteral("localStorage.getItem('login')")).toString(), QStringLiteral("segunda"));
    // The window belongs to contas, so the plain pointer is cleared before its owner goes.
    segunda = nullptr;
    contas.reset();
    primeira.reset();
}

/*
 * Checks how the program starts, works in its main window and shuts down, at two levels.
 * In-process tests build an Aplicativo over temporary folders and a RelogioVirtual, with fakes for
 * messages, registry or server where needed, and drive its coroutines by advancing that clock
 * while Qt events run. The ProgramaReal tests copy the built executable into temporary folders and
 * watch it from outside, in real time, through ProgramaIniciado: files, output, exit status. At
 * both levels the configuration is installed before the program is created.
 */
#include "app/Aplicativo.h"
#include "app/CopiaUnica.h"
#include "app/Disposicao.h"
#include "app/TForm1.h"
#include "app/TfrmEscala.h"
#include "app/TfrmSplash.h"
#include "browser/TfrmNavegador.h"
#include "core/AbortoSilencioso.h"
#include "core/Falhas.h"
#include "core/RelogioVirtual.h"
#include "dialogs/TfrmMsg.h"
#include "lists/TabelaContatos.h"
#include "messaging/PaginaOcupada.h"
#include "messaging/configuracao/TfrmConfigEnvio.h"
#include "messaging/TfrmWhatsBasic.h"
#include "data/TfrmConfig.h"
#include "data/ArquivoConfig.h"
#include "data/CLNegConfig.h"
#include "browser/MarcadorPonto.h"
#include <QLineEdit>
#include <QSqlTableModel>
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/RegistroFalso.h"
#include "support/ConfiguracaoTeste.h"
#include "support/ServidorHttpTeste.h"
#include "updates/ServidorAtualizacao.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWebEngineView>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include "messaging/configuracao/ContasEnvio.h"
#include "browser/ClienteTreino.h"
#include "browser/NavegadoresContas.h"
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>

namespace {
// Works in whole steps of 50, so a request that is no multiple of 50 is rounded up: 120 would
// advance 150. A call with 3900 makes 78 steps and takes at least 234 ms of real time.
void avancar(RelogioVirtual &relogio, qint64 ms)
{
    // Virtual time in small steps, letting Qt's own events (window showing, the browser loading
    // its page) through in a little real time.
    for (qint64 feito = 0; feito < ms; feito += 50) {
        relogio.avancar(50);
        QTest::qWait(3);
    }
}
// Advances until the task ends (or `limiteMs` of virtual time has passed).
bool avancarAte(RelogioVirtual &relogio, const QCoro::Task<> &tarefa, qint64 limiteMs = 60000)
{
    // A task that is already finished costs no time at all. With the default limit the loop makes
    // at most 1200 steps. On running out of time the function returns false rather than failing,
    // so the callers wrap it in ASSERT_TRUE.
    for (qint64 feito = 0; feito < limiteMs && !tarefa.isReady(); feito += 50) {
        relogio.avancar(50);
        QTest::qWait(3);
    }
    return tarefa.isReady();
}
} // namespace

TEST(Inicio, criaEmOrdemMostraLadoALadoEFechaLimpo)
{
    // Declaration order matters here: locals are destroyed in reverse, so the Aplicativo goes
    // before the clock it holds a pointer to, before the server it asks and before the folders its
    // files lie in.
    PastasTemporarias p;
    ServidorHttpTeste servidor;
    // This build is 615, as the window title checked further down shows. 616 as the current build
    // makes the update label appear, and 600 as the minimum lets the program run on.
    servidor.definir(ServidorAtualizacao::caminhoBuildAtual, QByteArray("616"));
    servidor.definir(ServidorAtualizacao::caminhoBuildMinimo, QByteArray("600"));
    servidor.definir(ServidorAtualizacao::caminhoDestaque, QByteArray("Novidades da semana"));
    instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), servidor.base()}});
    RelogioVirtual relogio;
    Aplicativo app(p.pastas(), &relogio);
    app.criarJanelas();
    // Pins the exact creation order, not just the set of windows: adding a window or moving one in
    // criarJanelas has to be reflected in this list.
    EXPECT_EQ(app.ordemCriacao,
              QStringList({"TForm1", "TfrmMsg", "TdtmPrincipal", "TfrmSplash", "TfrmFileSelect", "TfrmSalvarFile",
                           "TfrmConfigEnvio", "TfrmListaExclusao", "TfrmEscala", "TfrmProgress", "TfrmGetValue", "TfrmInput",
                           "TfrmGetColuna", "TfrmConfig", "TfrmUpdateApps", "TdtmExtrator", "TfrmNavegador"}));
    // The title is a placeholder until operacoesIniciais has run; the one with version and build
    // number is checked once that task has ended.
    EXPECT_EQ(app.form1->windowTitle(), QStringLiteral("Inicializando..."));
    EXPECT_TRUE(QFileInfo::exists(p.noExecutavel(QStringLiteral("97.txt"))));
    EXPECT_TRUE(app.frmSplash->isVisible());

    app.form1->setGeometry(0, 0, 1400, 800);
    app.form1->show();
    // The coroutine runs at once up to its first wait and then returns. The task is kept so that
    // avancarAte can tell when it ended; the clock stands still during the network wait that
    // follows, so none of the splash's four seconds is used up by it.
    QCoro::Task<> inicio = app.form1->operacoesIniciais();
    // The update check answers over the network, in real time.
    for (int i = 0; i < 200 && app.form1->lbAtualizacao->isHidden(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(app.form1->lbAtualizacao->isHidden());
    // The splash shows for four seconds.
    avancar(relogio, 3900);
    // The two checks bracket the four-second mark: after 3900 ms the splash must still be there,
    // after 3900 + 200 = 4100 ms it must be gone.
    EXPECT_TRUE(app.frmSplash->isVisible());
    avancar(relogio, 200);
    EXPECT_FALSE(app.frmSplash->isVisible());
    ASSERT_TRUE(avancarAte(relogio, inicio));
    ASSERT_NE(app.form1->notasOnline(), nullptr);
    // The server has notes: their window shows once they have arrived.
    for (int i = 0; i < 200 && app.form1->notasOnline() && !app.form1->notasOnline()->isVisible(); ++i)
        QTest::qWait(10);
    // Checked a second time because the pointer can go back to null while waiting, as it does when
    // the server cannot be reached. The loop above stops on null too, so the next line needs this
    // guard.
    ASSERT_NE(app.form1->notasOnline(), nullptr);
    EXPECT_TRUE(app.form1->notasOnline()->isVisible());
    // Five seconds after start the minimum build is checked: 600 lets this build run.
    for (int i = 0; i < 200 && !servidor.pedidos().contains(ServidorAtualizacao::caminhoBuildMinimo); ++i)
        QTest::qWait(10);
    // The server records the request before the program has dealt with the answer. Without this
    // pause the visibility check could pass before a wrong decision to close took effect.
    QTest::qWait(50);
    EXPECT_TRUE(servidor.pedidos().contains(ServidorAtualizacao::caminhoBuildMinimo));
    EXPECT_TRUE(app.form1->isVisible());
    // "Abrir Whatsapp Web" at start loaded the configured web client (here the practice one).
    EXPECT_TRUE(app.frmNavegador->navegador().urlAtual().startsWith(QStringLiteral("pombalestro://treino")));

    EXPECT_EQ(app.form1->windowTitle(), QStringLiteral("Pombalestro - versão 2022 - Build: 615"));
    // The working folders belong to the current folder, which PastasTemporarias keeps apart from
    // the executable's; the check after the loop makes sure that they were not created beside the
    // executable as well.
    for (const char *pasta : {"dados", "dados/listas", "dados/mensagens"})
        EXPECT_TRUE(QFileInfo(p.noAtual(QString::fromLatin1(pasta))).isDir()) << pasta;
    EXPECT_FALSE(QFileInfo::exists(p.noExecutavel(QStringLiteral("dados"))));

    QMdiSubWindow *envio = app.form1->janelaEnvio();
    QMdiSubWindow *navegador = app.form1->janelaNavegador();
    ASSERT_TRUE(envio && navegador);
    EXPECT_TRUE(envio->isVisible());
    EXPECT_TRUE(navegador->isVisible());
    EXPECT_EQ(envio->geometry().left(), 0);
    // QRect::right() is left + width - 1, the last column inside the window. With the sender at 0
    // and 700 wide it gives 699, so the browser has to start at 700, with neither gap nor overlap.
    EXPECT_EQ(navegador->geometry().left(), envio->geometry().right() + 1);
    EXPECT_EQ(envio->height(), navegador->height());
    // An odd frame width cannot be halved evenly: 1399 would give 699 and 700. Hence the tolerance
    // of one pixel.
    EXPECT_NEAR(envio->width(), navegador->width(), 1);
    EXPECT_EQ(app.form1->frmWhatsBasic()->tabela().celula(0, 0), QStringLiteral("whatsapp"));
    EXPECT_TRUE(app.form1->isVisible());

    // Since the browser has been started, closing must go through its own closing steps, which
    // leave FClosing and FCanClose set. The next test covers the other path, where it never
    // started.
    EXPECT_TRUE(app.frmNavegador->gIniciou);
    app.form1->close();
    EXPECT_TRUE(app.frmNavegador->FClosing);
    EXPECT_TRUE(app.frmNavegador->FCanClose);
    EXPECT_TRUE(app.form1->navegadorFechado());
}

// With gIniciou never set there is no page to wait for, so close() has to be complete when it
// returns. FClosing staying false shows that the browser's closing steps were skipped, not merely
// quick.
TEST(Inicio, fecharSemNavegadorIniciadoVoltaNaHora)
{
    PastasTemporarias p;
    instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), enderecoSemServidor}});
    RelogioVirtual relogio;
    Aplicativo app(p.pastas(), &relogio);
    app.criarJanelas();
    app.form1->close();
    EXPECT_TRUE(app.form1->navegadorFechado());
    EXPECT_FALSE(app.frmNavegador->FClosing);
}

TEST(Inicio, escalaDiferenteDe100EscondeAJanelaPrincipalAteOTeste)
{
    PastasTemporarias p;
    instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), enderecoSemServidor}});
    RelogioVirtual relogio;
    Aplicativo app(p.pastas(), &relogio);
    app.criarJanelas();
    double escala = 1.25;
    // The lambda reads the local variable on each call, so assigning to escala later is enough to
    // simulate the user correcting the monitor's scale.
    app.frmEscala->medirEscala = [&escala]() { return escala; };
    // Shown before the start operations on purpose: the window being invisible afterwards then
    // proves that the scale check hid it, and not that nobody had shown it yet.
    app.form1->show();
    QCoro::Task<> inicio = app.form1->operacoesIniciais();
    QTest::qWait(50);
    // Twenty virtual seconds is far beyond the splash's four, so a task that is still pending is
    // held up by the scale dialog and not by the splash.
    avancar(relogio, 20000);
    EXPECT_FALSE(inicio.isReady());
    EXPECT_FALSE(app.form1->isVisible());
    EXPECT_TRUE(app.frmEscala->isVisible());

    // Closing is refused while the scale is wrong.
    app.frmEscala->close();
    EXPECT_TRUE(app.frmEscala->isVisible());

    escala = 1.0;
    // This test uses the real message window, so somebody has to press its OK button. The click is
    // queued before the call so that it can arrive while btnTestarClick is still running; written
    // after the call, it could not answer a message the call waits on.
    QTimer::singleShot(0, app.frmMsg, [&app]() { app.frmMsg->btnOk->click(); });
    app.frmEscala->btnTestarClick();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app.frmEscala->isVisible());
    EXPECT_TRUE(app.form1->isVisible());
    // No virtual time is advanced after the successful test: releasing the dialog must by itself
    // let the waiting start operations run to their end.
    EXPECT_TRUE(inicio.isReady());
    app.form1->close();
}

// Takes one dialog through its decisions in turn. At 150% the test button only shows the message,
// and the close button asks: Nao keeps the dialog, Sim calls aoEncerrar. Once the scale is 100%,
// the same close button hides the dialog and calls aoLiberar instead.
TEST(Escala, regrasDoDialogo)
{
    MensagensFalsas mensagens;
    TfrmEscala dialogo(mensagens);
    double escala = 1.5;
    bool encerrou = false;
    bool liberou = false;
    dialogo.medirEscala = [&escala]() { return escala; };
    dialogo.aoEncerrar = [&]() { encerrou = true; };
    dialogo.aoLiberar = [&]() { liberou = true; };
    dialogo.show();

    dialogo.btnTestarClick();
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("A escala de exibição do seu monitor não é de 100%")));
    EXPECT_FALSE(dialogo.gPodeFechar);

    // The fake answers from a queue, so the reply has to be in place before the click that asks
    // the question. One reply is queued per click; a missing or surplus one would shift the
    // answers that follow.
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    dialogo.btnFecharClick();
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_FALSE(encerrou);
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    dialogo.btnFecharClick();
    EXPECT_TRUE(encerrou);

    escala = 1.0;
    // No reply is queued this time: the button measures the scale again, finds 1.0 and has nothing
    // to ask.
    dialogo.btnFecharClick();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_TRUE(liberou);
}

// The same window serves two purposes. As the start splash it has no close button and goes away at
// 4000 ms; as the "about" window it must outlast that time, checked with 10000 ms, and leave only
// through its button. The second call thus also proves that no timer of the first use is left to
// hide it.
TEST(Splash, sobreFicaAteFecharOuEscape)
{
    RelogioVirtual relogio;
    TfrmSplash splash(relogio);
    splash.exibirInicio();
    EXPECT_TRUE(splash.btnFechar->isHidden());
    relogio.avancar(4000);
    EXPECT_FALSE(splash.isVisible());
    splash.exibirSobre();
    relogio.avancar(10000);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(splash.btnFechar->isHidden());
    splash.btnFechar->click();
    EXPECT_FALSE(splash.isVisible());
}

namespace {
// The real program, started as a user would: `executavel` in `atual`, with `casa` as the home
// folder when given. Started means: marker written, working folders made, browser profile made.
class ProgramaIniciado
{
public:
    // The expected folders are not passed to the program; they only tell this class where to look
    // for what it writes. An empty casa leaves the home folder and the XDG variables as inherited.
    // A failed start is not asserted here but kept in m_iniciou, which makes pronto() return
    // false.
    ProgramaIniciado(const QString &executavel, const QString &atual, const Pastas &esperadas, const QString &casa = {},
                     const QStringList &argumentos = {})
        : m_pastas(esperadas)
    {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // Browser flags set for the test run are meant for the web engine inside the test process;
        // the program must start with its own.
        ambiente.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
        // When there is a display, a platform forced on the tests is dropped so that the program
        // picks its usual one. Without a display the setting is kept, because the usual platform
        // would have no screen to open.
        if (ambiente.contains(QStringLiteral("DISPLAY")))
            ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!casa.isEmpty()) {
            // HOME alone is not enough: the XDG variables take precedence over the folders derived
            // from it. Left in place, they would send the program to the data, settings and cache
            // folders of whoever runs the tests.
            ambiente.insert(QStringLiteral("HOME"), casa);
            for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                ambiente.remove(QString::fromLatin1(v));
        }
        m_programa.setProcessEnvironment(ambiente);
        m_programa.setWorkingDirectory(atual);
        // Joins standard error to standard output, so that saida() has both, in one stream, for
        // the text checks and failure messages.
        m_programa.setProcessChannelMode(QProcess::MergedChannels);
        // Whatever the umask of whoever starts it, the program's files are private.
        const mode_t antes = ::umask(022);
        // A child inherits the umask in force when it is created, so 022 stays set until
        // waitForStarted has returned and is then put back for the test process. Under 022 plainly
        // created files would get 0644 and folders 0755, so the 0600 and 0700 seen by
        // verificarModos can only be the program's own doing.
        m_programa.start(executavel, argumentos);
        m_iniciou = m_programa.waitForStarted(10000);
        ::umask(antes);
    }
    // Reached with the program still running when an assertion ended the test early. Waiting after
    // the kill makes sure the process is gone before the temporary folders, declared earlier in
    // the tests and so destroyed later, are removed from under it.
    ~ProgramaIniciado()
    {
        if (m_programa.state() != QProcess::NotRunning) {
            m_programa.kill();
            m_programa.waitForFinished(10000);
        }
    }

    // Polls for up to 300 x 100 ms = 30 seconds and gives up early if the process ends. It looks
    // only at files, so in a folder where an earlier copy has already made them it says true at
    // once; the tests that start a second time have to allow for that.
    bool pronto()
    {
        if (!m_iniciou)
            return false;
        for (int i = 0; i < 300 && m_programa.state() == QProcess::Running; ++i) {
            // The four items need not appear together, so one of them alone would not mean that
            // the start is over. The modes of these same files and folders are read afterwards by
            // verificarModos, which should therefore run only after this has returned true.
            if (QFileInfo::exists(m_pastas.noExecutavel(QStringLiteral("97.txt"))) && QFileInfo(m_pastas.mensagens()).isDir()
                && QFileInfo(m_pastas.perfilNavegador()).isDir() && QFileInfo::exists(m_pastas.banco()))
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    // Every file and folder the start made holds the user's things: the user's alone.
    void verificarModos()
    {
        for (const QString &arquivo : {m_pastas.banco(), m_pastas.noExecutavel(QStringLiteral("97.txt"))})
            EXPECT_EQ(modoDe(arquivo), 0600u) << arquivo.toStdString();
        for (const QString &pasta : {m_pastas.perfilNavegador(), m_pastas.noAtual(QStringLiteral("dados")), m_pastas.listas(),
                                     m_pastas.mensagens()})
            EXPECT_EQ(modoDe(pasta), 0700u) << pasta.toStdString();
        // Hidden entries and subfolders are included because the web engine fills the profile with
        // files of its own naming; the check has to cover whatever is there rather than a list of
        // known names.
        QDirIterator perfil(m_pastas.perfilNavegador(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
        while (perfil.hasNext()) {
            const QString c = perfil.next();
            // Links are passed over: on Linux their own permission bits give no rights, and the
            // target may lie elsewhere or not exist.
            if (!QFileInfo(c).isSymLink()) {
                // Only the bits for group and others count, as the owner's differ between files
                // and folders. 0600 & 077 is 0 and passes, 0700 likewise; 0644 & 077 is 044 and
                // fails.
                EXPECT_EQ(modoDe(c) & 077, 0u) << c.toStdString();
            }
        }
    }
    // Everything the program said so far.
    QString saida()
    {
        // readAll() empties the process's buffer, so the text is collected in m_saida. Otherwise a
        // second call would miss what the first had read, and esperarSaida could not find a text
        // split over two reads.
        m_saida += QString::fromLocal8Bit(m_programa.readAll());
        return m_saida;
    }
    // Waits in slices of 100 ms for output rather than for the full time, and looks once more
    // after the loop for text that came with the last slice. If the process has already ended, the
    // waits return at once, so a false result can come well before limiteMs.
    bool esperarSaida(const QString &texto, int limiteMs = 30000)
    {
        for (int feito = 0; feito < limiteMs && !saida().contains(texto); feito += 100)
            m_programa.waitForReadyRead(100);
        return saida().contains(texto);
    }
    QProcess &processo() { return m_programa; }
    // Asks the program to end with SIGTERM and expects an orderly exit. A process that simply died
    // of the signal would count as CrashExit, so NormalExit with code 0 shows that the program
    // handles it. Call this only while the program runs: otherwise processId() is 0, and kill()
    // with 0 signals the tests' own process group. A failed ASSERT leaves only this function, not
    // the calling test.
    void encerrar()
    {
        ::kill(static_cast<pid_t>(m_programa.processId()), SIGTERM);
        ASSERT_TRUE(m_programa.waitForFinished(30000)) << "o programa não fechou";
        EXPECT_EQ(m_programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_programa.exitCode(), 0) << saida().toStdString();
    }

private:
    Pastas m_pastas;
    QProcess m_programa;
    QString m_saida;
    bool m_iniciou = false;
};
} // namespace

// The real program in its portable layout, in folders of its own.
TEST(ProgramaReal, iniciaMostraEFechaLimpo)
{
    PastasTemporarias p;
    const QString executavel = p.noExecutavel(QStringLiteral("pombalestro"));
    // The copy puts the executable in a folder with no installation beside it, which is what makes
    // the program choose the portable layout. QFile::copy takes the permissions along, so the copy
    // can be run.
    ASSERT_TRUE(QFile::copy(QStringLiteral(POMBALESTRO_EXECUTAVEL), executavel));
    ServidorHttpTeste servidor;
    // Both answers equal this build, 615: there is no newer version to announce, and the minimum
    // is met exactly, which must not count as too old.
    servidor.definir(ServidorAtualizacao::caminhoBuildAtual, QByteArray("615"));
    servidor.definir(ServidorAtualizacao::caminhoBuildMinimo, QByteArray("615"));
    instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), servidor.base()}});
    ProgramaIniciado programa(executavel, p.atual.path(), p.pastas());
    ASSERT_TRUE(programa.pronto()) << programa.saida().toStdString();
    // Past the minimum-build check, five seconds after start: the program still runs.
    for (int i = 0; i < 300 && !servidor.pedidos().contains(ServidorAtualizacao::caminhoBuildMinimo); ++i)
        QTest::qWait(100);
    // The request has been seen, but the program may still be handling the answer; half a second
    // gives a wrong shutdown time to show in the state checked next.
    QTest::qWait(500);
    ASSERT_EQ(programa.processo().state(), QProcess::Running) << programa.saida().toStdString();
    EXPECT_TRUE(servidor.pedidos().contains(ServidorAtualizacao::caminhoBuildAtual));
    programa.verificarModos();

    programa.encerrar();
    // The runtime marker belongs beside the executable only. Finding it in the current folder
    // would mean that the two folders had been mixed up.
    EXPECT_FALSE(QFileInfo::exists(p.noAtual(QStringLiteral("97.txt"))));
}

// Installed in a prefix (as the package does) and started from the desktop menu: nothing is
// written beside the executable; the user's data folder is seeded and "dados" is in the documents.
TEST(ProgramaReal, instaladoIniciadoPeloMenu)
{
    QTemporaryDir raiz;
    const QString bin = raiz.filePath(QStringLiteral("usr/bin"));
    const QString casa = raiz.filePath(QStringLiteral("casa"));
    QDir().mkpath(bin);
    QDir().mkpath(casa);
    const QString executavel = QDir(bin).filePath(QStringLiteral("pombalestro"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(POMBALESTRO_EXECUTAVEL), executavel));
    // No update server: the start must stay quiet offline.
    QDir().mkpath(Disposicao::pastaInstalados(bin));
    // A configuration in this folder is what marks the layout as installed; with the folder empty
    // the program would take itself for a portable copy and write into usr/bin.
    instalarConfiguracao(Disposicao::pastaInstalados(bin), {});
    // The first folder stands for the executable's and the second for the current one. "Documents"
    // is the fallback name used when the home folder has no user-dirs settings, as in this newly
    // made one; it does not depend on the language of the machine.
    const Pastas esperadas{QDir(casa).filePath(QStringLiteral(".local/share/Pombalestro")),
                           QDir(casa).filePath(QStringLiteral("Documents/Pombalestro"))};
    // casa is given twice, as the current folder and as HOME. That is how a desktop menu starts
    // programs, and it is the case in which "dados" must move to the documents folder instead of
    // landing directly in the home folder.
    ProgramaIniciado programa(executavel, casa, esperadas, casa);
    ASSERT_TRUE(programa.pronto()) << programa.saida().toStdString();
    EXPECT_TRUE(QFileInfo::exists(esperadas.snapshotConfig()));
    EXPECT_EQ(modoDe(esperadas.snapshotConfig()), 0600u);
    EXPECT_EQ(modoDe(esperadas.executavel), 0700u);
    EXPECT_EQ(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("pombalestro")});
    EXPECT_FALSE(QFileInfo::exists(QDir(casa).filePath(QStringLiteral("dados"))));
    programa.verificarModos();
    programa.encerrar();
}

// Started again on the same folders (a launcher clicked twice, a list opened from the file
// manager): the later start says so, hands its file to the copy that is open and exits without
// touching the program's files; the open copy opens the list.
TEST(ProgramaReal, segundaCopiaAvisaEntregaOArquivoESai)
{
    PastasTemporarias p;
    const QString executavel = p.noExecutavel(QStringLiteral("pombalestro"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(POMBALESTRO_EXECUTAVEL), executavel));
    instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), enderecoSemServidor}});
    ProgramaIniciado primeira(executavel, p.atual.path(), p.pastas());
    ASSERT_TRUE(primeira.pronto()) << primeira.saida().toStdString();
    const QString lista = p.noAtual(QStringLiteral("clientes.csv"));
    escreverArquivo(lista, "whatsapp;nome\r\n5511911111111;Ana\r\n");
    const QString marcaRuntime = p.noExecutavel(QStringLiteral("97.txt"));
    // Taken before the second start. A later copy that rewrote the marker would change this time,
    // even if it wrote the same content.
    const QDateTime escritaAntes = QFileInfo(marcaRuntime).lastModified();

    // Named as a user types it: relative to where the start is made.
    ProgramaIniciado segunda(executavel, p.atual.path(), p.pastas(), {}, {QStringLiteral("clientes.csv")});
    // Waits for the exit instead of calling pronto(): the first copy's files are already there, so
    // pronto() would prove nothing about the second one.
    ASSERT_TRUE(segunda.processo().waitForFinished(60000)) << segunda.saida().toStdString();
    EXPECT_EQ(segunda.processo().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segunda.processo().exitCode(), 0) << segunda.saida().toStdString();
    EXPECT_TRUE(segunda.saida().contains(
        QStringLiteral("O Pombalestro já está aberto. A lista \"clientes.csv\" vai ser aberta na janela dele.")))
        << segunda.saida().toStdString();
    // It opens it as a drop on its list page does: with the question whether the first line
    // names the columns, which nobody answers here.
    EXPECT_TRUE(primeira.esperarSaida(QStringLiteral("O Pombalestro foi aberto de novo com: ") + lista))
        << primeira.saida().toStdString();
    EXPECT_EQ(QFileInfo(marcaRuntime).lastModified(), escritaAntes) << "the later start wrote the program's files";
    // encerrar() needs a living process, and the arrival of the second copy must not have closed
    // the first.
    ASSERT_EQ(primeira.processo().state(), QProcess::Running);
    primeira.encerrar();
}

// A copy killed outright (kill -9, a power cut of the session) leaves its lock file, never its
// lock: the next start is the program again, not a later copy.
TEST(ProgramaReal, umaCopiaMortaNaoImpedeAProximaPartida)
{
    PastasTemporarias p;
    const QString executavel = p.noExecutavel(QStringLiteral("pombalestro"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(POMBALESTRO_EXECUTAVEL), executavel));
    instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), enderecoSemServidor}});
    {
        // The block ends this object's life before the next start, so that only one
        // ProgramaIniciado handles these folders at a time.
        ProgramaIniciado morta(executavel, p.atual.path(), p.pastas());
        ASSERT_TRUE(morta.pronto()) << morta.saida().toStdString();
        morta.processo().kill();
        ASSERT_TRUE(morta.processo().waitForFinished(10000));
        // SIGKILL cannot be handled, so this status confirms that the copy had no chance to tidy
        // up: the lock file and the socket are left just as a sudden end leaves them.
        EXPECT_EQ(morta.processo().exitStatus(), QProcess::CrashExit);
    }
    EXPECT_TRUE(QFileInfo::exists(p.noExecutavel(CopiaUnica::nomeTrava())));
    // Only the program itself writes the runtime marker, a later copy never does.
    ASSERT_TRUE(QFile::remove(p.noExecutavel(QStringLiteral("97.txt"))));
    ProgramaIniciado proxima(executavel, p.atual.path(), p.pastas());
    // The database and the folders are left over from the killed run, so the marker removed above
    // is the one condition that makes pronto() wait for the new process.
    ASSERT_TRUE(proxima.pronto()) << proxima.saida().toStdString();
    // It answers later starts (over the socket the killed copy left behind).
    const QString servidor = CopiaUnica::servidorDosDados(p.executavel.path());
    // Each attempt uses a new socket, closed again on return, and sends nothing; being able to
    // connect is all that is asked. The server's name comes from the data folder, so it is the
    // same name the killed copy used.
    const auto responde = [&servidor]() {
        QLocalSocket socket;
        socket.connectToServer(servidor);
        return socket.waitForConnected(100);
    };
    bool respondeu = false;
    // The assignment inside the condition is intended: it keeps the last answer for the check
    // below and ends the loop on the first success. The limit is 300 attempts, with 100 ms between
    // them.
    for (int i = 0; i < 300 && !(respondeu = responde()); ++i)
        QTest::qWait(100);
    EXPECT_TRUE(respondeu);
    EXPECT_FALSE(proxima.saida().contains(QStringLiteral("já está aberto"))) << proxima.saida().toStdString();
    ASSERT_EQ(proxima.processo().state(), QProcess::Running) << proxima.saida().toStdString();
    proxima.encerrar();
}

// The package upgraded over the previous one: the user's data folder holds the settings of that
// version (without a page text added since, with a click point of the user's own); the first
// start of the new program gives the user the new setting and keeps the user's point.
TEST(ProgramaReal, instaladoSobreOAnteriorGanhaAsConfiguracoesNovas)
{
    QTemporaryDir raiz;
    const QString bin = raiz.filePath(QStringLiteral("usr/bin"));
    const QString casa = raiz.filePath(QStringLiteral("casa"));
    QDir().mkpath(bin);
    QDir().mkpath(casa);
    const QString executavel = QDir(bin).filePath(QStringLiteral("pombalestro"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(POMBALESTRO_EXECUTAVEL), executavel));
    QDir().mkpath(Disposicao::pastaInstalados(bin));
    instalarConfiguracao(Disposicao::pastaInstalados(bin), {});
    const Pastas esperadas{QDir(casa).filePath(QStringLiteral(".local/share/Pombalestro")),
                           QDir(casa).filePath(QStringLiteral("Documents/Pombalestro"))};
    // The older version's settings are derived from the installed ones, so that they differ in
    // just two places: one row is left out and one value is changed. A difference found later can
    // then come only from those two.
    QList<ArquivoConfig::LinhaConfig> antigas;
    for (ArquivoConfig::LinhaConfig linha : ArquivoConfig::ler(QDir(Disposicao::pastaInstalados(bin)).filePath(QStringLiteral("config.db")))) {
        const QString nome = linha.value(QStringLiteral("nome"));
        if (nome == QLatin1String("texto legenda imagem"))
            continue;
        if (nome == QLatin1String("campo de pesquisa"))
            linha.insert(QStringLiteral("valor"), QStringLiteral("151,96"));
        antigas.append(linha);
    }
    // The folder and its settings exist before the program's first start here, so it meets a user
    // who already has data. Starting with an empty folder would test seeding instead of the
    // upgrade.
    QDir().mkpath(esperadas.executavel);
    ArquivoConfig::gravar(esperadas.snapshotConfig(), antigas);

    ProgramaIniciado programa(executavel, casa, esperadas, casa);
    ASSERT_TRUE(programa.pronto()) << programa.saida().toStdString();
    // Reads the file anew on every call, because the running program is rewriting it meanwhile. An
    // unknown name gives an empty string, which the loop below takes as "not there yet".
    auto valorNoSnapshot = [&esperadas](const QString &nome) {
        for (const ArquivoConfig::LinhaConfig &l : ArquivoConfig::ler(esperadas.snapshotConfig())) {
            if (l.value(QStringLiteral("nome")) == nome)
                return l.value(QStringLiteral("valor"));
        }
        return QString();
    };
    // pronto() does not look at the settings file, so the new row may still be on its way; this
    // waits up to 200 x 50 ms = 10 seconds for it.
    for (int i = 0; i < 200 && valorNoSnapshot(QStringLiteral("texto legenda imagem")).isEmpty(); ++i)
        QTest::qWait(50);
    EXPECT_EQ(valorNoSnapshot(QStringLiteral("texto legenda imagem")), QStringLiteral("Adicione uma legenda"));
    EXPECT_EQ(valorNoSnapshot(QStringLiteral("campo de pesquisa")), QStringLiteral("151,96"));
    EXPECT_EQ(modoDe(esperadas.snapshotConfig()), 0600u);
    programa.encerrar();
}

namespace {
// An object whose event handler fails the way an operation would.
class Falhador : public QObject
{
public:
    // Has to be set before a User event arrives: calling an empty std::function would throw an
    // exception of its own and blur the result.
    std::function<void()> falhar;
    bool event(QEvent *e) override
    {
        // When falhar throws, the exception leaves event() and travels up through Qt's event
        // delivery, as one from a real handler would; QObject::event is then not reached.
        if (e->type() == QEvent::User)
            falhar();
        return QObject::event(e);
    }
};
} // namespace

// Three kinds of exception go through the same path: a Falha reports its own text, a standard
// exception reports its what(), and a silent abort must reach nobody, hence its empty list.
TEST(FalhasGlobais, falhaNumTratadorDeEventoChegaAoTratadorEAbortoSilenciosoNao)
{
    QStringList vistas;
    Falhas::definirTratador([&](const QString &m) { vistas << m; });
    Falhador alvo;
    const struct { std::function<void()> falhar; QStringList esperadas; } casos[] = {
        {[]() { throw Falha(QStringLiteral("Lista não encontrada")); }, {QStringLiteral("Lista não encontrada")}},
        {[]() { abortarSilenciosamente(); }, {}},
        {[]() { throw std::runtime_error("UNIQUE constraint failed"); }, {QStringLiteral("UNIQUE constraint failed")}},
    };
    for (const auto &c : casos) {
        vistas.clear();
        alvo.falhar = c.falhar;
        // postEvent takes ownership of the event, so it has to come from the heap. It is delivered
        // inside processEvents, within this test, and the result can be compared right after.
        QCoreApplication::postEvent(&alvo, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        EXPECT_EQ(vistas, c.esperadas);
    }
    // The handler refers to the local list, so it must be removed before the test returns. The
    // loop uses EXPECT and not ASSERT, so a failed case still gets here.
    Falhas::definirTratador(nullptr);
}

TEST(FalhasGlobais, janelaPrincipalMostraConformeAsRegras)
{
    PastasTemporarias p;
    instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), enderecoSemServidor}});
    RelogioVirtual relogio;
    MensagensFalsas falsas;
    auto *mensagens = &falsas;
    Aplicativo app(p.pastas(), &relogio, mensagens);
    app.criarJanelas();
    // Three messages, three treatments: an access violation is dropped without a box, a UNIQUE
    // failure is replaced by a sentence for the user, and other text such as "Disco cheio" is
    // shown unchanged. That is why two boxes are expected for three calls.
    app.form1->GlobalExceptionManager(QStringLiteral("Access violation at address 00000"));
    EXPECT_TRUE(mensagens->caixas.isEmpty());
    app.form1->GlobalExceptionManager(QStringLiteral("UNIQUE constraint failed: tbconfig.id"));
    app.form1->GlobalExceptionManager(QStringLiteral("Disco cheio"));
    ASSERT_EQ(mensagens->caixas.size(), 2);
    EXPECT_EQ(mensagens->caixas.at(0).texto,
              QStringLiteral("Esse registro não pode ser salvo pois contém dados repetidos que não são permitidos"));
    EXPECT_EQ(mensagens->caixas.at(0).tipo, TipoMensagem::Erro);
    EXPECT_EQ(mensagens->caixas.at(1).texto, QStringLiteral("Disco cheio"));
}

namespace {
// Gives each test a main window that is already shown with the sender open in it. Hooks that would
// reach outside, opening addresses, importing lists and locking the WhatsApp window, only record
// their calls, so a test can check what was asked for without it happening.
class JanelaPrincipalTeste : public ::testing::Test
{
protected:
    JanelaPrincipalTeste()
    {
        app.criarJanelas();
        app.form1->travarJanelaWhatsapp = [this]() { ++travamentos; };
        app.registro = &registro;
        app.form1->setGeometry(0, 0, 1200, 700);
        app.form1->show();
        app.form1->abrirEndereco = [this](const QUrl &u) { abertos << u; return true; };
        app.form1->importarLista = [this](const QString &c) { importados << c; };
        // Opens the sender window, which many of the tests need through frmWhatsBasic(). 100 ms of
        // virtual time must be enough for the task to finish; the local task object ends with this
        // constructor.
        QCoro::Task<> envio = app.form1->btnPombalestroClick();
        relogio.avancar(100);
        EXPECT_TRUE(envio.isReady());
    }
    // The window is closed here, in the destructor's body, while the members are still alive. They
    // are destroyed in reverse order, so the registry and the lists that the hooks write to go
    // before app does.
    ~JanelaPrincipalTeste() override { app.form1->close(); }

    PastasTemporarias p;
    // The value itself is not used: its initialiser writes the configuration between the creation
    // of the folders and that of app. Members are initialised in the order they are declared, so
    // moving this line below app would build the application without its settings.
    bool configurada = (instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), enderecoSemServidor}}), true);
    RelogioVirtual relogio;
    MensagensFalsas falsas;
    MensagensFalsas *mensagens = &falsas;
    Aplicativo app{p.pastas(), &relogio, &falsas};
    int travamentos = 0;
    RegistroFalso registro;
    QList<QUrl> abertos;
    QStringList importados;
};
} // namespace

TEST_F(JanelaPrincipalTeste, menuLateralDeslizaDe50Em50)
{
    TForm1 &f = *app.form1;
    f.btnMenuClick();
    QList<int> larguras{f.splitv->width()};
    // The click itself sets the first 50, and each 15 ms adds 50 until 250 is reached. The last
    // two of the six steps must leave the width alone, which shows that the slide stops at its
    // limit.
    for (int i = 0; i < 6; ++i) {
        relogio.avancar(15);
        larguras << f.splitv->width();
    }
    EXPECT_EQ(larguras, QList<int>({50, 100, 150, 200, 250, 250, 250}));
    EXPECT_TRUE(f.splitv->isVisible());
    EXPECT_TRUE(f.grpModulos->isHidden());
    f.btnMenuClick();
    relogio.avancar(1000);
    EXPECT_FALSE(f.splitv->isVisible());
    EXPECT_FALSE(f.menuLateralAberto());
}

TEST_F(JanelaPrincipalTeste, sobreETutoriais)
{
    TForm1 &f = *app.form1;
    // Lets the start splash run out first. Otherwise the window seen after the click on "Sobre"
    // might simply be the splash that was still showing.
    relogio.avancar(5000);
    EXPECT_FALSE(app.frmSplash->isVisible());
    f.btnSobre->click();
    EXPECT_TRUE(app.frmSplash->isVisible());
    EXPECT_FALSE(app.frmSplash->btnFechar->isHidden());

    // The address is set after the menu exists and changed again below, without rebuilding
    // anything: it has to be read from the registry at the moment the entry is chosen.
    registro.definir(QStringLiteral("sistema"), QStringLiteral("tutorial novidades"), QStringLiteral("https://videos.exemplo/novidades"));
    ASSERT_EQ(f.popTutoriais->actions().size(), 3);
    EXPECT_EQ(f.popTutoriais->actions().at(1)->text(), QStringLiteral("Novidades do Pombalestro 2022"));
    f.popTutoriais->actions().at(1)->trigger();
    EXPECT_EQ(abertos, QList<QUrl>{QUrl(QStringLiteral("https://videos.exemplo/novidades"))});
    // A changed setting that names a script or a file opens nothing.
    registro.definir(QStringLiteral("sistema"), QStringLiteral("tutorial novidades"), QStringLiteral("javascript:alert(1)"));
    mensagens->caixas.clear();
    f.popTutoriais->actions().at(1)->trigger();
    EXPECT_EQ(abertos.size(), 1);
    ASSERT_EQ(mensagens->caixas.size(), 1);
    EXPECT_EQ(mensagens->caixas.first().tipo, TipoMensagem::Erro);
}

TEST_F(JanelaPrincipalTeste, arquivosSoltosSoNaListaDeEnvio)
{
    TForm1 &f = *app.form1;
    const QString lista = p.noAtual(QStringLiteral("lista.csv"));
    const QString planilha = p.noAtual(QStringLiteral("lista.xls"));
    escreverArquivo(lista, "whatsapp\n5511999990000\n");
    escreverArquivo(planilha, "PK");
    // A mark placed in the list, so that an unwanted emptying or replacement would show.
    // importarLista only records in this fixture, so the mark must survive an accepted drop as
    // well.
    f.frmWhatsBasic()->tabela().setCelula(0, 1, QStringLiteral("anterior"));

    f.frmWhatsBasic()->pgEnvio->setCurrentWidget(f.frmWhatsBasic()->tsMensagem);
    f.Drag_Drop_File({lista});
    EXPECT_TRUE(importados.isEmpty());
    EXPECT_EQ(f.frmWhatsBasic()->tabela().celula(0, 1), QStringLiteral("anterior"));

    f.frmWhatsBasic()->pgEnvio->setCurrentWidget(f.frmWhatsBasic()->tsLista);
    // The same list comes twice with a spreadsheet between. One import is recorded, not two, and
    // the spreadsheet brings the single message expected below.
    f.Drag_Drop_File({lista, planilha, lista});
    EXPECT_EQ(importados, QStringList{lista});
    // The import itself replaces the list once it has read the file.
    EXPECT_EQ(f.frmWhatsBasic()->tabela().celula(0, 1), QStringLiteral("anterior"));
    ASSERT_EQ(mensagens->caixas.size(), 1);
    EXPECT_TRUE(mensagens->ultimo().startsWith(QStringLiteral("Opa, opa opa...")));
}

// A whole folder dropped at once: each import would replace the list, so only the last file is
// read; a folder among them is passed over; nothing is taken while a command works on the list.
TEST_F(JanelaPrincipalTeste, centenasDeArquivosSoltosLeemSoOUltimo)
{
    TForm1 &f = *app.form1;
    QStringList soltos;
    for (int i = 0; i < 300; ++i) {
        soltos << p.noAtual(QStringLiteral("lista%1.csv").arg(i));
        escreverArquivo(soltos.last(), "whatsapp\n5511999990000\n");
    }
    // The folder goes into the middle, making 301 entries, and the last one is still lista299.csv.
    // It must be skipped without a message, which the empty list of boxes confirms.
    soltos.insert(150, p.atual.path());
    f.frmWhatsBasic()->pgEnvio->setCurrentWidget(f.frmWhatsBasic()->tsLista);
    f.Drag_Drop_File(soltos);
    EXPECT_EQ(importados, QStringList{soltos.last()});
    EXPECT_TRUE(mensagens->caixas.isEmpty());

    importados.clear();
    {
        // The page counts as occupied for as long as this object lives, so the inner block sets
        // the exact span. The drop made within it is discarded, not kept for later: the list is
        // still empty after the block, and only a new drop is imported.
        PaginaOcupada ocupada(f.frmWhatsBasic()->tsLista);
        f.Drag_Drop_File({soltos.first()});
    }
    EXPECT_TRUE(importados.isEmpty());
    f.Drag_Drop_File({soltos.first()});
    EXPECT_EQ(importados, QStringList{soltos.first()});
}

// A real drop with the program's own import: the drop is answered first, the list then loads
// with the question of "Abrir".
TEST(JanelaPrincipal, listaSoltaCarregaDepoisDeResponderAoSoltar)
{
    // Builds its own application instead of using the fixture, because the fixture replaces
    // importarLista with a recorder and this test needs the real import.
    PastasTemporarias p;
    instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), enderecoSemServidor}});
    RelogioVirtual relogio;
    MensagensFalsas mensagens;
    Aplicativo app(p.pastas(), &relogio, &mensagens);
    app.criarJanelas();
    TForm1 &f = *app.form1;
    f.show();
    QCoro::Task<> envio = f.btnPombalestroClick();
    relogio.avancar(100);
    ASSERT_TRUE(envio.isReady());
    f.frmWhatsBasic()->pgEnvio->setCurrentWidget(f.frmWhatsBasic()->tsLista);

    const QString lista = p.noAtual(QStringLiteral("clientes.csv"));
    escreverArquivo(lista, "nome;whatsapp\nAna;5511987654321\n");
    mensagens.caixas.clear();
    // The events keep only a pointer to this object, so it has to live until both have been
    // delivered.
    QMimeData dados;
    dados.setUrls({QUrl::fromLocalFile(lista)});
    QDropEvent soltar(QPointF(20, 20), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    // The drop goes to the window the drag entered.
    QDragEnterEvent entrar(QPoint(20, 20), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &entrar);
    ASSERT_TRUE(entrar.isAccepted());
    // sendEvent returns once the window has handled the drop, and no queued event has run yet. The
    // number missing from column 1 on the check below therefore shows that loading was postponed,
    // not that it was slow.
    QCoreApplication::sendEvent(&f, &soltar);
    EXPECT_TRUE(soltar.isAccepted());
    EXPECT_FALSE(f.frmWhatsBasic()->tabela().coluna(1).contains(QStringLiteral("5511987654321")));

    // Then it is opened as "Abrir" opens a list: the first line may name the columns.
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    // The postponed import runs here. The Sim queued just before answers its question, so "nome"
    // and "whatsapp" stay as the heading row and Ana's data comes second.
    QCoreApplication::processEvents();
    EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("A primeira linha tem o nome das colunas?")});
    EXPECT_EQ(f.frmWhatsBasic()->tabela().linha(0), (QStringList{"nome", "whatsapp"}));
    EXPECT_EQ(f.frmWhatsBasic()->tabela().linha(1), (QStringList{"Ana", "5511987654321"}));
    EXPECT_TRUE(f.frmWhatsBasic()->listaLivre());
    f.close();
}

// While an extraction reads the page and fills the list, the list page takes no clicks and no
// dropped lists; afterwards it is free again.
TEST_F(JanelaPrincipalTeste, extracaoOcupaAListaAteTerminar)
{
    TForm1 &f = *app.form1;
    f.frmWhatsBasic()->pgEnvio->setCurrentWidget(f.frmWhatsBasic()->tsLista);
    const QString lista = p.noAtual(QStringLiteral("lista.csv"));
    escreverArquivo(lista, "whatsapp\n5511999990000\n");
    // The extraction asks for a value when it starts; the answer has to be waiting, as nobody is
    // there to type it.
    mensagens->valores.enqueue(QStringLiteral("Grupo"));
    QCoro::Task<> extracao = f.extracaoBrutaTelefones();
    ASSERT_FALSE(extracao.isReady()); // reading the page source
    EXPECT_FALSE(f.frmWhatsBasic()->listaLivre());
    // Dropped while the extraction holds the list: it must be refused, and the single import
    // recorded at the end shows that it was not put off until later either.
    f.Drag_Drop_File({lista});
    EXPECT_TRUE(importados.isEmpty());

    // Both parts are needed: the clock for the extraction's timed waits and processEvents for the
    // page's answers. The limit is 300 x 100 ms = 30 seconds of virtual time.
    for (int i = 0; i < 300 && !extracao.isReady(); ++i) {
        relogio.avancar(100);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(extracao.isReady());
    EXPECT_TRUE(f.frmWhatsBasic()->listaLivre());
    f.Drag_Drop_File({lista});
    EXPECT_EQ(importados, QStringList{lista});
}

TEST_F(JanelaPrincipalTeste, configuracoesAbreOEditorSemModalETravaONavegador)
{
    app.form1->btnConfig->click();
    EXPECT_TRUE(app.frmConfig->isVisible());
    EXPECT_FALSE(app.frmConfig->isModal());
    EXPECT_EQ(travamentos, 1);
}

TEST_F(JanelaPrincipalTeste, semServidorNenhumaJanelaDeNotas)
{
    // The sender window has been shown, which asks for the notes; the server cannot be reached.
    for (int i = 0; i < 300 && app.form1->notasOnline(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(app.form1->notasOnline(), nullptr);
    // Looks through the application's own windows as well, since a null pointer alone would not
    // rule out a notes window left on screen. Failing to reach the server must not bring up a
    // message either.
    for (QWidget *janela : QApplication::topLevelWidgets())
        EXPECT_FALSE(janela->isVisible() && janela->windowTitle() == QStringLiteral("Notas de desenvolvimento"));
    EXPECT_TRUE(mensagens->caixas.isEmpty());
}

TEST_F(JanelaPrincipalTeste, sairRespondidoComNaoDeixaTudoComoEstava)
{
    mensagens->respostas.enqueue(ResultadoModal::Nao);
    app.form1->SpeedButton3->click();
    EXPECT_EQ(mensagens->ultimo(), QStringLiteral("Fechar o Pombalestro?"));
    EXPECT_TRUE(app.form1->isVisible());
    EXPECT_FALSE(app.form1->navegadorFechado());
}

TEST_F(JanelaPrincipalTeste, avisoDeAtualizacaoComMaozinhaSoNele)
{
    bool clicou = false;
    app.form1->aoClicarAtualizacao = [&]() { clicou = true; };
    // isHidden() tells whether the label itself was hidden, whatever the state of the windows
    // around it; isVisible() would also depend on those.
    EXPECT_TRUE(app.form1->lbAtualizacao->isHidden());
    app.form1->mostrarAvisoAtualizacao();
    EXPECT_FALSE(app.form1->lbAtualizacao->isHidden());
    EXPECT_EQ(app.form1->lbAtualizacao->cursor().shape(), Qt::PointingHandCursor);
    // The pointing hand must be set on the label alone; set on the form, it would be inherited by
    // child widgets that have no cursor of their own.
    EXPECT_EQ(app.form1->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseClick(app.form1->lbAtualizacao, Qt::LeftButton);
    EXPECT_TRUE(clicou);
}

TEST(Inicio, buildMinimaAcimaDestaEncerraCincoSegundosDepois)
{
    PastasTemporarias p;
    ServidorHttpTeste servidor;
    servidor.definir(ServidorAtualizacao::caminhoBuildMinimo, QByteArray("616"));
    instalarConfiguracao(p.executavel.path(), {{QStringLiteral("servidor atualização"), servidor.base()}});
    RelogioVirtual relogio;
    MensagensFalsas falsas;
    auto *mensagens = &falsas;
    Aplicativo app(p.pastas(), &relogio, mensagens);
    app.criarJanelas();
    app.form1->show();
    // Stops one millisecond short of five seconds to show that nothing is asked early; the next
    // single millisecond triggers the check. operacoesIniciais is not run here, so its update
    // request cannot disturb the empty list of requests.
    relogio.avancar(4999);
    QTest::qWait(20);
    EXPECT_TRUE(servidor.pedidos().isEmpty());
    relogio.avancar(1);
    for (int i = 0; i < 200 && app.form1->isVisible(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(app.form1->isVisible());
    ASSERT_EQ(mensagens->caixas.size(), 1);
    EXPECT_TRUE(mensagens->ultimo().startsWith(QStringLiteral("Esta versão do Pombalestro não pode mais ser utilizada")));
    EXPECT_TRUE(mensagens->ultimo().contains(QStringLiteral("https://www.pombalestro.com.br")));
}

TEST_F(JanelaPrincipalTeste, previaDoPontoNoEditorMoveOMarcadorDoNavegador)
{
    // The browser has to be open first: the marker's panel lies in it, and pnMouse could not be
    // visible in a window that is not shown.
    QCoro::Task<> navegador = app.form1->btnNavegadorClick();
    ASSERT_TRUE(avancarAte(relogio, navegador));
    app.form1->btnConfig->click();
    QSqlTableModel *linhas = app.frmConfig->gNegConfig().qryConfig();
    const int colunaNome = linhas->fieldIndex(QStringLiteral("nome"));
    const int colunaValor = linhas->fieldIndex(QStringLiteral("valor"));
    // The row is found by name, so the test does not depend on the order of the settings. It stays
    // -1 if the name is missing, and the ASSERT below stops before an invalid index is used.
    int linha = -1;
    for (int r = 0; r < linhas->rowCount(); ++r) {
        if (linhas->index(r, colunaNome).data().toString() == QStringLiteral("botão enviar mensagem"))
            linha = r;
    }
    ASSERT_GE(linha, 0);
    app.frmConfig->dbgConfigCellClick(linhas->index(linha, colunaValor));
    EXPECT_EQ(app.frmNavegador->edtMouse->text(), QStringLiteral("885,485"));
    EXPECT_TRUE(app.frmNavegador->pnMouse->isVisible());
    // A value that is not a point changes nothing.
    app.frmConfig->dbgConfigCellClick(linhas->index(0, linhas->fieldIndex(QStringLiteral("categoria"))));
    EXPECT_EQ(app.frmNavegador->edtMouse->text(), QStringLiteral("885,485"));
}

TEST_F(JanelaPrincipalTeste, navegadorIndependenteNaoDeixaMolduraVazia)
{
    // Opened once inside the frame, so that there is a frame window that could be left behind
    // empty when the browser becomes a window of its own.
    QCoro::Task<> primeira = app.form1->btnNavegadorClick();
    ASSERT_TRUE(avancarAte(relogio, primeira));
    app.frmNavegador->mnuJanelaIndependenteClick();
    ASSERT_TRUE(app.frmNavegador->isWindow());
    QCoro::Task<> segunda = app.form1->btnNavegadorClick();
    ASSERT_TRUE(avancarAte(relogio, segunda));
    EXPECT_TRUE(app.frmNavegador->isVisible());
    EXPECT_FALSE(app.form1->janelaNavegador()->isVisible());
    // Organising tiles only what is left inside the frame.
    app.form1->btnOrganizarClick();
    // With the browser out of the frame the sender is the only window to tile, so it gets the
    // whole width instead of half.
    EXPECT_EQ(app.form1->janelaEnvio()->geometry().left(), 0);
    EXPECT_EQ(app.form1->janelaEnvio()->width(), app.form1->mdiArea()->viewport()->width());
}

// "Verificar configuração" reads the page at the geometry a run uses, then gives the browser
// back its own place, size and borders: a browser the user keeps maximised among the windows
// stays so, now and at the next start.
TEST_F(JanelaPrincipalTeste, verificarConfiguracaoDevolveONavegadorAoSeuLugar)
{
    app.form1->mostrarNavegador();
    QMdiSubWindow *sub = app.form1->janelaNavegador();
    ASSERT_TRUE(sub);
    ASSERT_TRUE(app.frmNavegador->travarGeometriaDoEnvio);
    sub->showMaximized();
    QCoreApplication::processEvents();
    // Taken after processEvents, when the maximised size has settled; an earlier reading might
    // hold a passing size and make the comparison at the end meaningless.
    const QRect antes = sub->geometry();
    const Qt::WindowFlags bordas = sub->windowFlags();
    // The hook does two things: the call itself puts the window at the run's geometry, and the
    // function it returns undoes that. Whoever calls it has to keep that function and call it when
    // done, or the browser stays unmaximised and 910 wide.
    const std::function<void()> voltar = app.frmNavegador->travarGeometriaDoEnvio();
    EXPECT_FALSE(sub->isMaximized());
    EXPECT_EQ(sub->width(), 910);
    ASSERT_TRUE(voltar);
    voltar();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(sub->geometry(), antes);
    EXPECT_EQ(sub->windowFlags(), bordas);
}

// One account: "Abrir Whatsapp Web" is the button it always was. With a second one the button
// lists them, each account's browser is made on first use in a window of its own in the frame,
// and a run gets that browser's door, its window at the geometry the click points assume.
TEST_F(JanelaPrincipalTeste, contasNoBotaoDoWhatsappEUmNavegadorPorConta)
{
    TForm1 &f = *app.form1;
    EXPECT_EQ(f.btnNavegador->menu(), nullptr);
    EXPECT_EQ(app.frmNavegador->windowTitle(), QStringLiteral("Navegador Web"));
    ConfigEnvio &c = app.frmConfigEnvio->config();
    // The returned 1 is the position in contas(), where 0 is the first account. outrasContas
    // leaves that first one out, so the same account is outrasContas[0] and contas().at(1);
    // remover further down takes the position in contas() again.
    ASSERT_EQ(ContasEnvio::adicionar(c, {}), 1);
    c.outrasContas[0].nome = QStringLiteral("Loja Norte");
    c.outrasContas[0].ativa = false;
    // Changing the fields has no effect on the windows by itself. This call makes the button, its
    // menu and the titles follow, so it belongs after every change to an account.
    c.avisarMudanca();
    ASSERT_EQ(f.btnNavegador->menu(), f.popContas);
    EXPECT_EQ(f.btnNavegador->popupMode(), QToolButton::MenuButtonPopup);
    QStringList itens;
    for (QAction *a : f.popContas->actions())
        itens << a->text();
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Conta 1"), QStringLiteral("Loja Norte (inativa)")}));
    EXPECT_EQ(app.frmNavegador->windowTitle(), QStringLiteral("Navegador Web - Conta 1"));
    EXPECT_TRUE(app.navegadoresContas->janelas().isEmpty()) << "made on first use only";

    EXPECT_EQ(f.navegadorDaContaParaEnvio(c.contas().at(0)), &app.frmNavegador->navegador());
    // This first request is what creates the second browser; repeating it below must return the
    // same object and leave the count at one. The first account was asked for just before and got
    // the existing frmNavegador, with no new window made.
    Navegador *porta = f.navegadorDaContaParaEnvio(c.contas().at(1));
    TfrmNavegador *segunda = app.navegadoresContas->existente(QStringLiteral("conta-2"));
    ASSERT_NE(segunda, nullptr);
    EXPECT_EQ(porta, &segunda->navegador());
    EXPECT_EQ(f.navegadorDaContaParaEnvio(c.contas().at(1)), porta);
    EXPECT_EQ(app.navegadoresContas->janelas().size(), 1);
    EXPECT_EQ(segunda->windowTitle(), QStringLiteral("Navegador Web - Loja Norte"));
    auto *sub = qobject_cast<QMdiSubWindow *>(segunda->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(f.mdiArea()->subWindowList().contains(sub));
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Navegador Web - Loja Norte"));
    EXPECT_EQ(sub->width(), 910);
    EXPECT_EQ(segunda->view()->height(), 514);
    EXPECT_TRUE(segunda->travarGeometriaDoEnvio);
    EXPECT_EQ(modoDe(p.pastas().perfilConta(QStringLiteral("conta-2"))), 0700u);

    // The user's clicks on any account's page are held back during a run.
    EXPECT_EQ(f.paginasDosNavegadores(), (QList<QWidget *>{app.frmNavegador->view(), segunda->view()}));

    // Only the shown name changes. The browser is kept under "conta-2", so a rename updates the
    // title of the window that is already open and does not lead to another browser or profile.
    c.outrasContas[0].nome = QStringLiteral("Loja Sul");
    c.avisarMudanca();
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Navegador Web - Loja Sul"));

    // The menu's "Loja Sul": that window opens the web client, then the windows are tiled.
    const QString endereco = ClienteTreino::endereco + QStringLiteral("/?conta=2");
    registro.definir(QStringLiteral("sistema"), QStringLiteral("endereço web"), endereco);
    // The address was put in the registry after this window had been made, so finding it in edtUrl
    // shows that it is read when the page is opened. Tiling then gives up the 910 width needed for
    // a run and shares the frame equally among its windows.
    QCoro::Task<> abrir = f.btnNavegadorDaContaClick(c.contas().at(1));
    ASSERT_TRUE(avancarAte(relogio, abrir));
    EXPECT_EQ(segunda->edtUrl->text(), endereco);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(sub->width(), f.mdiArea()->viewport()->width() / f.mdiArea()->subWindowList().size()) << "tiled with the others";

    ASSERT_TRUE(ContasEnvio::remover(c, 1));
    c.avisarMudanca();
    // With one account left the button loses its menu and the title its account name, as at the
    // beginning of the test. The removed account's window object is still there, since it is read
    // once more after the close.
    EXPECT_EQ(f.btnNavegador->menu(), nullptr);
    EXPECT_EQ(app.frmNavegador->windowTitle(), QStringLiteral("Navegador Web"));

    // Closing the program closes every account's browser too, pages before profiles.
    ASSERT_TRUE(f.close());
    EXPECT_TRUE(segunda->FCanClose);
}

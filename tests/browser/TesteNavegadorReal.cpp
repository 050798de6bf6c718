/*
 * Exercises one real browser window against the practice client: clicks, keys, pasting, file
 * choosing, page reads, navigation, storage and closing. Coroutine operations are run to their end
 * by esperarTarefa, which pumps the event loop, while js() looks into the page and its own record
 * of what arrived. The window, clock, message double and clipboard are static and shared, so
 * whatever one case leaves behind is met by the next. Two cases are tied by order: the first
 * stores a value that perfilGuardaOArmazenamento reads after the window is rebuilt. The closing
 * case has to stay last, because it leaves the window without a view.
 */
#include "app/ArgumentosMotor.h"
#include "browser/ClienteTreino.h"
#include "browser/MarcadorPonto.h"
#include "browser/PaginaNavegador.h"
#include "browser/PontoClique.h"
#include "core/AbortoSilencioso.h"
#include "core/Registro.h"
#include "browser/TfrmNavegador.h"
#include "browser/TfrmVerificacaoConfig.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "dialogs/AreaTransferenciaQt.h"
#include "support/EsperaReal.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "RelogioAcelerado.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <unistd.h>

// The real engine against the practice client, in one process: the window is made once and the
// cases run in order (the last ones leave the page busy and then close the browser).
namespace {

const QString inicio = ClienteTreino::endereco + QStringLiteral("/");
const QString conversaMaria = ClienteTreino::endereco + QStringLiteral("/send?phone=5511987654321");

// Waits in a nested event loop, so timers, painting and the engine's messages go on. A plain sleep
// would stop them all.
void esperarMs(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

// Awaits the task and moves its outcome into the caller's variables, either the value or the
// exception. An exception is kept rather than thrown, so that esperarTarefa can raise it again on
// the test's own stack. The flag is set last, when the outcome is already in place.
template <typename T>
QCoro::Task<> guardar(QCoro::Task<T> tarefa, std::optional<T> *saida, std::exception_ptr *falha, bool *fim)
{
    try {
        *saida = co_await std::move(tarefa);
    } catch (...) {
        *falha = std::current_exception();
    }
    *fim = true;
}

// The same for a task without a value, where only the failure and the end are reported.
QCoro::Task<> guardar(QCoro::Task<> tarefa, std::exception_ptr *falha, bool *fim)
{
    try {
        co_await std::move(tarefa);
    } catch (...) {
        *falha = std::current_exception();
    }
    *fim = true;
}

// Runs a coroutine to completion from ordinary test code. An exception from the task is thrown
// again here, so the test sees it as if from a direct call. If the limit passes, the failure is
// recorded and a default-constructed T is returned, an empty string for a text read, so T needs a
// default constructor.
template <typename T>
T esperarTarefa(QCoro::Task<T> tarefa, int limiteMs = 60000)
{
    std::optional<T> saida;
    std::exception_ptr falha;
    bool fim = false;
    // The wrapper task is kept in a variable for the whole wait, since it writes into the locals
    // above.
    QCoro::Task<> t = guardar(std::move(tarefa), &saida, &falha, &fim);
    EXPECT_TRUE(esperarAte([&]() { return fim; }, limiteMs));
    if (falha)
        std::rethrow_exception(falha);
    return saida.value_or(T{});
}

// Without a value, a normal return means the task ended or the recorded time limit passed.
void esperarTarefa(QCoro::Task<> tarefa, int limiteMs = 60000)
{
    std::exception_ptr falha;
    bool fim = false;
    QCoro::Task<> t = guardar(std::move(tarefa), &falha, &fim);
    EXPECT_TRUE(esperarAte([&]() { return fim; }, limiteMs));
    if (falha)
        std::rethrow_exception(falha);
}

// Shares one window among all the cases, because starting the engine for each would be slow and
// the storage case needs what an earlier one left. Static members hold the shared objects, since
// gtest makes a new fixture object for every test.
class NavegadorReal : public ::testing::Test
{
protected:
    static inline QTemporaryDir *pastas = nullptr;
    static inline RelogioAcelerado *relogio = nullptr;
    static inline MensagensFalsas *mensagens = nullptr;
    static inline AreaTransferenciaQt *area = nullptr;
    static inline TfrmNavegador *janela = nullptr;

    static void SetUpTestSuite()
    {
        // Created first, since both the runtime folder and the browser's cache are placed inside
        // it.
        pastas = new QTemporaryDir();
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            QDir(pastas->path()).mkdir(QStringLiteral("runtime"));
            QFile::setPermissions(pastas->filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner
                                  | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", pastas->filePath(QStringLiteral("runtime")).toLocal8Bit());
        }
        // The program's own engine switches (the sandbox goes off only as root).
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ArgumentosMotor::switches(::geteuid() == 0).join(QLatin1Char(' ')).toLocal8Bit());
        relogio = new RelogioAcelerado();
        mensagens = new MensagensFalsas();
        area = new AreaTransferenciaQt();
        // The clock, the message double and the clipboard are handed to the window, so they must
        // exist before it.
        janela = new TfrmNavegador(pastas->filePath(QStringLiteral("cache")), *relogio, *mensagens, *area);
        janela->move(0, 0);
        janela->show();
    }

    static void TearDownTestSuite()
    {
        // The window goes first because it was built on the objects deleted after it, and the
        // folder goes last because the profile is kept there.
        delete janela;
        janela = nullptr;
        delete area;
        delete mensagens;
        delete relogio;
        delete pastas;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no case runs on a missing
        // window.
        ASSERT_TRUE(janela);
        // Set again for each case because one of them changes it to 20. At 10, a wait of 1000 ms
        // takes 100 ms; the integer division turns waits under 10 ms into 0.
        relogio->fator = 10;
        mensagens->caixas.clear();
    }

    // Runs a script in the page and pumps events until its result arrives. If none comes within 10
    // seconds, the failure is recorded and the invalid QVariant returned reads as false or empty.
    static QVariant js(const QString &script)
    {
        QVariant resultado;
        bool chegou = false;
        janela->pagina()->runJavaScript(script, [&](const QVariant &v) { resultado = v; chegou = true; });
        EXPECT_TRUE(esperarAte([&]() { return chegou; }, 10000)) << script.toStdString();
        return resultado;
    }

    // The practice page, loaded, with an empty record.
    static void abrir(const QString &url)
    {
        // A draft left in the message field would make the page object to being left, so it is
        // emptied before the navigation. A newly made window has no valid address yet, and a page
        // without the client has no treino object; both are passed over.
        if (janela->pagina()->url().isValid())
            js(QStringLiteral("if (window.treino) { document.getElementById('campo-mensagem').textContent='';"
                              " treino.previa = null; }"));
        esperarTarefa(janela->navegar(url, true));
        // The loading flag comes first in the condition, so the script runs only once the page has
        // settled.
        ASSERT_TRUE(esperarAte([]() { return !janela->gLoading && js(QStringLiteral("!!window.treino")).toBool(); }, 20000));
        // The record is emptied after loading, so a case counts only the events it causes itself.
        js(QStringLiteral("treino.registro = []"));
    }

    // Reads a copy of the page's event list; events that happen afterwards need a new call.
    static QVariantList registro()
    {
        return js(QStringLiteral("treino.registro")).toList();
    }

    // Keeps the events of one kind in the order the page recorded them, which lets callers take
    // the last one or compare a whole sequence.
    static QVariantList doTipo(const QString &tipo)
    {
        QVariantList saida;
        for (const QVariant &v : registro())
            if (v.toMap().value(QStringLiteral("tipo")).toString() == tipo)
                saida << v;
        return saida;
    }

    // Names the control hit by the latest click, as the page itself saw it. With no click recorded
    // it gives an empty string, which matches no control name.
    static QString ultimoControleClicado()
    {
        const QVariantList cliques = doTipo(QStringLiteral("clique"));
        return cliques.isEmpty() ? QString() : cliques.last().toMap().value(QStringLiteral("controle")).toString();
    }

    // Returns when the click operation has ended and passes on any exception it threw. Coordinates
    // are those of the page area, without the address bar.
    static void clicar(int x, int y)
    {
        esperarTarefa(janela->navegador().cliqueNavegador(x, y, 0));
    }

    // Repeats the script until it gives true or the limit passes. Conditions that test an object
    // are written with "!!", because an object comes back as a map and a map converts to false.
    static bool esperarJs(const QString &condicao, int limiteMs = 10000)
    {
        return esperarAte([&]() { return js(condicao).toBool(); }, limiteMs);
    }
};

TEST_F(NavegadorReal, abreOClienteDeTreinoEAchaORender)
{
    abrir(inicio);
    EXPECT_NE(janela->gHandleNavegador, nullptr);
    // The stored render object has to be the same one a new lookup finds.
    EXPECT_EQ(janela->gHandleNavegador, janela->getNavegadorHandle2());
    EXPECT_EQ(janela->gCurrentUrl, inicio);
    EXPECT_EQ(janela->edtUrl->text(), inicio);
    // Read back by perfilGuardaOArmazenamento after the window has been destroyed and rebuilt, so
    // this case has to run before it.
    js(QStringLiteral("localStorage.setItem('marca', 'guardada')"));
}

// The click points of the shipped configuration, as the registry hands them out.
class RegistroPadrao : public Registro
{
public:
    QString getConfig(const QString &categoria, const QString &nome) override
    {
        static const QHash<QString, QString> pontos = {
            {QStringLiteral("campo de pesquisa"), QStringLiteral("150,95")},
            {QStringLiteral("botão cancelar pesquisa"), QStringLiteral("280,95")},
            {QStringLiteral("primeiro resultado"), QStringLiteral("150,170")},
            {QStringLiteral("campo de mensagem"), QStringLiteral("600,485")},
            {QStringLiteral("botão enviar mensagem"), QStringLiteral("885,485")},
            {QStringLiteral("botão anexar"), QStringLiteral("330,485")},
            {QStringLiteral("anexar vídeo"), QStringLiteral("360,350")},
            {QStringLiteral("anexar documento"), QStringLiteral("360,400")},
            {QStringLiteral("campo legenda imagem"), QStringLiteral("600,420")},
            {QStringLiteral("botão enviar imagem"), QStringLiteral("865,470")},
            {QStringLiteral("botão enviar arquivo"), QStringLiteral("865,470")},
        };
        // An unknown category or point name ends the call instead of giving an empty point, so a
        // misspelt name cannot pass as a click somewhere.
        if (categoria != QLatin1String("whatsapp") || !pontos.contains(nome))
            abortarSilenciosamente();
        return pontos.value(nome);
    }
};

// Each default click point and the control it must hit, with the state the page must be in for
// that control to be there.
TEST_F(NavegadorReal, pontosPadraoAcertamOsControles)
{
    abrir(inicio);
    RegistroPadrao registroPadrao;
    // The states build on one another: the attach menu and the preview both start from an open
    // conversation.
    const QString conversa = QStringLiteral("abrirConversa('5511987654321');");
    const QString menu = conversa + QStringLiteral("alternarMenu();");
    const QString previa = conversa + QStringLiteral("abrirPrevia({tipo:'arquivo', nome:'a.txt', tamanho:1, blob:new Blob(['a'])});");
    // Image and file are sent from the same preview at the same point, 865,470, so both names
    // expect the control called "botão enviar imagem".
    const struct { const char *nome; QString estado; const char *controle; } casos[] = {
        {"campo de pesquisa", QString(), "campo de pesquisa"},
        {"botão cancelar pesquisa", QString(), "botão cancelar pesquisa"},
        {"primeiro resultado", QStringLiteral("document.getElementById('pesquisa').value='maria'; pesquisar();"), "resultado"},
        {"campo de mensagem", conversa, "campo de mensagem"},
        {"botão enviar mensagem", conversa, "botão enviar mensagem"},
        {"botão anexar", conversa, "botão anexar"},
        {"anexar vídeo", menu, "anexar vídeo"},
        {"anexar documento", menu, "anexar documento"},
        {"campo legenda imagem", previa, "campo legenda imagem"},
        {"botão enviar imagem", previa, "botão enviar imagem"},
        {"botão enviar arquivo", previa, "botão enviar imagem"},
    };
    // The menu entries open the file chooser; here it is only closed again.
    QTimer fecharSeletor;
    // The chooser is modal and opens while the click is being awaited. The timer keeps firing in
    // that nested event loop and rejects it; with no modal dialog open it does nothing.
    QObject::connect(&fecharSeletor, &QTimer::timeout, []() {
        if (auto *dialogo = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialogo->reject();
    });
    fecharSeletor.start(50);
    for (const auto &c : casos) {
        // Closes whatever the previous row left open before setting up this row's state, since a
        // remaining preview or menu could take the click.
        js(QStringLiteral("fecharPrevia(); fecharMenu(); cancelarPesquisa();") + c.estado);
        if (QString::fromUtf8(c.nome) == QLatin1String("primeiro resultado")) {
            // Results are drawn some time after the search starts, so the click waits until there
            // is one to hit.
            ASSERT_TRUE(esperarJs(QStringLiteral("!!document.querySelector('.resultado')")));
        }
        // The point goes from the registry, as text, through the same function the program uses,
        // so its parsing is tested together with the position.
        esperarTarefa(PontoClique::clicarPontoConfigurado(janela->navegador(), registroPadrao, QString::fromUtf8(c.nome)));
        EXPECT_EQ(ultimoControleClicado(), QString::fromUtf8(c.controle)) << c.nome;
    }
    // Every click moved the marker: the last one stands on (865, 470) below the address bar.
    EXPECT_EQ(janela->pnMouse->pos(), QPoint(865, 470 + janela->AddressPnl->height()));
}

// "Verificar configuração" against the practice client: with the shipped settings every point is
// ✓ in the screen it belongs to, and no row is ✗; a client that moved its send button gets that
// point ✗ and nothing else. The table opens from "Mais opções" and changes no value.
TEST_F(NavegadorReal, verificarConfiguracaoNoClienteDeTreino)
{
    using VerificacaoConfig::LinhaVerificacao;
    using VerificacaoConfig::Veredito;
    RegistroFalso registro;
    ASSERT_NO_FATAL_FAILURE(preencherConfigPadrao(registro));
    // A copy taken before any check, compared at the end to prove that verification wrote nothing.
    const QHash<QString, QString> antes = registro.valores;
    janela->setRegistro(&registro);
    // Runs one verification and waits for the rows its callback delivers, then indexes them by
    // name. If nothing arrives in time the result is empty, and lookups give default rows.
    auto verificar = []() {
        std::optional<QList<LinhaVerificacao>> linhas;
        janela->verificarConfiguracao([&](QList<LinhaVerificacao> l) { linhas = l; });
        EXPECT_TRUE(esperarAte([&]() { return linhas.has_value(); }, 10000));
        QHash<QString, LinhaVerificacao> porNome;
        for (const LinhaVerificacao &l : linhas.value_or(QList<LinhaVerificacao>()))
            porNome.insert(l.nome, l);
        return porNome;
    };
    // Waits for two things: a current conversation, and its panel no longer carrying the class
    // that hides it. Points checked before that would fall on the earlier screen.
    auto abrirConversa = [](const QString &url) {
        abrir(url);
        ASSERT_TRUE(esperarJs(QStringLiteral("!!treino.atual && !document.getElementById('conversa').classList.contains('oculto')")));
    };
    // The search controls are in this list as well, because they stay on screen beside an open
    // conversation.
    const QStringList daConversa{QStringLiteral("campo de pesquisa"), QStringLiteral("botão cancelar pesquisa"),
                                 QStringLiteral("primeiro resultado"), QStringLiteral("campo de mensagem"),
                                 QStringLiteral("botão enviar mensagem"), QStringLiteral("botão anexar")};
    // The rows run in this order on one loaded page: the second opens the menu over the
    // conversation, and the third closes that menu before showing the preview.
    const struct { const char *tela; QString script; QStringList certos; } telas[] = {
        {"conversation", QString(), daConversa},
        {"attach menu", QStringLiteral("alternarMenu();"), {QStringLiteral("anexar vídeo"), QStringLiteral("anexar documento")}},
        {"preview", QStringLiteral("fecharMenu(); abrirPrevia({tipo:'arquivo', nome:'a.txt', tamanho:1, blob:new Blob(['a'])});"),
         {QStringLiteral("campo legenda imagem"), QStringLiteral("botão enviar imagem"), QStringLiteral("botão enviar arquivo")}},
    };
    ASSERT_NO_FATAL_FAILURE(abrirConversa(conversaMaria));
    for (const auto &t : telas) {
        if (!t.script.isEmpty())
            js(t.script);
        const QHash<QString, LinhaVerificacao> linhas = verificar();
        // The rows are indexed by name, so a duplicate would overwrite another and make the count
        // too small; the size check catches that as well as a missing row.
        EXPECT_EQ(linhas.size(), VerificacaoConfig::nomesPontos().size() + VerificacaoConfig::nomesTextos().size());
        for (const QString &nome : t.certos)
            EXPECT_EQ(linhas.value(nome).veredito, Veredito::Certo) << t.tela << ": " << nome.toStdString() << " — "
                                                                    << linhas.value(nome).naPagina.toStdString();
        // Points that belong to another screen may be reported as out of view here, but none may
        // be called wrong.
        for (const LinhaVerificacao &l : linhas)
            EXPECT_NE(l.veredito, Veredito::Errado) << t.tela << ": " << l.nome.toStdString() << " — " << l.correcao.toStdString();
    }
    // The preview covers the conversation, which the next checks read.
    js(QStringLiteral("fecharPrevia();"));

    // A message of ours that was delivered: its tick's label and its time are in the conversation's
    // accessible text (a read one is "—": no message shows that state).
    js(QStringLiteral("guardar({texto: 'Olá Maria'}); treino.conversas[treino.atual.numero].slice(-1)[0].quando = 1; "
                      "desenharMensagens();"));
    const QHash<QString, LinhaVerificacao> marcas = verificar();
    EXPECT_EQ(marcas.value(QStringLiteral("texto entregue")).veredito, Veredito::Certo);
    EXPECT_EQ(marcas.value(QStringLiteral("padrão hora mensagem")).veredito, Veredito::Certo);
    EXPECT_EQ(marcas.value(QStringLiteral("texto lida")).veredito, Veredito::ForaDaTela);
    EXPECT_EQ(marcas.value(QStringLiteral("texto lida")).naPagina, QStringLiteral("—"));

    // The client draws the field's hint from its attributes: the conversation is still recognised,
    // and the field is read where its point falls. The field moved: its point is ✗, with the fix.
    // The field holds a draft: ✗, since the run pastes only into an empty field.
    js(QStringLiteral("sessionStorage.setItem('treino.config', JSON.stringify({campo: 'atributo'}));"));
    // The configuration is stored before this load, so the page starts with it. The added
    // parameter also makes the address differ from the one already open.
    ASSERT_NO_FATAL_FAILURE(abrirConversa(conversaMaria + QStringLiteral("&atributo=1")));
    const QHash<QString, LinhaVerificacao> atributo = verificar();
    for (const LinhaVerificacao &l : atributo)
        EXPECT_NE(l.veredito, Veredito::Errado) << "attribute: " << l.nome.toStdString() << " — " << l.correcao.toStdString();
    EXPECT_EQ(atributo.value(QStringLiteral("campo de mensagem")).veredito, Veredito::Certo);
    EXPECT_EQ(atributo.value(QStringLiteral("texto campo mensagem")).veredito, Veredito::Certo);
    js(QStringLiteral("document.getElementById('campo-mensagem').textContent = 'Rascunho de ontem';"));
    // The field is still where its point falls, so the draft text alone accounts for the changed
    // verdict.
    EXPECT_EQ(verificar().value(QStringLiteral("campo de mensagem")).veredito, Veredito::Errado);
    js(QStringLiteral("sessionStorage.setItem('treino.config', JSON.stringify({estilos: {'campo-mensagem': 'top: -200px'}}));"));
    ASSERT_NO_FATAL_FAILURE(abrirConversa(conversaMaria + QStringLiteral("&campo=1")));
    // The row is kept and the configuration removed before the comparisons, so the altered layout
    // does not reach later loads.
    const LinhaVerificacao campoMovido = verificar().value(QStringLiteral("campo de mensagem"));
    js(QStringLiteral("sessionStorage.removeItem('treino.config');"));
    EXPECT_EQ(campoMovido.veredito, Veredito::Errado);
    EXPECT_TRUE(campoMovido.correcao.contains(QStringLiteral("o envio lê o campo neste ponto"))) << campoMovido.correcao.toStdString();

    // The client moved its send button: that point is ✗, the rest of the conversation ✓.
    js(QStringLiteral("sessionStorage.setItem('treino.config', JSON.stringify({estilos: {enviar: 'left: 500px'}}));"));
    ASSERT_NO_FATAL_FAILURE(abrirConversa(conversaMaria + QStringLiteral("&movido=1")));
    // The result is gathered once and the stored layout removed straight away; the page already
    // open keeps its moved button for the menu command further down.
    const QHash<QString, LinhaVerificacao> movido = verificar();
    js(QStringLiteral("sessionStorage.removeItem('treino.config');"));
    EXPECT_EQ(movido.value(QStringLiteral("botão enviar mensagem")).veredito, Veredito::Errado);
    EXPECT_EQ(movido.value(QStringLiteral("botão enviar mensagem")).correcao,
              QStringLiteral("o ponto 'botão enviar mensagem' caiu sobre nada; arraste o marcador para o controle e salve"));
    // "Not wrong" is asked of all the other rows, since some of them belong to screens that are
    // not open.
    for (const LinhaVerificacao &l : movido)
        if (l.nome != QStringLiteral("botão enviar mensagem")) {
            EXPECT_NE(l.veredito, Veredito::Errado) << "moved: " << l.nome.toStdString() << " — " << l.correcao.toStdString();
        }
    // The conversation's own points get the stricter check: out of view is not enough, they must
    // be found right.
    for (const QString &nome : daConversa)
        if (nome != QStringLiteral("botão enviar mensagem")) {
            EXPECT_EQ(movido.value(nome).veredito, Veredito::Certo) << "moved: " << nome.toStdString();
        }

    // The menu command shows the same in its table.
    janela->mnuVerificarConfig->trigger();
    // The window appears before the asynchronous check has filled it, so visibility alone is not
    // enough and the rows are awaited too.
    ASSERT_TRUE(esperarAte([]() { return janela->frmVerificacaoConfig && janela->frmVerificacaoConfig->isVisible()
                                         && janela->frmVerificacaoConfig->grdVerificacao->rowCount() > 0; }, 10000));
    QTableWidget *tabela = janela->frmVerificacaoConfig->grdVerificacao;
    QStringList marcados;
    // Column 0 holds the mark and column 1 the name of the setting. The list must contain exactly
    // the moved button, with no other row marked.
    for (int i = 0; i < tabela->rowCount(); ++i)
        if (tabela->item(i, 0)->text() == QStringLiteral("✗"))
            marcados << tabela->item(i, 1)->text();
    EXPECT_EQ(marcados, QStringList{QStringLiteral("botão enviar mensagem")});
    // The picture is saved only when the environment variable names a file. The 300 ms give the
    // table time to be painted before it is grabbed.
    if (const QString captura = qEnvironmentVariable("POMBALESTRO_CAPTURA_VERIFICACAO"); !captura.isEmpty()) {
        esperarMs(300);
        janela->frmVerificacaoConfig->grab().save(captura);
    }
    janela->frmVerificacaoConfig->close();
    EXPECT_EQ(registro.valores, antes);
    // The registry is a local of this case while the window lives on, so the window must let go of
    // it before the case returns.
    janela->setRegistro(nullptr);
    // Leaves the page with the moved button, so the next case starts from the default layout.
    abrir(inicio);
}

// The page states the send run recognises by their texts.
TEST_F(NavegadorReal, estadosDaPaginaPeloTexto)
{
    const QString base = ClienteTreino::endereco;
    // The search for "zzz" appears twice because it passes through two states: first "Procurando",
    // then the message that nothing was found. Each row loads the page again and waits for its own
    // text.
    const struct { QString url; QString script; const char *texto; } casos[] = {
        {base + QStringLiteral("/send?phone=123"), QString(), "O número de telefone compartilhado através de url é inválido."},
        {base + QStringLiteral("/send?phone=5511900000000"), QString(), "Não é possível enviar mensagens para este contato"},
        {base + QStringLiteral("/?desconectado=1"), QString(), "Computador não conectado"},
        {base + QStringLiteral("/"), QStringLiteral("document.getElementById('pesquisa').value='zzz'; pesquisar();"), "Procurando"},
        {base + QStringLiteral("/"), QStringLiteral("document.getElementById('pesquisa').value='zzz'; pesquisar();"),
         "Nenhuma conversa, contato ou mensagem encontrada"},
        {base + QStringLiteral("/"), QStringLiteral("document.getElementById('pesquisa').value='ana'; pesquisar();"), "Contatos"},
    };
    for (const auto &c : casos) {
        abrir(c.url);
        if (!c.script.isEmpty())
            js(c.script);
        const QString esperado = QString::fromUtf8(c.texto);
        // The whole page text is read again on each round, since a state may take a moment to
        // appear or, like the search in progress, be only a passing one.
        EXPECT_TRUE(esperarAte([&]() { return esperarTarefa(janela->getTexto()).contains(esperado); }, 5000)) << c.texto;
    }
}

TEST_F(NavegadorReal, mensagemColadaAparaceNaConversa)
{
    abrir(conversaMaria);
    ASSERT_TRUE(esperarJs(QStringLiteral("treino.atual && treino.atual.numero === '5511987654321'")));
    const QString texto = esperarTarefa(janela->getTexto());
    // The hint is part of the page text only while the field is empty, which shows that the case
    // starts without a draft.
    EXPECT_TRUE(texto.contains(QStringLiteral("Digite uma mensagem"))) << texto.toStdString();
    // Pasted text goes to whatever has the focus, so the message field is clicked first.
    clicar(600, 485);
    janela->navegador().colarTexto(QStringLiteral("Olá, Maria! Ensaio de campanha"));
    // Pasting reaches the page asynchronously. Clicking send before the text is there would send
    // nothing.
    ASSERT_TRUE(esperarJs(QStringLiteral("document.getElementById('campo-mensagem').textContent !== ''")));
    clicar(885, 485);
    ASSERT_TRUE(esperarJs(QStringLiteral("treino.registro.some(e => e.tipo === 'texto')")));
    const QVariantList enviados = doTipo(QStringLiteral("texto"));
    // Exactly one text event: a message sent twice would fail here, although the wait above would
    // accept it.
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(enviados.first().toMap().value(QStringLiteral("texto")).toString(), QStringLiteral("Olá, Maria! Ensaio de campanha"));
    EXPECT_EQ(enviados.first().toMap().value(QStringLiteral("para")).toString(), QStringLiteral("5511987654321"));
    EXPECT_TRUE(esperarTarefa(janela->getTexto()).contains(QStringLiteral("Olá, Maria! Ensaio de campanha")));
}

TEST_F(NavegadorReal, teclasChegamAoCampoFocado)
{
    abrir(conversaMaria);
    ASSERT_TRUE(esperarJs(QStringLiteral("!!treino.atual")));
    clicar(600, 485);
    janela->hitEsc();
    ASSERT_TRUE(esperarJs(QStringLiteral("treino.registro.some(e => e.tipo === 'tecla' && e.tecla === 'Escape')")));
    // Ctrl+V takes the clipboard's content, so the text has to be there before the key is sent.
    area->setTexto(QStringLiteral("colado com Ctrl+V"));
    janela->navegador().teclarCtrlV();
    ASSERT_TRUE(esperarJs(QStringLiteral("treino.registro.some(e => e.tipo === 'tecla' && e.tecla === 'Ctrl+V')")));
    // The key event is recorded before the pasted text is in the field, so the two are awaited
    // separately and Enter is pressed only when there is something to send.
    ASSERT_TRUE(esperarJs(QStringLiteral("document.getElementById('campo-mensagem').textContent === 'colado com Ctrl+V'")));
    janela->navegador().teclarEnter();
    ASSERT_TRUE(esperarJs(QStringLiteral("treino.registro.some(e => e.tipo === 'texto' && e.texto === 'colado com Ctrl+V')")));
    const QVariantList teclas = doTipo(QStringLiteral("tecla"));
    QStringList nomes;
    for (const QVariant &t : teclas)
        nomes << t.toMap().value(QStringLiteral("tecla")).toString();
    // The whole list is compared, so a repeated key, a missing one or a different order would
    // fail.
    EXPECT_EQ(nomes, QStringList({QStringLiteral("Escape"), QStringLiteral("Ctrl+V"), QStringLiteral("Enter")}));
}

TEST_F(NavegadorReal, imagemColadaComLegenda)
{
    abrir(conversaMaria);
    ASSERT_TRUE(esperarJs(QStringLiteral("!!treino.atual")));
    clicar(600, 485);
    // Width and height differ, 40 by 30, so a swap of the two would show in the checks at the end.
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(QColor(200, 30, 30));
    janela->navegador().colarImagem(foto);
    // The preview opens once the page has decoded the picture; the caption field does not exist on
    // screen before that.
    ASSERT_TRUE(esperarJs(QStringLiteral("!!treino.previa && treino.previa.largura === 40")));
    // The preview has a field of its own, and without this click the caption's text would go to
    // whatever had the focus.
    clicar(600, 420);
    janela->navegador().colarTexto(QStringLiteral("legenda da foto"));
    ASSERT_TRUE(esperarJs(QStringLiteral("document.getElementById('legenda').textContent === 'legenda da foto'")));
    clicar(865, 470);
    ASSERT_TRUE(esperarJs(QStringLiteral("treino.registro.some(e => e.tipo === 'imagem')")));
    const QVariantList imagens = doTipo(QStringLiteral("imagem"));
    ASSERT_EQ(imagens.size(), 1);
    const QVariantMap imagem = imagens.first().toMap();
    EXPECT_EQ(imagem.value(QStringLiteral("largura")).toInt(), 40);
    EXPECT_EQ(imagem.value(QStringLiteral("altura")).toInt(), 30);
    EXPECT_EQ(imagem.value(QStringLiteral("legenda")).toString(), QStringLiteral("legenda da foto"));
}

// The send action's way with files: the path is pasted into the chooser the page opened, then Enter.
QCoro::Task<> anexarPeloSeletor(TfrmNavegador *janela, Relogio *relogio, AreaTransferencia *area, QString caminho)
{
    Navegador &n = janela->navegador();
    // Attach button first, then the document entry of the menu it opens; both are default click
    // points of the shipped configuration.
    co_await n.cliqueNavegador(330, 485, 0);
    co_await n.cliqueNavegador(360, 400, 0);
    // At most 100 rounds of 100 ms, 10 seconds on this clock, which is about 1 second of real time
    // at the factor of 10.
    for (int i = 0; i < 100 && !QApplication::activeModalWidget(); ++i)
        co_await relogio->esperar(100);
    // The exception travels through esperarTarefa and ends the test, rather than letting the path
    // be pasted into the page.
    if (!QApplication::activeModalWidget())
        throw std::runtime_error("o seletor de arquivos não abriu");
    // The dialog can be active a moment before its name field takes keys, so there is a pause
    // before the paste and another before Enter.
    co_await relogio->esperar(200);
    area->setTexto(caminho);
    n.teclarCtrlV();
    co_await relogio->esperar(200);
    n.teclarEnter();
}

TEST_F(NavegadorReal, arquivoDigitadoNoSeletorChegaAPagina)
{
    abrir(conversaMaria);
    ASSERT_TRUE(esperarJs(QStringLiteral("!!treino.atual")));
    const QString caminho = pastas->filePath(QStringLiteral("relatorio.txt"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("doze bytes!\n");
    // Closing writes out the buffer, so the page finds the complete file when it reads it.
    arquivo.close();
    esperarTarefa(anexarPeloSeletor(janela, relogio, area, caminho));
    ASSERT_TRUE(esperarJs(QStringLiteral("!!treino.previa && treino.previa.nome === 'relatorio.txt'")));
    clicar(865, 470);
    ASSERT_TRUE(esperarJs(QStringLiteral("treino.registro.some(e => e.tipo === 'arquivo')")));
    const QVariantList arquivos = doTipo(QStringLiteral("arquivo"));
    ASSERT_EQ(arquivos.size(), 1);
    EXPECT_EQ(arquivos.first().toMap().value(QStringLiteral("nome")).toString(), QStringLiteral("relatorio.txt"));
    // The content "doze bytes!" has 11 characters and the line break makes 12, so the size shows
    // that the page received the whole file.
    EXPECT_EQ(arquivos.first().toMap().value(QStringLiteral("tamanho")).toInt(), 12);
}

TEST_F(NavegadorReal, navegarGuardaOuLimpaORender)
{
    abrir(inicio);
    // Only the pointer's identity is compared later; the object itself is not used.
    QObject *render = janela->gHandleNavegador;
    ASSERT_NE(render, nullptr);
    // With true as the second argument the navigation keeps the stored render object.
    esperarTarefa(janela->navegar(janela->pagina()->url().toString(), true));
    EXPECT_EQ(janela->gHandleNavegador, render);
    // With false the stored object is forgotten, so input sent after this has to look it up anew.
    esperarTarefa(janela->navegar(conversaMaria, false));
    EXPECT_EQ(janela->gHandleNavegador, nullptr);
    // The next click finds it again by itself.
    ASSERT_TRUE(esperarAte([]() { return !janela->gLoading; }, 10000));
    ASSERT_TRUE(esperarJs(QStringLiteral("!!window.treino && !!treino.atual")));
    clicar(600, 485);
    EXPECT_NE(janela->gHandleNavegador, nullptr);
    EXPECT_EQ(ultimoControleClicado(), QStringLiteral("campo de mensagem"));
}

TEST_F(NavegadorReal, popUpsSaoCancelados)
{
    abrir(inicio);
    // The count grows over the life of the page, so the case compares it with its starting value
    // rather than with zero.
    const int antes = janela->pagina()->janelasRecusadas;
    clicar(210, 18); // the "Ajuda" link, which opens a new tab
    ASSERT_EQ(ultimoControleClicado(), QStringLiteral("link ajuda"));
    EXPECT_TRUE(esperarAte([&]() { return janela->pagina()->janelasRecusadas > antes; }, 5000));
    // Gives a wrongly accepted link time to change the page before the address is checked.
    esperarMs(200);
    EXPECT_EQ(janela->pagina()->url().toString(), inicio);
}

TEST_F(NavegadorReal, antesDeSairFicaOuSaiQuandoForcado)
{
    abrir(conversaMaria);
    ASSERT_TRUE(esperarJs(QStringLiteral("!!treino.atual")));
    // Chromium lets a page ask before leaving only after the user has interacted with it, and this
    // click counts as that.
    clicar(600, 485);
    janela->navegador().colarTexto(QStringLiteral("rascunho"));
    ASSERT_TRUE(esperarJs(QStringLiteral("document.getElementById('campo-mensagem').textContent === 'rascunho'")));
    const QString outra = ClienteTreino::endereco + QStringLiteral("/send?phone=5521912345678");

    // Cleared beforehand, so that finding it true afterwards proves that this very navigation
    // raised the question.
    janela->navegador().setTemJavascriptAlert(false);
    esperarTarefa(janela->navegar(outra, false));
    EXPECT_TRUE(janela->gTemJavascriptAlert);
    // Without forcing, the page wins: the address stays and the draft is still in the field.
    EXPECT_EQ(janela->pagina()->url().toString(), conversaMaria);
    EXPECT_TRUE(js(QStringLiteral("document.getElementById('campo-mensagem').textContent === 'rascunho'")).toBool());

    janela->navegador().setTemJavascriptAlert(false);
    // Forcing holds for one exit only. The flag is expected to be false again after the
    // navigation, so the next one asks as before.
    janela->navegador().setForcarSaidaJavaScript(true);
    esperarTarefa(janela->navegar(outra, false));
    EXPECT_TRUE(janela->gTemJavascriptAlert);
    EXPECT_FALSE(janela->gForcarSaidaJavaScript);
    // navegar() may return before the new address is in place, so the address is awaited.
    ASSERT_TRUE(esperarAte([&]() { return janela->pagina()->url().toString() == outra; }, 10000));
}

TEST_F(NavegadorReal, textoEFonteDaPagina)
{
    abrir(inicio);
    const QString texto = esperarTarefa(janela->getTexto());
    for (const char *esperado : {"Bate-papos", "Pesquisar ou começar uma nova conversa", "Cliente de treino"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // A tag in the result would mean that the source had been delivered in place of the visible
    // text.
    EXPECT_FALSE(texto.contains(QStringLiteral("<div")));
    const QString fonte = esperarTarefa(janela->getFonte(0, 0));
    EXPECT_TRUE(fonte.contains(QStringLiteral("id=\"campo-mensagem\""))) << fonte.left(200).toStdString();

    // While the tall read runs the page is laid out 150000 pixels tall; afterwards it fills its panel.
    int alturaDuranteLeitura = 0;
    QTimer amostra;
    // The tall layout exists only during the read, so a timer samples the view's height every 20
    // ms and keeps the largest value seen.
    QObject::connect(&amostra, &QTimer::timeout, [&]() { alturaDuranteLeitura = std::max(alturaDuranteLeitura, janela->view()->height()); });
    amostra.start(20);
    EXPECT_FALSE(esperarTarefa(janela->getFonte(150000, 0)).isEmpty());
    amostra.stop();
    EXPECT_EQ(alturaDuranteLeitura, 150000);
    // The view must fill its panel again, otherwise later clicks would land on a page laid out at
    // the wrong height.
    EXPECT_EQ(janela->view()->geometry(), janela->pnNavegador->rect());
}

TEST_F(NavegadorReal, marcadorArrastadoDaOPonto)
{
    janela->pnMouse->show();
    // Sends a mouse event straight to the marker. The global position is worked out from where the
    // marker stands at that moment, so the local points describe a real drag.
    auto enviar = [](QEvent::Type tipo, QPoint local, Qt::MouseButton botao, Qt::MouseButtons botoes) {
        QMouseEvent e(tipo, QPointF(local), QPointF(janela->pnMouse->mapToGlobal(local)), botao, botoes, Qt::NoModifier);
        QApplication::sendEvent(janela->pnMouse, &e);
    };
    janela->pnMouse->move(10, 40);
    enviar(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    // Moving by (90, 190) while held, then letting go: the corner stands at (100, 230).
    enviar(QEvent::MouseMove, {95, 195}, Qt::NoButton, Qt::LeftButton);
    // The marker has followed the pointer, so the pointer is at (5, 5) inside it once more.
    enviar(QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(janela->pnMouse->pos(), QPoint(100, 230));
    // The field shows page coordinates, which leave out the 30 pixel address bar: the marker at
    // 230 gives 200.
    EXPECT_EQ(janela->edtMouse->text(), QStringLiteral("100,200"));

    // A semicolon is accepted as separator and shown as a comma. On the window the marker stands
    // at 645 + 30 = 675.
    janela->mostrarPonto(QStringLiteral("312;645"));
    EXPECT_EQ(janela->pnMouse->pos(), QPoint(312, 675));
    EXPECT_EQ(janela->edtMouse->text(), QStringLiteral("312,645"));
    // A text that is not a point leaves the last position as it was.
    janela->mostrarPonto(QStringLiteral("Conversas"));
    EXPECT_EQ(janela->edtMouse->text(), QStringLiteral("312,645"));

    janela->mnuPosicaoMouseClick();
    EXPECT_FALSE(janela->pnMouse->isVisible());
    EXPECT_FALSE(janela->edtMouse->isVisible());
    // The second call toggles the marker back on, which also leaves it visible for the cases that
    // follow.
    janela->mnuPosicaoMouseClick();
    EXPECT_TRUE(janela->pnMouse->isVisible());
    EXPECT_TRUE(janela->edtMouse->isVisible());
}

// What the page stored is there again after the browser is closed and made anew on the same
// folder, as the web client's login must survive a restart.
TEST_F(NavegadorReal, perfilGuardaOArmazenamento)
{
    // The old window has to be gone before another opens the same folder. The shared pointer is
    // then replaced, so the remaining cases use the new window.
    delete janela;
    janela = new TfrmNavegador(pastas->filePath(QStringLiteral("cache")), *relogio, *mensagens, *area);
    janela->move(0, 0);
    janela->show();
    abrir(inicio);
    EXPECT_EQ(js(QStringLiteral("localStorage.getItem('marca')")).toString(), QStringLiteral("guardada"));
}

TEST_F(NavegadorReal, comandosDaJanela)
{
    janela->resize(1001, 702);
    // The label gives the height before the width, and the two numbers differ, so a swap would be
    // noticed.
    EXPECT_EQ(janela->lbTamanho->text(), QStringLiteral("altura: 702, largura: 1001"));
    janela->SpeedButton2Click();
    EXPECT_EQ(janela->size(), QSize(1000, 900));
    EXPECT_EQ(janela->y(), 1);
    // A user's close only hides the window; the browser goes on.
    janela->close();
    EXPECT_FALSE(janela->isVisible());
    EXPECT_NE(janela->view(), nullptr);
    janela->exibir();
    EXPECT_TRUE(janela->isVisible());
    const QString texto = esperarTarefa(janela->getTexto());
    EXPECT_FALSE(texto.isEmpty());
    esperarTarefa(janela->mnuObterTextoClick());
    EXPECT_EQ(janela->pgMain->currentWidget(), janela->TabSheet2);
    // The text shown is compared with a new read of the same page, which has not changed in
    // between.
    EXPECT_EQ(janela->mmoFonte->toPlainText(), esperarTarefa(janela->getTexto()));
    esperarTarefa(janela->mnuExibirFonteClick());
    EXPECT_TRUE(janela->mmoFonte->toPlainText().contains(QStringLiteral("<html"))) << janela->mmoFonte->toPlainText().left(100).toStdString();
    // Brings the browser's tab to the front again, since the next cases click on the page.
    janela->pgMain->setCurrentWidget(janela->TabSheet1);
    janela->resize(1059, 684);

    // Automatic scroll: nothing while unchecked; when checked, a step and a new interval of 1 to 4 s.
    const int antes = janela->gQtd;
    janela->tmScrollTimer();
    EXPECT_EQ(janela->gQtd, antes);
    janela->ckbRolarBaixo->setChecked(true);
    // The interval may differ at each step, so five steps are checked. Each must be a whole number
    // of seconds: 1000, 2000, 3000 or 4000 ms.
    for (int i = 1; i <= 5; ++i) {
        janela->tmScrollTimer();
        EXPECT_EQ(janela->gQtd, antes + i);
        EXPECT_GE(janela->tmScroll->interval(), 1000);
        EXPECT_LE(janela->tmScroll->interval(), 4000);
        EXPECT_EQ(janela->tmScroll->interval() % 1000, 0);
    }
    // Left unchecked, so the timer does not scroll the page under the clicks of later cases.
    janela->ckbRolarBaixo->setChecked(false);
}

// In the program the browser lives inside the main window; made independent it becomes a window
// of its own that stays on top, and clicks still land where they should.
TEST_F(NavegadorReal, janelaIndependente)
{
    QMainWindow principal;
    auto *mdi = new QMdiArea(&principal);
    principal.setCentralWidget(mdi);
    principal.resize(1400, 900);
    principal.show();
    QMdiSubWindow *sub = mdi->addSubWindow(janela);
    // A QMdiSubWindow made by the area is deleted when it closes. This keeps it alive for the
    // visibility check and the explicit delete below.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->resize(1059, 684);
    sub->show();
    abrir(conversaMaria);
    ASSERT_TRUE(esperarJs(QStringLiteral("!!treino.atual")));
    // A click inside the main window comes first, so the same conversation is tested in both
    // places.
    clicar(600, 485);
    EXPECT_EQ(ultimoControleClicado(), QStringLiteral("campo de mensagem"));

    janela->mnuJanelaIndependenteClick();
    EXPECT_TRUE(janela->isWindow());
    EXPECT_TRUE(janela->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(sub->isVisible());
    EXPECT_TRUE(janela->isVisible());
    // The window has just been taken out of its parent, and the platform needs a moment to show it
    // on its own before a click is sent.
    esperarMs(300);
    clicar(885, 485);
    EXPECT_TRUE(esperarAte([]() { return ultimoControleClicado() == QStringLiteral("botão enviar mensagem"); }, 5000));
    EXPECT_FALSE(esperarTarefa(janela->getTexto()).isEmpty());
    // The browser window has left it by now, so it survives this delete and is used again by the
    // next cases.
    delete sub;
}

TEST_F(NavegadorReal, paginaQueNaoRespondeDaTextoVazio)
{
    // The waits for an answer run to their limit here, so they are shortened further; SetUp puts
    // the factor back to 10.
    relogio->fator = 20;
    const QString ocupado = ClienteTreino::endereco + QStringLiteral("/ocupado");
    esperarTarefa(janela->navegar(ocupado, false));
    // Once the page is in, its script holds the renderer and nothing it is asked comes back.
    ASSERT_TRUE(esperarAte([&]() { return janela->pagina()->url().toString() == ocupado; }, 10000));
    esperarMs(300);
    // A read that gets no answer ends with an empty string instead of hanging or throwing.
    EXPECT_EQ(esperarTarefa(janela->getTexto()), QString());
    EXPECT_EQ(esperarTarefa(janela->getFonte(150000, 0)), QString());
    // The tall read also has to restore the layout when it gives up, not just when an answer
    // arrives.
    EXPECT_EQ(janela->view()->geometry(), janela->pnNavegador->rect());
    // The failed reads must not put a message box in front of the user.
    EXPECT_TRUE(mensagens->caixas.isEmpty());
}

TEST_F(NavegadorReal, fechamentoTermina)
{
    janela->fecharNavegador();
    // A second request while the browser is closing must change nothing, so closing is asked for
    // twice.
    janela->fecharNavegador();
    EXPECT_TRUE(janela->FClosing);
    // The end of the closing is reported from the event loop, so it is awaited before the view is
    // checked.
    EXPECT_TRUE(esperarAte([]() { return bool(janela->FCanClose); }, 10000));
    // The window object itself remains until TearDownTestSuite deletes it; only the browser inside
    // it is gone.
    EXPECT_EQ(janela->view(), nullptr);
}

} // namespace

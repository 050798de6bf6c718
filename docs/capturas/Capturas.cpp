// Takes the user guide's screenshots from the running program: the whole program in folders of
// its own, the practice web client as the web client, the example list and a message sent to it
// as a user would. Run it under a virtual display through scripts/capturas.sh.
// Usage: pombalestro_capturas OUTPUT-FOLDER LIST
#include "app/AplicacaoPombalestro.h"
#include "app/Aplicativo.h"
#include "app/ArgumentosMotor.h"
#include "app/Estilos.h"
#include "app/TForm1.h"
#include "app/TfrmSplash.h"
#include "browser/ClienteTreino.h"
#include "browser/PaginaNavegador.h"
#include "browser/TfrmNavegador.h"
#include "core/Falhas.h"
#include "dialogs/TfrmFileSelect.h"
#include "dialogs/TfrmMsg.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/PaginaLog.h"
#include "messaging/configuracao/TfrmConfigEnvio.h"
#include "messaging/diario/TfrmHistoricoEnvios.h"
#include "messaging/execucao/TfrmPrevisaoEnvio.h"
#include "messaging/TfrmWhatsBasic.h"
#include "support/ConfiguracaoTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <qcoro/qcorosignal.h>
#include <unistd.h>

namespace {
// Goes whole into `mmoMensagem`; the "#mensagem" line and the names in braces are part of the text
// typed there.
const QString documento = QStringLiteral(
    "#mensagem\n"
    "Olá {nome}! Tudo bem?\n"
    "Os clientes do plano {plano} de {cidade} ganham 10% de desconto nesta semana.\n"
    "Responda esta mensagem para saber mais.");

// Suspends the coroutine instead of blocking the thread, so windows keep painting and other timers
// keep firing during the wait. The timer lives in the coroutine's frame and so survives the
// suspension.
QCoro::Task<> esperar(int ms)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await qCoro(&t, &QTimer::timeout);
}

// Polls `condicao` every 100 ms; false when `limiteMs` passed first.
QCoro::Task<bool> esperarAte(std::function<bool()> condicao, int limiteMs)
{
    // The limit counts naps, not clock time: 10000 gives 100 checks with at least 100 ms between
    // them, so a slow `condicao` makes the real wait longer.
    for (int feito = 0; feito < limiteMs; feito += 100) {
        if (condicao())
            co_return true;
        co_await esperar(100);
    }
    // One last check after the final nap, so a condition met during those 100 ms still counts.
    // With a limit of zero it is the only check.
    co_return condicao();
}

// Looks the box up afresh at each call, so callers that poll keep no pointer to a box that may be
// closed between two checks. With several boxes visible, the first in Qt's list is returned.
TfrmMsg *caixaVisivel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *caixa = qobject_cast<TfrmMsg *>(w); caixa && caixa->isVisible())
            return caixa;
    }
    return nullptr;
}

// Writes the images and keeps one failure count for both unsaved images and script steps that did
// not happen; `roteiro` turns that count into the exit code.
class Fotografo
{
public:
    explicit Fotografo(QString pasta) : m_pasta(std::move(pasta)) {}

    // The screen, or the part a window covers, at most 1440 pixels wide.
    bool capturar(const QString &nome, QWidget *janela = nullptr)
    {
        QScreen *tela = QGuiApplication::primaryScreen();
        // Window 0 is the whole screen, so the picture is cut from what is displayed: the title
        // bar is included, and so is whatever lies over `janela` at that moment.
        QPixmap imagem = janela ? tela->grabWindow(0, janela->frameGeometry().x(), janela->frameGeometry().y(),
                                                  janela->frameGeometry().width(), janela->frameGeometry().height())
                                : tela->grabWindow(0);
        // Only shrinks, keeping the proportions: 1920x1080 becomes 1440x810, while a 700-pixel
        // dialog stays as it is.
        if (imagem.width() > 1440)
            imagem = imagem.scaledToWidth(1440, Qt::SmoothTransformation);
        const QString caminho = QDir(m_pasta).filePath(nome);
        // The image format follows the extension in `nome`. The folder must already exist, since
        // saving does not create it; `main` does that first.
        const bool ok = imagem.save(caminho);
        std::printf("%s %s\n", ok ? "gravada" : "FALHOU", qPrintable(caminho));
        // Without the flush, progress would stay in the buffer when the output goes to a pipe or a
        // file.
        std::fflush(stdout);
        if (!ok)
            m_falhas++;
        return ok;
    }
    int falhas() const { return m_falhas; }
    // Only records the failure; the caller decides whether the script can go on without that step.
    void falhou(const char *passo)
    {
        std::printf("FALHOU: %s\n", passo);
        m_falhas++;
    }

private:
    QString m_pasta;
    int m_falhas = 0;
};

// The steps build on each other: the list opened first is sent, checked for replies, reset and
// previewed. `app` and `foto` are references held across suspensions, so they must outlive the
// coroutine; `main` keeps both until its event loop ends. Each return path calls `exit`, which is
// what ends that loop.
QCoro::Task<> roteiro(Aplicativo &app, Fotografo &foto, QString lista)
{
    TForm1 *f = app.form1;
    // The order matters: `frmWhatsBasic()` is tested first because it can still be null while the
    // program starts. The address test keeps a page other than the practice client from counting
    // as ready.
    std::function<bool()> pronto = [&app, f]() {
        return f->frmWhatsBasic() && !app.frmSplash->isVisible() && !app.frmNavegador->gLoading
               && app.frmNavegador->navegador().urlAtual().startsWith(QStringLiteral("pombalestro://treino"));
    };
    // Nothing later can work without the loaded page, so a timeout here ends the run instead of
    // just being counted.
    if (!co_await esperarAte(pronto, 60000)) {
        foto.falhou("o programa não ficou pronto");
        QCoreApplication::exit(1);
        co_return;
    }
    co_await esperar(1500);
    foto.capturar(QStringLiteral("01-inicio.png"));
    // The contacts of the example list answer on the practice client: one reads and asks for more,
    // one asks to stop, one mentions "parar" about something else, one only receives.
    app.frmNavegador->pagina()->runJavaScript(QStringLiteral(
        "sessionStorage.setItem('treino.config', JSON.stringify({"
        "entregas: {'5521977771234': {entregue: 0.5, lida: 1}, '5531981234567': {entregue: 0.5}, "
        "'5511965432109': {entregue: 0.5, lida: 1}, '5541991112233': {}, '5571998765432': {entregue: 0.5, lida: 1}}, "
        "respostas: {'5521977771234': [{texto: 'Oba! Quero saber mais', apos: 2}], "
        "'5511965432109': [{texto: 'SAIR', apos: 2}], "
        "'5571998765432': [{texto: 'Hoje vou parar no mercado, depois respondo', apos: 2}]}}));"));

    // The exported spreadsheet, saved into "dados/listas", opened with "Abrir".
    TfrmWhatsBasic *envio = f->frmWhatsBasic();
    // Keeps the original file name, by which the item is found again in the chooser below.
    const QString copia = QDir(app.pastas.listas()).filePath(QFileInfo(lista).fileName());
    QFile::copy(lista, copia);
    // The chooser is modal: it opens from the event loop, not from inside this step.
    QTimer::singleShot(0, envio->btnAbrirGrid, &QToolButton::click);
    TfrmFileSelect *seletor = app.frmFileSelect;
    // Being visible is not enough: the items must have been filled in before one can be ticked.
    std::function<bool()> seletorAberto = [seletor]() { return seletor->isVisible() && seletor->lvArquivos->topLevelItemCount() > 0; };
    if (!co_await esperarAte(seletorAberto, 10000)) {
        foto.falhou("a janela de abrir listas não apareceu");
        QCoreApplication::exit(1);
        co_return;
    }
    for (int i = 0; i < seletor->lvArquivos->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = seletor->lvArquivos->topLevelItem(i);
        // Ticks only the copied file, whatever else the folder lists.
        if (item->text(0) == QFileInfo(lista).fileName())
            item->setCheckState(0, Qt::Checked);
    }
    co_await esperar(500);
    foto.capturar(QStringLiteral("02-abrir-lista.png"), seletor);
    seletor->btnOk->click();
    // More than two rows, so a table with just a header and one row does not count as loaded.
    std::function<bool()> carregada = [envio]() { return envio->tabela().RowCount() > 2; };
    co_await esperarAte(carregada, 10000);
    co_await esperar(800);
    foto.capturar(QStringLiteral("03-lista.png"));

    envio->pgEnvio->setCurrentWidget(envio->tsMensagem);
    envio->mmoMensagem->setPlainText(documento);
    co_await esperar(500);
    foto.capturar(QStringLiteral("04-mensagem.png"));

    envio->btnEnviar->click();
    co_await esperar(800);
    foto.capturar(QStringLiteral("05-configuracoes-envio.png"), app.frmConfigEnvio);
    // A rehearsal on the practice client needs no account-safety pauses: the run ends in a minute.
    app.frmConfigEnvio->edtPausa->setText(QStringLiteral("1"));
    // Both pauses must be filled in before `img2` is clicked; the wait after that click looks for
    // the first effects of the run.
    app.frmConfigEnvio->edtPausaAte->setText(QStringLiteral("2"));
    app.frmConfigEnvio->img2->click();

    // Half-way through, and at the end with its message box.
    std::function<bool()> meio = [envio]() {
        // A non-empty "status" at index 2, not at 1, means the run has already moved past the
        // start of the list.
        return !envio->gNegGrid.colunaByNameGetValue(envio->tabela(), QStringLiteral("status"), 2).isEmpty();
    };
    // From here on a timeout is counted and the script continues, so one missing step does not
    // cost the remaining images.
    if (co_await esperarAte(meio, 180000))
        foto.capturar(QStringLiteral("06-enviando.png"));
    else
        foto.falhou("o envio não começou");
    // Matches on the text, so that another box, such as a question, is not taken for the end of
    // the run.
    std::function<bool()> fim = []() {
        TfrmMsg *caixa = caixaVisivel();
        return caixa && caixa->lbMensagem->text().contains(QStringLiteral("Fim do envio"));
    };
    if (co_await esperarAte(fim, 120000))
        foto.capturar(QStringLiteral("07-fim-do-envio.png"));
    else
        foto.falhou("o envio não terminou");
    // Used after each step that may leave a box on screen, so that the box does not cover the next
    // full-screen image.
    std::function<bool()> semCaixa = []() { return caixaVisivel() == nullptr; };
    co_await esperarAte(semCaixa, 10000);

    envio->pgEnvio->setCurrentWidget(envio->tsLista);
    co_await esperar(500);
    foto.capturar(QStringLiteral("08-resultado.png"));
    envio->pgEnvio->setCurrentWidget(envio->tsLog);
    co_await esperar(500);
    foto.capturar(QStringLiteral("09-log.png"));

    // "Verificar respostas": the same conversations read again, nothing sent.
    envio->btnVerificarRespostas->click();
    std::function<bool()> fimVerificacao = []() {
        TfrmMsg *caixa = caixaVisivel();
        return caixa && caixa->lbMensagem->text().contains(QStringLiteral("Fim da verificação de respostas"));
    };
    // Unlike the end of the sending, this box is not photographed: the image is taken once it has
    // gone.
    if (!co_await esperarAte(fimVerificacao, 180000))
        foto.falhou("a verificação de respostas não terminou");
    co_await esperarAte(semCaixa, 10000);
    co_await esperar(500);
    foto.capturar(QStringLiteral("10-verificacao-respostas.png"));
    envio->pgEnvio->setCurrentWidget(envio->tsLista);
    co_await esperar(500);
    foto.capturar(QStringLiteral("11-respostas.png"));

    envio->pgEnvio->setCurrentWidget(envio->tsLog);
    envio->pgLog->btnHistorico->click();
    // Requires at least one row, so the window is not photographed while its table is still empty.
    std::function<bool()> historico = []() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<TfrmHistoricoEnvios *>(w); h && h->isVisible() && h->grdExecucoes->rowCount() > 0)
                return true;
        return false;
    };
    if (co_await esperarAte(historico, 20000)) {
        // `topLevelWidgets` returns a copy, so closing a window inside the loop does not disturb
        // the list being walked.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *h = qobject_cast<TfrmHistoricoEnvios *>(w); h && h->isVisible()) {
                co_await esperar(800);
                foto.capturar(QStringLiteral("12-historico.png"), h);
                // Closed only after its image is saved, and before the main window is used again.
                h->close();
            }
        }
    } else {
        foto.falhou("o histórico não abriu");
    }

    // The next campaign: the list reset, its preview passes over who asked to stop.
    envio->pgEnvio->setCurrentWidget(envio->tsLista);
    envio->btnResetar->click();
    // A question raised by the reset is answered by the timer in `main`; the preview is requested
    // once no box is left, or after 10 s.
    co_await esperarAte(semCaixa, 10000);
    envio->btnPrevisualizar->click();
    std::function<bool()> previa = []() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmPrevisaoEnvio *>(w) && w->isVisible())
                return true;
        return false;
    };
    if (co_await esperarAte(previa, 20000)) {
        co_await esperar(800);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmPrevisaoEnvio *>(w) && w->isVisible())
                foto.capturar(QStringLiteral("13-previa-depois.png"), w);
    } else {
        foto.falhou("a pré-visualização não abriu");
    }
    // One unsaved image or one missed step is enough for exit code 1.
    QCoreApplication::exit(foto.falhas() ? 1 : 0);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s PASTA-DAS-IMAGENS LISTA\n", argv[0]);
        return 2;
    }
    // The web engine reads this variable when it starts, so it is set before any window exists.
    // The argument tells `switches` whether the process runs as root.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ArgumentosMotor::switches(::geteuid() == 0).join(QLatin1Char(' ')).toLocal8Bit());
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
    // Qt requires this attribute to be set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName(QStringLiteral("Pombalestro"));
    QCoreApplication::setApplicationName(QStringLiteral("Pombalestro"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    AplicacaoPombalestro aplicacao(argc, argv);
    Estilos::aplicar(aplicacao, QStringLiteral("Windows10"));
    // Absolute paths keep both arguments valid even if the working folder changes later.
    const QString saida = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString lista = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(saida);

    // A first start in folders of its own, offline, with the practice client as the web client.
    QTemporaryDir pastas;
    const Pastas p{pastas.filePath(QStringLiteral("programa")), pastas.filePath(QStringLiteral("trabalho"))};
    // `QTemporaryDir` creates only the outer folder, so the two inside it are made here, before
    // the settings are written.
    QDir().mkpath(p.executavel);
    QDir().mkpath(p.atual);
    instalarConfiguracao(p.executavel, {{QStringLiteral("endereço web"), ClienteTreino::endereco + QStringLiteral("/")},
                                        {QStringLiteral("host web"), QStringLiteral("treino")}});

    // Declared after `aplicacao` and `pastas`, so it is destroyed before the Qt application ends
    // and before the temporary folders are removed.
    Aplicativo programa(p);
    programa.criarJanelas();
    if (QScreen *tela = QGuiApplication::primaryScreen())
        programa.form1->setGeometry(tela->availableGeometry());
    programa.form1->showMaximized();
    Falhas::iniciarDesacoplado(programa.form1->operacoesIniciais());

    // Questions (the list's first row holds the column names) are answered "Sim".
    QTimer respondedor;
    // Only boxes with a visible Cancel button are answered. Notices without one stay open, which
    // lets `roteiro` find and photograph the end-of-run box.
    QObject::connect(&respondedor, &QTimer::timeout, []() {
        if (TfrmMsg *caixa = caixaVisivel(); caixa && caixa->btnCancelar->isVisible())
            caixa->btnOk->click();
    });
    respondedor.start(200);

    Fotografo foto(saida);
    // Runs at once up to its first suspension and continues inside `exec`.
    // `QCoreApplication::exit` has no effect before the loop runs, but `roteiro` reaches it only
    // after waiting on timers.
    Falhas::iniciarDesacoplado(roteiro(programa, foto, lista));
    return aplicacao.exec();
}

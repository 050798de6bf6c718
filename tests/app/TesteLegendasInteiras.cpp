#include "app/Aplicativo.h"
#include "app/Estilos.h"
#include "app/TForm1.h"
#include "browser/TfrmNavegador.h"
#include "core/RelogioVirtual.h"
#include "data/TfrmConfig.h"
#include "lists/TabelaContatos.h"
#include "lists/TfrmListaExclusao.h"
#include "messaging/execucao/ModeloPrevisao.h"
#include "messaging/configuracao/TfrmConfigEnvio.h"
#include "messaging/execucao/TfrmPrevisaoEnvio.h"
#include "messaging/TfrmWhatsBasic.h"
#include "support/ConfiguracaoTeste.h"
#include "support/PastasTemporarias.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QPushButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Each of these runs twice, on an offscreen screen of 1366 × 768 and one of 1280 × 720 (the
// laptops our users have; tests/app/telas): every caption of every window shows whole there, in
// every visual style.
namespace {

QString textoDe(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return QString();
}

QString nomeDe(const QWidget *w)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                               textoDe(w).left(60));
}

// The part of `w` (in its own coordinates) that what holds it lets show; in a scrolled area
// (`rolando`) only its sides count, as its top and bottom are reached by scrolling.
QRect parteVisivel(const QWidget *w, bool &rolando)
{
    rolando = false;
    QRect visivel = w->rect();
    // w's top-left in the coordinates of the ancestor reached.
    QPoint origem;
    for (const QWidget *filho = w; !filho->isWindow() && filho->parentWidget(); filho = filho->parentWidget()) {
        const QWidget *pai = filho->parentWidget();
        origem += filho->pos();
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(pai->parentWidget()); area && area->viewport() == pai)
            rolando = true;
        const QRect limite = pai->rect().translated(-origem);
        // Inside a scrolled area only the sides cut: the top and bottom are reached by scrolling.
        visivel &= rolando ? QRect(limite.left(), visivel.top(), limite.width(), visivel.height()) : limite;
    }
    return visivel;
}

// Captions of `janela` that do not show whole: a button, label or group narrower than its text
// (its size hint wider than its geometry), a wrapped label shorter than its lines, a caption cut
// by the edge of what holds it, a tab pushed out of its bar.
void procurarCortes(QWidget *janela, const QString &situacao, QStringList &cortes)
{
    QList<QWidget *> todos = janela->findChildren<QWidget *>();
    todos.prepend(janela);
    for (QWidget *w : std::as_const(todos)) {
        if (!w->isVisible() || w->window() != janela->window())
            continue;
        QStringList faltas;
        if (auto *barra = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < barra->count(); ++i) {
                if (barra->isTabVisible(i) && !barra->rect().contains(barra->tabRect(i)))
                    faltas << QStringLiteral("aba \"%1\" fora da barra").arg(barra->tabText(i));
            }
        }
        const QString texto = textoDe(w);
        if (!texto.trimmed().isEmpty()) {
            int precisa = 0;
            if (auto *l = qobject_cast<QLabel *>(w); l && l->wordWrap()) {
                if (l->heightForWidth(l->width()) > l->height())
                    faltas << QStringLiteral("altura %1 < %2").arg(l->height()).arg(l->heightForWidth(l->width()));
            } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
                precisa = g->fontMetrics().horizontalAdvance(g->title()) + 8;
            } else {
                precisa = w->sizeHint().width();
            }
            if (w->width() < precisa)
                faltas << QStringLiteral("largura %1 < %2").arg(w->width()).arg(precisa);
            bool rolando = false;
            const QRect visivel = parteVisivel(w, rolando);
            if (visivel.width() < w->width() || visivel.height() < w->height())
                faltas << QStringLiteral("cortado: mostra %1x%2 de %3x%4")
                              .arg(visivel.width())
                              .arg(visivel.height())
                              .arg(w->width())
                              .arg(w->height());
        }
        for (const QString &f : std::as_const(faltas))
            cortes << QStringLiteral("[%1] %2: %3").arg(situacao, nomeDe(w), f);
    }
}

// Shows every page of every page stack of `janela` in turn and looks for cut captions on each.
void procurarEmTodasAsPaginas(QWidget *janela, const QString &situacao, QStringList &cortes)
{
    procurarCortes(janela, situacao, cortes);
    QList<QPointer<QStackedWidget>> pilhas;
    for (QStackedWidget *p : janela->findChildren<QStackedWidget *>())
        pilhas << p;
    for (const QPointer<QStackedWidget> &pilha : std::as_const(pilhas)) {
        if (!pilha || pilha->window() != janela->window() || !pilha->isVisible())
            continue;
        auto *abas = qobject_cast<QTabWidget *>(pilha->parentWidget());
        const int antes = pilha->currentIndex();
        for (int i = 0; i < pilha->count(); ++i) {
            if (i == antes)
                continue;
            if (abas)
                abas->setCurrentIndex(i);
            else
                pilha->setCurrentIndex(i);
            QCoreApplication::processEvents();
            procurarCortes(pilha, QStringLiteral("%1, página %2 de %3").arg(situacao).arg(i).arg(pilha->objectName()), cortes);
        }
        if (abas)
            abas->setCurrentIndex(antes);
        else
            pilha->setCurrentIndex(antes);
        QCoreApplication::processEvents();
    }
}

// A dialog shows whole on the screen and so do its captions, on every page.
void procurarEmJanela(QWidget *janela, const QString &situacao, QStringList &cortes)
{
    QCoreApplication::processEvents();
    const QRect tela = janela->screen()->availableGeometry();
    if (janela->frameGeometry().width() > tela.width() || janela->frameGeometry().height() > tela.height())
        cortes << QStringLiteral("[%1] %2: a janela (%3x%4) não cabe na tela")
                      .arg(situacao, nomeDe(janela))
                      .arg(janela->frameGeometry().width())
                      .arg(janela->frameGeometry().height());
    procurarEmTodasAsPaginas(janela, situacao, cortes);
}

QApplication &aplicacao()
{
    return *qobject_cast<QApplication *>(QCoreApplication::instance());
}

void avancar(RelogioVirtual &relogio, qint64 ms)
{
    for (qint64 feito = 0; feito < ms; feito += 50) {
        relogio.avancar(50);
        QTest::qWait(2);
    }
}

QWidget *janelaChamada(const QString &titulo)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == titulo)
            return w;
    }
    return nullptr;
}

class LegendasInteiras : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instalarConfiguracao(pastas.executavel.path(), {{QStringLiteral("servidor atualização"), enderecoSemServidor}});
        app = std::make_unique<Aplicativo>(pastas.pastas(), &relogio);
        app->criarJanelas();
        tela = QGuiApplication::primaryScreen()->availableGeometry();
        app->form1->setGeometry(tela);
        app->form1->show();
        QCoro::Task<> envio = app->form1->btnPombalestroClick();
        avancar(relogio, 200);
        ASSERT_TRUE(envio.isReady());
        app->form1->mostrarNavegador();
        app->form1->btnOrganizarClick();
        QCoreApplication::processEvents();
        whats = app->form1->frmWhatsBasic();
        ASSERT_NE(whats, nullptr);
        whats->gridDados->substituirTudo(3, {{"whatsapp", "nome", "cidade"},
                                             {"5511987654321", "Ana Maria", "São Paulo"},
                                             {"5521912345678", "João", "Rio de Janeiro"}});
        whats->mmoMensagem->setPlainText(QStringLiteral("#mensagem\nOlá {nome}, tudo bem?"));
    }

    void TearDown() override
    {
        Estilos::aplicar(aplicacao(), QStringLiteral("Windows10"));
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != app->form1 && w->isVisible())
                w->close();
        }
        app->form1->close();
    }

    PastasTemporarias pastas;
    RelogioVirtual relogio;
    std::unique_ptr<Aplicativo> app;
    QRect tela;
    TfrmWhatsBasic *whats = nullptr;
};

} // namespace

// The laptop screens themselves: the platform was given the size this run is for.
TEST_F(LegendasInteiras, aTelaTemOTamanhoPedido)
{
    EXPECT_TRUE(tela.size() == QSize(1366, 768) || tela.size() == QSize(1280, 720))
        << tela.width() << "x" << tela.height();
}

// The main window over the whole screen, the sender window and the browser side by side as the
// program starts: every page of both, the editing panel, the side menu, the strips of a run, the
// sender window maximised.
TEST_F(LegendasInteiras, janelaPrincipalEnvioENavegador)
{
    QStringList cortes;
    for (const QString &estilo : Estilos::disponiveis()) {
        ASSERT_TRUE(Estilos::aplicar(aplicacao(), estilo));
        app->form1->btnOrganizarClick();
        QCoreApplication::processEvents();
        procurarEmTodasAsPaginas(app->form1, estilo, cortes);

        whats->pgEnvio->setCurrentWidget(whats->tsLista);
        whats->btnEditarClick();
        QCoreApplication::processEvents();
        procurarCortes(app->form1, estilo + QStringLiteral(", painel de edição"), cortes);
        whats->btnEditarClick();

        // The strips a run shows.
        whats->btnEnviar->hide();
        whats->btnPrevisualizar->hide();
        whats->btnCancelarEnvio->show();
        whats->pnProgresso->show();
        whats->lbProgresso->setText(QStringLiteral("Pausa programada: retoma às 14:35 (faltam 12 min)"));
        QCoreApplication::processEvents();
        procurarCortes(app->form1, estilo + QStringLiteral(", durante um envio"), cortes);
        whats->pnProgresso->hide();
        whats->btnCancelarEnvio->hide();
        whats->btnPrevisualizar->show();
        whats->btnEnviar->show();

        app->form1->janelaEnvio()->showMaximized();
        QCoreApplication::processEvents();
        procurarEmTodasAsPaginas(app->form1, estilo + QStringLiteral(", envio maximizado"), cortes);
        app->form1->janelaEnvio()->showNormal();
        app->form1->btnOrganizarClick();

        app->form1->btnMenuClick();
        avancar(relogio, 300);
        procurarCortes(app->form1, estilo + QStringLiteral(", menu lateral"), cortes);
        app->form1->fecharMenuLateral();
        avancar(relogio, 300);
    }
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join(QLatin1Char('\n')).toStdString();
}

// The windows opened from the sender window and the settings windows, at the size they open with.
TEST_F(LegendasInteiras, janelasDeTarefaEConfiguracoes)
{
    QStringList cortes;
    for (const QString &estilo : Estilos::disponiveis()) {
        ASSERT_TRUE(Estilos::aplicar(aplicacao(), estilo));
        QCoreApplication::processEvents();

        whats->btnEdicaoMassaClick();
        whats->btnFundirColunasClick();
        whats->btnExportarClick();
        for (const char *titulo : {"Edição em massa", "Fundir colunas", "Exportação de dados:"}) {
            QWidget *janela = janelaChamada(QString::fromUtf8(titulo));
            ASSERT_NE(janela, nullptr) << titulo;
            // It opens in the middle of the program's window, not in a corner of the screen.
            EXPECT_NEAR(janela->frameGeometry().center().x(), app->form1->frameGeometry().center().x(), 1) << titulo;
            EXPECT_NEAR(janela->frameGeometry().center().y(), app->form1->frameGeometry().center().y(), 1) << titulo;
            procurarEmJanela(janela, estilo, cortes);
            janela->close();
        }

        app->frmListaExclusao->show();
        procurarEmJanela(app->frmListaExclusao, estilo, cortes);
        app->frmListaExclusao->hide();

        app->frmConfig->show();
        procurarEmJanela(app->frmConfig, estilo, cortes);
        app->frmConfig->hide();

        app->frmConfigEnvio->exibirParaEnvio();
        app->frmConfigEnvio->rdbCondicionar->setChecked(true);
        app->frmConfigEnvio->togleRepetir->setChecked(true);
        procurarEmJanela(app->frmConfigEnvio, estilo, cortes);
        app->frmConfigEnvio->hide();

        whats->btnPrevisualizarClick();
        auto *previa = qobject_cast<TfrmPrevisaoEnvio *>(janelaChamada(QStringLiteral("Pré-visualizar envio")));
        ASSERT_NE(previa, nullptr);
        procurarEmJanela(previa, estilo, cortes);
        previa->showMaximized();
        procurarEmJanela(previa, estilo + QStringLiteral(", maximizada"), cortes);
        previa->close();
    }
    EXPECT_TRUE(cortes.isEmpty()) << cortes.join(QLatin1Char('\n')).toStdString();
}

// Widening the preview gives the room to the message texts, not to the last column.
TEST_F(LegendasInteiras, previaAlargadaAlargaAMensagem)
{
    whats->btnPrevisualizarClick();
    auto *previa = qobject_cast<TfrmPrevisaoEnvio *>(janelaChamada(QStringLiteral("Pré-visualizar envio")));
    ASSERT_NE(previa, nullptr);
    QCoreApplication::processEvents();
    QHeaderView *cabecalho = previa->tabela->horizontalHeader();
    const int mensagem = cabecalho->sectionSize(ModeloPrevisao::ColMensagem);
    const int motivo = cabecalho->sectionSize(ModeloPrevisao::ColMotivo);
    const int antes = previa->width();
    previa->resize(tela.width(), previa->height());
    QCoreApplication::processEvents();
    ASSERT_GT(previa->width(), antes);
    EXPECT_EQ(cabecalho->sectionSize(ModeloPrevisao::ColMotivo), motivo);
    EXPECT_GE(cabecalho->sectionSize(ModeloPrevisao::ColMensagem), mensagem + previa->width() - antes - 2);
    previa->close();
}

/*
 * Walks the user through a modal three-page guide and keeps the dialog open until the display
 * scale measures exactly 100%. Both btnTestar and btnFechar measure through escalaCheck(), which
 * stores the verdict in gPodeFechar. The window's close button, Escape and close() then converge
 * on done(), which only reads that flag. So a measurement has to come before a close, and the two
 * hooks aoLiberar and aoEncerrar tell the owner how the dialog ended.
 */
#include "app/TfrmEscala.h"

#include "core/Mensagens.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Pictures of the two steps, drawn rather than shipped, so they follow the program's fonts.
QPixmap desenharMenuDeContexto()
{
    QPixmap imagem(420, 220);
    imagem.fill(QColor(0, 90, 160));
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect menu(120, 20, 230, 180);
    p.fillRect(menu, Qt::white);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(menu);
    const QStringList itens{QStringLiteral("Exibir"), QStringLiteral("Classificar por"), QStringLiteral("Atualizar"),
                            QStringLiteral("Novo"), QStringLiteral("Configurações de exibição"), QStringLiteral("Personalizar")};
    for (int i = 0; i < itens.size(); ++i) {
        // Rows are 26 high and 28 apart, starting 6 below the menu's top of 20. Row 0 starts at 26
        // and row 5 at 166, ending by 192, inside the menu's lower edge of 200; a seventh row
        // would start at 194 and run over it.
        const QRect linha(menu.left() + 1, menu.top() + 6 + i * 28, menu.width() - 2, 26);
        // Index 4 is "Configurações de exibição", the entry the page's text tells the user to
        // choose. Reordering itens means changing this number too.
        if (i == 4) {
            p.fillRect(linha, QColor(204, 228, 247));
            p.setPen(QPen(QColor(220, 30, 30), 3));
            p.drawRoundedRect(linha.adjusted(-4, -2, 4, 2), 6, 6);
        }
        // The pen is set again in each pass, because the grey of the border or the thick red of
        // the highlight would otherwise colour the text.
        p.setPen(Qt::black);
        p.drawText(linha.adjusted(12, 0, 0, 0), Qt::AlignVCenter, itens.at(i));
    }
    return imagem;
}

// The "(1)" and "(2)" painted here are the numbers that the text of the last page refers to, so
// the two have to change together.
QPixmap desenharConfiguracaoEscala()
{
    QPixmap imagem(420, 220);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    QFont titulo = p.font();
    titulo.setPointSize(13);
    titulo.setBold(true);
    p.setFont(titulo);
    p.drawText(20, 35, QStringLiteral("Escala e layout"));
    QFont normal = titulo;
    normal.setBold(false);
    normal.setPointSize(10);
    p.setFont(normal);
    p.drawText(20, 70, QStringLiteral("Alterar o tamanho do texto, apps e outros itens"));
    const QRect caixa(20, 85, 220, 32);
    p.setPen(QColor(120, 120, 120));
    p.drawRect(caixa);
    p.setPen(Qt::black);
    p.drawText(caixa.adjusted(10, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("100%"));
    p.setPen(QPen(QColor(220, 30, 30), 3));
    p.drawRoundedRect(caixa.adjusted(-5, -5, 5, 5), 6, 6);
    // Drawn with the red pen still set from the ring, which ties the hint to the marked box.
    p.drawText(250, 108, QStringLiteral("(1)  →  100%  (2)"));
    return imagem;
}
} // namespace

// Builds the pages in the order that the fixed indexes count on: 0 is the warning with the test, 1
// the desktop menu, 2 the settings picture. A page inserted between them shifts the numbers used
// by the buttons below and by showEvent().
TfrmEscala::TfrmEscala(Mensagens &mensagens, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_mensagens(mensagens)
{
    setWindowTitle(QStringLiteral("Ajuste na escala do monitor"));
    resize(722, 490);
    setModal(true);

    pgEtapas = new QStackedWidget(this);
    // Wrapping is needed because the sentences are longer than the window is wide. An empty estilo
    // leaves the label with the look it inherits.
    auto texto = [](const QString &t, QWidget *pai, const QString &estilo = QString()) {
        auto *l = new QLabel(t, pai);
        l->setWordWrap(true);
        if (!estilo.isEmpty())
            l->setStyleSheet(estilo);
        return l;
    };

    auto *etapa1 = new QWidget(pgEtapas);
    etapa1->setObjectName(QStringLiteral("Etapa1"));
    auto *btnInstrucoes = new QPushButton(QStringLiteral("Ver instruções"), etapa1);
    btnTestar = new QPushButton(QStringLiteral("Testar se escala está em 100%"), etapa1);
    connect(btnInstrucoes, &QPushButton::clicked, this, [this]() { pgEtapas->setCurrentIndex(1); });
    connect(btnTestar, &QPushButton::clicked, this, &TfrmEscala::btnTestarClick);
    auto *l1 = new QVBoxLayout(etapa1);
    l1->addWidget(texto(QStringLiteral("Ajuste MUITO importante!"), etapa1, QStringLiteral("font-size: 22px; font-weight: bold;")));
    l1->addWidget(texto(QStringLiteral("A escala de exibição do seu monitor precisa ser de 100%. Clique no botão de \"Instruções\" abaixo para ver como fazer esse ajuste."), etapa1, QStringLiteral("font-size: 15px;")));
    l1->addWidget(btnInstrucoes, 0, Qt::AlignLeft);
    l1->addWidget(texto(QStringLiteral("Grande parte das operações deste sistema se baseiam em navegação e emulação de cliques em pontos precisos de páginas da web. Com a escala diferente de 100% os locas onde o sistema precisa clicar mudam e, com isso, as funções dele irão falhar"), etapa1, QStringLiteral("color: gray;")));
    l1->addStretch(1);
    l1->addWidget(texto(QStringLiteral("Clique a seguir para testar se o ajuste na escala foi efetuado:"), etapa1));
    l1->addWidget(btnTestar, 0, Qt::AlignLeft);
    pgEtapas->addWidget(etapa1);

    auto *etapaMenu = new QWidget(pgEtapas);
    auto *imgMenu = new QLabel(etapaMenu);
    imgMenu->setPixmap(desenharMenuDeContexto());
    auto *btnAvancar = new QPushButton(QStringLiteral("Avançar"), etapaMenu);
    auto *btnVoltar1 = new QPushButton(QStringLiteral("Voltar"), etapaMenu);
    connect(btnAvancar, &QPushButton::clicked, this, [this]() { pgEtapas->setCurrentIndex(2); });
    connect(btnVoltar1, &QPushButton::clicked, this, [this]() { pgEtapas->setCurrentIndex(0); });
    auto *l2 = new QVBoxLayout(etapaMenu);
    l2->addWidget(imgMenu, 0, Qt::AlignHCenter);
    l2->addWidget(texto(QStringLiteral("Clique com o botão direito do mouse em um local vazio na sua área de trabalho. Escolha em seguida a opção \"Configurações de exibição\""), etapaMenu, QStringLiteral("font-size: 15px;")));
    auto *b2 = new QHBoxLayout;
    b2->addWidget(btnVoltar1);
    b2->addStretch(1);
    b2->addWidget(btnAvancar);
    l2->addLayout(b2);
    pgEtapas->addWidget(etapaMenu);

    auto *etapa2 = new QWidget(pgEtapas);
    etapa2->setObjectName(QStringLiteral("Etapa 2"));
    auto *imgEscala = new QLabel(etapa2);
    imgEscala->setPixmap(desenharConfiguracaoEscala());
    auto *btnVoltar2 = new QPushButton(QStringLiteral("Voltar"), etapa2);
    connect(btnVoltar2, &QPushButton::clicked, this, [this]() { pgEtapas->setCurrentIndex(1); });
    auto *l3 = new QVBoxLayout(etapa2);
    l3->addWidget(imgEscala, 0, Qt::AlignHCenter);
    l3->addWidget(texto(QStringLiteral("Altere a escala (1) para 100% (2)"), etapa2, QStringLiteral("font-size: 15px;")));
    l3->addWidget(btnVoltar2, 0, Qt::AlignLeft);
    pgEtapas->addWidget(etapa2);

    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    // Push buttons in a QDialog are auto-default, so Enter could press this one. Turning that off
    // keeps a stray Enter from starting the close question.
    btnFechar->setAutoDefault(false);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmEscala::btnFecharClick);
    auto *barra = new QHBoxLayout;
    barra->addStretch(1);
    barra->addWidget(btnFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(pgEtapas, 1);
    tudo->addLayout(barra);
}

// At 96 DPI and a pixel ratio of 1 the result is 1.0. Either 120 DPI at ratio 1 or 96 DPI at ratio
// 1.25 gives 1.25, so both ways a system may report scaling count.
double TfrmEscala::fatorEscala() const
{
    QScreen *tela = screen();
    // With no screen there is nothing to measure, and 1.0 lets escalaCheck() pass instead of
    // holding the dialog open.
    if (!tela)
        return 1.0;
    return tela->logicalDotsPerInch() * tela->devicePixelRatio() / 96.0;
}

// The comparison is exact: 97 DPI already gives about 1.01 and fails. Each call overwrites
// gPodeFechar, so a failed measurement withdraws a permission given earlier.
bool TfrmEscala::escalaCheck()
{
    gPodeFechar = (medirEscala ? medirEscala() : fatorEscala()) == 1.0;
    return gPodeFechar;
}

// escalaCheck() has to run before close(), since done() does nothing while the flag is false.
void TfrmEscala::btnTestarClick()
{
    if (escalaCheck()) {
        m_mensagens.mostrarInformacao(QStringLiteral("A escala de exibição do seu monitor está em 100%. Este alerta será fechado e você agora pode usar normalmente o sistema!"));
        close();
    } else {
        m_mensagens.mostrarErro(QStringLiteral("A escala de exibição do seu monitor não é de 100%. Por favor clique no botão \"Ver instruções\" para ver como ajustar a escala de exibição e em seguida clique novamente neste botão para continuar"));
    }
}

// Measures afresh, so a user who has just corrected the scale can leave without pressing the test
// button. If the scale is still wrong, the only offer is to end the program; answering no leaves
// the dialog as it was.
void TfrmEscala::btnFecharClick()
{
    if (escalaCheck()) {
        close();
        return;
    }
    if (m_mensagens.confirmar(QStringLiteral("O sistema não pode ser usado enquanto a escala de exibição do seu monitor não estiver em 100%. Você deseja encerrar o programa?"))) {
        // Calling an empty std::function throws, so without a hook a yes has no effect.
        if (aoEncerrar)
            aoEncerrar();
    }
}

// Each showing starts again at the warning page, whatever page was open when the dialog was last
// hidden.
void TfrmEscala::showEvent(QShowEvent *evento)
{
    pgEtapas->setCurrentIndex(0);
    QDialog::showEvent(evento);
}

void TfrmEscala::closeEvent(QCloseEvent *evento)
{
    // Refusing the event stops Qt from hiding the window by itself, which leaves the decision to
    // done().
    evento->ignore();
    done(QDialog::Accepted);
}

// QDialog calls this for Escape. Passing through done() puts that key under the same check as the
// buttons.
void TfrmEscala::reject()
{
    done(QDialog::Accepted);
}

void TfrmEscala::done(int resultado)
{
    // Every way of closing goes through here; only an allowed close happens.
    if (!gPodeFechar)
        return;
    // Runs before the dialog is hidden, and only once the close is certain.
    if (aoLiberar)
        aoLiberar();
    // Rejected is turned into Accepted, while other codes pass unchanged, so a completed close is
    // not reported as a refusal.
    QDialog::done(resultado == QDialog::Rejected ? QDialog::Accepted : resultado);
}

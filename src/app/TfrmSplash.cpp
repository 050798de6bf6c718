/*
 * Presents one frameless window in two modes: a start-up showing that hides itself after four
 * seconds, and an "about" showing that stays until the user dismisses it. Whether btnFechar is
 * hidden is the only record of the mode, and the timer's callback reads it when it fires. m_timer
 * holds the id of the pending callback, or 0 when there is none.
 */
#include "app/TfrmSplash.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(Relogio &relogio, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), m_relogio(relogio)
{
    // The style sheet below selects by this name, so the white background applies to the window
    // itself and not to its child widgets.
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(694, 517);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget#frmSplash { background: white; } QLabel { background: transparent; }"));

    auto *logo = new QLabel(QStringLiteral("Pombalestro"), this);
    logo->setAlignment(Qt::AlignCenter);
    logo->setStyleSheet(QStringLiteral("font-size: 40px; font-weight: bold; color: #128c7e;"));
    auto *titulo = new QLabel(QStringLiteral("Supremacia em marketing via Whatsapp"), this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-size: 22px; color: #333333;"));

    auto *recursos = new QGridLayout;
    const QStringList legendas{QStringLiteral("Enviador de mensagens"), QStringLiteral("Extrator de contatos"),
                               QStringLiteral("Validador de números"), QStringLiteral("Gestão de dados")};
    for (int i = 0; i < legendas.size(); ++i) {
        // Four boxes of at least 140 take 560 of the fixed 694 pixels. A fifth would need 700 and
        // no longer fit in the row.
        auto *quadro = new QLabel(legendas.at(i), this);
        quadro->setAlignment(Qt::AlignCenter);
        quadro->setMinimumSize(140, 90);
        quadro->setWordWrap(true);
        quadro->setStyleSheet(QStringLiteral("border: 2px solid #25d366; border-radius: 8px; font-size: 14px; color: #075e54;"));
        recursos->addWidget(quadro, 0, i);
    }
    auto *fantasma = new QLabel(QStringLiteral("Agora com modo FANTASMA de envio!!"), this);
    fantasma->setAlignment(Qt::AlignCenter);
    fantasma->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #d35400;"));
    auto *rodape = new QLabel(QStringLiteral("Pombalestro    versão 2022 Build 615    www.pombalestro.com.br"), this);
    rodape->setAlignment(Qt::AlignCenter);
    rodape->setStyleSheet(QStringLiteral("background: #075e54; color: white; padding: 8px; font-size: 13px;"));

    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    // A child hidden explicitly stays hidden when its parent is shown, which is why isHidden() can
    // serve as the mode flag.
    btnFechar->hide();
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::hide);

    auto *topo = new QHBoxLayout;
    topo->addStretch(1);
    topo->addWidget(btnFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 8, 0, 0);
    tudo->addLayout(topo);
    tudo->addWidget(logo);
    tudo->addWidget(titulo);
    tudo->addSpacing(20);
    tudo->addLayout(recursos);
    tudo->addSpacing(20);
    tudo->addWidget(fantasma);
    tudo->addStretch(1);
    tudo->addWidget(rodape);
}

TfrmSplash::~TfrmSplash()
{
    // The callback captures this, so a pending one has to be cancelled before the object goes.
    if (m_timer)
        m_relogio.cancelar(m_timer);
}

// On a 1920 × 1080 screen at the origin the centres are (959, 539) and (346, 258), so the window
// moves to (613, 281). Without a primary screen it stays where it is.
void TfrmSplash::centralizar()
{
    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());
}

void TfrmSplash::exibirInicio()
{
    btnFechar->hide();
    centralizar();
    show();
    raise();
    m_timer = m_relogio.agendar(4000, [this]() {
        // Cleared first, so the destructor does not cancel an id that has already fired.
        m_timer = 0;
        // Only the start-up showing hides by itself; "Sobre" stays until closed.
        if (btnFechar->isHidden())
            hide();
    });
}

void TfrmSplash::exibirSobre()
{
    // Showing the button also disarms a start-up timer still running: if "Sobre" opens two seconds
    // after the start, the callback two seconds later finds the button shown and leaves the window
    // up.
    btnFechar->show();
    centralizar();
    show();
    raise();
    // Asks for keyboard focus, which Escape needs in order to reach keyPressEvent().
    activateWindow();
}

void TfrmSplash::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(evento);
}

/*
 * Lets the user edit a piece of text in a modal window and hands it back as plain text. preparar()
 * sets heading and starting text before the window is shown, and valor() reads the field
 * afterwards, whether the dialog was accepted or not. A one-shot timer from the shared clock runs
 * beside this and must not outlive the window.
 */
#include "dialogs/TfrmGetValue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGetValue::TfrmGetValue(Relogio &relogio, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_relogio(relogio)
{
    setObjectName(QStringLiteral("frmGetValue"));
    setWindowTitle(QStringLiteral("Entrada de valor"));
    setStyleSheet(QStringLiteral("QDialog#frmGetValue { background: white; }"));
    setModal(true);

    lbTitulo = new QLabel(this);
    lbTitulo->setWordWrap(true);
    lbTitulo->setFixedWidth(500);
    QFont negrito = lbTitulo->font();
    negrito.setBold(true);
    lbTitulo->setFont(negrito);

    mmoValor = new QPlainTextEdit(this);
    mmoValor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab would otherwise be typed into the text, leaving no way to reach the buttons with it.
    mmoValor->setTabChangesFocus(true);

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    for (QPushButton *b : {btnOk, btnCancelar}) {
        // Push buttons in a QDialog are auto-default from the start; with both settings off, Enter
        // does not press one from elsewhere in the dialog.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lbTitulo);
    tudo->addWidget(mmoValor, 1);
    tudo->addLayout(botoes);
    resize(540, 260);

    // Once, a second after creation: to the front. The window is in the topmost band from the
    // start; changing its flags now would hide it, and hiding a modal box ends it.
    m_tmElevar = m_relogio.agendar(1000, [this]() {
        // The timer has fired, so the destructor must find no id left to cancel.
        m_tmElevar = 0;
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
}

TfrmGetValue::~TfrmGetValue()
{
    // The pending callback captures this and would run on a destroyed window.
    if (m_tmElevar)
        m_relogio.cancelar(m_tmElevar);
}

void TfrmGetValue::preparar(const QString &titulo, const QString &valorInicial)
{
    lbTitulo->setText(titulo);
    mmoValor->setPlainText(valorInicial);
    mmoValor->moveCursor(QTextCursor::End);
}

QString TfrmGetValue::valor() const
{
    return mmoValor->toPlainText();
}

void TfrmGetValue::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    mmoValor->setFocus();
}

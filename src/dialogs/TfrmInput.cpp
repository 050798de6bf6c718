/*
 * Shows a long read-only text under a title and a description, in a fixed-width font. The caller
 * fills the public controls, may turn on scrolling in both directions, and runs the dialog. Ok
 * goes through btnFecharClick(), which leaves 1 in gResult, while Escape rejects and leaves
 * gResult as it was. Both ways end in done(), which puts the scrolling back to vertical only for
 * the next use.
 */
#include "dialogs/TfrmInput.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInput::TfrmInput(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmInput"));
    setWindowTitle(QStringLiteral("Visualizar texto"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(582, 576);
    setStyleSheet(QStringLiteral("TfrmInput { background: white; }"));

    auto *topo = new QWidget(this);
    lbTitle = new QLabel(QStringLiteral("Título"), topo);
    QFont f = lbTitle->font();
    f.setPixelSize(21);
    lbTitle->setFont(f);
    lbDesc = new QLabel(QStringLiteral("Descrição"), topo);
    // setFont() took a copy, so the same font object can be resized for the description without
    // changing the title.
    f.setPixelSize(13);
    lbDesc->setFont(f);
    auto *cabecalho = new QVBoxLayout(topo);
    cabecalho->addWidget(lbTitle);
    cabecalho->addWidget(lbDesc);

    mmoInput = new QPlainTextEdit(this);
    mmoInput->setObjectName(QStringLiteral("mmoInput"));
    mmoInput->setReadOnly(true);
    mmoInput->setFrameShape(QFrame::NoFrame);
    QFont mono(QStringLiteral("Consolas"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(15);
    mmoInput->setFont(mono);
    mmoInput->document()->setDocumentMargin(10);
    // The text field receives its own focus events; the filter lets eventFilter() see them without
    // a subclass.
    mmoInput->installEventFilter(this);
    setRolagemDupla(false);

    btnFechar = new QPushButton(QStringLiteral("Ok"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setDefault(true);
    lbEsc = new QLabel(QStringLiteral("Pressione ESC para fechar"), this);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmInput::btnFecharClick);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(btnFechar);
    rodape->addStretch(1);
    rodape->addWidget(lbEsc);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(topo);
    tudo->addWidget(mmoInput, 1);
    tudo->addLayout(rodape);
}

void TfrmInput::setRolagemDupla(bool dupla)
{
    // Wrapping and the horizontal bar change together: wrapped lines fit the width and need no
    // bar, while unwrapped ones could not be read to the end without it.
    mmoInput->setLineWrapMode(dupla ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    mmoInput->setHorizontalScrollBarPolicy(dupla ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    mmoInput->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

bool TfrmInput::rolagemDupla() const
{
    // No separate flag is kept; the bar's policy is the state, so changing that policy directly
    // also changes this answer.
    return mmoInput->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
}

void TfrmInput::btnFecharClick()
{
    // Set before accept(), so that it already holds 1 when the dialog reports that it has
    // finished.
    gResult = 1;
    accept();
}

void TfrmInput::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TfrmInput::eventFilter(QObject *alvo, QEvent *evento)
{
    // Selecting everything on focus lets the text be copied at once. The event still travels on,
    // so the field handles its focus as usual.
    if (alvo == mmoInput && evento->type() == QEvent::FocusIn)
        mmoInput->selectAll();
    return QDialog::eventFilter(alvo, evento);
}

void TfrmInput::done(int resultado)
{
    // A caller may have switched both scroll bars on; the next one starts with the vertical only.
    setRolagemDupla(false);
    QDialog::done(resultado);
}

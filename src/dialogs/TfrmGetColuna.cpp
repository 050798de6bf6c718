/*
 * Asks the user to pick one entry from a drop-down list and keeps the answer for the caller. The
 * constructor builds the modal dialog; preparar() fills it before it is shown, and
 * indiceEscolhido() is read after it closes. Ok and Cancelar only accept or reject, so the
 * position counts as a choice only when the dialog was accepted.
 */
#include "dialogs/TfrmGetColuna.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGetColuna::TfrmGetColuna(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TfrmGetColuna"));
    setWindowTitle(QStringLiteral("Selecionar uma coluna"));
    setModal(true);
    resize(507, 226);
    lbTitulo = new QLabel(QStringLiteral("Selecione a coluna que será excluída"), this);
    lbTitulo->setWordWrap(true);
    QFont grande = lbTitulo->font();
    grande.setPixelSize(16);
    lbTitulo->setFont(grande);
    cmbColunas = new QComboBox(this);
    cmbColunas->setEditable(false);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lbTitulo);
    tudo->addWidget(cmbColunas);
    tudo->addStretch(1);
    tudo->addLayout(botoes);
}

void TfrmGetColuna::preparar(const QString &titulo, const QStringList &opcoes, int indiceDefault)
{
    lbTitulo->setText(titulo);
    cmbColunas->clear();
    cmbColunas->addItems(opcoes);
    // addItems() on an emptied box selects the first entry by itself, so an index out of range
    // becomes -1 to leave nothing selected. With three options, 2 picks the last and 3 gives -1.
    cmbColunas->setCurrentIndex(indiceDefault >= 0 && indiceDefault < opcoes.size() ? indiceDefault : -1);
}

int TfrmGetColuna::indiceEscolhido() const
{
    return cmbColunas->currentIndex();
}

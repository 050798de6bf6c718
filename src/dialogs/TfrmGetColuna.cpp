#include "dialogs/TfrmGetColuna.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGetColuna::TfrmGetColuna(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Selecione a coluna"));
    setModal(true);
    lbTitulo = new QLabel(this);
    lbTitulo->setWordWrap(true);
    lstColunas = new QListWidget(this);
    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstColunas, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lbTitulo);
    tudo->addWidget(lstColunas, 1);
    tudo->addLayout(botoes);
    resize(360, 420);
}

void TfrmGetColuna::preparar(const QString &titulo, const QStringList &opcoes, int indiceDefault)
{
    lbTitulo->setText(titulo);
    lstColunas->clear();
    lstColunas->addItems(opcoes);
    lstColunas->setCurrentRow(indiceDefault >= 0 && indiceDefault < opcoes.size() ? indiceDefault : -1);
}

int TfrmGetColuna::indiceEscolhido() const
{
    return lstColunas->currentRow();
}

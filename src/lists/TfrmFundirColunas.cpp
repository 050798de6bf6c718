/*
 * Merges one column of another window's table into a second column, following the rule chosen for
 * destination cells that already have a value. The two column lists follow the table through its
 * model signals, and their positions serve as column numbers. A merge runs with this window and
 * its owner disabled, then tabelaAlterada is emitted and the window closes if the merge succeeded.
 */
#include "lists/TfrmFundirColunas.h"

#include "lists/TabelaContatos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmFundirColunas::TfrmFundirColunas(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, TabelaContatos &tabela,
                                     QWidget *parent)
    : QWidget(parent, Qt::Window), gGrid(&tabela), gNegGrid(mensagens, seletores), gEdicao(mensagens, progresso)
{
    setObjectName(QStringLiteral("TfrmFundirColunas"));
    setWindowTitle(QStringLiteral("Fundir colunas"));
    setAttribute(Qt::WA_DeleteOnClose);

    cmbOrigem = new QComboBox(this);
    cmbDestino = new QComboBox(this);
    auto *colunas = new QFormLayout;
    colunas->addRow(QStringLiteral("Coluna de origem:"), cmbOrigem);
    colunas->addRow(QStringLiteral("Coluna de destino:"), cmbDestino);

    auto *preenchidas = new QGroupBox(QStringLiteral("Quando a coluna de destino já tiver um valor:"), this);
    rdbNaoCopiar = new QRadioButton(QStringLiteral("Não copiar o valor da coluna de origem"), preenchidas);
    rdbCopiar = new QRadioButton(QStringLiteral("Sobrescrever com o valor da coluna de origem"), preenchidas);
    rdbJuntar = new QRadioButton(QStringLiteral("Juntar os dados da coluna de origem com a coluna de destino"), preenchidas);
    // The starting choice is the one that leaves existing destination values alone.
    rdbNaoCopiar->setChecked(true);
    auto *p = new QVBoxLayout(preenchidas);
    for (QRadioButton *r : {rdbNaoCopiar, rdbCopiar, rdbJuntar})
        p->addWidget(r);
    ckbApagar = new QCheckBox(QStringLiteral("Apagar esta coluna ao final da operação"), this);

    btnExecutar = new QPushButton(QStringLiteral("Executar ação"), this);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(btnExecutar);
    rodape->addWidget(btnFechar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(colunas);
    tudo->addWidget(ckbApagar);
    tudo->addWidget(preenchidas);
    tudo->addLayout(rodape);

    connect(btnExecutar, &QPushButton::clicked, this, &TfrmFundirColunas::btnExecutarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    // A reset or a changed heading would leave the lists out of step with the table, so either one
    // refills them.
    connect(&tabela, &QAbstractItemModel::modelReset, this, &TfrmFundirColunas::povoaColunas);
    connect(&tabela, &QAbstractItemModel::headerDataChanged, this, &TfrmFundirColunas::povoaColunas);
    // The window is of no use without its table and closes along with it.
    connect(&tabela, &QObject::destroyed, this, &QWidget::close);
    povoaColunas();
}

// Runs at construction and on table changes, keeping each choice by position and not by heading.
void TfrmFundirColunas::povoaColunas()
{
    if (!gGrid)
        return;
    const QStringList opcoes = gNegGrid.povoaColunas(*gGrid);
    for (QComboBox *cmb : {cmbOrigem, cmbDestino}) {
        // Must be read before clear, which resets it to -1.
        const int escolhida = cmb->currentIndex();
        cmb->clear();
        cmb->addItems(opcoes);
        // Position 4 with three columns left becomes 2, the last one. On the first fill -1 stays
        // -1, which undoes the combo's automatic choice of the first entry and makes the user
        // pick.
        cmb->setCurrentIndex(std::min(escolhida, static_cast<int>(opcoes.size()) - 1));
    }
}

void TfrmFundirColunas::btnExecutarClick()
{
    // gGrid turns null by itself when the table is destroyed, and a table that listaLivre refuses
    // is left untouched.
    if (!gGrid || !gNegGrid.listaLivre(*gGrid))
        return;
    const CLEdicaoMassa::Fusao modo = rdbCopiar->isChecked()   ? CLEdicaoMassa::Fusao::Copiar
                                      : rdbJuntar->isChecked() ? CLEdicaoMassa::Fusao::Juntar
                                                               : CLEdicaoMassa::Fusao::NaoCopiar;
    QPointer<QWidget> dono(parentWidget());
    // Remembered so that an owner that was already disabled is not enabled by mistake afterwards.
    const bool donoAtivo = dono && dono->isEnabled();
    setEnabled(false);
    if (dono)
        dono->setEnabled(false);
    // This window can be destroyed while the merge runs. The owner is therefore restored through a
    // local pointer first, and no member is touched once eu is null.
    QPointer<TfrmFundirColunas> eu(this);
    const bool feita = gEdicao.fundirColunas(*gGrid, cmbOrigem->currentIndex(), cmbDestino->currentIndex(), modo, ckbApagar->isChecked());
    if (dono)
        dono->setEnabled(donoAtivo);
    if (!eu)
        return;
    setEnabled(true);
    // Emitted even when the merge reports false; only the closing depends on success, so a refused
    // merge leaves the window open for another choice.
    Q_EMIT tabelaAlterada();
    if (feita)
        close();
}

/*
 * Builds a dialog with a summary line above a six-column read-only table, and fills both from a
 * list of rows that were judged elsewhere. The constructor creates the widgets once, with an empty
 * table; each call to mostrar then replaces the whole content. The dialog runs no check itself:
 * its repeat button only emits verificarDeNovo, and new results appear when mostrar is called
 * again.
 */
#include "browser/TfrmVerificacaoConfig.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using VerificacaoConfig::Veredito;

TfrmVerificacaoConfig::TfrmVerificacaoConfig(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVerificacaoConfig"));
    setWindowTitle(QStringLiteral("Verificar configuração"));
    lbResumo = new QLabel(this);
    lbResumo->setWordWrap(true);
    grdVerificacao = new QTableWidget(0, 6, this);
    grdVerificacao->setObjectName(QStringLiteral("grdVerificacao"));
    grdVerificacao->setHorizontalHeaderLabels({QString(), QStringLiteral("Nome"), QStringLiteral("Valor"),
                                               QStringLiteral("Na página agora"), QStringLiteral("Esperado agora"),
                                               QStringLiteral("O que fazer")});
    grdVerificacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdVerificacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdVerificacao->setWordWrap(true);
    grdVerificacao->verticalHeader()->hide();
    grdVerificacao->horizontalHeader()->setStretchLastSection(true);
    // Without eliding, long text wraps over several lines instead of ending in an ellipsis, so row
    // heights must follow the column widths.
    grdVerificacao->setTextElideMode(Qt::ElideNone);
    // The fix wraps to the width its column gets once the window is laid out.
    connect(grdVerificacao->horizontalHeader(), &QHeaderView::sectionResized, grdVerificacao,
            [this]() { grdVerificacao->resizeRowsToContents(); });
    btnVerificarDeNovo = new QPushButton(QStringLiteral("Verificar de novo"), this);
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnVerificarDeNovo);
    botoes->addWidget(fechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lbResumo);
    tudo->addWidget(grdVerificacao, 1);
    tudo->addLayout(botoes);
    // Signal chained to signal: the click is passed on to whoever is connected, and the old rows
    // stay until mostrar runs.
    connect(btnVerificarDeNovo, &QPushButton::clicked, this, &TfrmVerificacaoConfig::verificarDeNovo);
    connect(fechar, &QPushButton::clicked, this, &QDialog::close);
    resize(1280, 640);
}

void TfrmVerificacaoConfig::mostrar(const QList<VerificacaoConfig::LinhaVerificacao> &linhas)
{
    // Dropping to zero rows first makes the table delete the items of the previous result; an
    // empty list therefore leaves an empty table and three zero counts.
    grdVerificacao->setRowCount(0);
    grdVerificacao->setRowCount(static_cast<int>(linhas.size()));
    int certos = 0, errados = 0, fora = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const VerificacaoConfig::LinhaVerificacao &l = linhas.at(i);
        auto *marca = new QTableWidgetItem(VerificacaoConfig::simbolo(l.veredito));
        marca->setTextAlignment(Qt::AlignCenter);
        // Green for Certo, red for Errado, grey for any other verdict.
        marca->setForeground(l.veredito == Veredito::Certo ? QColor(0, 128, 0)
                             : l.veredito == Veredito::Errado ? QColor(192, 0, 0)
                                                              : QColor(110, 110, 110));
        QFont negrito = marca->font();
        negrito.setBold(true);
        marca->setFont(negrito);
        // The table takes ownership of each item passed to setItem.
        grdVerificacao->setItem(i, 0, marca);
        grdVerificacao->setItem(i, 1, new QTableWidgetItem(l.nome));
        grdVerificacao->setItem(i, 2, new QTableWidgetItem(l.valor));
        grdVerificacao->setItem(i, 3, new QTableWidgetItem(l.naPagina));
        grdVerificacao->setItem(i, 4, new QTableWidgetItem(l.esperado));
        auto *correcao = new QTableWidgetItem(l.correcao);
        correcao->setToolTip(l.correcao);
        grdVerificacao->setItem(i, 5, correcao);
        // Each comparison adds 1 or 0: verdicts Certo, Certo, Errado, ForaDaTela give 2, 1 and 1.
        certos += l.veredito == Veredito::Certo;
        errados += l.veredito == Veredito::Errado;
        fora += l.veredito == Veredito::ForaDaTela;
    }
    // The fix is what the user reads: the other columns keep narrow widths and the fix wraps.
    grdVerificacao->resizeColumnsToContents();
    // Upper limits in pixels for columns 0 to 4, in column order. A "Valor" column measured at 400
    // shrinks to 150, while one at 90 stays 90. Column 5 has no limit because it stretches over
    // the remaining width.
    const int larguras[] = {28, 180, 150, 230, 190};
    for (int c = 0; c < 5; ++c)
        grdVerificacao->setColumnWidth(c, std::min(grdVerificacao->columnWidth(c), larguras[c]));
    // Must follow the width changes, since the height of wrapped text depends on them.
    grdVerificacao->resizeRowsToContents();
    lbResumo->setText(QStringLiteral("Pontos de clique e textos da categoria whatsapp conferidos com a página mostrada agora: "
                                     "%1 certos, %2 a corrigir, %3 não verificáveis nesta tela (—). Nenhum valor foi alterado.")
                          .arg(certos)
                          .arg(errados)
                          .arg(fora));
}

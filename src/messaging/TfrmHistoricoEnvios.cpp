/*
 * Fills a table with one row for each run that ResumoExecucao::historico returned and draws the
 * summary picture of the selected one below it. The runs are read once, in the constructor's
 * initialiser, so later changes on disk do not show in an open window. Row i of the table stands
 * for m_execucoes[i]; nothing here sorts the table, which is what lets mostrarSelecionada use the
 * row number as the list index. Control then goes from a selection change, made by the user or by
 * the constructor's last step, to mostrarSelecionada.
 */
#include "messaging/TfrmHistoricoEnvios.h"

#include "messaging/ImagemResumo.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Keeps only the part after the last slash, so "listas/maio.txt" becomes "maio.txt"; the full path
// goes into the cell's tooltip.
QString nomeArquivo(const QString &caminho)
{
    return caminho.isEmpty() ? QStringLiteral("(sem arquivo)") : QFileInfo(caminho).fileName();
}
} // namespace

TfrmHistoricoEnvios::TfrmHistoricoEnvios(const QString &pastaEnvios, QWidget *parent)
    : QDialog(parent), m_execucoes(ResumoExecucao::historico(pastaEnvios))
{
    setObjectName(QStringLiteral("TfrmHistoricoEnvios"));
    setWindowTitle(QStringLiteral("Histórico de envios"));
    resize(900, 640);

    grdExecucoes = new QTableWidget(int(m_execucoes.size()), 7, this);
    grdExecucoes->setObjectName(QStringLiteral("grdExecucoes"));
    grdExecucoes->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Lista"),
                                             QStringLiteral("Mensagem"), QStringLiteral("Duração"),
                                             QStringLiteral("Contatos"), QStringLiteral("Resultados")});
    grdExecucoes->verticalHeader()->hide();
    grdExecucoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdExecucoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdExecucoes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdExecucoes->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < m_execucoes.size(); ++i) {
        const ResumoExecucao &e = m_execucoes[i];
        QString tipo = e.validacao ? QStringLiteral("Validação") : QStringLiteral("Envio");
        if (!e.terminou)
            tipo += QStringLiteral(" (não terminou)");
        // The order must follow the seven header labels, and the tooltips below rely on list and
        // message being at positions 2 and 3. A validation leaves the message cell blank rather
        // than showing "(sem arquivo)".
        const QStringList celulas{e.inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                  tipo,
                                  nomeArquivo(e.lista),
                                  e.validacao ? QString() : nomeArquivo(e.documento),
                                  e.textoDuracao(),
                                  QString::number(e.total()),
                                  e.textoContagens()};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas[c]);
            if (c == 2)
                item->setToolTip(e.lista);
            if (c == 3)
                item->setToolTip(e.documento);
            // setItem gives the item to the table, which deletes it.
            grdExecucoes->setItem(i, c, item);
        }
    }
    // Widths are measured from the contents, so this has to come after the cells are filled.
    grdExecucoes->resizeColumnsToContents();

    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblResumo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (m_execucoes.isEmpty())
        lblResumo->setText(QStringLiteral("Nenhum envio registrado ainda."));
    m_rolagem = new QScrollArea(this);
    m_rolagem->setWidget(lblResumo);
    // A small picture or the short text fills the area, while a larger picture gets scroll bars.
    m_rolagem->setWidgetResizable(true);

    auto *btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(grdExecucoes, &QTableWidget::itemSelectionChanged, this, &TfrmHistoricoEnvios::mostrarSelecionada);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(grdExecucoes, 1);
    tudo->addWidget(m_rolagem, 1);
    tudo->addWidget(btnFechar, 0, Qt::AlignRight);
    // The selection signal is already connected, so this first selection also draws the picture.
    // With no runs it is skipped and the label keeps its text.
    if (!m_execucoes.isEmpty())
        grdExecucoes->selectRow(0);
}

void TfrmHistoricoEnvios::mostrarSelecionada()
{
    const int linha = grdExecucoes->currentRow();
    // currentRow() is -1 when no cell is current.
    if (linha < 0 || linha >= m_execucoes.size())
        return;
    lblResumo->setPixmap(QPixmap::fromImage(ImagemResumo::desenhar(m_execucoes[linha])));
}

#include "messaging/diario/TfrmHistoricoEnvios.h"

#include "messaging/diario/ImagemResumo.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {
QString nomeArquivo(const QString &caminho)
{
    return caminho.isEmpty() ? QStringLiteral("(sem arquivo)") : QFileInfo(caminho).fileName();
}
} // namespace

TfrmHistoricoEnvios::TfrmHistoricoEnvios(const QString &pastaEnvios, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmHistoricoEnvios"));
    setWindowTitle(QStringLiteral("Histórico de envios"));
    resize(900, 640);

    grdExecucoes = new QTableWidget(0, 7, this);
    grdExecucoes->setObjectName(QStringLiteral("grdExecucoes"));
    grdExecucoes->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Lista"),
                                             QStringLiteral("Mensagem"), QStringLiteral("Duração"),
                                             QStringLiteral("Contatos"), QStringLiteral("Resultados")});
    grdExecucoes->verticalHeader()->hide();
    grdExecucoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdExecucoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdExecucoes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdExecucoes->horizontalHeader()->setStretchLastSection(true);

    lblResumo = new QLabel(QStringLiteral("Calculando…"), this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblResumo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_rolagem = new QScrollArea(this);
    m_rolagem->setWidget(lblResumo);
    m_rolagem->setWidgetResizable(true);

    auto *btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(grdExecucoes, &QTableWidget::itemSelectionChanged, this, &TfrmHistoricoEnvios::mostrarSelecionada);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(grdExecucoes, 1);
    tudo->addWidget(m_rolagem, 1);
    tudo->addWidget(btnFechar, 0, Qt::AlignRight);

    // The journals are read on the pool's thread; the computation holds no part of the window,
    // and a window closed meanwhile only asks it to stop.
    connect(&m_calculo, &QFutureWatcher<QList<ResumoExecucao>>::finished, this, [this]() {
        if (!m_calculo.isCanceled())
            preencher(m_calculo.result());
    });
    const std::shared_ptr<std::atomic_bool> cancelado = m_cancelado;
    m_calculo.setFuture(QtConcurrent::run([pastaEnvios, cancelado]() {
        return ResumoExecucao::historico(pastaEnvios, cancelado.get());
    }));
}

TfrmHistoricoEnvios::~TfrmHistoricoEnvios()
{
    m_cancelado->store(true);
}

void TfrmHistoricoEnvios::preencher(const QList<ResumoExecucao> &execucoes)
{
    m_execucoes = execucoes;
    grdExecucoes->setRowCount(int(m_execucoes.size()));
    for (int i = 0; i < m_execucoes.size(); ++i) {
        const ResumoExecucao &e = m_execucoes[i];
        QString tipo = e.respostas   ? QStringLiteral("Verificação de respostas")
                     : e.validacao ? QStringLiteral("Validação")
                                   : QStringLiteral("Envio");
        if (!e.terminou)
            tipo += QStringLiteral(" (não terminou)");
        const QStringList celulas{e.inicio.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                  tipo,
                                  nomeArquivo(e.lista),
                                  e.validacao ? QString() : nomeArquivo(e.documento),
                                  e.textoDuracao(),
                                  QString::number(e.total()),
                                  e.porConta.isEmpty() ? e.textoContagens()
                                                       : e.textoContagens() + QStringLiteral("  —  por conta: ") + e.textoContas()};
        for (int c = 0; c < celulas.size(); ++c) {
            auto *item = new QTableWidgetItem(celulas[c]);
            if (c == 2)
                item->setToolTip(e.lista);
            if (c == 3)
                item->setToolTip(e.documento);
            grdExecucoes->setItem(i, c, item);
        }
    }
    grdExecucoes->resizeColumnsToContents();
    lblResumo->setText(m_execucoes.isEmpty() ? QStringLiteral("Nenhum envio registrado ainda.") : QString());
    if (!m_execucoes.isEmpty())
        grdExecucoes->selectRow(0);
    m_calculado = true;
    emit historicoCalculado();
}

void TfrmHistoricoEnvios::mostrarSelecionada()
{
    const int linha = grdExecucoes->currentRow();
    if (linha < 0 || linha >= m_execucoes.size())
        return;
    lblResumo->setPixmap(QPixmap::fromImage(ImagemResumo::desenhar(m_execucoes[linha])));
}

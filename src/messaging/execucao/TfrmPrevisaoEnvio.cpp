#include "messaging/execucao/TfrmPrevisaoEnvio.h"

#include "messaging/execucao/ModeloPrevisao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmPrevisaoEnvio::TfrmPrevisaoEnvio(ModeloPrevisao *modelo, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pré-visualizar envio"));
    resize(1000, 600);
    modelo->setParent(this);
    lbResumo = new QLabel(modelo->resumo(), this);
    lbResumo->setWordWrap(true);
    lbResumo->setStyleSheet(QStringLiteral("QLabel { background: #d1ecf1; padding: 6px; font-weight: bold; }"));
    tabela = new QTableView(this);
    tabela->setModel(modelo);
    tabela->setWordWrap(false);
    tabela->verticalHeader()->hide();
    tabela->verticalHeader()->setDefaultSectionSize(22);
    // The room a wider window gives goes to the message texts; the other columns keep their widths.
    tabela->horizontalHeader()->setStretchLastSection(false);
    tabela->setColumnWidth(ModeloPrevisao::ColLinha, 60);
    tabela->setColumnWidth(ModeloPrevisao::ColContato, 140);
    tabela->setColumnWidth(ModeloPrevisao::ColMetodo, 200);
    tabela->setColumnWidth(ModeloPrevisao::ColMotivo, 220);
    tabela->horizontalHeader()->setSectionResizeMode(ModeloPrevisao::ColMensagem, QHeaderView::Stretch);
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *nota = new QLabel(QStringLiteral("Nada foi enviado e nenhum status foi alterado."), this);
    btnExportar = new QPushButton(QStringLiteral("Exportar"), this);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    connect(btnExportar, &QPushButton::clicked, this, &TfrmPrevisaoEnvio::exportarPedido);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    auto *barra = new QHBoxLayout;
    barra->addWidget(nota, 1);
    barra->addWidget(btnExportar);
    barra->addWidget(btnFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lbResumo);
    tudo->addWidget(tabela, 1);
    tudo->addLayout(barra);
}

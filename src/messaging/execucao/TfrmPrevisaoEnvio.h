#pragma once

#include <QDialog>

class ModeloPrevisao;
class QLabel;
class QPushButton;
class QTableView;

// "Pré-visualizar envio": every row the run would process and what it would send, before anything
// is sent. It changes nothing; "Exportar" hands the table to the export window.
class TfrmPrevisaoEnvio : public QDialog
{
    Q_OBJECT

public:
    TfrmPrevisaoEnvio(ModeloPrevisao *modelo, QWidget *parent = nullptr);

    QLabel *lbResumo = nullptr;
    QTableView *tabela = nullptr;
    QPushButton *btnExportar = nullptr;
    QPushButton *btnFechar = nullptr;

Q_SIGNALS:
    void exportarPedido();
};

#pragma once

#include "messaging/ResumoExecucao.h"

#include <QDialog>
#include <QList>

class QLabel;
class QScrollArea;
class QTableWidget;

// "Histórico de envios": every past send and validation run the journals in "dados/envios" hold,
// newest first (date, kind, list, message, duration, outcomes); the chosen run's summary picture
// below. Reads the journals when it opens and changes nothing.
class TfrmHistoricoEnvios : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmHistoricoEnvios(const QString &pastaEnvios, QWidget *parent = nullptr);

    QTableWidget *grdExecucoes = nullptr;
    QLabel *lblResumo = nullptr;

private:
    void mostrarSelecionada();

    QList<ResumoExecucao> m_execucoes;
    QScrollArea *m_rolagem = nullptr;
};

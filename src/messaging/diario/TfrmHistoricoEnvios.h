#pragma once

#include "messaging/diario/ResumoExecucao.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QList>
#include <atomic>
#include <memory>

class QLabel;
class QScrollArea;
class QTableWidget;

// "Histórico de envios": every past send and validation run the journals in "dados/envios" hold,
// newest first (date, kind, list, message, duration, outcomes); the chosen run's summary picture
// below. Opens at once showing "Calculando…" while the journals are read off its thread, then fills
// in; changes nothing.
class TfrmHistoricoEnvios : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmHistoricoEnvios(const QString &pastaEnvios, QWidget *parent = nullptr);
    ~TfrmHistoricoEnvios() override;

    // True once the runs are shown.
    bool calculado() const { return m_calculado; }

    QTableWidget *grdExecucoes = nullptr;
    QLabel *lblResumo = nullptr;

signals:
    void historicoCalculado();

private:
    void mostrarSelecionada();
    void preencher(const QList<ResumoExecucao> &execucoes);

    QList<ResumoExecucao> m_execucoes;
    QScrollArea *m_rolagem = nullptr;
    QFutureWatcher<QList<ResumoExecucao>> m_calculo;
    // Shared with the computation, which may outlive the window: set when the window goes.
    std::shared_ptr<std::atomic_bool> m_cancelado = std::make_shared<std::atomic_bool>(false);
    bool m_calculado = false;
};

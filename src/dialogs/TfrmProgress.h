#pragma once

#include "core/Progresso.h"

#include <QDialog>

class Mensagens;
class Relogio;
class QLabel;
class QProgressBar;
class QPushButton;

// The shared progress window. Stepping is cheap: the window repaints and lets pending events
// through at most once every 30 ms, however often it is stepped.
class TfrmProgress : public QDialog, public Progresso
{
    Q_OBJECT

public:
    static constexpr qint64 intervaloPinturaMs = 30;

    TfrmProgress(Mensagens &mensagens, Relogio &relogio, QWidget *parent = nullptr);

    void setProgress(const QString &aOperacao, qint64 aValorMax, const QString &aLegenda1,
                     const QString &aLegenda2 = QString(), const QString &aLegenda3 = QString()) override;
    void stepProgress(const QString &aLegenda1 = QString(), const QString &aLegenda2 = QString(),
                      const QString &aLegenda3 = QString()) override;
    void setConcluido(const QString &legendaPrincipal) override;
    void zerarLegendas() override;
    void ocultar() override;
    bool cancelou() const override { return gCancelou; }
    bool mostraLegendasAgora() const override;
    void avancar(qint64 passos) override;
    void setCancelou(bool valor) override { gCancelou = valor; }

    bool gCancelou = false;
    qint64 valorAtual() const { return m_valor; }
    qint64 valorMaximo() const { return m_maximo; }
    // How many times the window painted and let events through (for the benchmarks and tests).
    qint64 atualizacoes() const { return m_atualizacoes; }

    QLabel *lbOperacao = nullptr;
    QProgressBar *pbProgresso = nullptr;
    QLabel *lbLegenda1 = nullptr;
    QLabel *lbLegenda2 = nullptr;
    QLabel *lbLegenda3 = nullptr;
    QPushButton *btnAcao = nullptr;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void btnAcaoClick();
    void atualizar(bool forcar);

    Mensagens &m_mensagens;
    Relogio &m_relogio;
    qint64 m_valor = 0;
    qint64 m_maximo = 0;
    qint64 m_ultimaPintura = -1;
    qint64 m_atualizacoes = 0;
    // Legends given by steps between two paintings; a label is only set when the window paints.
    QString m_pendente[3];
    bool m_temPendente[3] = {false, false, false};
    bool m_perguntando = false;
};

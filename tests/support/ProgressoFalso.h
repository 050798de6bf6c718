#pragma once

#include "core/Progresso.h"

#include <QStringList>
#include <functional>

// Progress for tests: records the protocol and can cancel at a given step.
class ProgressoFalso : public Progresso
{
public:
    void setProgress(const QString &aOperacao, qint64 aValorMax, const QString &aLegenda1,
                     const QString &aLegenda2 = QString(), const QString &aLegenda3 = QString()) override;
    void stepProgress(const QString &aLegenda1 = QString(), const QString &aLegenda2 = QString(),
                      const QString &aLegenda3 = QString()) override;
    void setConcluido(const QString &legendaPrincipal) override;
    void zerarLegendas() override;
    void ocultar() override { visivel = false; }
    bool cancelou() const override { return gCancelou; }
    void setCancelou(bool valor) override { gCancelou = valor; }

    // When > 0, the user confirms a cancel at this step (counted from the start).
    qint64 cancelarNoPasso = 0;
    // Called at every step: what the user does while the window shows the progress.
    std::function<void()> aoPasso;

    bool gCancelou = false;
    bool visivel = false;
    bool concluido = false;
    QString operacao;
    qint64 maximo = 0;
    qint64 passos = 0;
    QString legenda1, legenda2, legenda3;
    QStringList historicoLegenda2;
    int inicios = 0;
};

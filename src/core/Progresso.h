#pragma once

#include <QString>

// The shared progress window as long operations see it: start, step, finish, and the cancel flag
// that the operation polls between units of work.
class Progresso
{
public:
    virtual ~Progresso() = default;

    virtual void setProgress(const QString &aOperacao, qint64 aValorMax, const QString &aLegenda1,
                             const QString &aLegenda2 = QString(), const QString &aLegenda3 = QString()) = 0;
    // Adds one step; an empty legend keeps its text. Lets pending events through, so a click on
    // "Cancelar" can arrive here.
    virtual void stepProgress(const QString &aLegenda1 = QString(), const QString &aLegenda2 = QString(),
                              const QString &aLegenda3 = QString()) = 0;
    // `passos` steps without legends at once: what as many stepProgress() calls would show.
    virtual void avancar(qint64 passos)
    {
        for (qint64 i = 0; i < passos; ++i)
            stepProgress();
    }
    // Whether the next step would show its legends. A loop that steps a million times may pass
    // empty legends (no text to build) when it would not: what the window shows is the same.
    virtual bool mostraLegendasAgora() const { return true; }
    virtual void setConcluido(const QString &legendaPrincipal) = 0;
    virtual void zerarLegendas() = 0;
    virtual void ocultar() = 0;

    // gCancelou: true from a confirmed cancel until the next start.
    virtual bool cancelou() const = 0;
    virtual void setCancelou(bool valor) = 0;
};

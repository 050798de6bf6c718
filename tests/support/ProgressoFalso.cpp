/*
 * Keeps the latest state of the progress window in plain fields, which a test reads after the run
 * or from aoPasso.
 */
#include "support/ProgressoFalso.h"

void ProgressoFalso::setProgress(const QString &aOperacao, qint64 aValorMax, const QString &aLegenda1,
                                 const QString &aLegenda2, const QString &aLegenda3)
{
    // Must come first, because it also clears the title, the step count and an earlier cancel.
    zerarLegendas();
    ++inicios;
    operacao = aOperacao;
    maximo = aValorMax;
    legenda1 = aLegenda1;
    legenda2 = aLegenda2;
    legenda3 = aLegenda3;
    visivel = true;
    concluido = false;
}

void ProgressoFalso::stepProgress(const QString &aLegenda1, const QString &aLegenda2, const QString &aLegenda3)
{
    ++passos;
    // An empty caption means no change, so the previous one stays.
    if (!aLegenda1.isEmpty())
        legenda1 = aLegenda1;
    if (!aLegenda2.isEmpty()) {
        legenda2 = aLegenda2;
        historicoLegenda2.append(aLegenda2);
    }
    if (!aLegenda3.isEmpty())
        legenda3 = aLegenda3;
    if (cancelarNoPasso > 0 && passos == cancelarNoPasso) {
        gCancelou = true;
        visivel = false;
    }
    // Runs last, so the callback sees this step's captions and any cancel.
    if (aoPasso)
        aoPasso();
}

void ProgressoFalso::setConcluido(const QString &legendaPrincipal)
{
    operacao = legendaPrincipal;
    concluido = true;
}

void ProgressoFalso::zerarLegendas()
{
    operacao.clear();
    legenda1.clear();
    legenda2.clear();
    legenda3.clear();
    passos = 0;
    gCancelou = false;
}

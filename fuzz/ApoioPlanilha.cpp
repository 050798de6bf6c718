/*
 * Checks a finished reading, first its memory use and then either the refusal or the rows; the
 * first broken rule stops the run through `FUZZ_EXIGIR`.
 */
#include "ApoioPlanilha.h"

#include "ApoioFuzz.h"

namespace ApoioPlanilha {

void conferir(const LeitorPlanilha::Leitura &leitura, qint64 gasto, const QString &contexto)
{
    FUZZ_EXIGIR(gasto <= memoriaDaLeitura, contexto);
    // Null rows mean a refusal, which must carry a message; returning here also keeps the loop
    // below from dereferencing them.
    if (!leitura.linhas) {
        FUZZ_EXIGIR(!leitura.erro.isEmpty(), contexto);
        return;
    }
    FUZZ_EXIGIR(leitura.erro.isEmpty(), leitura.erro);
    FUZZ_EXIGIR(leitura.linhas->size() <= LeitorPlanilha::linhasDaFolha, contexto);
    for (const QStringList &l : *leitura.linhas) {
        FUZZ_EXIGIR(l.size() <= LeitorPlanilha::colunasDaFolha, contexto);
        for (const QString &c : l) {
            // "[enter]" stands for a line break: seven characters for one.
            FUZZ_EXIGIR(c.size() <= 7 * LeitorPlanilha::maiorTextoDaCelula, contexto);
            FUZZ_EXIGIR(!c.contains(QLatin1Char('\n')) && !c.contains(QLatin1Char('\r')), c.left(200));
        }
    }
}

} // namespace ApoioPlanilha

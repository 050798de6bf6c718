// The styles of an .xlsx ("xl/styles.xml") from anywhere, each style's format then applied to
// a few numbers (whole, negative, fractional, a date, zero).
#include "ApoioFuzz.h"
#include "lists/FormatoNumeroPlanilha.h"
#include "lists/LeitorPlanilhaPartes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QByteArray xml(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    const QStringList formatos = LeitorPlanilha::Partes::formatosDosEstilos(xml);
    int aplicados = 0;
    for (const QString &formato : formatos) {
        if (++aplicados > 64)
            break;
        for (double v : {5511987000013.0, -7.5, 0.1234, 45519.5854166667, 0.0})
            FormatoNumeroPlanilha::textoMostrado(v, formato, false);
    }
    return 0;
}

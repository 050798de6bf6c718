// A number format code from anywhere over a number: the first 8 bytes are the number (a
// double, as the machine keeps it: infinities, NaN and the extremes included), the next byte's
// low bit the 1904 date system, the rest the code in UTF-8.
#include "ApoioFuzz.h"
#include "lists/FormatoNumeroPlanilha.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    if (tamanho < 9)
        return 0;
    double valor = 0;
    std::memcpy(&valor, dados, sizeof valor);
    const bool data1904 = (dados[8] & 1) != 0;
    const QString codigo = ApoioFuzz::utf8(dados + 9, tamanho - 9);
    const QString mostrado = FormatoNumeroPlanilha::textoMostrado(valor, codigo, data1904);
    // The shown text comes from the code and the number, never more than a few times both.
    FUZZ_EXIGIR(mostrado.size() <= 64 * (codigo.size() + 400), codigo);
    return 0;
}

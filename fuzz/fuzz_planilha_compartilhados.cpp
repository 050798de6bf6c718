// The shared strings of an .xlsx ("xl/sharedStrings.xml") from anywhere.
#include "ApoioFuzz.h"
#include "ApoioPlanilha.h"
#include "lists/LeitorPlanilhaPartes.h"

// Reads the bytes as shared strings under a memory budget, then checks what was spent, how failure
// is reported and the length of each text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QByteArray xml(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    LeitorPlanilha::Partes::Orcamento orcamento(ApoioPlanilha::memoriaDaLeitura);
    QString erro;
    const std::optional<QStringList> textos = LeitorPlanilha::Partes::textosCompartilhados(xml, orcamento, erro);
    FUZZ_EXIGIR(orcamento.gasto() <= ApoioPlanilha::memoriaDaLeitura, QString::number(orcamento.gasto()));
    // Exactly one of the two must come back: texts with an empty erro, or no texts with a message.
    FUZZ_EXIGIR(textos.has_value() == erro.isEmpty(), erro);
    if (textos) {
        for (const QString &t : *textos)
            FUZZ_EXIGIR(t.size() <= LeitorPlanilha::maiorTextoDaCelula, QString::number(t.size()));
    }
    return 0;
}

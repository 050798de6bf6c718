// The "content.xml" of an .ods from anywhere: its first sheet, rows, repeats and texts.
#include "ApoioFuzz.h"
#include "ApoioPlanilha.h"
#include "lists/LeitorPlanilhaPartes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QByteArray xml(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    LeitorPlanilha::Partes::Orcamento orcamento(ApoioPlanilha::memoriaDaLeitura);
    const LeitorPlanilha::Leitura leitura = LeitorPlanilha::Partes::conteudoOds(xml, orcamento);
    ApoioPlanilha::conferir(leitura, orcamento.gasto(), QStringLiteral("content.xml"));
    return 0;
}

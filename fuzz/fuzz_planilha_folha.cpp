// A sheet of an .xlsx ("xl/worksheets/sheet1.xml") from anywhere, with a few shared strings and
// styles for its cells to point at (the styles' formats: text, numbers, dates, times).
#include "ApoioFuzz.h"
#include "ApoioPlanilha.h"
#include "lists/LeitorPlanilhaPartes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QByteArray xml(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    LeitorPlanilha::Partes::FolhaXlsx folha;
    folha.nome = QStringLiteral("Plan1");
    folha.compartilhados = {QStringLiteral("whatsapp"), QStringLiteral("linha 1\nlinha 2"), QString()};
    folha.formatos = {QStringLiteral("General"), QStringLiteral("#,##0.00"), QStringLiteral("dd/mm/yyyy hh:mm"),
                      QStringLiteral("0.00E+00"), QStringLiteral("[h]:mm:ss"), QStringLiteral("\"R$ \"#,##0.00;(0.00)")};
    folha.data1904 = tamanho % 2 == 1;
    LeitorPlanilha::Partes::Orcamento orcamento(ApoioPlanilha::memoriaDaLeitura);
    const LeitorPlanilha::Leitura leitura = LeitorPlanilha::Partes::folhaXlsx(xml, folha, orcamento);
    ApoioPlanilha::conferir(leitura, orcamento.gasto(), QStringLiteral("sheet"));
    return 0;
}

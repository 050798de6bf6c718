// A whole workbook through the list reader. An input that starts as a zip archive is the file
// itself; any other is the parts of a workbook to be put in an archive: the first byte chooses
// .xlsx (even) or .ods (odd), the rest is split at NUL bytes into, for .xlsx, the sheet, the
// shared strings, the styles and the workbook part, and, for .ods, content.xml.
#include "ApoioFuzz.h"
#include "ApoioPlanilha.h"
#include "lists/LeitorPlanilha.h"
#include "support/ZipNaMemoria.h"

#include <QByteArray>

namespace {
QByteArray montar(const QByteArray &entrada)
{
    const QList<QByteArray> partes = entrada.mid(1).split('\0');
    if (static_cast<unsigned char>(entrada.at(0)) % 2 == 1)
        return ZipNaMemoria::criar({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"},
                                    {QStringLiteral("content.xml"), partes.value(0)}},
                                   false);
    ZipNaMemoria::Entradas entradas{
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), partes.value(0)},
        {QStringLiteral("xl/sharedStrings.xml"), partes.value(1)},
        {QStringLiteral("xl/styles.xml"), partes.value(2)},
        {QStringLiteral("xl/workbook.xml"),
         partes.size() > 3 ? partes.at(3) : QByteArray("<workbook><sheets><sheet name=\"Plan1\" r:id=\"rId1\"/></sheets></workbook>")},
    };
    return ZipNaMemoria::criar(entradas, false);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    if (tamanho == 0)
        return 0;
    const QByteArray entrada(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    const QByteArray arquivo = entrada.startsWith("PK") ? entrada : montar(entrada);
    if (LeitorPlanilha::formatoDe(arquivo) == LeitorPlanilha::Formato::Nenhum)
        return 0;
    LeitorPlanilha::Limites limites;
    limites.memoriaLivre = ApoioPlanilha::memoriaDaLeitura;
    const LeitorPlanilha::Leitura leitura = LeitorPlanilha::ler(arquivo, limites);
    ApoioPlanilha::conferir(leitura, 0, QStringLiteral("workbook"));
    return 0;
}

// The number and cell styles of an .ods (styles.xml or content.xml as a file may hold them), then
// cells of every kind of value through the styles "ce1" to "ce9".
#include "ApoioFuzz.h"
#include "lists/EstilosNumeroOds.h"

// Loads the input as styles, then formats nine fixed values through nine style names, 81 cells per
// input. Names the input does not define are tried as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    EstilosNumeroOds estilos;
    estilos.ler(QByteArray(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho)));
    const QString nsOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    const QString nsTabela = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    const struct
    {
        const char *tipo;
        const char *atributo;
        const char *valor;
    } celulas[] = {
        {"float", "value", "11987654321"}, {"float", "value", "-3.25"},       {"float", "value", "0"},
        {"percentage", "value", "0.125"},  {"currency", "value", "-1234.5"},  {"date", "date-value", "2024-12-31T23:59:59.9"},
        {"time", "time-value", "PT36H00M00S"}, {"boolean", "boolean-value", "true"}, {"float", "value", "1e300"},
    };
    for (int k = 1; k <= 9; ++k) {
        const QString estilo = QStringLiteral("ce%1").arg(k);
        // The shift binds tighter than the comparison: the limit is 1048576 characters, so a small
        // input cannot expand into an enormous format code.
        FUZZ_EXIGIR(estilos.codigoDoEstilo(estilo).size() < 1 << 20, estilo);
        for (const auto &c : celulas) {
            // Built anew for each cell, since appended attributes would otherwise pile up from one
            // value to the next.
            QXmlStreamAttributes a;
            a.append(nsTabela, QStringLiteral("style-name"), estilo);
            a.append(nsOffice, QStringLiteral("value-type"), QString::fromLatin1(c.tipo));
            a.append(nsOffice, QString::fromLatin1(c.atributo), QString::fromLatin1(c.valor));
            // The text is not compared with anything; the call only has to return for every
            // pairing of style and value.
            estilos.textoDaCelula(a, QString(), QStringLiteral("x"));
        }
    }
    return 0;
}

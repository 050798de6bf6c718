/*
 * Shows spreadsheet cells as text from their typed value and number style. A single
 * EstilosNumeroOds reads the document's styles once, then every case hands it the attributes of
 * one cell and compares the text it returns. The style name leads from a cell style to its data
 * style, either directly, through a parent style or from the column's default. The reading has to
 * come before the first question, because the answers rest on the styles kept in the object.
 */
#include "lists/EstilosNumeroOds.h"

#include <gtest/gtest.h>

namespace {
// Number styles as LibreOffice writes them into an .ods (its own words for the codes of the
// masks, conditions, durations and dates), and the cell styles that use them.
const char *const estilos = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0">
<office:automatic-styles>
 <number:number-style style:name="N1"><number:text>(</number:text><number:number number:decimal-places="0" number:min-decimal-places="0" number:min-integer-digits="11"><number:embedded-text number:position="9">) </number:embedded-text><number:embedded-text number:position="4">-</number:embedded-text></number:number></number:number-style>
 <number:number-style style:name="N2"><number:number number:decimal-places="0" number:min-decimal-places="0" number:min-integer-digits="0"><number:embedded-text number:position="4">-</number:embedded-text></number:number></number:number-style>
 <number:number-style style:name="N3"><number:number number:decimal-places="8" number:min-decimal-places="8" number:min-integer-digits="3"><number:embedded-text number:position="-4">.</number:embedded-text><number:embedded-text number:position="-7">-</number:embedded-text></number:number></number:number-style>
 <number:number-style style:name="N4P0" style:volatile="true"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1"/></number:number-style>
 <number:number-style style:name="N4"><style:text-properties fo:color="#ff0000"/><number:text>-</number:text><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1"/><style:map style:condition="value()&gt;=0" style:apply-style-name="N4P0"/></number:number-style>
 <number:time-style style:name="N5" number:truncate-on-overflow="false"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/></number:time-style>
 <number:date-style style:name="N6" number:automatic-order="true"><number:month number:style="long"/><number:text>/</number:text><number:day number:style="long"/><number:text>/</number:text><number:year/></number:date-style>
 <number:boolean-style style:name="N7"><number:boolean/></number:boolean-style>
 <number:percentage-style style:name="N8"><number:number number:decimal-places="1" number:min-decimal-places="1" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
 <number:currency-style style:name="N9"><number:currency-symbol number:language="pt" number:country="BR">R$</number:currency-symbol><number:text> </number:text><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
 <number:number-style style:name="N10"><number:fraction number:min-integer-digits="0" number:min-numerator-digits="2" loext:max-numerator-digits="2" number:min-denominator-digits="2" number:max-denominator-value="99"/></number:number-style>
 <number:date-style style:name="N11" number:language="en" number:country="US"><number:month number:style="long" number:textual="true"/></number:date-style>
 <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
 <style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
 <style:style style:name="ce3" style:family="table-cell" style:data-style-name="N3"/>
 <style:style style:name="ce4" style:family="table-cell" style:data-style-name="N4"/>
 <style:style style:name="ce5" style:family="table-cell" style:data-style-name="N5"/>
 <style:style style:name="ce6" style:family="table-cell" style:data-style-name="N6"/>
 <style:style style:name="ce7" style:family="table-cell" style:data-style-name="N7"/>
 <style:style style:name="ce8" style:family="table-cell" style:data-style-name="N8"/>
 <style:style style:name="ce9" style:family="table-cell" style:data-style-name="N9"/>
 <style:style style:name="ce10" style:family="table-cell" style:data-style-name="N10"/>
 <style:style style:name="ce11" style:family="table-cell" style:data-style-name="N11"/>
 <style:style style:name="herda" style:family="table-cell" style:parent-style-name="ce1"/>
</office:automatic-styles>
<office:body/>
</office:document-content>)";

// These must be the same URIs that the XML above binds to its office and table prefixes: the
// attributes built by hand below carry a namespace and a local name but no prefix.
const QString nsOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString nsTabela = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
} // namespace

// A cell of a number, date, time or truth value is shown from its value and its style, in the
// Brazilian locale, whatever text the writing program left in it.
TEST(EstilosNumeroOds, celulaMostradaPeloValorEEstilo)
{
    // One reader serves all the cases, so the styles read here must stay usable from one call of
    // textoDaCelula to the next.
    EstilosNumeroOds e;
    e.ler(QByteArray(estilos));
    // In ce1 the embedded texts count digits from the right: with 11987654321, position 9 puts the
    // bracket after 11 and position 4 puts the hyphen before 4321. In ce3 negative positions count
    // decimals, so the point stands before the fourth and the hyphen before the seventh.
    const struct
    {
        // The cell's own style, where "herda" has no data style and gets that of its parent ce1.
        // Empty means that the cell names no style.
        const char *estilo;
        // The default style of the cell's column, which decides the mask when the cell names none.
        const char *estiloDaColuna;
        // The value type and the style may disagree: ce7 holds a float, and its boolean style
        // turns 1 into VERDADEIRO and 0 into FALSO.
        const char *tipo;
        // The attribute holding the value changes with the type: dates, times and truth values
        // each have their own.
        const char *atributo;
        const char *valor;
        // For ce4 the minus of -3,25 is the style's own text, so the number must not add a second
        // one; 3.25 meets the condition and takes N4P0, which has none. ce5 does not wrap at a
        // day, so 36 hours stay 36:00. In ce10 the spaces are part of the padded fraction.
        const char *esperado;
    } casos[] = {
        {"ce1", "", "float", "value", "11987654321", "(11) 98765-4321"},
        {"herda", "", "float", "value", "11987654321", "(11) 98765-4321"},
        {"", "ce1", "float", "value", "11987654321", "(11) 98765-4321"},
        {"ce2", "", "float", "value", "11987654321", "1198765-4321"},
        {"ce3", "", "float", "value", "1234567", "1234567,000.000-00"},
        {"ce4", "", "float", "value", "-3.25", "-3,25"},
        {"ce4", "", "float", "value", "3.25", "3,25"},
        {"ce5", "", "time", "time-value", "PT36H00M00S", "36:00"},
        {"ce6", "", "date", "date-value", "2024-08-15", "15/08/24"},
        {"ce7", "", "float", "value", "1", "VERDADEIRO"},
        {"ce7", "", "float", "value", "0", "FALSO"},
        {"ce8", "", "percentage", "value", "0.125", "12,5%"},
        {"ce9", "", "currency", "value", "-1234.5", "-R$ 1.234,50"},
        {"ce10", "", "float", "value", "0.3333", "  1/3 "},
        {"ce11", "", "date", "date-value", "2024-01-01T12:00:00", "January"},
        {"", "", "float", "value", "2482.22", "2482,22"},
        {"", "", "boolean", "boolean-value", "true", "VERDADEIRO"},
    };
    for (const auto &c : casos) {
        QXmlStreamAttributes a;
        // An empty name leaves the attribute out instead of adding it empty, as in a file where
        // the cell relies on its column.
        if (*c.estilo)
            a.append(nsTabela, QStringLiteral("style-name"), QString::fromLatin1(c.estilo));
        a.append(nsOffice, QStringLiteral("value-type"), QString::fromLatin1(c.tipo));
        a.append(nsOffice, QString::fromLatin1(c.atributo), QString::fromLatin1(c.valor));
        // No case expects the third argument, so a cell that fell back to the text stored in the
        // file would fail here.
        EXPECT_EQ(e.textoDaCelula(a, QString::fromLatin1(c.estiloDaColuna), QStringLiteral("texto do autor")), QString::fromUtf8(c.esperado))
            << c.estilo << " " << c.valor;
    }
    // Text cells keep their text.
    QXmlStreamAttributes texto;
    texto.append(nsOffice, QStringLiteral("value-type"), QStringLiteral("string"));
    // Read as a number, 00123 would lose its leading zeros.
    EXPECT_EQ(e.textoDaCelula(texto, QString(), QStringLiteral("00123")), QStringLiteral("00123"));
}

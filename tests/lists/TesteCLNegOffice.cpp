/*
 * Each test fills a table, exports it through CLNegOffice into temporary folders, and checks the
 * returned path, the messages shown and the files handed to the opener. The workbook itself is
 * read back by a Python process using openpyxl, so the writer is not checked against its own code.
 * The opener is replaced by a recorder, so no spreadsheet program starts. Running these tests
 * needs a Python 3 with openpyxl.
 */
#include "lists/CLNegOffice.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// An independent reader opens the workbook and tells what a spreadsheet program would see.
QJsonObject lerPlanilha(const QString &arquivo)
{
    // The fill is reported only when it is solid, and the border is true only when all four sides
    // are thin. The script's lines keep their own indentation, since Python would read any added
    // by the C++ layout as part of the program.
    const char *script = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = []
for row in ws.iter_rows():
    for c in row:
        b = c.border
        cells.append({"ref": c.coordinate, "value": c.value, "bold": bool(c.font.b),
                      "fill": (c.fill.fgColor.rgb if c.fill.fill_type == "solid" else None),
                      "border": all(s.style == "thin" for s in (b.left, b.right, b.top, b.bottom)),
                      "wrap": bool(c.alignment.wrap_text)})
widths = {k: v.width for k, v in ws.column_dimensions.items()}
print(json.dumps({"cells": cells, "max_row": ws.max_row, "max_col": ws.max_column, "widths": widths}))
)";
    // Debian's own interpreter, where python3-openpyxl is installed.
    const QString interpretador = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    QProcess python;
    python.start(interpretador, {QStringLiteral("-c"), QString::fromUtf8(script), arquivo});
    // The wait is limited to 30 seconds, given in milliseconds.
    python.waitForFinished(30000);
    const QByteArray saida = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is not valid JSON gives an empty object, so callers then see zeros and empty
    // texts instead of a crash.
    return QJsonDocument::fromJson(saida).object();
}

class Planilha : public ::testing::Test
{
protected:
    Planilha()
    {
        // The flag is read when the opener is called, not when it is installed, so a test can
        // change the result after the fixture is built.
        office.abrir = [this](const QString &arquivo) {
            abertos.append(arquivo);
            return abrirFunciona;
        };
    }

    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    ProgressoFalso progresso;
    // The folders and fakes must stay declared above this member, which receives them while it is
    // being built.
    CLNegOffice office{mensagens, progresso, pastas.pastas()};
    TabelaContatos t;
    QStringList abertos;
    bool abrirFunciona = true;
};
} // namespace

TEST_F(Planilha, valoresBordasCabecalhoEmNegritoSobreCinza)
{
    // The two kinds of break are treated differently: a real CR LF inside a cell becomes one
    // space, while the marker "[enter]" becomes a line feed. Two markers in a row give two line
    // feeds, so the blank line between them is kept.
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana\r\nMaria", "5511999990000"}, {"Zé", ""},
                         {"Cecília[enter]Brandão", "rua 1[enter][enter]fundos"}});
    const QString arquivo = office.exportGridToExcel(t);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_TRUE(arquivo.startsWith(pastas.noExecutavel(QStringLiteral("dados/arquivos/"))));
    EXPECT_EQ(abertos, QStringList{arquivo});
    EXPECT_EQ(mensagens.textos(), QStringList{QStringLiteral("Planilha gravada em ") + arquivo});
    // The progress display must be closed again by the time the export returns.
    EXPECT_FALSE(progresso.visivel);
    const QJsonObject p = lerPlanilha(arquivo);
    EXPECT_EQ(p[QStringLiteral("max_row")].toInt(), 4);
    EXPECT_EQ(p[QStringLiteral("max_col")].toInt(), 2);
    // Keying the cells by reference, such as "B2", frees the checks from the order in which the
    // reader lists them. A missing reference yields an empty object, so its checks fail normally.
    QMap<QString, QJsonObject> celulas;
    for (const QJsonValue &c : p[QStringLiteral("cells")].toArray())
        celulas.insert(c[QStringLiteral("ref")].toString(), c.toObject());
    EXPECT_EQ(celulas[QStringLiteral("A1")][QStringLiteral("value")].toString(), QStringLiteral("nome"));
    EXPECT_EQ(celulas[QStringLiteral("A2")][QStringLiteral("value")].toString(), QStringLiteral("Ana Maria"));
    // Numbers stay text: a leading zero or a long number is never changed.
    EXPECT_EQ(celulas[QStringLiteral("B2")][QStringLiteral("value")].toString(), QStringLiteral("5511999990000"));
    EXPECT_EQ(celulas[QStringLiteral("A3")][QStringLiteral("value")].toString(), QStringLiteral("Zé"));
    // A line break of the list is a line break in the cell, shown on its own line.
    EXPECT_EQ(celulas[QStringLiteral("A4")][QStringLiteral("value")].toString(), QStringLiteral("Cecília\nBrandão"));
    EXPECT_EQ(celulas[QStringLiteral("B4")][QStringLiteral("value")].toString(), QStringLiteral("rua 1\n\nfundos"));
    EXPECT_TRUE(celulas[QStringLiteral("A4")][QStringLiteral("wrap")].toBool());
    // Wrapping is set for the cell with a line feed and not for "Ana Maria", whose break became a
    // space.
    EXPECT_FALSE(celulas[QStringLiteral("A2")][QStringLiteral("wrap")].toBool());
    // B3 is in the list because its text is empty: an empty cell of the table still gets its
    // border.
    for (const QString &ref : {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("A2"), QStringLiteral("B2"),
                               QStringLiteral("A3"), QStringLiteral("B3")}) {
        const QJsonObject c = celulas[ref];
        EXPECT_TRUE(c[QStringLiteral("border")].toBool()) << ref.toStdString();
        // Looking at the last character is enough to spot the header only because the list stops
        // at row 3; "A11" would pass as a header too.
        const bool cabecalho = ref.endsWith(QLatin1Char('1'));
        EXPECT_EQ(c[QStringLiteral("bold")].toBool(), cabecalho) << ref.toStdString();
        // The colour is opaque alpha FF followed by the grey F4F4F4. Cells without a solid fill
        // come back as null, which reads as an empty text.
        EXPECT_EQ(c[QStringLiteral("fill")].toString(), cabecalho ? QStringLiteral("FFF4F4F4") : QString()) << ref.toStdString();
    }
    const QJsonObject larguras = p[QStringLiteral("widths")].toObject();
    // The longest text in B has 13 digits, while the longest line in A, such as "Ana Maria", has 9
    // characters. The width has to follow the content for both checks to pass.
    EXPECT_GT(larguras[QStringLiteral("B")].toDouble(), larguras[QStringLiteral("A")].toDouble());
    EXPECT_GE(larguras[QStringLiteral("B")].toDouble(), 13.0);
}

TEST_F(Planilha, celulaAlemDoLimiteECortadaComAviso)
{
    // The text is 40,000 characters long, beyond the 32,767 an Excel cell can hold, so the export
    // has to cut it and say so.
    t.substituirTudo(1, {{"obs"}, {QString(40000, QLatin1Char('x'))}});
    const QString arquivo = office.exportGridToExcel(t);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_TRUE(mensagens.ultimo().contains(QStringLiteral("32.767")));
    const QJsonObject p = lerPlanilha(arquivo);
    const QJsonArray celulas = p[QStringLiteral("cells")].toArray();
    ASSERT_EQ(celulas.size(), 2);
    // Index 1 is A2, since the reader goes row by row and the header comes first.
    EXPECT_EQ(celulas.at(1)[QStringLiteral("value")].toString().size(), CLNegOffice::limiteCelula);
}

TEST_F(Planilha, canceladaGuardaAsLinhasJaEscritas)
{
    t.substituirTudo(1, {{"n"}, {"1"}, {"2"}, {"3"}});
    progresso.cancelarNoPasso = 2;
    const QString arquivo = office.exportGridToExcel(t);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O processamento foi interrompido"));
    // The table has 4 rows, and cancelling at step 2 leaves the header and the first data row. The
    // partial workbook is still saved, returned and opened.
    EXPECT_EQ(lerPlanilha(arquivo)[QStringLiteral("max_row")].toInt(), 2);
    EXPECT_EQ(abertos, QStringList{arquivo});
}

TEST_F(Planilha, semProgramaOuSemPastaAvisa)
{
    t.substituirTudo(1, {{"n"}, {"1"}});
    // A failed opening does not undo the export: the path is returned, the file stays, and one
    // message reports both facts.
    abrirFunciona = false;
    const QString gravado = office.exportGridToExcel(t);
    ASSERT_FALSE(gravado.isEmpty());
    EXPECT_TRUE(QFile::exists(gravado));
    EXPECT_EQ(mensagens.textos(), (QStringList{QStringLiteral("Planilha gravada em ") + gravado
                                               + QStringLiteral(". Nenhum programa de planilhas deste computador abriu o "
                                                                "arquivo: instale um ou abra-o por outro computador.")}));
    // "dados/arquivos" cannot be made when "dados" is a file.
    PastasTemporarias outras;
    // A second set of folders is used because the export above has already made "dados" a folder
    // in the first.
    escreverArquivo(outras.noExecutavel(QStringLiteral("dados")), "x");
    CLNegOffice semPasta(mensagens, progresso, outras.pastas());
    // Sharing the recorder sends this object's calls to the same list, which is cleared next
    // because the first export added its path. An empty list at the end then proves that nothing
    // was opened after the failed write.
    semPasta.abrir = office.abrir;
    abertos.clear();
    EXPECT_TRUE(semPasta.exportGridToExcel(t).isEmpty());
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Não foi possível gravar a planilha em ")
                                              + outras.noExecutavel(QStringLiteral("dados/arquivos"))))
        << mensagens.ultimo().toStdString();
    EXPECT_TRUE(abertos.isEmpty());
}

/*
 * Exports a small table to an .xlsx workbook and checks the result from outside, by having
 * Python's openpyxl read the file back as JSON. Each test fills the fixture's table, sets up the
 * fake windows, messages and progress where it needs to, and calls exportGridToExcel, which
 * returns the path written, or an empty text when nothing was. The answers have to be in place
 * before the call, since the export asks for them while it runs. Afterwards the tests compare the
 * messages shown, what was opened and what the workbook holds.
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
#include <QQueue>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
// An independent reader opens the workbook and tells what a spreadsheet program would see.
QJsonObject lerPlanilha(const QString &arquivo)
{
    // iter_rows walks the whole used rectangle, so an empty cell inside it is listed too, with a
    // null value. border is true only when all four sides are thin, and fill is null unless the
    // fill is solid. json.dumps writes non-ASCII characters as escapes, so the output does not
    // depend on the locale of the Python process.
    const char *script = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = []
for row in ws.iter_rows():
    for c in row:
        b = c.border
        cells.append({"ref": c.coordinate, "value": c.value, "bold": bool(c.font.b),
                      "fill": (c.fill.fgColor.rgb if c.fill.fill_type == "solid" else None),
                      "border": all(s.style == "thin" for s in (b.left, b.right, b.top, b.bottom)),
                      "wrap": bool(c.alignment.wrap_text)})
widths = {k: v.width for k, v in ws.column_dimensions.items()}
m = ws.page_margins
print(json.dumps({"cells": cells, "max_row": ws.max_row, "max_col": ws.max_column, "widths": widths,
                  "sheets": wb.sheetnames, "margins": [m.left, m.right, m.top, m.bottom, m.header, m.footer]}))
)";
    // Debian's own interpreter, where python3-openpyxl is installed.
    const QString interpretador = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    QProcess python;
    python.start(interpretador, {QStringLiteral("-c"), QString::fromUtf8(script), arquivo});
    python.waitForFinished(30000);
    const QByteArray saida = python.readAllStandardOutput();
    // EXPECT, because ASSERT cannot be used in a function that returns a value. When the script
    // prints nothing the object is empty, and the callers' lookups then give zeros and empty
    // texts.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(saida).object();
}

// The last word of an export: the file, then the offer of its folder.
QString gravadaEm(const QString &arquivo, const QString &antes = QString())
{
    // The line breaks are expected as a backslash and an n, two characters, not as real breaks.
    // antes, when given, goes between the path and the question.
    return QStringLiteral("Planilha gravada em ") + arquivo + QLatin1Char('.') + (antes.isEmpty() ? QString() : QStringLiteral("\\n\\n") + antes)
           + QStringLiteral("\\n\\nDeseja abrir a pasta do arquivo?");
}

class Planilha : public ::testing::Test
{
protected:
    Planilha()
    {
        // Stands in for the spreadsheet program: it notes the path even when it reports failure,
        // and it reads abrirFunciona at the moment of the call, so a test may change the flag
        // after the fixture is built.
        office.abrir = [this](const QString &arquivo) {
            abertos.append(arquivo);
            return abrirFunciona;
        };
    }

    // The order matters: members are built from top to bottom, and office takes the folders,
    // messages and progress in its constructor.
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    ProgressoFalso progresso;
    CLNegOffice office{mensagens, progresso, pastas.pastas()};
    TabelaContatos t;
    QStringList abertos;
    bool abrirFunciona = true;
};
} // namespace

TEST_F(Planilha, valoresBordasCabecalhoEmNegritoSobreCinza)
{
    // One header and three rows give max_row 4. The CR LF inside a cell is to come out as a space,
    // while each [enter] becomes a real line break, so two in a row leave an empty line.
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana\r\nMaria", "5511999990000"}, {"Zé", ""},
                         {"Cecília[enter]Brandão", "rua 1[enter][enter]fundos"}});
    const QString arquivo = office.exportGridToExcel(t);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_TRUE(arquivo.startsWith(pastas.noExecutavel(QStringLiteral("dados/arquivos/"))));
    EXPECT_EQ(abertos, QStringList{arquivo});
    EXPECT_EQ(mensagens.textos(), QStringList{gravadaEm(arquivo)});
    EXPECT_FALSE(progresso.visivel);
    const QJsonObject p = lerPlanilha(arquivo);
    EXPECT_EQ(p[QStringLiteral("max_row")].toInt(), 4);
    EXPECT_EQ(p[QStringLiteral("max_col")].toInt(), 2);
    QMap<QString, QJsonObject> celulas;
    for (const QJsonValue &c : p[QStringLiteral("cells")].toArray())
        celulas.insert(c[QStringLiteral("ref")].toString(), c.toObject());
    // toString() on a JSON number gives an empty text, so these comparisons also fail for a cell
    // stored as a number.
    EXPECT_EQ(celulas[QStringLiteral("A1")][QStringLiteral("value")].toString(), QStringLiteral("nome"));
    EXPECT_EQ(celulas[QStringLiteral("A2")][QStringLiteral("value")].toString(), QStringLiteral("Ana Maria"));
    // Numbers stay text: a leading zero or a long number is never changed.
    EXPECT_EQ(celulas[QStringLiteral("B2")][QStringLiteral("value")].toString(), QStringLiteral("5511999990000"));
    EXPECT_EQ(celulas[QStringLiteral("A3")][QStringLiteral("value")].toString(), QStringLiteral("Zé"));
    // A line break of the list is a line break in the cell, shown on its own line.
    EXPECT_EQ(celulas[QStringLiteral("A4")][QStringLiteral("value")].toString(), QStringLiteral("Cecília\nBrandão"));
    EXPECT_EQ(celulas[QStringLiteral("B4")][QStringLiteral("value")].toString(), QStringLiteral("rua 1\n\nfundos"));
    EXPECT_TRUE(celulas[QStringLiteral("A4")][QStringLiteral("wrap")].toBool());
    EXPECT_FALSE(celulas[QStringLiteral("A2")][QStringLiteral("wrap")].toBool());
    for (const QString &ref : {QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("A2"), QStringLiteral("B2"),
                               QStringLiteral("A3"), QStringLiteral("B3")}) {
        const QJsonObject c = celulas[ref];
        EXPECT_TRUE(c[QStringLiteral("border")].toBool()) << ref.toStdString();
        // Enough for rows 1 to 3; a reference such as A11 would also end in 1. B3 is in the list
        // although it is empty, because empty cells get borders as well.
        const bool cabecalho = ref.endsWith(QLatin1Char('1'));
        EXPECT_EQ(c[QStringLiteral("bold")].toBool(), cabecalho) << ref.toStdString();
        EXPECT_EQ(c[QStringLiteral("fill")].toString(), cabecalho ? QStringLiteral("FFF4F4F4") : QString()) << ref.toStdString();
    }
    const QJsonObject larguras = p[QStringLiteral("widths")].toObject();
    // By its longest line column A has nine characters, Ana Maria, and column B the thirteen of
    // the phone number.
    EXPECT_GT(larguras[QStringLiteral("B")].toDouble(), larguras[QStringLiteral("A")].toDouble());
    EXPECT_GE(larguras[QStringLiteral("B")].toDouble(), 13.0);
    EXPECT_EQ(p[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Planilha1")});
}

// Our users run pt_BR.UTF-8, where the C library writes "0,7": the workbook's numbers (margins,
// widths) are still written with a point, and the reader takes them as the numbers they are.
TEST_F(Planilha, numerosGravadosComPontoEmQualquerLocale)
{
    // Under a pt_BR LC_ALL this makes sure the C library really writes a comma; without it the
    // test could pass and prove nothing. Under other locales only this check is skipped.
    if (qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("pt_BR"))) {
        char decimal[16];
        std::snprintf(decimal, sizeof decimal, "%.1f", 0.5);
        ASSERT_STREQ(decimal, "0,5") << "the locale pt_BR.UTF-8 is not generated here: run scripts/install-deps.sh";
    }
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "5511999990000"}});
    const QString arquivo = office.exportGridToExcel(t);
    ASSERT_FALSE(arquivo.isEmpty());
    // The raw XML is taken out of the zip container, since openpyxl hands over numbers and not how
    // they were written.
    QProcess unzip;
    unzip.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QStringLiteral("import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("
                                                      "'xl/worksheets/sheet1.xml').decode())"),
                 arquivo});
    unzip.waitForFinished(30000);
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    ASSERT_TRUE(xml.contains(QLatin1String("<pageMargins"))) << xml.toStdString();
    // Matches only attributes that are a number as a whole, such as ="0,7"; a comma in other text
    // does not count.
    static const QRegularExpression virgula(QStringLiteral("=\"-?[0-9]+,[0-9]+\""));
    EXPECT_FALSE(xml.contains(virgula)) << xml.toStdString();
    const QJsonObject p = lerPlanilha(arquivo);
    EXPECT_EQ(p[QStringLiteral("margins")].toArray(), (QJsonArray{0.7, 0.7, 0.75, 0.75, 0.3, 0.3}));
    // 13 characters and a margin of 2, as the writer stores it (with its own padding).
    EXPECT_NEAR(p[QStringLiteral("widths")].toObject()[QStringLiteral("B")].toDouble(), 15.71, 0.01);
}

TEST_F(Planilha, celulaAlemDoLimiteECortadaComAviso)
{
    t.substituirTudo(1, {{"obs"}, {QString(40000, QLatin1Char('x'))}});
    const QString arquivo = office.exportGridToExcel(t);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_TRUE(mensagens.textos().first().contains(QStringLiteral("32.767")));
    const QJsonObject p = lerPlanilha(arquivo);
    const QJsonArray celulas = p[QStringLiteral("cells")].toArray();
    ASSERT_EQ(celulas.size(), 2);
    EXPECT_EQ(celulas.at(1)[QStringLiteral("value")].toString().size(), CLNegOffice::limiteCelula);
}

TEST_F(Planilha, canceladaGuardaAsLinhasJaEscritas)
{
    t.substituirTudo(1, {{"n"}, {"1"}, {"2"}, {"3"}});
    // The cancel at step 2 leaves two of the four rows, the header and the first value. The
    // partial workbook is still saved, announced and opened.
    progresso.cancelarNoPasso = 2;
    const QString arquivo = office.exportGridToExcel(t);
    ASSERT_FALSE(arquivo.isEmpty());
    EXPECT_EQ(mensagens.textos(), (QStringList{QStringLiteral("O processamento foi interrompido"), gravadaEm(arquivo)}));
    EXPECT_EQ(lerPlanilha(arquivo)[QStringLiteral("max_row")].toInt(), 2);
    EXPECT_EQ(abertos, QStringList{arquivo});
}

TEST_F(Planilha, semProgramaOuSemPastaAvisa)
{
    t.substituirTudo(1, {{"n"}, {"1"}});
    abrirFunciona = false;
    const QString gravado = office.exportGridToExcel(t);
    ASSERT_FALSE(gravado.isEmpty());
    EXPECT_TRUE(QFile::exists(gravado));
    EXPECT_EQ(mensagens.textos(), (QStringList{gravadaEm(gravado, QStringLiteral("Nenhum programa de planilhas deste computador "
                                                                                  "abriu o arquivo: instale um ou abra-o por outro "
                                                                                  "computador."))}));
    // "dados/arquivos" cannot be made when "dados" is a file.
    PastasTemporarias outras;
    escreverArquivo(outras.noExecutavel(QStringLiteral("dados")), "x");
    CLNegOffice semPasta(mensagens, progresso, outras.pastas());
    // The copied callback still writes to this fixture's list, which is therefore emptied before
    // the second export.
    semPasta.abrir = office.abrir;
    abertos.clear();
    EXPECT_TRUE(semPasta.exportGridToExcel(t).isEmpty());
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Não foi possível gravar a planilha em ")
                                              + outras.noExecutavel(QStringLiteral("dados/arquivos"))))
        << mensagens.ultimo().toStdString();
    EXPECT_TRUE(abertos.isEmpty());
}

// The save window names the workbook and its folder before any work; the folder is remembered for
// the next export; a cancel there, or a "no" to writing over a file, writes nothing.
TEST_F(Planilha, pedeNomeEPastaLembraAPastaEOfereceAbriLa)
{
    t.substituirTudo(1, {{"n"}, {"1"}});
    QTemporaryDir outra;
    QStringList pastasPedidas, propostos;
    QQueue<QString> escolhas;
    // An empty queue answers like a window that was cancelled. Both office objects use this one
    // callback, so the lists collect the requests of each in turn.
    office.pedirArquivo = [&](const QString &pasta, const QString &proposto) {
        pastasPedidas.append(pasta);
        propostos.append(proposto);
        return escolhas.isEmpty() ? QString() : escolhas.dequeue();
    };
    QStringList pastasAbertas;
    office.abrirPasta = [&](const QString &pasta) { pastasAbertas.append(pasta); };

    EXPECT_TRUE(office.exportGridToExcel(t).isEmpty());
    EXPECT_TRUE(mensagens.caixas.isEmpty());
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(pastasPedidas, QStringList{pastas.noExecutavel(QStringLiteral("dados/arquivos"))});
    EXPECT_TRUE(propostos.last().endsWith(QStringLiteral(".xlsx")));

    // Given without a suffix; the export adds .xlsx. Sim answers the question about opening the
    // folder, which is why one folder is opened.
    escolhas.enqueue(outra.filePath(QStringLiteral("clientes")));
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    const QString arquivo = office.exportGridToExcel(t);
    EXPECT_EQ(arquivo, outra.filePath(QStringLiteral("clientes.xlsx")));
    EXPECT_EQ(lerPlanilha(arquivo)[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Planilha1")});
    EXPECT_EQ(mensagens.ultimo(), gravadaEm(arquivo));
    EXPECT_EQ(pastasAbertas, QStringList{outra.path()});

    // Another export (another window) starts in that folder; writing over the file is asked.
    CLNegOffice outro(mensagens, progresso, pastas.pastas());
    outro.pedirArquivo = office.pedirArquivo;
    outro.abrir = office.abrir;
    // The path already exists, so the queued Nao goes to the question about writing over it. outro
    // is a new object, so the folder it proposes must have been kept outside the first one.
    escolhas.enqueue(arquivo);
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    const QByteArray antes = lerArquivo(arquivo);
    EXPECT_TRUE(outro.exportGridToExcel(t).isEmpty());
    EXPECT_EQ(pastasPedidas.last(), outra.path());
    EXPECT_EQ(QFileInfo(propostos.last()).absolutePath(), outra.path());
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O arquivo já existe. Deseja sobrepor?"));
    EXPECT_EQ(lerArquivo(arquivo), antes);
}

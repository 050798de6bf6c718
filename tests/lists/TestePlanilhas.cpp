#include "core/AreaTransferencia.h"
#include "lists/CLNegGrid.h"
#include "lists/CLNegOffice.h"
#include "lists/LeitorPlanilha.h"
#include "lists/LeitorPlanilhaPartes.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"
#include "support/ZipNaMemoria.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Workbooks written by LibreOffice Calc 7.4 (planilhas/formatos.fods, the shared contacts list and
// valores.xlsx converted by it) and by openpyxl (valores.xlsx, datas1904.xlsx: what Excel writes
// and LibreOffice does not), each beside the text LibreOffice itself shows for its first sheet
// under Brazilian Portuguese (exported "as shown"). planilhas/gerar-planilhas.py remakes them.
const QString pastaPlanilhas = QStringLiteral(POMBALESTRO_TESTES "/planilhas");

class Planilhas : public ::testing::Test
{
protected:
    // The list as "Abrir" leaves it, the first line made the names.
    struct Aberta
    {
        int ColCount = 0;
        QList<QStringList> linhas;
        bool editado = true;
        int RowCount() const { return static_cast<int>(linhas.size()); }
        QStringList linha(int r) const { return linhas.value(r); }
    };
    Aberta abrir(const QString &arquivo)
    {
        TabelaContatos t;
        mensagens.respostas.enqueue(ResultadoModal::Sim);
        EXPECT_EQ(neg.abrirListas(t, {arquivo}), CLNegGrid::ResultadoAbrir::Lido) << arquivo.toStdString();
        Aberta a{t.ColCount(), {}, t.editado()};
        for (int r = 0; r < t.RowCount(); ++r)
            a.linhas.append(t.linha(r));
        return a;
    }

    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg{mensagens, seletores, progresso, area, pastas.pastas()};
};
// Where LibreOffice's reading of a file it wrote itself is not what it showed when it wrote it:
// reopening valores-calc.ods it drops the currency style of the "[$R$-416] #,##0.00" cells, whose
// text in the file ("-R$ 1,00") says what it showed. Such a cell is held to that text.
struct Divergencia
{
    const char *arquivo;
    const char *formato; // the text of the row's first column
    const char *mostradoAoReabrir;
    const char *mostradoAoGravar;
};
const Divergencia divergencias[] = {
    {"valores-calc.ods", "[$R$-416] #,##0.00", "-1", "-R$ 1,00"},
    {"valores-calc.ods", "[$R$-416] #,##0.00", "1234,5", "R$ 1.234,50"},
};

QString esperado(const QString &arquivo, const QStringList &linhaEsperada, int coluna)
{
    const QString mostrado = linhaEsperada.value(coluna);
    for (const Divergencia &d : divergencias) {
        if (arquivo == QLatin1String(d.arquivo) && linhaEsperada.value(0) == QString::fromUtf8(d.formato)
            && mostrado == QString::fromUtf8(d.mostradoAoReabrir))
            return QString::fromUtf8(d.mostradoAoGravar);
    }
    return mostrado;
}
} // namespace

// The first sheet of each workbook opens as the very table its "as shown" text export opens as:
// numbers and dates in their cell's format, line breaks as "[enter]", quotes as typed.
TEST_F(Planilhas, primeiraFolhaComoAPlanilhaMostra)
{
    const QStringList nomes = QDir(pastaPlanilhas).entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.ods")}, QDir::Files, QDir::Name);
    ASSERT_GE(nomes.size(), 7);
    for (const QString &arquivo : nomes) {
        const std::string nome = arquivo.toStdString();
        const QString planilha = pastaPlanilhas + QLatin1Char('/') + arquivo;
        QString mostrado = planilha;
        mostrado.replace(QLatin1Char('.'), QLatin1Char('_')).append(QStringLiteral("_como_mostrado.csv"));
        const Aberta lida = abrir(planilha);
        const Aberta esperada = abrir(mostrado);
        ASSERT_EQ(lida.ColCount, esperada.ColCount) << nome;
        ASSERT_EQ(lida.RowCount(), esperada.RowCount()) << nome;
        for (int r = 0; r < esperada.RowCount(); ++r) {
            for (int c = 0; c < esperada.ColCount; ++c)
                EXPECT_EQ(lida.linha(r).value(c), esperado(arquivo, esperada.linha(r), c))
                    << nome << " linha " << r + 1 << " coluna " << c + 1 << ": " << lida.linha(r).value(0).toStdString();
        }
        EXPECT_FALSE(lida.editado) << nome;
    }
    const Aberta formatos = abrir(pastaPlanilhas + QStringLiteral("/formatos.xlsx"));
    EXPECT_EQ(formatos.linha(1), (QStringList{"5511987000013", "José \"Zé\" Araújo", "12.345,68", "15/08/2024",
                                              "Olá Cecília[enter]Brandão"}));
    EXPECT_EQ(formatos.RowCount(), 8) << "the sheet's million empty rows are not rows of the list";
    EXPECT_EQ(progresso.operacao, QStringLiteral("Carregando dados..."));
}

// What "Salvar para Excel" writes opens again as the same list.
TEST_F(Planilhas, planilhaGravadaPeloProgramaVoltaIgual)
{
    TabelaContatos t;
    t.substituirTudo(3, {{"whatsapp", "nome", "obs"},
                         {"5511987000013", "José \"Zé\" Araújo", "linha 1[enter]linha 2"},
                         {"081942749269", "Ênio; Jr.", ""},
                         {"", "", "só o fim"}});
    CLNegOffice office(mensagens, progresso, pastas.pastas());
    office.abrir = [](const QString &) { return true; };
    const QString gravada = office.exportGridToExcel(t);
    ASSERT_FALSE(gravada.isEmpty());
    const Aberta lida = abrir(gravada);
    ASSERT_EQ(lida.ColCount, 3);
    for (int r = 0; r < t.RowCount(); ++r)
        EXPECT_EQ(lida.linha(r), t.linha(r)) << r;
}

// A damaged workbook is refused with a message and the list on screen stays as it was.
TEST_F(Planilhas, planilhaDanificadaNaoMexeNaLista)
{
    QFile boa(pastaPlanilhas + QStringLiteral("/formatos.xlsx"));
    ASSERT_TRUE(boa.open(QIODevice::ReadOnly));
    const QString danificada = pastas.noAtual(QStringLiteral("danificada.xlsx"));
    escreverArquivo(danificada, boa.readAll().left(2000));
    TabelaContatos t;
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "5511"}});
    t.setEditado(true);
    EXPECT_EQ(neg.abrirListas(t, {danificada}), CLNegGrid::ResultadoAbrir::Falhou);
    EXPECT_EQ(t.linha(1), (QStringList{"Ana", "5511"}));
    EXPECT_TRUE(t.editado());
    ASSERT_EQ(mensagens.caixas.size(), 1);
    EXPECT_TRUE(mensagens.ultimo().contains(danificada));
    EXPECT_FALSE(mensagens.textos().contains(QStringLiteral("A primeira linha tem o nome das colunas?")));
}

namespace {
// An .ods row of `celulas` cells, repeated `linhas` times (attributes as written, empty for none).
QByteArray linhaOds(const QByteArray &repeticaoLinhas, const QByteArray &celulas)
{
    const QByteArray atributo = repeticaoLinhas.isEmpty() ? QByteArray() : " table:number-rows-repeated=\"" + repeticaoLinhas + "\"";
    return "<table:table-row" + atributo + ">" + celulas + "</table:table-row>";
}
QByteArray celulaOds(const QByteArray &texto, const QByteArray &repeticaoColunas = QByteArray())
{
    const QByteArray atributo
        = repeticaoColunas.isEmpty() ? QByteArray() : " table:number-columns-repeated=\"" + repeticaoColunas + "\"";
    if (texto.isEmpty())
        return "<table:table-cell" + atributo + "/>";
    return "<table:table-cell" + atributo + " office:value-type=\"string\"><text:p>" + texto + "</text:p></table:table-cell>";
}
constexpr qint64 mega = qint64(1) << 20;
} // namespace

// Files made to break the reader (repeat counts and references far past a sheet's bounds, a
// zip bomb, a list bigger than the memory left): each is refused with a message that names
// what is wrong, and the list on screen stays as it was.
TEST_F(Planilhas, arquivosHostisSaoRecusadosSemMexerNaLista)
{
    const QByteArray espacosDemais = QByteArray(20 * mega, ' ');
    const struct
    {
        const char *nome;
        QByteArray bytes;
        QStringList esperado; // every piece is in the message
    } casos[] = {
        {"linhas-repetidas.ods",
         ZipNaMemoria::ods(linhaOds("2000000000", celulaOds("5511")) + linhaOds("2000000000", celulaOds("5512"))),
         {"\"Plan1\"", "A1048577", "última linha", "1.048.576"}},
        {"colunas-repetidas.ods", ZipNaMemoria::ods(linhaOds("", celulaOds("x", "1000000000"))),
         {"\"Plan1\"", "XFE1", "última coluna"}},
        {"linhas-e-colunas-repetidas.ods", ZipNaMemoria::ods(linhaOds("1000000000", celulaOds("x", "1000000000"))),
         {"\"Plan1\"", "XFE1", "última coluna"}},
        {"colunas-depois-de-vazias.ods",
         ZipNaMemoria::ods(linhaOds("", celulaOds("", "4294967296") + celulaOds("x"))), {"\"Plan1\"", "última coluna"}},
        {"espacos.ods", ZipNaMemoria::ods(linhaOds("", celulaOds("a<text:s text:c=\"2000000000\"/>b"))),
         {"A1", "\"Plan1\"", "1.048.576 caracteres"}},
        {"linha-distante.xlsx", ZipNaMemoria::xlsx(R"(<row r="99999999"><c r="A99999999" t="inlineStr"><is><t>x</t></is></c></row>)"),
         {"\"Plan1\"", "A99999999", "última linha"}},
        {"coluna-distante.xlsx", ZipNaMemoria::xlsx(R"(<row r="1"><c r="ZZZZZZZZZZZZZZ1" t="inlineStr"><is><t>x</t></is></c></row>)"),
         {"\"Plan1\"", "ZZZZZZZZZZZZZZ1", "última coluna"}},
        {"linha-sem-numero.xlsx", ZipNaMemoria::xlsx(R"(<row r="-3"><c t="inlineStr"><is><t>x</t></is></c></row>)"),
         {"\"Plan1\"", "\"-3\""}},
        // 20 MB of blanks deflate to some KB; inflated, the sheet needs more than the 64 MB left.
        {"bomba.xlsx", ZipNaMemoria::xlsx("<row r=\"1\">" + espacosDemais + "</row>"),
         {"xl/worksheets/sheet1.xml", "20,0 MB", "descompactada", "64,0 MB"}},
        // 70 MB of blanks in some KB: no sheet compresses like that, whatever memory is left.
        {"bomba-comprimida.xlsx", ZipNaMemoria::xlsx("<row r=\"1\">" + QByteArray(70 * mega, ' ') + "</row>"),
         {"xl/worksheets/sheet1.xml", "70,0 MB", "mais de 200 vezes"}},
        // An entry that inflates to more than its header says is damaged, whatever it holds.
        {"tamanho-mentido.xlsx",
         ZipNaMemoria::comTamanhoDeclarado(ZipNaMemoria::xlsx("<row r=\"1\">" + espacosDemais + "</row>"),
                                           QStringLiteral("xl/worksheets/sheet1.xml"), 400),
         {"danificada"}},
        // Within the bounds, but more cells than the memory left holds: refused before they are made.
        {"muitas-celulas.ods", ZipNaMemoria::ods(linhaOds("1000", celulaOds("x", "16000"))),
         {"\"Plan1\"", "mais células do que cabem na memória", "64,0 MB"}},
        {"grande.csv", QByteArray("nome;whatsapp\n") + QByteArray(14 * mega, 'a'), {"grande.csv", "14,0 MB", "70,0 MB", "64,0 MB"}},
        // More columns than a sheet holds, in a few kilobytes.
        {"muitas-colunas.csv", QByteArray(20000, ';') + "\r\n1\r\n", {"muitas-colunas.csv", "20.000 colunas", "16.384"}},
        // One line and no break: its first line, decoded apart, is the whole file.
        {"uma-linha.csv", QByteArray(11 * mega, 'a'), {"uma-linha.csv", "11,0 MB", "77,0 MB", "64,0 MB"}},
    };
    neg.setMemoriaDisponivel([]() { return std::optional<qint64>(64 * mega); });
    for (const auto &c : casos) {
        ASSERT_FALSE(c.bytes.isEmpty()) << c.nome;
        const QString arquivo = pastas.noAtual(QString::fromLatin1(c.nome));
        escreverArquivo(arquivo, c.bytes);
        TabelaContatos t;
        t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "5511"}});
        t.setEditado(true);
        mensagens.caixas.clear();
        EXPECT_EQ(neg.abrirListas(t, {arquivo}), CLNegGrid::ResultadoAbrir::Falhou) << c.nome;
        EXPECT_EQ(t.RowCount(), 2) << c.nome;
        EXPECT_EQ(t.linha(0), (QStringList{"nome", "whatsapp"})) << c.nome;
        EXPECT_EQ(t.linha(1), (QStringList{"Ana", "5511"})) << c.nome;
        EXPECT_TRUE(t.editado()) << c.nome;
        ASSERT_EQ(mensagens.caixas.size(), 1) << c.nome;
        for (const QString &parte : c.esperado)
            EXPECT_TRUE(mensagens.ultimo().contains(parte)) << c.nome << ": " << mensagens.ultimo().toStdString();
    }
}

// Repeats that hold nothing (the empty rows and columns a spreadsheet writes to the sheet's
// end, spaces at a cell's end) cost nothing, even with little memory left; repeats that hold
// values are the rows and cells they stand for.
TEST_F(Planilhas, repeticoesVaziasNaoCustamNada)
{
    neg.setMemoriaDisponivel([]() { return std::optional<qint64>(8 * mega); });
    const QByteArray linhas = linhaOds("", celulaOds("whatsapp") + celulaOds("nome") + celulaOds("", "16382"))
                            + linhaOds("2", celulaOds("5511") + celulaOds("a<text:s text:c=\"3\"/>b", "2") + celulaOds("", "1000000000"))
                            + linhaOds("", celulaOds("5512<text:s text:c=\"2000000000\"/>"))
                            + linhaOds("2000000000", celulaOds("", "2000000000"))
                            + linhaOds("2000000000", celulaOds(""));
    const QString arquivo = pastas.noAtual(QStringLiteral("repeticoes.ods"));
    escreverArquivo(arquivo, ZipNaMemoria::ods(linhas));
    const Aberta a = abrir(arquivo);
    ASSERT_EQ(a.RowCount(), 5);
    EXPECT_EQ(a.linha(0), (QStringList{"whatsapp", "nome", ""}));
    EXPECT_EQ(a.linha(1), (QStringList{"5511", "a   b", "a   b"}));
    EXPECT_EQ(a.linha(2), (QStringList{"5511", "a   b", "a   b"}));
    EXPECT_EQ(a.linha(3), (QStringList{"5512", "", ""}));
    EXPECT_EQ(a.linha(4), (QStringList{"", "", ""}));
}

// A cell reference names its column by its letters; one past the last column is an error
// naming the cell, not a cell of column A.
TEST(LeitorPlanilha, referenciasDeCelula)
{
    const struct
    {
        const char *referencia;
        int coluna; // -1: refused
    } casos[] = {{"A1", 0}, {"b7", 1}, {"Z1", 25}, {"AA1", 26}, {"XFD1", 16383}, {"XFE1", -1}, {"ZZZZZZZZZZZZZZ1", -1},
                 {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1", -1}, {"1", 0}};
    for (const auto &c : casos) {
        const QByteArray folha = "<row r=\"1\"><c r=\"" + QByteArray(c.referencia) + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
        LeitorPlanilha::Partes::Orcamento orcamento(std::nullopt);
        const LeitorPlanilha::Leitura l = LeitorPlanilha::Partes::folhaXlsx(
            "<worksheet><sheetData>" + folha + "</sheetData></worksheet>", {QStringLiteral("Plan1"), {}, {}, false}, orcamento);
        if (c.coluna < 0) {
            EXPECT_FALSE(l.linhas) << c.referencia;
            EXPECT_TRUE(l.erro.contains(QStringLiteral("última coluna"))) << c.referencia;
            continue;
        }
        ASSERT_TRUE(l.linhas) << c.referencia << l.erro.toStdString();
        ASSERT_EQ(l.linhas->size(), 1) << c.referencia;
        EXPECT_EQ(l.linhas->at(0).size(), c.coluna + 1) << c.referencia;
        EXPECT_EQ(l.linhas->at(0).value(c.coluna), QStringLiteral("x")) << c.referencia;
    }
}

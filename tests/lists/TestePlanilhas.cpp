#include "core/AreaTransferencia.h"
#include "lists/CLNegGrid.h"
#include "lists/CLNegOffice.h"
#include "lists/LeitorPlanilha.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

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
        // Starts true, the opposite of what a fresh open should give; abrir overwrites it with the
        // table's own flag.
        bool editado = true;
        int RowCount() const { return static_cast<int>(linhas.size()); }
        // value(r) gives an empty list for a row out of range, so a bad index shows up as a failed
        // comparison instead of a crash.
        QStringList linha(int r) const { return linhas.value(r); }
    };
    // Queues Sim before the call because abrirListas asks whether the first line holds the column
    // names. EXPECT is used since an ASSERT cannot stand in a function that returns a value.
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
    // Must stay below the members it is built from: C++ initializes members in the order they are
    // declared.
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
    // The leading zero of "081942749269" is lost if the cell is written as a number, and the last
    // row checks that empty cells keep "só o fim" in column 2.
    t.substituirTudo(3, {{"whatsapp", "nome", "obs"},
                         {"5511987000013", "José \"Zé\" Araújo", "linha 1[enter]linha 2"},
                         {"081942749269", "Ênio; Jr.", ""},
                         {"", "", "só o fim"}});
    CLNegOffice office(mensagens, progresso, pastas.pastas());
    // Replaces the step that opens the finished file with one that just reports success.
    office.abrir = [](const QString &) { return true; };
    const QString gravada = office.exportGridToExcel(t);
    ASSERT_FALSE(gravada.isEmpty());
    const Aberta lida = abrir(gravada);
    ASSERT_EQ(lida.ColCount, 3);
    // Walks the rows of the original, so a blank row added at the end by the reading does not
    // matter.
    for (int r = 0; r < t.RowCount(); ++r)
        EXPECT_EQ(lida.linha(r), t.linha(r)) << r;
}

// A damaged workbook is refused with a message and the list on screen stays as it was.
TEST_F(Planilhas, planilhaDanificadaNaoMexeNaLista)
{
    QFile boa(pastaPlanilhas + QStringLiteral("/formatos.xlsx"));
    ASSERT_TRUE(boa.open(QIODevice::ReadOnly));
    const QString danificada = pastas.noAtual(QStringLiteral("danificada.xlsx"));
    // An .xlsx is a ZIP archive with its directory at the end, so keeping the first 2000 bytes
    // leaves it unreadable, provided the file is longer than that.
    escreverArquivo(danificada, boa.readAll().left(2000));
    TabelaContatos t;
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "5511"}});
    // Marked as edited beforehand, because a load that had gone through would leave the mark
    // cleared.
    t.setEditado(true);
    EXPECT_EQ(neg.abrirListas(t, {danificada}), CLNegGrid::ResultadoAbrir::Falhou);
    EXPECT_EQ(t.linha(1), (QStringList{"Ana", "5511"}));
    EXPECT_TRUE(t.editado());
    ASSERT_EQ(mensagens.caixas.size(), 1);
    EXPECT_TRUE(mensagens.ultimo().contains(danificada));
    // The refusal has to come before the header question; no answer is queued for it.
    EXPECT_FALSE(mensagens.textos().contains(QStringLiteral("A primeira linha tem o nome das colunas?")));
}

/*
 * Checks how a folder is turned into rows for a file list and how those rows are sorted. Real
 * files with fixed sizes and dates are created in a temporary folder, listed through a pattern and
 * a name filter, and compared by name. The sorting tests then work on plain entries, some built in
 * memory, because sorting uses the texts already held in each row and not the disk.
 */
#include "dialogs/ListagemPasta.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
QStringList nomes(const QList<EntradaArquivo> &entradas)
{
    QStringList saida;
    for (const EntradaArquivo &e : entradas)
        saida.append(e.nome);
    return saida;
}

// The date is set after the content is written, since writing would move the modification time to
// now. A failed ASSERT here leaves only this helper, and the calling test goes on.
void criar(const QString &caminho, qsizetype bytes, const QDateTime &quando)
{
    escreverArquivo(caminho, QByteArray(bytes, 'x'));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
}
} // namespace

TEST(ListagemPasta, pastasPrimeiroPadraoEFiltro)
{
    QTemporaryDir dir;
    const QDateTime base(QDate(2026, 3, 1), QTime(10, 0));
    // Dates fix the expected order: arq0 to arq7 fall on 1 to 8 March, Lista.CSV on 21 March and
    // Clientes.txt on 24 February.
    for (int i = 0; i < 8; ++i)
        criar(dir.filePath(QStringLiteral("arq%1.txt").arg(i)), 10, base.addDays(i));
    criar(dir.filePath(QStringLiteral("Lista.CSV")), 999, base.addDays(20));
    criar(dir.filePath(QStringLiteral("Clientes.txt")), 2500, base.addDays(-5));
    QDir(dir.path()).mkdir(QStringLiteral("antigas"));
    QDir(dir.path()).mkdir(QStringLiteral("novas"));

    const QList<EntradaArquivo> tudo = ListagemPasta::listar(dir.path(), QStringLiteral("*.*"), QString());
    // Eight numbered files, two named ones and two folders. Folders lead the list and carry "0 KB"
    // and no date.
    ASSERT_EQ(tudo.size(), 12);
    EXPECT_TRUE(tudo.at(0).pasta);
    EXPECT_TRUE(tudo.at(1).pasta);
    EXPECT_FALSE(tudo.at(2).pasta);
    EXPECT_EQ(tudo.at(0).tamanho, QStringLiteral("0 KB"));
    EXPECT_TRUE(tudo.at(0).data.isEmpty());

    // The pattern and the name filter both ignore case and apply to files only: the two folders
    // stay even when no file matches, as with "imagens" below.
    EXPECT_EQ(nomes(ListagemPasta::listar(dir.path(), QStringLiteral(".csv"), QString())),
              (QStringList{"novas", "antigas", "Lista.CSV"}));
    EXPECT_EQ(nomes(ListagemPasta::listar(dir.path(), QString(), QStringLiteral("cli"))),
              (QStringList{"novas", "antigas", "Clientes.txt"}));
    EXPECT_EQ(nomes(ListagemPasta::listar(dir.path(), QStringLiteral("imagens"), QString())),
              (QStringList{"novas", "antigas"}));

    // Newest first, the ten files take positions 0 to 9, with Clientes.txt last among them. The
    // folders have no date, so they sink below it.
    QList<EntradaArquivo> porData = tudo;
    ListagemPasta::ordenar(porData, ListagemPasta::UltimaAlteracao, true);
    EXPECT_EQ(porData.first().nome, QStringLiteral("Lista.CSV"));
    EXPECT_EQ(porData.at(1).nome, QStringLiteral("arq7.txt"));
    EXPECT_EQ(porData.at(9).nome, QStringLiteral("Clientes.txt"));
    EXPECT_EQ(porData.first().data, QStringLiteral("21/03/2026"));
}

TEST(ListagemPasta, tamanhoEmMilharesDeBytes)
{
    // Sizes are divided by 1000 and cut, not rounded, with a minimum of 1: 2500 gives 2 and an
    // empty file still shows "1 KB".
    EXPECT_EQ(ListagemPasta::textoTamanho(0), QStringLiteral("1 KB"));
    EXPECT_EQ(ListagemPasta::textoTamanho(999), QStringLiteral("1 KB"));
    EXPECT_EQ(ListagemPasta::textoTamanho(2500), QStringLiteral("2 KB"));
    EXPECT_EQ(ListagemPasta::textoTamanho(1234567), QStringLiteral("1234 KB"));
}

TEST(ListagemPasta, ordemPorColunaComEmpatesNaOrdemDaLista)
{
    auto entrada = [](const char *nome, const char *tamanho) {
        EntradaArquivo e;
        e.nome = QString::fromUtf8(nome);
        e.tamanho = QString::fromUtf8(tamanho);
        return e;
    };
    // Sizes must be compared as numbers, because as text "10 KB" would come before "9 KB". The
    // entry with no number in it sorts above both.
    QList<EntradaArquivo> lista{entrada("b.txt", "10 KB"), entrada("A.txt", "9 KB"), entrada("c.txt", "10 KB"),
                                entrada("d.txt", "x KB")};
    QList<EntradaArquivo> l = lista;
    ListagemPasta::ordenar(l, ListagemPasta::Arquivo, false);
    EXPECT_EQ(nomes(l), (QStringList{"A.txt", "b.txt", "c.txt", "d.txt"}));
    l = lista;
    ListagemPasta::ordenar(l, ListagemPasta::Tamanho, false);
    EXPECT_EQ(nomes(l), (QStringList{"A.txt", "b.txt", "c.txt", "d.txt"}));
    l = lista;
    ListagemPasta::ordenar(l, ListagemPasta::Tamanho, true);
    // Descending is not the ascending list reversed: b.txt and c.txt tie at 10 and keep their
    // original order in both directions.
    EXPECT_EQ(nomes(l), (QStringList{"d.txt", "b.txt", "c.txt", "A.txt"}));
    // Equal entries must answer false both ways round. A comparison that put each before the other
    // would break the ordering rules a sort relies on.
    EXPECT_FALSE(ListagemPasta::antes(lista.at(0), lista.at(2), ListagemPasta::Tamanho, false));
    EXPECT_FALSE(ListagemPasta::antes(lista.at(2), lista.at(0), ListagemPasta::Tamanho, false));
}

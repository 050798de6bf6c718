#include "core/AreaTransferencia.h"
#include "lists/CLListaExclusao.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <gtest/gtest.h>

namespace {
class Exclusao : public ::testing::Test
{
protected:
    void carregar(const QList<QStringList> &linhas) { t.substituirTudo(2, linhas); }
    QString arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = pastas.noExecutavel(QStringLiteral("dados/") + nome);
        escreverArquivo(caminho, conteudo);
        return caminho;
    }
    // Must run before the call under test: all paths form one queued choice, joined by line
    // breaks.
    void escolher(const QStringList &arquivos) { seletores.arquivosEscolhidos.enqueue(arquivos.join(QLatin1Char('\n'))); }
    // Starts at row 1 to skip the header; celula() takes the column first, then the row.
    QStringList chaves() const
    {
        QStringList saida;
        for (int r = 1; r < t.RowCount(); ++r)
            saida.append(t.celula(1, r));
        return saida;
    }
    QString resultado(int arquivos, int eliminados) const
    {
        // The doubled backslashes put a literal backslash and n into the text instead of a line
        // break, and the recorded message has to match that exactly.
        return QStringLiteral("Resultado: \\n\\nTotal de arquivos consultados: %1\\nItens eliminados da lista: %2").arg(arquivos).arg(eliminados);
    }

    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg{mensagens, seletores, progresso, area, pastas.pastas()};
    // Takes a reference to neg, so it has to be declared after it.
    CLListaExclusao exclusao{mensagens, seletores, progresso, neg, pastas.pastas()};
    TabelaContatos t;
};
} // namespace

TEST_F(Exclusao, rapidaComparaALinhaInteiraSemCaixa)
{
    carregar({{"nome", "whatsapp"}, {"Zé", "5511999990001"}, {"Ana", "5511999990002"}, {"Bia", "5511999990003"}, {"Caio", "ABC"}});
    // "abc" removes the row keyed "ABC", since case is ignored; with Ana's number that makes the 2
    // eliminated rows. Sorting starts at the name, hence Bia before Zé.
    escolher({arquivo(QStringLiteral("antiga.txt"), "5511999990002\r\n5511999990003 \r\nabc\r\n")});
    exclusao.exclusaoAvancada(t, 1);
    // The line with a trailing space matches nothing; the rest come back sorted by row text.
    EXPECT_EQ(chaves(), (QStringList{"5511999990003", "5511999990001"}));
    EXPECT_EQ(t.linha(0), (QStringList{"nome", "whatsapp"}));
    EXPECT_EQ(mensagens.ultimo(), resultado(1, 2));
    EXPECT_EQ(seletores.ultimaPastaSelecionar, pastas.noExecutavel(QStringLiteral("dados")));
    EXPECT_TRUE(seletores.ultimoMultiplo);
    EXPECT_EQ(t.Row(), 1);
    EXPECT_TRUE(t.visivel());
    EXPECT_TRUE(t.editado());
}

// Accents and case are ignored whether a row keeps one byte per character or UTF-16 (a row with
// an emoji, or a character past Latin-1 such as Ÿ, whose lower case is the Latin-1 ÿ); spaces
// and tabs around the cell are not part of it.
TEST_F(Exclusao, caixaIgnoradaComAcentosEmQualquerLinha)
{
    carregar({{"nome", "whatsapp"},
              {"a", "  JOSÉ\t"},
              {"b", "Ñuñez"},
              {"c 😀", "ÁGUA"},
              {"d", "água viva"},
              {"e", "ÿ"},
              {"f", "Ÿ"},
              {"g", "ÇÃO"}});
    escolher({arquivo(QStringLiteral("acentos.txt"), "josé\nñuñez\nágua\nÿ\nção\n")});
    exclusao.exclusaoAvancada(t, 1);
    EXPECT_EQ(chaves(), QStringList{"água viva"});
    EXPECT_EQ(mensagens.ultimo(), resultado(1, 6));
}

TEST_F(Exclusao, arquivoSalvoComAspasCasaComValoresSemAspas)
{
    carregar({{"nome", "whatsapp"}, {"Ana", "111"}, {"Bia", "222"}});
    // The mark and the quotes are stripped before comparing, so the quoted 111 removes the bare
    // 111. The file's header line simply matches no key.
    escolher({arquivo(QStringLiteral("salva.csv"), "\xEF\xBB\xBF\"whatsapp\"\r\n\"111\"\r\n")});
    exclusao.exclusaoAvancada(t, 1);
    EXPECT_EQ(chaves(), QStringList{"222"});
}

TEST_F(Exclusao, variasColunasAvisaEProcuraEmQualquerLugar)
{
    carregar({{"nome", "whatsapp"}, {"Ana", "99990001"}, {"Bia", "66"}, {"Caio", ""}});
    const QString f = arquivo(QStringLiteral("duas.txt"), "Fulano;5511999990001\nBeltrano;5521988887777\n");
    escolher({f});
    exclusao.exclusaoAvancada(t, 1);
    // "99990001" goes because it lies inside 5511999990001, while "66" occurs nowhere in the file.
    // The empty key must be kept explicitly in such a search, since an empty string is contained
    // in every text.
    EXPECT_EQ(chaves(), (QStringList{"66", ""}));
    EXPECT_TRUE(mensagens.textos().join(QString()).contains(QStringLiteral("O arquivo de exclusão duas.txt tem mais de uma coluna")));
    EXPECT_TRUE(mensagens.textos().join(QString()).contains(QStringLiteral("mas com um método mais lento de processamento")));
    EXPECT_EQ(mensagens.ultimo(), resultado(1, 1));
}

TEST_F(Exclusao, doisArquivosSomamEOSegundoVeOQueSobrou)
{
    carregar({{"nome", "whatsapp"}, {"Ana", "1"}, {"Bia", "2"}, {"Caio", "3"}, {"ana", "4"}});
    // a.txt removes 1, then b.txt removes 2 and 3; its own 1 is already gone and is not counted
    // again. That gives 1 + 2 = 3 eliminated, with foto.png still counted as the third file
    // consulted.
    escolher({arquivo(QStringLiteral("a.txt"), "1\n"), arquivo(QStringLiteral("b.txt"), "2\n3\n1\n"),
              arquivo(QStringLiteral("foto.png"), "2")});
    exclusao.exclusaoAvancada(t, 1);
    EXPECT_EQ(chaves(), QStringList{"4"});
    EXPECT_EQ(mensagens.ultimo(), resultado(3, 3));
}

TEST_F(Exclusao, linhasIguaisSemCaixaFicamUmaSo)
{
    carregar({{"nome", "whatsapp"}, {"Ana", "1"}, {"ANA", "1"}, {"Bia", "2"}});
    // An empty file excludes nobody but still lets the table be rebuilt, which is where repeated
    // rows collapse.
    escolher({arquivo(QStringLiteral("vazio.txt"), "")});
    exclusao.exclusaoAvancada(t, 1);
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.celula(0, 1), QStringLiteral("Ana"));
    // ANA is dropped as a repeat of Ana, yet the total stays 0: it counts only rows matched by a
    // file.
    EXPECT_EQ(mensagens.ultimo(), resultado(1, 0));
}

TEST_F(Exclusao, linhasQueSoOTextoJuntoIgualaFicamAsDuas)
{
    // Joined by tabs both rows read "x<tab>y<tab>1": they differ cell by cell, so both stay.
    carregar({{"nome", "whatsapp"}, {"x\ty", "1"}, {"x", "y\t1"}, {"X", "Y\t1"}});
    escolher({arquivo(QStringLiteral("vazio.txt"), "")});
    exclusao.exclusaoAvancada(t, 1);
    // Header plus two rows, because the X row repeats the x row apart from case. The checks below
    // accept either order, as both remaining rows have the same joined text and sorting by it
    // cannot rank them.
    ASSERT_EQ(t.RowCount(), 3);
    EXPECT_TRUE(t.linha(1) == QStringList({"x\ty", "1"}) || t.linha(2) == QStringList({"x\ty", "1"}));
    EXPECT_TRUE(t.linha(1) == QStringList({"x", "y\t1"}) || t.linha(2) == QStringList({"x", "y\t1"}));
    EXPECT_EQ(mensagens.ultimo(), resultado(1, 0));
}

TEST_F(Exclusao, arquivoRuimNaoMudaALista)
{
    const QList<QStringList> lista{{"nome", "whatsapp"}, {"Ana", "1"}, {"Bia", "2"}};
    carregar(lista);
    QByteArray binario("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x02\x03", 19);
    // Two different failures in one choice: the first file exists but holds binary data, the
    // second was never written. Both still count as consulted.
    escolher({arquivo(QStringLiteral("foto.txt"), binario), pastas.noExecutavel(QStringLiteral("dados/sumiu.txt"))});
    exclusao.exclusaoAvancada(t, 1);
    EXPECT_EQ(chaves(), (QStringList{"1", "2"}));
    const QString tudo = mensagens.textos().join(QLatin1Char('|'));
    EXPECT_TRUE(tudo.contains(QStringLiteral("foto.txt não parece ser um arquivo de texto")));
    EXPECT_TRUE(tudo.contains(QStringLiteral("Não foi possível ler o arquivo de exclusão sumiu.txt")));
    EXPECT_EQ(mensagens.ultimo(), resultado(2, 0));
    EXPECT_FALSE(t.editado());
}

// An exclusion file bigger than the free memory allows is not read: the list stays, the other
// files still count.
TEST_F(Exclusao, arquivoMaiorQueAMemoriaLivreEIgnorado)
{
    carregar({{"nome", "whatsapp"}, {"Ana", "1"}, {"Bia", "2"}});
    neg.setMemoriaDisponivel([]() { return std::optional<qint64>(550 * 1024); });
    escolher({arquivo(QStringLiteral("grande.txt"), "1\n" + QByteArray(100 * 1024, '9') + "\n"), arquivo(QStringLiteral("b.txt"), "2\n")});
    exclusao.exclusaoAvancada(t, 1);
    EXPECT_EQ(chaves(), (QStringList{"1"}));
    const QString tudo = mensagens.textos().join(QLatin1Char('|'));
    EXPECT_TRUE(tudo.contains(QStringLiteral("grande.txt tem 100,0 kB"))) << tudo.toStdString();
    EXPECT_TRUE(tudo.contains(QStringLiteral("550,0 kB livres"))) << tudo.toStdString();
    EXPECT_EQ(mensagens.ultimo(), resultado(2, 1));
}

TEST_F(Exclusao, utf16ComMarcaELido)
{
    carregar({{"nome", "whatsapp"}, {"Ana", "joão@x"}, {"Bia", "2"}});
    QByteArray utf16("\xFF\xFE", 2);
    const QString linhas = QStringLiteral("JOÃO@X\r\n");
    // utf16() gives code units in the machine's own byte order, which agrees with the FF FE mark
    // on little-endian hosts. Eight characters take 16 bytes, and matching joão@x shows that
    // accented letters ignore case too.
    utf16.append(reinterpret_cast<const char *>(linhas.utf16()), linhas.size() * 2);
    escolher({arquivo(QStringLiteral("u16.txt"), utf16)});
    exclusao.exclusaoAvancada(t, 1);
    EXPECT_EQ(chaves(), QStringList{"2"});
}

TEST_F(Exclusao, nadaEscolhidoSoMostraOResultado)
{
    // The rows are deliberately out of order: still finding 2 before 1 shows that the table was
    // not even sorted.
    carregar({{"nome", "whatsapp"}, {"Bia", "2"}, {"Ana", "1"}});
    exclusao.exclusaoAvancada(t, 1);
    EXPECT_EQ(chaves(), (QStringList{"2", "1"}));
    EXPECT_EQ(mensagens.textos(), QStringList{resultado(0, 0)});
}

TEST_F(Exclusao, canceladaAoCompararDeixaATabela)
{
    QList<QStringList> lista{{"nome", "whatsapp"}};
    for (int i = 0; i < 30; ++i)
        lista.append({QStringLiteral("n%1").arg(i), QString::number(30 - i)});
    carregar(lista);
    escolher({arquivo(QStringLiteral("a.txt"), "1\n2\n")});
    progresso.cancelarNoPasso = 3; // the preparation step, then the first step of the walk
    exclusao.exclusaoAvancada(t, 1);
    EXPECT_EQ(t.RowCount(), 31);
    EXPECT_EQ(t.celula(1, 1), QStringLiteral("30"));
    EXPECT_EQ(mensagens.ultimo(), resultado(1, 0));
    EXPECT_FALSE(t.editado());
}

TEST_F(Exclusao, todasEliminadasDeixamUmaLinhaEmBranco)
{
    carregar({{"nome", "whatsapp"}, {"Ana", "1"}});
    escolher({arquivo(QStringLiteral("a.txt"), "1\n")});
    exclusao.exclusaoAvancada(t, 1);
    // The table never shrinks to its header alone: one blank row remains below it.
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.linha(0), (QStringList{"nome", "whatsapp"}));
    EXPECT_TRUE(t.linhaEmBranco(1));
}

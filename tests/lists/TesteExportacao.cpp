/*
 * Exports a contact table to text and HTML, loads it back from text, and works on its columns by
 * name. The fixture joins one CLExportacao to fake messages, fake progress and temporary folders,
 * and puts functions of its own in place of the file windows. A test fills the table, queues the
 * paths and answers the user would give, runs one call and then checks the result, the bytes on
 * disk and the last message. Paths and answers are used up in the order they were queued, so they
 * must be queued before the call that asks for them.
 */
#include "core/ArquivoTexto.h"
#include "lists/CLExportacao.h"
#include "lists/TabelaContatos.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/UsuarioComum.h"
#include "support/ProgressoFalso.h"

#include <QFile>
#include <QFileDevice>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Members are built in the order they are declared, so the folders, messages and progress must
// stay above exp, which is made from them.
class Exportacao : public ::testing::Test
{
protected:
    // Replaces the hooks that would reach the desktop, so that the tests run without a window and
    // can see what was asked for.
    Exportacao()
    {
        exp.abrirNoSistema = [this](const QString &c) { abertos.append(c); };
        // Stands in for the save window: it notes the folder and the name proposed, then answers
        // with the next queued path.
        exp.pedirArquivoTexto = [this](const QString &pasta, const QString &proposto) {
            pastaPedida = pasta;
            propostoPedido = proposto;
            // An empty queue gives a null string, which the export takes as a cancelled window. A
            // save that asks when it should not therefore returns false.
            return escolhas.isEmpty() ? QString() : escolhas.takeFirst();
        };
        // The HTML window shares the function above, and with it the same queue and the same
        // notes.
        exp.saveHtml = exp.pedirArquivoTexto;
    }

    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    ProgressoFalso progresso;
    CLExportacao exp{mensagens, progresso, pastas.pastas()};
    TabelaContatos t;
    // What was opened in the system, in order, and the paths still to be given to the save window.
    QStringList abertos, escolhas;
    QString pastaPedida, propostoPedido;
};

// The last word of a save that asked nothing else: the file, and the offer of its folder.
QString gravadoEm(const QString &arquivo)
{
    // The doubled backslashes leave a backslash and an n in the text rather than a line break, and
    // the tests compare it whole.
    return QStringLiteral("Arquivo gravado em ") + arquivo + QStringLiteral(".\\n\\nDeseja abrir a pasta do arquivo?");
}
} // namespace

TEST_F(Exportacao, carregaASelecaoOuTudo)
{
    TabelaContatos origem;
    origem.substituirTudo(3, {{"a", "b", "c"}, {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}});
    // The order is first column, first row, last column, last row: here columns 1 to 2 of rows 2
    // to 3.
    origem.setSelecao(Selecao{1, 2, 2, 3});
    CLExportacao::carregarGrid(t, origem, true);
    EXPECT_EQ(t.ColCount(), 2);
    // The two selected rows plus the header, which comes along although the selection starts below
    // it.
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_EQ(t.linha(0), (QStringList{"b", "c"}));
    EXPECT_EQ(t.linha(2), (QStringList{"8", "9"}));
    // The target still holds the earlier selection, so this also checks that loading replaces what
    // was there.
    CLExportacao::carregarGrid(t, origem, false);
    EXPECT_EQ(t.RowCount(), 4);
    EXPECT_EQ(t.linha(3), (QStringList{"7", "8", "9"}));
    EXPECT_EQ(origem.RowCount(), 4);
}

TEST_F(Exportacao, textoTemUmaTabulacaoEntreDuasColunas)
{
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "1"}, {"", ""}, {"Bia", "2"}});
    const std::optional<QString> texto = exp.getGridText(t);
    ASSERT_TRUE(texto);
    // The blank row keeps its tab, so that every line has the same number of columns, and no line
    // break follows the last row.
    EXPECT_EQ(*texto, QStringLiteral("nome\twhatsapp\nAna\t1\n\t\nBia\t2"));
    // The count includes the header and the blank row.
    EXPECT_EQ(progresso.legenda3, QStringLiteral("Copiados: 4"));
    EXPECT_TRUE(t.visivel());
}

TEST_F(Exportacao, canceladoNaoMostraNemGrava)
{
    t.substituirTudo(1, {{"nome"}, {"Ana"}, {"Bia"}});
    // The cancel comes while the rows are being copied, and what was gathered so far must be
    // dropped: the result is empty, not partial.
    progresso.cancelarNoPasso = 2;
    EXPECT_FALSE(exp.getGridText(t));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Procedimento cancelado"));
    // With a path queued, the save gets past its window and only the progress can stop it.
    escolhas << pastas.noAtual(QStringLiteral("x.txt"));
    progresso.cancelarNoPasso = 1;
    EXPECT_FALSE(exp.saveToText(t, QString(), false));
    EXPECT_FALSE(QFile::exists(pastas.noAtual(QStringLiteral("x.txt"))));
}

TEST_F(Exportacao, salvarEmTextoComCabecalhoEQuebrasEntreAspas)
{
    // The first name holds a line break, which would split the row in two if the cell were written
    // without quotes.
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana\r\nMaria", "1"}, {"", ""}, {"Zé", "2"}});
    const QString arquivo = pastas.noAtual(QStringLiteral("lista.txt"));
    escolhas << arquivo;
    // Answers the offer to open the folder, the only question this save asks.
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    ASSERT_TRUE(exp.saveToText(t, exp.gArquivo, false));
    // The cell with the break is in quotes and keeps its CR LF, the blank row is still written as
    // a lone separator, and the last line ends with CR LF too.
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("\xEF\xBB\xBFnome;whatsapp\r\n\"Ana\r\nMaria\";1\r\n;\r\nZ\xC3\xA9;2\r\n"));
    // The chosen path is kept here, and handing it back to the next save is what spares the
    // window.
    EXPECT_EQ(exp.gArquivo, arquivo);
    EXPECT_EQ(pastaPedida, pastas.noExecutavel(QStringLiteral("dados/arquivos")));
    EXPECT_EQ(mensagens.textos(), QStringList{gravadoEm(arquivo)});
    // "Sim" opens the file's folder.
    EXPECT_EQ(abertos, QStringList{pastas.atual.path()});
    // The second save writes to the same file without asking, and says where it went.
    t.setCelula(0, 1, QStringLiteral("Ana"));
    // No path is queued any more, so this would return false if the window were asked again.
    ASSERT_TRUE(exp.saveToText(t, exp.gArquivo, false));
    EXPECT_TRUE(lerArquivo(arquivo).startsWith("\xEF\xBB\xBFnome;whatsapp\r\nAna;1\r\n"));
    EXPECT_EQ(mensagens.ultimo(), gravadoEm(arquivo));
    // Without a queued "Sim" the folder is not opened a second time.
    EXPECT_EQ(abertos.size(), 1);
}

// Contact names carry characters of every script and emoji: the text file holds them all, in
// UTF-8 with a byte-order mark whatever they are (so its encoding never changes with the list).
TEST_F(Exportacao, textoEmUtf8ComMarcaGuardaTodoCaractere)
{
    for (const QString &nome : {QStringLiteral("Ana"), QStringLiteral("Zé Conceição"), QStringLiteral("Müller €"),
                                QStringLiteral("Łukasz Żółć"), QStringLiteral("Ana \U0001F600\u2764\uFE0F"), QStringLiteral("李小龙")}) {
        t.substituirTudo(2, {{"nome", "whatsapp"}, {nome, "5511"}});
        const QString arquivo = pastas.noAtual(QStringLiteral("nomes.txt"));
        ASSERT_TRUE(exp.saveToText(t, arquivo, true));
        const QByteArray bytes = lerArquivo(arquivo);
        EXPECT_EQ(bytes, QByteArray("\xEF\xBB\xBFnome;whatsapp\r\n") + nome.toUtf8() + QByteArray(";5511\r\n")) << nome.toStdString();
        // Decoding drops the byte-order mark, which would otherwise become part of the first
        // column's name.
        EXPECT_EQ(ArquivoTexto::decodificar(bytes), QStringLiteral("nome;whatsapp\r\n") + nome + QStringLiteral(";5511\r\n"));
    }
}

// The save window starts where the last export went (a setting kept across windows and starts),
// proposes a new name there, and a typed name gets the extension it lacks.
TEST_F(Exportacao, janelaDeSalvarComecaNaUltimaPastaEAcrescentaExtensao)
{
    t.substituirTudo(1, {{"nome"}, {"Ana"}});
    const QString outra = pastas.noAtual(QStringLiteral("minhas exportações"));
    QDir().mkpath(outra);
    const struct
    {
        // An extension counts as present in either case and .csv is accepted, but .xlsx is not one
        // for text, so .txt is added after it.
        QString digitado, gravado;
    } casos[] = {
        {QStringLiteral("lista"), QStringLiteral("lista.txt")},
        {QStringLiteral("lista.csv"), QStringLiteral("lista.csv")},
        {QStringLiteral("LISTA.TXT"), QStringLiteral("LISTA.TXT")},
        {QStringLiteral("clientes.xlsx"), QStringLiteral("clientes.xlsx.txt")},
    };
    QString esperada = pastas.noExecutavel(QStringLiteral("dados/arquivos"));
    for (const auto &c : casos) {
        // A new object each round has no path of its own, so the folder can only come from the
        // stored setting.
        CLExportacao nova(mensagens, progresso, pastas.pastas());
        nova.pedirArquivoTexto = exp.pedirArquivoTexto;
        escolhas << outra + QLatin1Char('/') + c.digitado;
        ASSERT_TRUE(nova.saveToText(t, QString(), false)) << c.digitado.toStdString();
        // The first round expects the starting folder, the later ones the folder the round before
        // wrote to.
        EXPECT_EQ(pastaPedida, esperada);
        EXPECT_TRUE(propostoPedido.startsWith(esperada + QStringLiteral("/exportacao-"))) << propostoPedido.toStdString();
        EXPECT_TRUE(propostoPedido.endsWith(QStringLiteral(".txt")));
        EXPECT_TRUE(QFile::exists(outra + QLatin1Char('/') + c.gravado)) << c.gravado.toStdString();
        EXPECT_EQ(mensagens.ultimo(), gravadoEm(outra + QLatin1Char('/') + c.gravado));
        esperada = outra;
    }
    // A remembered folder that is gone: back to the first one.
    QDir(outra).removeRecursively();
    // The setting still names the removed folder, so the export has to check that it exists before
    // proposing it.
    escolhas << pastas.noAtual(QStringLiteral("x.txt"));
    ASSERT_TRUE(exp.saveToText(t, QString(), false));
    EXPECT_EQ(pastaPedida, pastas.noExecutavel(QStringLiteral("dados/arquivos")));
}

// Installed, the first export is proposed in the user's documents folder, not in the program's
// hidden data folder.
TEST_F(Exportacao, instaladaComecaNosDocumentos)
{
    QTemporaryDir documentos;
    Pastas instalada = pastas.pastas();
    // Only the documents folder differs from the fixture's folders, so it alone moves the starting
    // place.
    instalada.documentos = documentos.path();
    CLExportacao nova(mensagens, progresso, instalada);
    nova.pedirArquivoTexto = exp.pedirArquivoTexto;
    t.substituirTudo(1, {{"nome"}, {"Ana"}});
    // Nothing is queued, so the window counts as cancelled: the save returns false and shows no
    // message, as the last check confirms.
    EXPECT_FALSE(nova.saveToText(t, QString(), false));
    EXPECT_EQ(pastaPedida, documentos.path());
    EXPECT_EQ(QFileInfo(propostoPedido).absolutePath(), documentos.path());
    EXPECT_TRUE(mensagens.caixas.isEmpty());
}

TEST_F(Exportacao, htmlComEntidadesENaoViraOArquivoDeTexto)
{
    t.substituirTudo(2, {{"nome", "obs"}, {"Ana", "a<b & c>d"}});
    const QString arquivo = pastas.noAtual(QStringLiteral("p.html"));
    escolhas << arquivo;
    ASSERT_TRUE(exp.saveToHtml(t, QString(), false));
    // The characters expected here are all ASCII, so reading the bytes as Latin-1 loses nothing.
    const QString html = QString::fromLatin1(lerArquivo(arquivo));
    // The ampersand has to be replaced before the angle brackets, or the one in &lt; would itself
    // be turned into &amp;.
    EXPECT_EQ(html, QStringLiteral("<html><head></head><body><table border=\"1\" cellspacing=\"2\" cellpadding=\"5\">\r\n"
                                   "<tr><td>nome</td><td>obs</td></tr>\r\n"
                                   "<tr><td>Ana</td><td>a&lt;b &amp; c&gt;d</td></tr>\r\n"
                                   "</table></body></html>\r\n"));
    // Here the page itself is opened, not its folder, and no answer was queued for it.
    EXPECT_EQ(abertos, QStringList{arquivo});
    // If the page's path were kept, the next text save would write over it without asking.
    EXPECT_TRUE(exp.gArquivo.isEmpty());
}

TEST_F(Exportacao, arquivoExistentePergunta)
{
    t.substituirTudo(1, {{"nome"}, {"Ana"}});
    const QString arquivo = pastas.noAtual(QStringLiteral("ja.txt"));
    escreverArquivo(arquivo, "antigo");
    escolhas << arquivo;
    // Refuses the overwrite, so the old content must still be there afterwards.
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    EXPECT_FALSE(exp.saveToText(t, QString(), false));
    EXPECT_EQ(lerArquivo(arquivo), QByteArray("antigo"));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O arquivo já existe. Deseja sobrepor?"));
}

TEST_F(Exportacao, pastaSemPermissaoDizQueNaoGravou)
{
    t.substituirTudo(1, {{"nome"}, {"Ana"}});
    const QString pasta = pastas.noAtual(QStringLiteral("trancada"));
    QDir().mkpath(pasta);
    // Permission bits do not hold back root, so the write below fails only with an ordinary user's
    // rights.
    comoUsuarioComum({pastas.executavel.path(), pastas.atual.path()}, [&]() {
        // Read and execute without write: the folder can be entered but no file can be created in
        // it.
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        escolhas << pasta + QStringLiteral("/x.txt");
        EXPECT_FALSE(exp.saveToText(t, QString(), false));
        EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
        // A failed save must not leave its path behind, or the next one would go there without
        // asking.
        EXPECT_TRUE(exp.gArquivo.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(pasta + QStringLiteral("/x.txt")));
        // Gives the write permission back, so that the temporary folder can be cleared at the end.
        QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
}

TEST_F(Exportacao, pastaInexistenteDizQueNaoGravou)
{
    t.substituirTudo(1, {{"nome"}, {"Ana"}});
    // A path given by the caller opens no window, and missing folders are not created on the way.
    EXPECT_FALSE(exp.saveToText(t, pastas.noAtual(QStringLiteral("nao/existe/x.txt")), false));
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
}

TEST_F(Exportacao, abrirTextoEscolheOSeparadorPelaSegundaLinha)
{
    const QString tab = pastas.noAtual(QStringLiteral("tab.txt"));
    // The tab in the second line decides the separator, and quotes around a value are kept as part
    // of the cell.
    escreverArquivo(tab, "nome\twhatsapp\r\nAna\t\"1\"\r\n");
    ASSERT_TRUE(exp.abrirTexto(t, tab));
    EXPECT_EQ(t.linha(1), (QStringList{"Ana", "\"1\""}));
    const QString virgula = pastas.noAtual(QStringLiteral("v.csv"));
    // The second line has no tab, so the semicolon is used and "Ana,1" stays one cell. The third
    // line has three fields, which makes the table three columns wide and fills the shorter rows
    // with empty cells.
    escreverArquivo(virgula, "nome;whatsapp\nAna,1\nBia;2;extra\n");
    ASSERT_TRUE(exp.abrirTexto(t, virgula));
    EXPECT_EQ(t.linha(0), (QStringList{"nome", "whatsapp", ""}));
    EXPECT_EQ(t.linha(1), (QStringList{"Ana,1", "", ""}));
    EXPECT_EQ(t.linha(2), (QStringList{"Bia", "2", "extra"}));
    const QString uma = pastas.noAtual(QStringLiteral("uma.txt"));
    // There is no second line to judge by, yet the tab still splits the header, and the table gets
    // a blank row below it.
    escreverArquivo(uma, "nome\twhatsapp");
    ASSERT_TRUE(exp.abrirTexto(t, uma));
    EXPECT_EQ(t.linha(0), (QStringList{"nome", "whatsapp"}));
    EXPECT_EQ(t.RowCount(), 2);
    const QString planilha = pastas.noAtual(QStringLiteral("p.xlsx"));
    // The length is given because the bytes contain NUL, where a plain C string would end. They
    // start with the ZIP signature, as an .xlsx does.
    escreverArquivo(planilha, QByteArray("PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0", 14));
    EXPECT_FALSE(exp.abrirTexto(t, planilha));
    EXPECT_TRUE(mensagens.ultimo().contains(QStringLiteral("não é um arquivo de texto")));
    // The refused file leaves the list loaded just before it in place.
    EXPECT_EQ(t.linha(0), (QStringList{"nome", "whatsapp"}));
}

// A text bigger than the free memory allows is not opened and the list stays as it was.
TEST_F(Exportacao, abrirTextoMaiorQueAMemoriaLivreNaoMexeNaLista)
{
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "1"}});
    // Replaces the reading of free memory, so the result does not depend on the machine. The file
    // has about 100 kB: it is refused with 500 kB free and opened with 700, so the room asked for
    // is several times its size.
    exp.setMemoriaDisponivel([]() { return std::optional<qint64>(500 * 1024); });
    const QString grande = pastas.noAtual(QStringLiteral("grande.txt"));
    escreverArquivo(grande, "nome;whatsapp\n" + QByteArray(100 * 1024, 'a'));
    EXPECT_FALSE(exp.abrirTexto(t, grande));
    EXPECT_TRUE(mensagens.ultimo().contains(QStringLiteral("grande.txt tem 100,0 kB"))) << mensagens.ultimo().toStdString();
    EXPECT_EQ(t.linha(1), (QStringList{"Ana", "1"}));
    exp.setMemoriaDisponivel([]() { return std::optional<qint64>(700 * 1024); });
    EXPECT_TRUE(exp.abrirTexto(t, grande));
}

TEST_F(Exportacao, colunasPorNome)
{
    t.substituirTudo(1, {{""}, {"x"}});
    // A table whose single column has a blank header gets the name put there, so the index is 0
    // and no column is added.
    EXPECT_EQ(CLExportacao::inserirColuna(t, QStringLiteral("nome")), 0);
    // The search ignores case and the spaces around the name.
    EXPECT_EQ(CLExportacao::temColuna(t, QStringLiteral(" NOME ")), 0);
    // The column does not exist yet and is created by this call; the next one writes to row 2,
    // which the table did not have either.
    CLExportacao::inserirValor(t, QStringLiteral("whatsapp"), QStringLiteral("55"), 1);
    CLExportacao::inserirValor(t, QStringLiteral("whatsapp"), QStringLiteral("56"), 2);
    EXPECT_EQ(t.linha(0), (QStringList{"nome", "whatsapp"}));
    EXPECT_EQ(t.celula(1, 2), QStringLiteral("56"));
    EXPECT_EQ(CLExportacao::getColunas(t), QStringLiteral("nome\nwhatsapp"));
    // A blank first header on a wider table is not renamed: the new column comes at the end.
    t.setCelula(0, 0, QString());
    EXPECT_EQ(CLExportacao::inserirColuna(t, QStringLiteral("cidade")), 2);
    EXPECT_EQ(t.celula(1, 0), QStringLiteral("whatsapp"));
    // The unknown name is passed over and the other column is still removed.
    CLExportacao::excluirColunas(t, {QStringLiteral("cidade"), QStringLiteral("nada")});
    EXPECT_EQ(t.ColCount(), 2);
    EXPECT_EQ(CLExportacao::textoColuna(t, 1), QStringLiteral("whatsapp\n55\n56"));
}

TEST_F(Exportacao, primeiraOrdenacaoEDescendenteEAsSeguintesAlternam)
{
    t.substituirTudo(2, {{"a", "b"}, {"2", "y"}, {"1", "z"}, {"3", "x"}});
    // The direction is kept in exp and not per column: the first call sorts down, and the second
    // sorts up although it is on another column. The header stays on top both times.
    exp.ordenarColuna(t, 0);
    EXPECT_EQ(t.coluna(0), (QStringList{"a", "3", "2", "1"}));
    exp.ordenarColuna(t, 1);
    EXPECT_EQ(t.coluna(1), (QStringList{"b", "x", "y", "z"}));
}

TEST_F(Exportacao, utilidadesPorNomeDeColuna)
{
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "1"}, {"ana", ""}, {"Bia", "2"}});
    // A missing column is refused with a message instead of being created.
    EXPECT_FALSE(exp.aplicarUtilidade(t, CLExportacao::Utilidade::ExcluirVazias, QStringLiteral("cidade")));
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Houve uma inconsistência")));
    // Only the last row is selected, but the repeated name is removed from row 2: the whole column
    // is worked on, whatever the selection.
    t.setSelecao(Selecao{0, 3, 0, 3});
    EXPECT_TRUE(exp.aplicarUtilidade(t, CLExportacao::Utilidade::EliminarRepetidos, QStringLiteral("NOME")));
    // "Ana" and "ana" count as the same value, and the first one stays.
    EXPECT_EQ(t.coluna(0), (QStringList{"nome", "Ana", "Bia"}));
    EXPECT_TRUE(exp.aplicarUtilidade(t, CLExportacao::Utilidade::Substituir, QStringLiteral("nome"), QStringLiteral("a"), QStringLiteral("o")));
    // The replacement ignores case as well: both letters of "Ana" that match "a" become "o".
    EXPECT_EQ(t.coluna(0), (QStringList{"nome", "ono", "Bio"}));
    EXPECT_EQ(progresso.historicoLegenda2.last(), QStringLiteral("Processadas: 3"));
}

TEST_F(Exportacao, ajusteDeLarguraRemoveALinhaFinalEmBranco)
{
    t.substituirTudo(2, {{"nome", "w"}, {"Ana", "1"}, {"", ""}, {"", ""}, {"", ""}});
    // Makes the widths independent of fonts by counting 300 for each character.
    t.setMedidorTexto([](const QString &s) { return static_cast<int>(s.size()) * 300; });
    CLExportacao::AutoSizeGrid(t);
    // One trailing blank row per column.
    EXPECT_EQ(t.RowCount(), 3);
    // "nome" measures 1200 but gets 410, while "w" measures 300 and gets 310: ten is added to the
    // text's width, and long texts are held to a limit.
    EXPECT_EQ(t.larguraColuna(0), 410);
    EXPECT_EQ(t.larguraColuna(1), 310);
}

TEST_F(Exportacao, visaoDoBancoViraTabelaPelosTitulos)
{
    QStandardItemModel modelo(2, 2);
    modelo.setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Origem")});
    // The model takes ownership of its items, so they need no delete.
    modelo.setItem(0, 0, new QStandardItem(QStringLiteral("5511999990000")));
    modelo.setItem(0, 1, new QStandardItem(QStringLiteral("grupo")));
    // This row has no item in its second column, so the conversion also meets a cell without one.
    modelo.setItem(1, 0, new QStandardItem(QStringLiteral("5521988887777")));
    CLExportacao::exibirDataset(t, modelo);
    EXPECT_EQ(t.linha(0), (QStringList{"Número", "Origem"}));
    EXPECT_EQ(t.linha(1), (QStringList{"5511999990000", "grupo"}));
    EXPECT_EQ(t.celula(0, 2), QStringLiteral("5521988887777"));
    // The two rows of the model plus the header made from its titles.
    EXPECT_EQ(t.RowCount(), 3);
    EXPECT_TRUE(t.visivel());
}

// A big list's lines are made on every core and written off the window's thread: the file is
// the one two small exports of its halves make (UTF-8 with its mark, whatever the characters);
// the window steps once per line and a cancel writes nothing.
TEST_F(Exportacao, listaGrandeDaOMesmoArquivoQueListasPequenas)
{
    // The whole list is above the limit for parallel work and each half has to stay below it,
    // which holds as long as that limit is well over 4000.
    const int linhas = CLExportacao::linhasEmParalelo + 4000;
    const int metade = linhas / 2;
    for (const QString &estranho : {QStringLiteral("Müller"), QStringLiteral("\U0001F600")}) {
        // Each row's content depends only on its number r, so a half exported alone has the same
        // rows as that part of the whole list.
        auto exportar = [&](int de, int ate, const QString &nome) {
            QList<QStringList> rows{{"nome", "whatsapp", "obs"}};
            for (int r = de; r < ate; ++r)
                rows.append({QStringLiteral("Zé \"%1\"").arg(r), QStringLiteral("5511%1").arg(r),
                             r % 7 == 0 ? QStringLiteral("a;b[enter]c ") + estranho : QString()});
            TabelaContatos tab;
            tab.substituirTudo(3, rows);
            const QString arquivo = pastas.noAtual(nome);
            EXPECT_TRUE(exp.saveToText(tab, arquivo, true));
            return lerArquivo(arquivo);
        };
        const QByteArray inteiro = exportar(0, linhas, QStringLiteral("grande.txt"));
        // The table has linhas + 1 rows with its header, and one more step is counted. The second
        // round expects the same number, so the count starts afresh with each export.
        EXPECT_EQ(progresso.passos, linhas + 2);
        const QByteArray primeira = exportar(0, metade, QStringLiteral("a.txt"));
        QByteArray segunda = exportar(metade, linhas, QStringLiteral("b.txt"));
        segunda.remove(0, segunda.indexOf("\r\n") + 2); // its header, and its mark if any
        // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
        EXPECT_TRUE(inteiro == primeira + segunda) << estranho.toStdString();
        EXPECT_TRUE(inteiro.startsWith("\xEF\xBB\xBFnome;whatsapp;obs\r\n")) << estranho.toStdString();
        EXPECT_TRUE(inteiro.contains(estranho.toUtf8()));
    }
    TabelaContatos grande;
    grande.substituirTudo(1, QList<QStringList>(linhas, QStringList{"5511"}));
    // The cancel comes early among the thousands of rows, while the lines are still being
    // prepared, so no file may exist afterwards.
    progresso.cancelarNoPasso = 10;
    EXPECT_FALSE(exp.saveToText(grande, pastas.noAtual(QStringLiteral("cancelada.txt")), true));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Procedimento cancelado"));
    EXPECT_FALSE(QFile::exists(pastas.noAtual(QStringLiteral("cancelada.txt"))));
}

/*
 * Pins how a message document is recognised, split into blocks, filled from a contact row, and
 * written to and read from disk. Most tests feed a table of cases to one function and stream the
 * input into the failure text, so a broken row names itself. The block reader hands out one block
 * per call, and a small helper collects those calls into a list that can be compared whole.
 * Placeholder tests need a contact table whose row 0 holds the titles, so contact rows count from
 * 1.
 */
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/documento/DocumentoMensagem.h"
#include "messaging/documento/LeitorMensagem.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/SeletoresFalsos.h"

#include <gtest/gtest.h>

using namespace DocumentoMensagem;

namespace {
// The tables below fill this struct by position (tag, text, file). All three are strings, so
// reordering the fields would still compile and would swap the expectations.
struct Bloco
{
    QString tipo, texto, arquivo;
    bool operator==(const Bloco &) const = default;
};
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the same
// namespace as Bloco.
void PrintTo(const Bloco &b, std::ostream *os)
{
    *os << '{' << b.tipo.toStdString() << '|' << b.texto.toStdString() << '|' << b.arquivo.toStdString() << '}';
}

// Every block the reader yields, until it says there is none.
QList<Bloco> blocos(LeitorMensagem &leitor)
{
    QList<Bloco> saida;
    // One object is reused for each read, so a field the reader failed to reset would leak into
    // the next block. The empty arquivo values expected below depend on that reset.
    Bloco b;
    // The counter stops the test from hanging on a reader that keeps answering true. It also caps
    // the result at 50 blocks, so a longer document would need a higher bound.
    for (int guarda = 0; guarda < 50 && leitor.msgReadNext(b.tipo, b.texto, b.arquivo); ++guarda)
        saida.append(b);
    return saida;
}
} // namespace

TEST(DocumentoMensagem, verificarMensagemProcuraTagsEmQualquerLugar)
{
    // A tag counts in any letter case and in the middle of a line, and "#msg_fantasma" counts as
    // well. A blank after the hash breaks it, so "# mensagem" is plain text.
    const struct
    {
        const char *documento;
        bool aceito;
    } casos[] = {
        {"#mensagem\nOi", true},
        {"  #MENSAGEM", true},
        {"veja #arquivo aqui", true},
        {"#msg_fantasma\ntexto", true},
        {"#Vídeo\nc:\\v.mp4", true},
        {"#video", true},
        {"#imagem", true},
        {"Olá {nome}", false},
        {"# mensagem", false},
        {"", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(temTag(QString::fromUtf8(c.documento)), c.aceito) << c.documento;
}

TEST(DocumentoMensagem, leitorDeBlocos)
{
    // Text before the first tag is dropped, lines are trimmed and rejoined with CRLF, and blank
    // lines at either end vanish. A comment line leaves an empty line behind: "A", "// nota", "B"
    // gives "A\r\n\r\nB". A lone CR also ends a line.
    const struct
    {
        const char *documento;
        QList<Bloco> esperado;
    } casos[] = {
        {"antes do bloco\n#mensagem\nOlá\n  mundo  \n", {{"#mensagem", "Olá\r\nmundo", ""}}},
        {"#MENSAGEM\r\nA\r\n#imagem\r\n c:\\a.jpg \r\n", {{"#MENSAGEM", "A", ""}, {"#imagem", "c:\\a.jpg", ""}}},
        {"#mensagem\nA\n// nota\nB", {{"#mensagem", "A\r\n\r\nB", ""}}},
        {"#mensagem\n\n\nA\n\n", {{"#mensagem", "A", ""}}},
        {"#mensagem\n#arquivo\nc:\\doc.pdf", {{"#mensagem", "", ""}, {"#arquivo", "c:\\doc.pdf", ""}}},
        {"#mensagem hoje\nA\r#vídeo\rv.mp4", {{"#mensagem hoje", "A", ""}, {"#vídeo", "v.mp4", ""}}},
        {"#imagem/mensagem\nexiste.jpg\nLegenda\n{nome}", {{"#imagem/mensagem", "Legenda\r\n{nome}", "existe.jpg"}}},
        {"#msg_fantasma\nnada", {{"#msg_fantasma", "nada", ""}}},
        {"só texto", {}},
        {"", {}},
    };
    for (const auto &c : casos) {
        LeitorMensagem leitor(QString::fromUtf8(c.documento));
        // Just one name exists here. The plain #imagem case still yields c:\a.jpg as its text, so
        // the reader consults this check for the captioned form and not for that one.
        leitor.setExisteArquivo([](const QString &p) { return p == QLatin1String("existe.jpg"); });
        EXPECT_EQ(blocos(leitor), c.esperado) << c.documento;
    }
}

TEST(DocumentoMensagem, imagemComLegendaSemArquivoParaOLeitor)
{
    LeitorMensagem leitor(QStringLiteral("#mensagem\nOi\n\n#imagem/mensagem\nc:\\falta.jpg\nLegenda\n#mensagem\nTchau"));
    leitor.setExisteArquivo([](const QString &) { return false; });
    QString tipo, texto, arquivo;
    ASSERT_TRUE(leitor.msgReadNext(tipo, texto, arquivo));
    EXPECT_EQ(texto, QStringLiteral("Oi"));
    EXPECT_FALSE(leitor.msgReadNext(tipo, texto, arquivo));
    // The reported line is that of the tag, counted from 1: "#mensagem" is 1, "Oi" 2, the blank 3
    // and "#imagem/mensagem" 4.
    EXPECT_EQ(leitor.ultimoErro(), QStringLiteral("Erro na linha 4, bloco #imagem/mensagem. O arquivo c:\\falta.jpg não existe!"));
    // Setting the line counter back to zero rewinds the reader. The next successful read must also
    // clear the error left by the failed one.
    leitor.gMsgLine = 0;
    EXPECT_TRUE(leitor.msgReadNext(tipo, texto, arquivo));
    EXPECT_TRUE(leitor.ultimoErro().isEmpty());
}

TEST(DocumentoMensagem, processParam)
{
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos t;
    t.substituirTudo(5, {{"Nome", "whatsapp", "cidade x", "x", "obs"},
                         {"Ana", "5511", "Sampa", "{nome}", "Cecília[enter]Brandão"},
                         {"Maria", "5521", "{x}", "Rio", ""}});
    // Titles match in any case, but blanks inside the braces or an unknown title leave the marker
    // as typed. In row 2, "{cidade x} {x}" first becomes "{x} {x}" and then "Rio Rio", whereas
    // "{cidade x}" alone stays "{x}" because the original text does not name column x.
    const struct
    {
        int linha;
        const char *valor;
        const char *esperado;
    } casos[] = {
        {2, "Olá {NOME}", "Olá Maria"},
        {2, "Olá { nome }", "Olá { nome }"},
        {2, "{cidade}", "{cidade}"},
        {1, "{nome}, {Nome} e {WHATSAPP}", "Ana, Ana e 5511"},
        {1, "{cidade x}", "Sampa"},
        {1, "c:\\fotos\\{whatsapp}.jpg", "c:\\fotos\\5511.jpg"},
        // A cell holding a placeholder is replaced in turn only by a later column named in the text.
        {2, "{cidade x} {x}", "Rio Rio"},
        {2, "{cidade x}", "{x}"},
        {1, "{x}", "{nome}"},
        {1, "sem marcadores", "sem marcadores"},
        // A line break of the cell is sent as a line break.
        {1, "Olá {obs}", "Olá Cecília\r\nBrandão"},
        {1, "texto [enter] do documento", "texto [enter] do documento"},
    };
    for (const auto &c : casos) {
        // The row selected on screen is another one: only the row given counts.
        t.setCelulaAtual(0, c.linha == 1 ? 2 : 1);
        EXPECT_EQ(processParam(neg, t, QString::fromUtf8(c.valor), c.linha), QString::fromUtf8(c.esperado)) << c.valor;
    }
}

TEST(DocumentoMensagem, valoresDaListaNaoSaemDaPastaDoArquivo)
{
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos t;
    t.substituirTudo(2, {{"whatsapp", "cpf"}, {"5511", "x"}});
    // The limit applies to what a cell contributes, not to the path typed in the document. Dots
    // and blanks within a name pass, and an empty cell gives "/docs/.pdf", still valid.
    // Separators, "..", a leading "~", a drive prefix and a NUL are refused.
    const struct
    {
        const char *caminho;
        const char *cpf;
        const char *resolvido; // nullptr: the name is refused
    } casos[] = {
        {"/docs/{cpf}.pdf", "123.456.789-00", "/docs/123.456.789-00.pdf"},
        {"/docs/{CPF}.pdf", "Ana Maria", "/docs/Ana Maria.pdf"},
        {"/docs/fixo.pdf", "../../etc/passwd", "/docs/fixo.pdf"},
        {"/docs/{cpf}.pdf", "", "/docs/.pdf"},
        {"/docs/{cpf}", "../segredo/chave.txt", nullptr},
        {"/docs/{cpf}", "..", nullptr},
        {"/docs/{cpf}.pdf", "a/b", nullptr},
        {"/docs/{cpf}.pdf", "a\\b", nullptr},
        {"{cpf}", "/etc/passwd", nullptr},
        {"/docs/{cpf}", "~/chave", nullptr},
        {"/docs/{cpf}", "C:chave", nullptr},
        {"/docs/{cpf}.pdf", "a<NUL>b", nullptr},
    };
    for (const auto &c : casos) {
        QString cpf = QString::fromUtf8(c.cpf);
        // A C string ends at its first zero byte, so the table spells the NUL out and it is put in
        // here.
        cpf.replace(QStringLiteral("<NUL>"), QString(QChar(0)));
        t.setCelula(1, 1, cpf);
        const ArquivoDaLinha r = resolverArquivo(neg, t, QString::fromUtf8(c.caminho), 1);
        EXPECT_EQ(r.valido, c.resolvido != nullptr) << c.caminho << " " << c.cpf;
        if (c.resolvido)
            EXPECT_EQ(r.caminho, QString::fromUtf8(c.resolvido)) << c.caminho << " " << c.cpf;
        else
            EXPECT_TRUE(r.caminho.isEmpty());
    }
}

TEST(DocumentoMensagem, inserirBloco)
{
    using T = TipoBloco;
    // A new block is set off from existing text by one blank line, and documents in memory use LF
    // even when the inserted text came with CRLF.
    const struct
    {
        const char *documento;
        T tipo;
        const char *arquivo;
        const char *texto;
        const char *esperado;
    } casos[] = {
        {"", T::Mensagem, "", "Olá\r\n{nome}", "#mensagem\nOlá\n{nome}"},
        {"#mensagem\nOi", T::Imagem, "c:\\a.jpg", "", "#mensagem\nOi\n\n#imagem\nc:\\a.jpg"},
        {"", T::ImagemMensagem, "c:\\a.jpg", "Legenda", "#imagem/mensagem\nc:\\a.jpg\nLegenda"},
        {"", T::Arquivo, "c:\\doc.pdf", "", "#arquivo\nc:\\doc.pdf"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(inserirBloco(QString::fromUtf8(c.documento), c.tipo, QString::fromUtf8(c.arquivo), QString::fromUtf8(c.texto)),
                  QString::fromUtf8(c.esperado));
    // An existing CRLF counts as one break and is not doubled.
    EXPECT_EQ(normalizarQuebras(QStringLiteral("a\nb\rc\r\nd")), QStringLiteral("a\r\nb\r\nc\r\nd"));
}

TEST(DocumentoMensagem, gravarELerDeVolta)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(QStringLiteral("msg.txt"));
    const QString documento = QStringLiteral("#mensagem\nOlá {nome} 😀\nçã");
    ASSERT_TRUE(gravar(caminho, documento));
    const QByteArray bytes = lerArquivo(caminho);
    // On disk the document gets a UTF-8 byte order mark and CRLF; reading it back removes both, so
    // the text compares equal.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF#mensagem\r\nOl\xC3\xA1"));
    EXPECT_EQ(ler(caminho).texto, documento);

    // These bytes are not valid UTF-8: 0xE1 is followed by a space. Reading must fall back to a
    // single-byte encoding, where they are á and é.
    escreverArquivo(caminho, QByteArray("#mensagem\r\nOl\xE1 Jos\xE9"));
    EXPECT_EQ(ler(caminho).texto, QStringLiteral("#mensagem\nOlá José"));
}

TEST(DocumentoMensagem, arquivosQueNaoSaoMensagens)
{
    PastasTemporarias pastas;
    const QString binario = pastas.noAtual(QStringLiteral("foto.txt"));
    // The length is given because the literal contains zero bytes, at which the one-argument
    // constructor would stop.
    escreverArquivo(binario, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    const QString grande = pastas.noAtual(QStringLiteral("grande.txt"));
    // One byte over the limit, the smallest size that must be refused.
    escreverArquivo(grande, QByteArray(tamanhoMaximo + 1, 'a'));
    const QString vazio = pastas.noAtual(QStringLiteral("vazio.txt"));
    escreverArquivo(vazio, QByteArray());

    EXPECT_FALSE(ler(binario).texto);
    EXPECT_EQ(ler(binario).erro, QStringLiteral("É preciso selecionar um arquivo texto válido"));
    EXPECT_FALSE(ler(grande).texto);
    EXPECT_FALSE(ler(pastas.noAtual(QStringLiteral("nao-existe.txt"))).texto);
    EXPECT_FALSE(ler(pastas.noAtual(QString())).texto);
    // An empty file is a valid, empty document, unlike the refused files above, whose texto holds
    // no value at all.
    EXPECT_EQ(ler(vazio).texto, QString());
}

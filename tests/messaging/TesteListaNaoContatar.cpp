#include "messaging/execucao/ListaNaoContatar.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// Permission bits of the file, or 0 if stat fails, so a missing file cannot pass the 0600 check.
unsigned modo(const QString &caminho)
{
    struct stat info {};
    return ::stat(QFile::encodeName(caminho).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}
} // namespace

TEST(ListaNaoContatar, linhasSemNumeroSaoIgnoradasEContadas)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(ListaNaoContatar::nomeArquivo);
    escreverArquivo(caminho, "+55 (11) 98765-4321\r\n\r\nMaria\n123\n5511987654321\n(21) 3333-4444\n11 9x876\n");
    const ListaNaoContatar lista(caminho);
    EXPECT_FALSE(lista.ilegivel());
    EXPECT_EQ(lista.tamanho(), 2);         // the first and fifth lines are one number
    EXPECT_EQ(lista.linhasIgnoradas(), 3); // a name, too few digits, a letter inside; blank lines are not counted

    EXPECT_EQ(ListaNaoContatar(pastas.noAtual(QStringLiteral("dados/nao-existe.txt"))).tamanho(), 0);
    // Length 6 keeps the two zero bytes. Content like this must mark the list unreadable, while
    // the missing file above is just an empty list.
    escreverArquivo(pastas.noAtual(QStringLiteral("binario.txt")), QByteArray("\x89PNG\0\0", 6));
    EXPECT_TRUE(ListaNaoContatar(pastas.noAtual(QStringLiteral("binario.txt"))).ilegivel());
}

TEST(ListaNaoContatar, numerosComparamPelosDigitos)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(ListaNaoContatar::nomeArquivo);
    escreverArquivo(caminho, "+55 (11) 98765-4321\n(21) 3333-4444\n");
    const ListaNaoContatar lista(caminho);
    const struct
    {
        bool usarCodPais;
        const char *valorPreparado; // the contact as the run opens it
        bool naLista;
    } casos[] = {
        {true, "5511987654321", true},
        {false, "5511987654321", true},
        {true, "552133334444", true},  // the list's (21) 3333-4444 gets the code as a contact would
        {false, "2133334444", true},
        {true, "5511987654322", false},
        {true, "11987654321", false},  // a prepared contact always carries the code
    };
    for (const auto &c : casos) {
        // With usarCodPais the code 55 goes in front of numbers without it, so 2133334444 becomes
        // 552133334444 while 5511987654321 stays as it is. Without it the stored digits are used
        // unchanged.
        const QSet<QString> chaves = lista.chavesParaEnvio(c.usarCodPais, QStringLiteral("55"));
        EXPECT_EQ(chaves.contains(QString::fromUtf8(c.valorPreparado)), c.naLista) << c.valorPreparado;
    }
}

TEST(ListaNaoContatar, adicionarGravaSoOsNovosEmArquivoPrivado)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(ListaNaoContatar::nomeArquivo);
    ListaNaoContatar lista(caminho);
    // Four values, 2 + 1 + 1: the second has the same digits as the first, so a repeat inside one
    // call counts as already listed, and Maria is invalid.
    const ListaNaoContatar::Acrescimo a = lista.adicionar(
        {QStringLiteral("+55 (11) 98765-4321"), QStringLiteral("5511987654321"), QStringLiteral("Maria"), QStringLiteral("552133334444")});
    EXPECT_TRUE(a.gravou);
    EXPECT_EQ(a.adicionados, 2);
    EXPECT_EQ(a.jaNaLista, 1);
    EXPECT_EQ(a.invalidos, 1);
    EXPECT_EQ(lerArquivo(caminho), QByteArray("5511987654321\n552133334444\n"));
    EXPECT_EQ(modo(caminho), 0600u);
    EXPECT_EQ(ListaNaoContatar::textoAcrescimo(a),
              QStringLiteral("2 número(s) adicionado(s) à lista de não contatar. 1 já estava(m) na lista. 1 valor(es) não "
                             "é(são) número de telefone e ficou(aram) de fora."));
    EXPECT_EQ(ListaNaoContatar(caminho).tamanho(), 2);
}

// A number added with a note (when and with which words the person asked out) keeps it after a
// tab; the number alone of older files reads as before, and every note survives a later addition.
TEST(ListaNaoContatar, notaDepoisDoNumeroNaoMudaONumeroEFicaNoArquivo)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(ListaNaoContatar::nomeArquivo);
    escreverArquivo(caminho, "5511911110001\n5511911110002\t01/01/2027 10:00:00\tSAIR\n");
    ListaNaoContatar lista(caminho);
    EXPECT_EQ(lista.tamanho(), 2);
    EXPECT_EQ(lista.linhasIgnoradas(), 0) << "the date's digits are no part of the number";
    const ListaNaoContatar::Acrescimo a =
        lista.adicionar({QStringLiteral("5511911110003")}, QStringLiteral("02/01/2027 09:30:00\tQuero sair,\nobrigado"));
    EXPECT_EQ(a.adicionados, 1);
    EXPECT_EQ(lerArquivo(caminho), QByteArray("5511911110001\n5511911110002\t01/01/2027 10:00:00\tSAIR\n"
                                              "5511911110003\t02/01/2027 09:30:00\tQuero sair, obrigado\n"));
    const ListaNaoContatar lida(caminho);
    EXPECT_EQ(lida.tamanho(), 3);
    EXPECT_EQ(lida.chavesParaEnvio(false, QString()),
              (QSet<QString>{QStringLiteral("5511911110001"), QStringLiteral("5511911110002"), QStringLiteral("5511911110003")}));
}

TEST(ListaNaoContatar, numerosDeUmaLinhaDeLog)
{
    // Short digit runs such as 101, 55 and 1200 are not taken as numbers, and a repeated number is
    // returned once, in order of first appearance.
    const struct
    {
        const char *texto;
        QStringList numeros;
    } casos[] = {
        {"----- Contato: +55 (11) 98765-4321", {"5511987654321"}},
        {"Erro 101: O número 5511987654321 é inválido, detecção: inválido", {"5511987654321"}},
        {"Código 55 adicionado ao número", {}},
        {"Iniciando o envio. Total de contatos da lista: 1200", {}},
        {"A: 5511911112222, B: 5511933334444, A: 5511911112222", {"5511911112222", "5511933334444"}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ListaNaoContatar::numerosDoTexto(QString::fromUtf8(c.texto)), c.numeros) << c.texto;
}

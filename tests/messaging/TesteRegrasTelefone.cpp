#include "ModeloVerificarTelefone.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/numeros/RegrasTelefone.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/SeletoresFalsos.h"

#include <gtest/gtest.h>
#include <random>

using namespace RegrasTelefone;

namespace {
// Both texts are UTF-8 literals that u() turns into QString, so accents and invisible marks reach
// the rules intact.
struct Caso
{
    const char *entrada;
    const char *esperado;
};

QString u(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

TEST(RegrasTelefone, reconheceNumeros)
{
    struct C
    {
        const char *valor;
        bool numero;
        bool telefone;
    };
    // An empty text passes as a telephone but not as a number, and punctuation passes only the
    // telephone test. Letters, foreign digits, tabs and invisible marks fail both, so one pasted
    // mark is enough to disqualify a cell.
    const C casos[] = {
        {"", false, true},
        {"5511987654321", true, true},
        {"+55 (11) 98765-4321", false, true},
        {"11.98765.4321", false, true},
        {"Maria", false, false},
        {"١٢٣", false, false},             // Arabic-Indic digits are not our digits
        {"11987654321\xE2\x80\x8F", false, false}, // a right-to-left mark
        {"1198765\xF0\x9F\x98\x80", false, false}, // an emoji
        {"55\t11", false, false},
    };
    for (const C &c : casos) {
        EXPECT_EQ(EhNumero(u(c.valor)), c.numero) << c.valor;
        EXPECT_EQ(EhNumeroTelefone(u(c.valor)), c.telefone) << c.valor;
    }
    // The letter and the mark are dropped and the digits around them joined. The literal is split
    // because a 7 right after \x8F would be read as part of the hex escape.
    EXPECT_EQ(GetNumbersFromString(u("+55 (11) 9a8\xE2\x80\x8F""7")), QStringLiteral("5511987"));
}

TEST(RegrasTelefone, nonoDigito)
{
    // The 9 goes in right after the area code, with or without 55 in front: 55 11 87654321 becomes
    // 55 11 987654321. A subscriber part that starts with 2 or 5 gets none, and neither does a
    // number without an area code. Text with letters gives an empty result, not the input.
    const Caso add9[] = {
        {"551187654321", "5511987654321"},
        {"1187654321", "11987654321"},
        {"1127654321", "1127654321"},
        {"+55 11 8765-4321", "5511987654321"},
        {"551157654321", "551157654321"}, // 5th digit 5: a landline
        {"5511987654321", "5511987654321"},
        {"87654321", "87654321"},
        {"Maria", ""},
    };
    for (const Caso &c : add9)
        EXPECT_EQ(TelefoneAdd9(u(c.entrada)), u(c.esperado)) << c.entrada;

    // Length alone does not decide: 5511887654321 has 13 digits but an 8 where the ninth digit
    // would stand, so nothing is taken out. Punctuated input comes back as digits only.
    const Caso remove9[] = {
        {"5511987654321", "551187654321"},
        {"11987654321", "1187654321"},
        {"1187654321", "1187654321"},
        {"5511887654321", "5511887654321"},
        {"(11) 98765-4321", "1187654321"},
    };
    for (const Caso &c : remove9)
        EXPECT_EQ(TelefoneRemove9(u(c.entrada)), u(c.esperado)) << c.entrada;
}

// A number written for national dialling loses its trunk prefix before anything is put in
// front of it or poured into a mask; numbers of other lengths and "00" keep their zeros.
TEST(RegrasTelefone, prefixoNacional)
{
    // A leading 0 goes when 10 or 11 digits follow it, and a 0 with two carrier digits goes when
    // 10 or 11 follow those: 0 15 11 98765-4321 becomes 11987654321. In 0987654321 only nine
    // digits follow the 0, so it stays.
    const struct
    {
        const char *entrada;
        const char *nacionais;
        const char *comCodigo;
        const char *mascara;
    } casos[] = {
        {"081942749269", "81942749269", "5581942749269", "+55 (81) 94274-9269"},
        {"(081) 94274-9269", "81942749269", "5581942749269", "+55 (81) 94274-9269"},
        {"01187654321", "1187654321", "551187654321", "+55 (11) 87654-321"},
        {"0 15 11 98765-4321", "11987654321", "5511987654321", "+55 (11) 98765-4321"},
        {"0151187654321", "1187654321", "551187654321", "+55 (11) 87654-321"},
        {"5511987654321", "5511987654321", "5511987654321", "+55 (55) 11987-654321"},
        {"0055119876543", "0055119876543", "550055119876543", "+55 (05) 51198-76543"},
        {"0987654321", "0987654321", "550987654321", "+55 (98) 76543-21"},
    };
    // The 55 is fixed text here, so the 11 places take only area code and subscriber. A full
    // 5511987654321 therefore starts with (55), and its two surplus digits are appended at the
    // end. The mask also drops one zero that digitosNacionais keeps: 0987654321 pours in as 98,
    // 76543, 21.
    const QString mascara = QStringLiteral("+55 (XX) XXXXX-XXXX");
    for (const auto &c : casos) {
        EXPECT_EQ(digitosNacionais(u(c.entrada)), u(c.nacionais)) << c.entrada;
        EXPECT_EQ(TelefoneAddCodPais(u(c.entrada), QStringLiteral("55")), u(c.comCodigo)) << c.entrada;
        EXPECT_EQ(TelefoneMascara(u(c.entrada), mascara), u(c.mascara)) << c.entrada;
    }
    // The trunk zero has to go before the ninth digit is judged: with it, 081 8765-4321 has 11
    // digits, as many as a number that already carries its 9.
    EXPECT_EQ(TelefoneAdd9(u("081 8765-4321")), u("81987654321"));
    EXPECT_EQ(TelefoneRemove9(u("081 98765-4321")), u("8187654321"));
    const ContatoPreparado p = prepararContato(u("081942749269"), true, u("55"));
    EXPECT_EQ(p.valor, u("5581942749269"));
    EXPECT_EQ(p.codigoAdicionado, u("55"));
    // The trunk prefix goes even when no country code is wanted.
    EXPECT_EQ(prepararContato(u("081942749269"), false, u("55")).valor, u("81942749269"));
}

// One contact written in many ways has one key; what is no phone number has none.
TEST(RegrasTelefone, chaveNumero)
{
    // National numbers of 10 or 11 digits are completed with 55, so 2134567890 and +55 2134567890
    // share the key 552134567890. For 0 21 11 98700-0013 the 0 and the 21 go first, then 55 is
    // added. Numbers of 12 or 13 digits are taken as complete. Nine digits still give a key, seven
    // do not.
    const struct
    {
        const char *valor;
        const char *chave;
    } casos[] = {
        {"+55 (11) 98700-0013", "5511987000013"},
        {"5511987000013", "5511987000013"},
        {"11 98700-0013", "5511987000013"},
        {"(011) 98700-0013", "5511987000013"},
        {"0 21 11 98700-0013", "5511987000013"},
        {"55.11.98700.0013", "5511987000013"},
        {"2134567890", "552134567890"},
        {"+55 2134567890", "552134567890"},
        // Written with "+", the digits already begin with their country code.
        {"+1 415 555 2671", "14155552671"},
        {"14155552671", "5514155552671"},
        // Without an area code there is nothing to complete.
        {"98700-0013", "987000013"},
        // The ninth digit is part of what was written: another address for the send run.
        {"551187000013", "551187000013"},
        {"1234567", ""},
        {"Maria", ""},
        {"11 98700-0013 ramal 2", ""},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(chaveNumero(u(c.valor)), u(c.chave)) << c.valor;
}

TEST(RegrasTelefone, codigoDePais)
{
    // Text that gets no code comes back as written, so +1 555 123 keeps its plus and blanks. A
    // number that gets one is reduced to digits first. 5511987654321 already carries its 55 and
    // gains nothing.
    const struct
    {
        const char *entrada;
        const char *padrao;
        const char *esperado;
    } casos[] = {
        {"11987654321", "55", "5511987654321"},
        {"5511987654321", "55", "5511987654321"},
        {"(11) 98765-4321", "55", "5511987654321"},
        {"+1 555 123", "55", "+1 555 123"},
        {"11987654321", "351", "35111987654321"},
        {"", "55", ""},
        {"Maria", "55", "Maria"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TelefoneAddCodPais(u(c.entrada), u(c.padrao)), u(c.esperado)) << c.entrada;
}

TEST(RegrasTelefone, mascara)
{
    // Digits fill the X or x places from left to right. Output stops at the first place with no
    // digit left, so 5511 in XX-XX-XX gives 55-11- with the second dash already copied. Digits
    // beyond the last place are appended, as in (55) 11987654321. Text that is no number comes
    // back unmasked.
    const struct
    {
        const char *numero;
        const char *mascara;
        const char *esperado;
    } casos[] = {
        {"5511987654321", "+XX (XX) XXXXX-XXXX", "+55 (11) 98765-4321"},
        {"551187654321", "+XX (XX) XXXXX-XXXX", "+55 (11) 87654-321"},
        {"5511987654321", "(xx) xxxx", "(55) 11987654321"},
        {"011987654321", "(XX) XXXXX-XXXX", "(11) 98765-4321"},
        {"5511", "XX-XX-XX", "55-11-"},
        {"Maria", "+XX (XX) XXXXX-XXXX", "Maria"},
        {"", "+XX", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TelefoneMascara(u(c.numero), u(c.mascara)), u(c.esperado)) << c.numero << " " << c.mascara;
}

TEST(RegrasTelefone, verificarTelefone)
{
    // An empty result means rejection. Where the separators stand matters as much as how many
    // digits there are: 98765-4321 is accepted, while 98765-432-1 has the same nine digits and is
    // not. Outer blanks, quotes, a stray bracket at the end and direction marks do not count
    // against a cell.
    const Caso casos[] = {
        // accepted shapes
        {"+55 (11) 98765-4321", "+55 (11) 98765-4321"},
        {"+55 (11) 8765-4321", "+55 (11) 8765-4321"},
        {"(11) 98765-4321", "(11) 98765-4321"},
        {"(11) 8765-4321", "(11) 8765-4321"},
        {"98765-4321", "98765-4321"},
        {"8765-4321", "8765-4321"},
        // reshaped
        {"11 98765-4321", "(11) 98765-4321"},
        {"8765.4321", "8765-4321"},
        {"55011987654321", "+55 (11) 98765-4321"},
        {"011 98765-4321", "(11) 98765-4321"}, // trunk 0 before the area code
        {"  5511987654321\t", "+55 (11) 98765-4321"},
        {"11987654321(", "(11) 98765-4321"},
        {"\"11987654321\"", "(11) 98765-4321"},
        {"011987654321", "(11) 98765-4321"},
        {"081942749269", "(81) 94274-9269"},
        {"01187654321", "(11) 8765-4321"},
        {"021 81 94274-9269", "(81) 94274-9269"}, // trunk 0 and carrier code
        {"0218187654321", "(81) 8765-4321"},
        {"00551198765432", ""}, // "00" is no trunk prefix
        {"11 98765-4321\xE2\x80\x8F", "(11) 98765-4321"},                   // right-to-left mark
        {"\xE2\x80\xAA+55 11 98765-4321\xE2\x80\xAC", "+55 (11) 98765-4321"}, // embedding marks
        {"11 9876a-4321", "(11) 9876a-4321"}, // letters count like digits
        // rejected
        {"1.234.567", ""},
        {"12.345-678", ""},
        {"123-4567", ""},
        {"(21) 0800-1234", ""},
        {"+55 11 9876 54321", ""},
        {"98765-432-1", ""},
        {"98765432-", ""},
        {"-98765432", ""},
        {"1198765432-1", ""},
        {"11987.6.54321", ""},
        {"123456", ""},
        {"", ""},
        {"Maria", ""},
        {"55119876543210000", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(verificarTelefone(u(c.entrada)), u(c.esperado)) << c.entrada;
}

// Random cells over the characters the rules look at (separators, blanks, tabs, quotes, letters,
// invisible marks, a lone surrogate), short and long, against the rules written plainly.
TEST(RegrasTelefone, verificarTelefoneConcordaComAsRegrasPlanas)
{
    // The ten digits must stay at the front, because the draw below takes indexes 0 to 9 for about
    // two characters in three. The lone surrogate is appended as a QChar since valid UTF-8 cannot
    // express it.
    const QString alfabeto = QString::fromUtf8("0123456789     ..--(())++\"\t\naZ=_\xE2\x80\x8F\xE2\x80\xAA\xC3\xA7")
                             + QChar(0xD83D);
    // The fixed seed gives the same cells on every run, so a failure can be repeated.
    std::mt19937 sorte(117);
    int aceitos = 0;
    for (int i = 0; i < 100000; ++i) {
        QString celula;
        // One cell in fifty can reach 89 characters, the others 23. Length 0 is possible too,
        // which covers empty cells.
        const int tamanho = static_cast<int>(sorte() % (i % 50 == 0 ? 90 : 24));
        for (int k = 0; k < tamanho; ++k) {
            // Mostly digits, so that many cells come out as numbers.
            const auto limite = sorte() % 3 == 0 ? alfabeto.size() : 10;
            celula += alfabeto.at(static_cast<qsizetype>(sorte() % limite));
        }
        const QString esperado = verificarTelefonePlano(celula);
        ASSERT_EQ(verificarTelefone(celula), esperado) << celula.toStdString();
        aceitos += esperado.isEmpty() ? 0 : 1;
    }
    // Two functions that rejected everything would agree as well; this floor shows that accepted
    // numbers were compared too.
    EXPECT_GT(aceitos, 1000);
}

TEST(RegrasTelefone, prepararContato)
{
    using S = ContatoPreparado::Situacao;
    // A contact need not be a number, so a group name passes through unchanged. A cell of nothing
    // but blanks, punctuation or control characters is Vazio, with or without a wanted code. A
    // code setting without digits, such as a lone plus, gives SemCodigoPais, and valor still holds
    // the number. adicionado is empty when the number already had its code.
    const struct
    {
        const char *celula;
        bool usar;
        const char *codigo;
        S situacao;
        const char *valor;
        const char *adicionado;
    } casos[] = {
        {"  (11) 98765-4321 ", true, "55", S::Pronto, "5511987654321", "55"},
        {"5511987654321", true, "+55", S::Pronto, "5511987654321", ""},
        {"11987654321", false, "55", S::Pronto, "11987654321", ""},
        {"Grupo da Família", true, "55", S::Pronto, "Grupo da Família", ""},
        {"   ", true, "55", S::Vazio, "", ""},
        {"+\x01", false, "55", S::Vazio, "", ""},
        {" (-) ", true, "55", S::Vazio, "", ""},
        {"11987654321", true, " + ", S::SemCodigoPais, "11987654321", ""},
    };
    for (const auto &c : casos) {
        const ContatoPreparado p = prepararContato(u(c.celula), c.usar, u(c.codigo));
        EXPECT_EQ(p.situacao, c.situacao) << c.celula;
        EXPECT_EQ(p.valor, u(c.valor)) << c.celula;
        EXPECT_EQ(p.codigoAdicionado, u(c.adicionado)) << c.celula;
    }
}

TEST(RegrasTelefone, getColunaWhatsapp)
{
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos t;
    t.substituirTudo(2, {{"nome", " WhatsApp "}, {"Ana", "1"}});
    // The header match ignores case and outer blanks, so the column is found without asking and no
    // message box is recorded.
    EXPECT_EQ(getColunaWhatsapp(neg, t, mensagens), 1);
    EXPECT_TRUE(mensagens.caixas.isEmpty());

    t.substituirTudo(2, {{"nome", "fone"}, {"Ana", "1"}});
    // The queued column plays the user's choice. Accepting it renames the header, so a later
    // search can find the column by name.
    seletores.colunas.enqueue(1);
    EXPECT_EQ(getColunaWhatsapp(neg, t, mensagens), 1);
    EXPECT_EQ(seletores.ultimoTitulo, QStringLiteral("Selecione uma coluna:"));
    EXPECT_EQ(t.celula(1, 0), QStringLiteral("whatsapp"));

    t.substituirTudo(2, {{"nome", "fone"}, {"Ana", "1"}});
    // The queue is used up, so the fake selector acts like a cancelled dialog: the result is -1, a
    // message explains the rule and the header keeps its name.
    EXPECT_EQ(getColunaWhatsapp(neg, t, mensagens), -1);
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("A coluna de telefones precisa se chamar WHATSAPP")));
    EXPECT_EQ(t.celula(1, 0), QStringLiteral("fone"));
}

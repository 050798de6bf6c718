/*
 * Checks the sending accounts kept in the settings. The first account is made of the settings' own
 * fields and has an empty identifier; the others stand in outrasContas with identifiers such as
 * "conta-2". ContasEnvio adds, replaces, removes and checks them by their index in contas(), where
 * 0 is the first account and 1 is the start of outrasContas. The tests chain these calls on one
 * settings object, so the indexes and identifiers expected at each step depend on the steps before
 * it.
 */
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/configuracao/ContasEnvio.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <gtest/gtest.h>

namespace {
// Puts an account on one line, so that a failed comparison shows it whole. Empty fields keep their
// place: the first account starts with "|" because it has no identifier, an open range reads "1-",
// and no daily limit leaves "||" before the last word.
QString resumo(const ContaEnvio &c)
{
    return QStringList{c.id,
                       c.nome,
                       c.ativa ? QStringLiteral("ativa") : QStringLiteral("inativa"),
                       c.pausa + QLatin1Char('-') + c.pausaAte,
                       c.pausaProgramada ? QStringLiteral("pausas") : QStringLiteral("sem pausas"),
                       c.pausaProgramadaACadaDe + QLatin1Char('-') + c.pausaProgramadaACadaAte,
                       c.pausaProgramadaMinutosDe + QLatin1Char('-') + c.pausaProgramadaMinutosAte,
                       c.limiteDiario,
                       c.limiteDiarioEncerra ? QStringLiteral("encerra") : QStringLiteral("segue")}
        .join(QLatin1Char('|'));
}

// Keeps the order of contas(), so comparing two of these lists also compares the order of the
// accounts.
QStringList resumos(const DadosConfigEnvio &d)
{
    QStringList r;
    for (const ContaEnvio &c : d.contas())
        r << resumo(c);
    return r;
}
} // namespace

// Three accounts, with names no code page of before could hold, written and read back whole; the
// first is the settings' own pace.
TEST(ContasEnvio, arquivoIdaEVolta)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(QStringLiteral("fconfigenvio.txt"));
    ConfigEnvio c;
    c.pausa = QStringLiteral("25");
    c.pausaAte = QStringLiteral("60");
    c.nomePrimeiraConta = QStringLiteral("Loja=Centro");
    // The number returned is the new account's index. The new account starts with the pace set
    // above, which is why the one added last is expected with 25-60.
    ASSERT_EQ(ContasEnvio::adicionar(c, {}), 1);
    ASSERT_EQ(ContasEnvio::adicionar(c, {}), 2);
    // This is a copy: the settings do not change until definir puts it back at index 1.
    ContaEnvio segunda = c.contas().at(1);
    segunda.nome = QStringLiteral("Vendas – Zé 😀");
    segunda.ativa = false;
    segunda.pausa = QStringLiteral("5");
    segunda.pausaAte = QStringLiteral("9");
    segunda.pausaProgramada = true;
    segunda.pausaProgramadaACadaDe = QStringLiteral("40");
    segunda.pausaProgramadaACadaAte = QStringLiteral("50");
    segunda.pausaProgramadaMinutosDe = QStringLiteral("1");
    segunda.pausaProgramadaMinutosAte = QStringLiteral("2");
    segunda.limiteDiario = QStringLiteral("300");
    segunda.limiteDiarioEncerra = true;
    ContasEnvio::definir(c, 1, segunda);
    ASSERT_TRUE(ContasEnvio::remover(c, 2));
    // The index 2 and the name "Conta 3" are used again, but the identifier moves on: "conta-3"
    // was given and removed, so this account becomes "conta-4".
    ASSERT_EQ(ContasEnvio::adicionar(c, {}), 2);
    ASSERT_TRUE(c.saveConfig(caminho));

    ConfigEnvio lido;
    lido.loadConfig(caminho);
    EXPECT_EQ(resumos(lido), resumos(c));
    EXPECT_EQ(resumos(lido),
              (QStringList{QStringLiteral("|Loja=Centro|ativa|25-60|sem pausas|20-35|5-12||segue"),
                           QStringLiteral("conta-2|Vendas – Zé 😀|inativa|5-9|pausas|40-50|1-2|300|encerra"),
                           QStringLiteral("conta-4|Conta 3|ativa|25-60|sem pausas|20-35|5-12||segue")}));
    // The removed "conta-3" is not given again after a restart either.
    EXPECT_EQ(ContasEnvio::novoId(lido, {}), QStringLiteral("conta-5"));
    EXPECT_EQ(lido.contasAtivas().size(), 2);
}

// A file of before has one account, "Conta 1", made of its pace; the settings of one account
// named so are written as that file was, so an older version reads them as it always did.
TEST(ContasEnvio, arquivoAntigoEhUmaConta)
{
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(QStringLiteral("fconfigenvio.txt"));
    escreverArquivo(caminho, QByteArray("usar_cod_pais=-1\r\ncod_pais=55\r\ntipo_envio=3\r\npausa=7\r\npausa_sistema=2\r\n"
                                        "pausa_ate=9\r\nlimite_diario=100\r\n"));
    ConfigEnvio c;
    // Leftovers that loading must clear: the file names no account, so the name goes back to
    // "Conta 1" and the extra account disappears.
    c.nomePrimeiraConta = QStringLiteral("outra");
    c.outrasContas << ContaEnvio{};
    c.loadConfig(caminho);
    EXPECT_EQ(resumos(c), QStringList{QStringLiteral("|Conta 1|ativa|7-9|sem pausas|20-35|5-12|100|segue")});
    EXPECT_TRUE(ContasEnvio::linhasArquivo(c).isEmpty());
    ASSERT_TRUE(c.saveConfig(caminho));
    EXPECT_FALSE(lerArquivo(caminho).contains("conta"));
}

// What a hand-edited file cannot give: identifiers that are not ours (they name folders), repeated
// ones, values a field refuses, a reversed range.
TEST(ContasEnvio, arquivoComContasEstranhas)
{
    const struct
    {
        // In the first row "../x", "conta-1" and "conta-02" are dropped as identifiers, the second
        // "conta-2" as a repeat, and "CONTA-3" is taken as "conta-3". In the last row "LOJA"
        // repeats "Loja" case aside, so the later account gets the name made from its number,
        // "Conta 3".
        const char *linhas;
        QStringList esperado;
    } casos[] = {
        {"contas=conta-2,../x,conta-1,CONTA-3,conta-2,conta-02\r\nconta-2_nome=A\r\nconta-3_nome=B\r\n",
         {QStringLiteral("|Conta 1|ativa|1-|sem pausas|20-35|5-12||segue"),
          QStringLiteral("conta-2|A|ativa|1-|sem pausas|20-35|5-12||segue"),
          QStringLiteral("conta-3|B|ativa|1-|sem pausas|20-35|5-12||segue")}},
        {"contas=conta-7\r\nconta-7_nome=  \r\nconta-7_pausa=x\r\nconta-7_pausa_ate=30\r\nconta-7_limite_diario=-4\r\n"
         "conta-7_pausa_programada_a_cada_de=40\r\nconta-7_pausa_programada_a_cada_ate=50\r\n"
         "conta-7_pausa_programada_minutos_de=9\r\nconta-7_pausa_programada_minutos_ate=3\r\nconta-7_ativa=0\r\n",
         {QStringLiteral("|Conta 1|ativa|1-|sem pausas|20-35|5-12||segue"),
          QStringLiteral("conta-7|Conta 7|inativa|1-30|sem pausas|40-50|9-12||segue")}},
        {"contas=conta-2,conta-3\r\nconta-2_nome=Loja\r\nconta-3_nome=LOJA\r\n",
         {QStringLiteral("|Conta 1|ativa|1-|sem pausas|20-35|5-12||segue"),
          QStringLiteral("conta-2|Loja|ativa|1-|sem pausas|20-35|5-12||segue"),
          QStringLiteral("conta-3|Conta 3|ativa|1-|sem pausas|20-35|5-12||segue")}},
    };
    for (const auto &caso : casos) {
        ConfigEnvio c;
        // The fixed lines give the first account its name and the pause 1. For "conta-7" a refused
        // value falls back by itself, without spoiling its neighbours: pause "x" becomes 1 and
        // gives 1-30, the limit -4 becomes empty, and in the reversed range 9 to 3 the start stays
        // and the end returns to 12.
        c.aplicarArquivo(QStringLiteral("usar_cod_pais=-1\r\npausa=1\r\nprimeira_conta_nome=Conta 1\r\n") + QString::fromUtf8(caso.linhas));
        EXPECT_EQ(resumos(c), caso.esperado) << caso.linhas;
    }
}

TEST(ContasEnvio, identificadoresNuncaSeRepetem)
{
    DadosConfigEnvio d;
    EXPECT_EQ(ContasEnvio::adicionar(d, {}), 1);
    EXPECT_EQ(d.outrasContas.last().id, QStringLiteral("conta-2"));
    EXPECT_EQ(d.outrasContas.last().nome, QStringLiteral("Conta 2"));
    // A folder left by a removed account (whose settings were lost) is never taken.
    EXPECT_EQ(ContasEnvio::adicionar(d, {QStringLiteral("conta-9"), QStringLiteral("lixo"), QStringLiteral("conta-x")}), 2);
    // One past the highest number in use: "conta-9" counts although it is only a folder, while
    // "lixo" and "conta-x" carry no number and are passed over.
    EXPECT_EQ(d.outrasContas.last().id, QStringLiteral("conta-10"));
    EXPECT_TRUE(ContasEnvio::remover(d, 2));
    EXPECT_FALSE(ContasEnvio::remover(d, 0)) << "the first account stays";
    EXPECT_FALSE(ContasEnvio::remover(d, 5));
    EXPECT_EQ(ContasEnvio::adicionar(d, {}), 2);
    // No folder is listed this time and "conta-10" is gone from the accounts, yet its number is
    // not given again: the settings themselves carry the memory of it.
    EXPECT_EQ(d.outrasContas.last().id, QStringLiteral("conta-11"));
    EXPECT_EQ(d.outrasContas.last().nome, QStringLiteral("Conta 3"));
    // Adds until adicionar refuses with a number that is not positive. The first account counts
    // towards maiorNumeroContas, so the full list has that size and outrasContas one fewer.
    while (ContasEnvio::adicionar(d, {}) > 0) {
    }
    EXPECT_EQ(d.contas().size(), ContasEnvio::maiorNumeroContas);

    // The accepted form is strict: lower case, numbers from 2 to 999999, no leading zero and
    // nothing after the digits.
    const struct
    {
        const char *id;
        bool valido;
    } ids[] = {{"conta-2", true}, {"conta-999999", true}, {"conta-1", false}, {"conta-0", false}, {"conta-02", false},
               {"Conta-2", false}, {"conta-2/..", false}, {"", false}, {"conta-1000000", false}};
    for (const auto &i : ids)
        EXPECT_EQ(ContasEnvio::idValido(QString::fromUtf8(i.id)), i.valido) << i.id;
}

TEST(ContasEnvio, conferenciaDosCampos)
{
    DadosConfigEnvio d;
    d.pausa = QStringLiteral("10");
    d.pausaAte = QStringLiteral("20");
    // Leaves exactly two accounts, so index 2 in the table is an account that does not exist and
    // is refused even for a value that account 1 would accept.
    ContasEnvio::adicionar(d, {});
    using C = ContasEnvio::Campo;
    const struct
    {
        int indice;
        C campo;
        const char *valor;
        bool aceito;
        const char *texto;
    } casos[] = {
        {1, C::Nome, "  Loja\nNorte ", true, "Loja Norte"},
        {1, C::Nome, "conta 1", false, ""},
        {0, C::Nome, "Conta 1", true, "Conta 1"},
        {1, C::Nome, " ", false, ""},
        {1, C::Nome, "1234567890123456789012345678901234567890123456789012345678901", false, ""},
        {1, C::Pausa, "15", true, "15"},
        {1, C::Pausa, "25", false, ""},
        {1, C::PausaAte, "5", false, ""},
        {1, C::PausaAte, "", true, ""},
        {1, C::Pausa, "1,5", false, ""},
        {1, C::ACadaDe, "0", false, ""},
        {1, C::ACadaAte, "19", false, ""},
        {1, C::MinutosDe, "13", false, ""},
        {1, C::LimiteDiario, " 300 ", true, "300"},
        {2, C::Pausa, "1", false, ""},
    };
    // A value is weighed against the other end of its range: 25 is above the end 20, 5 below the
    // start 10, 19 below the start 20 and 13 above the end 12. A name is weighed, case aside,
    // against the other accounts but not itself, so "Conta 1" is fine for index 0. The long name
    // has 61 characters.
    for (const auto &c : casos) {
        const CamposEnvio::Conferencia r = ContasEnvio::conferir(d, c.indice, c.campo, QString::fromUtf8(c.valor));
        EXPECT_EQ(r.aceito, c.aceito) << c.valor;
        if (r.aceito)
            EXPECT_EQ(r.texto, QString::fromUtf8(c.texto)) << c.valor;
        else
            EXPECT_FALSE(r.erro.isEmpty()) << c.valor;
    }

    // One account at least stays active; removing the last active other one wakes the first.
    EXPECT_TRUE(ContasEnvio::conferirAtiva(d, 0, false).isEmpty());
    // An empty answer from conferirAtiva means the change is allowed. With the first account
    // switched off here, account 1 is the last active one and may not be switched off.
    d.primeiraContaAtiva = false;
    EXPECT_FALSE(ContasEnvio::conferirAtiva(d, 1, false).isEmpty());
    EXPECT_TRUE(ContasEnvio::conferirAtiva(d, 1, true).isEmpty());
    ASSERT_TRUE(ContasEnvio::remover(d, 1));
    EXPECT_TRUE(d.primeiraContaAtiva);

    // Editing the first account edits the settings' own fields.
    ContaEnvio primeira = d.contas().first();
    primeira.pausa = QStringLiteral("3");
    primeira.limiteDiario = QStringLiteral("50");
    // An identifier forced on the first account must not stick: it is still the first after
    // definir.
    primeira.id = QStringLiteral("conta-9");
    ContasEnvio::definir(d, 0, primeira);
    EXPECT_EQ(d.pausa, QStringLiteral("3"));
    EXPECT_EQ(d.limiteDiario, QStringLiteral("50"));
    EXPECT_TRUE(d.contas().first().primeira());
}

#include "support/CapturaErro.h"
#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/execucao/CLEnvioMensagens.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/execucao/ListaNaoContatar.h"
#include "messaging/LogGeral.h"
#include "messaging/diario/ResumoExecucao.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/NavegadorFalso.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "support/SeletoresFalsos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Conta = NavegadorFalso::Conta;
using Mensagem = NavegadorFalso::MensagemConversa;

// A list sent with the fake client and its journal, then checked: the conversations are set up in
// between, as the contacts' phones would have changed them.
class VerificacaoRespostas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preencherConfigPadrao(registro);
        config.pausa = QStringLiteral("0");
        config.pausaSistema = QStringLiteral("0");
        config.usarCodPais = false;
        envio.documento = [this]() { return documento; };
        envio.pastaTrabalho = pasta.path();
        envio.diario = &diario;
    }

    void rodar(bool respostas)
    {
        envio.gModoRespostas = respostas;
        QString erro;
        QCoro::Task<> t = capturar(envio.iniciarEnvioMensagens(), &erro);
        relogio.avancarAteOcioso();
        ASSERT_TRUE(t.isReady());
        EXPECT_EQ(erro, QString());
        envio.gModoRespostas = false;
    }

    QString celula(const QString &coluna, int linha) const { return negGrid.colunaByNameGetValue(grid, coluna, linha); }
    QString arquivoNaoContatar() const
    {
        QFile f(QDir(pasta.path()).filePath(ListaNaoContatar::nomeArquivo));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    RelogioVirtual relogio{QDateTime(QDate(2026, 1, 5), QTime(9, 0))};
    RegistroFalso registro;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid negGrid{mensagens, seletores};
    TabelaContatos grid;
    LogGeral log{relogio};
    AreaTransferenciaMemoria area;
    ConfigEnvio config;
    NavegadorFalso nav{relogio, registro, area};
    CLEnvioMensagens envio{nav, relogio, registro, mensagens, area, config, negGrid, grid, log};
    QTemporaryDir pasta;
    DiarioEnvio diario{QDir(pasta.path()).filePath(QStringLiteral("lista.diario"))};
    QString documento = QStringLiteral("#mensagem\nOlá {nome}, temos novidades! Para sair, responda SAIR.");
};
} // namespace

TEST_F(VerificacaoRespostas, cadaConversaDaSuaEntregaSuaRespostaEQuemPediuParaSair)
{
    const struct
    {
        const char *nome;
        QString numero;
        std::function<void(NavegadorFalso &, const QString &)> preparar;
        QString entrega;
        QString resposta;
        bool saiu;
    } casos[] = {
        {"lida sem resposta", "5511911110001", [](NavegadorFalso &n, const QString &x) { n.entregas[x] = "lida"; }, "Lida", "", false},
        {"só entregue", "5511911110002", [](NavegadorFalso &n, const QString &x) { n.entregas[x] = "entregue"; }, "Entregue", "", false},
        {"a marca de outra mensagem não vale", "5511911110003",
         [](NavegadorFalso &n, const QString &x) {
             n.anteriores[x] = {Mensagem{true, "Promoção de dezembro", "lida"}};
             n.entregas[x] = "enviada";
         },
         "Enviada", "", false},
        {"nosso texto tem SAIR e ninguém respondeu", "5511911110004",
         [](NavegadorFalso &n, const QString &x) { n.entregas[x] = "lida"; }, "Lida", "", false},
        {"resposta de antes do envio", "5511911110005",
         [](NavegadorFalso &n, const QString &x) {
             n.anteriores[x] = {Mensagem{true, "Promoção de dezembro", "lida"}, Mensagem{false, "SAIR", ""}};
         },
         "Enviada", "", false},
        {"pediu para sair", "5511911110006",
         [](NavegadorFalso &n, const QString &x) {
             n.entregas[x] = "lida";
             n.respostas[x] = {"Quero sair, obrigado"};
         },
         "Lida", "Quero sair, obrigado", true},
        {"parar numa frase sobre outra coisa", "5511911110007",
         [](NavegadorFalso &n, const QString &x) {
             n.entregas[x] = "lida";
             n.respostas[x] = {"Oi!", "Hoje vou parar no mercado, depois vejo"};
         },
         "Lida", "Oi! / Hoje vou parar no mercado, depois vejo", false},
        {"a conversa não abre", "5511911110008", [](NavegadorFalso &n, const QString &x) { n.contas[x] = Conta::Inicio; },
         "Não encontrada", "", false},
        {"nossa mensagem sumiu da conversa", "5511911110009", [](NavegadorFalso &n, const QString &x) { n.recebidos.remove(x); },
         "Não encontrada", "", false},
    };
    QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("status")}};
    for (const auto &c : casos)
        linhas << QStringList{c.numero, QString::fromUtf8(c.nome).section(QLatin1Char(' '), 0, 0), QString()};
    // Not served by the run (its status was filled before): the check does not open it.
    linhas << QStringList{QStringLiteral("5511911110010"), QStringLiteral("nunca"), QStringLiteral("contato bloqueado")};
    grid.substituirTudo(3, linhas);
    rodar(false);
    for (const auto &c : casos) {
        ASSERT_EQ(celula(QStringLiteral("status"), int(&c - casos) + 1), QStringLiteral("Processado")) << c.nome;
        c.preparar(nav, c.numero);
    }
    const int navegacoesAntes = nav.contar(QStringLiteral("navegar"));
    const int colagensAntes = nav.contar(QStringLiteral("colar"));
    rodar(true);

    QStringList sairam;
    for (const auto &c : casos) {
        const int linha = int(&c - casos) + 1;
        EXPECT_EQ(celula(QStringLiteral("entrega"), linha), c.entrega) << c.nome;
        EXPECT_EQ(celula(QStringLiteral("resposta"), linha), c.resposta) << c.nome;
        EXPECT_EQ(celula(QStringLiteral("status"), linha), c.saiu ? QStringLiteral("Pediu para sair") : QStringLiteral("Processado"))
            << c.nome;
        if (c.saiu)
            sairam << c.numero;
    }
    const int ultima = int(std::size(casos)) + 1;
    EXPECT_EQ(celula(QStringLiteral("entrega"), ultima), QString());
    EXPECT_EQ(nav.contar(QStringLiteral("navegar")) - navegacoesAntes, int(std::size(casos)));
    EXPECT_EQ(nav.contar(QStringLiteral("colar")), colagensAntes) << "a check sends nothing";

    // Exactly who asked to stop is on the list, with when and what they wrote.
    const QStringList noArquivo = arquivoNaoContatar().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(noArquivo.size(), sairam.size());
    EXPECT_EQ(noArquivo.first(), sairam.first() + QStringLiteral("\t05/01/2026 ") + noArquivo.first().section('\t', 1, 1).mid(11)
                                     + QStringLiteral("\tQuero sair, obrigado"));

    // The summary of the check is its funnel.
    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoesDoDiario(diario.caminho());
    ASSERT_EQ(execucoes.size(), 2);
    const ResumoExecucao &r = execucoes.last();
    EXPECT_TRUE(r.respostas);
    using C = ResumoExecucao::Categoria;
    EXPECT_EQ(r.contagem(C::ConferidaEnviada), 7);
    EXPECT_EQ(r.contagem(C::ConferidaEntregue), 5);
    EXPECT_EQ(r.contagem(C::ConferidaLida), 4);
    EXPECT_EQ(r.contagem(C::Respondeu), 2);
    EXPECT_EQ(r.contagem(C::PediuParaSair), 1);
    EXPECT_EQ(r.contagem(C::ConferidaNaoEncontrada), 2);
    EXPECT_EQ(r.total(), 9);
    EXPECT_FALSE(execucoes.first().respostas);

    // The next campaign on the same numbers passes over who asked to stop, preview and run alike.
    linhas.resize(1);
    for (const auto &c : casos)
        linhas << QStringList{c.numero, QStringLiteral("x"), QString()};
    grid.substituirTudo(3, linhas);
    const PrevisaoEnvio previa = envio.preverEnvio();
    for (const PrevisaoLinha &l : previa.linhas)
        EXPECT_EQ(l.motivo == QStringLiteral("Não contatar"), sairam.contains(l.contato)) << l.contato.toStdString();
    nav.recebidos.clear();
    rodar(false);
    for (const QString &n : sairam)
        EXPECT_FALSE(nav.recebidos.contains(n)) << n.toStdString();
    EXPECT_EQ(nav.recebidos.size(), int(std::size(casos)) - 1 - 1) << "all but the one who left and the one that does not open";
}

TEST_F(VerificacaoRespostas, umaVerificacaoGuardaORitmoENaoContaParaOLimiteDoDia)
{
    config.pausa = QStringLiteral("10");
    config.pausaAte = QStringLiteral("10");
    config.limiteDiario = QStringLiteral("2");
    config.limiteDiarioEncerra = true;
    grid.substituirTudo(2, {{QStringLiteral("whatsapp"), QStringLiteral("nome")},
                            {QStringLiteral("5511911110001"), QStringLiteral("a")},
                            {QStringLiteral("5511911110002"), QStringLiteral("b")}});
    rodar(false);
    const qint64 inicio = relogio.msDecorridos();
    rodar(true);
    EXPECT_EQ(celula(QStringLiteral("entrega"), 1), QStringLiteral("Enviada"));
    EXPECT_EQ(celula(QStringLiteral("entrega"), 2), QStringLiteral("Enviada"));
    EXPECT_GE(relogio.msDecorridos() - inicio, 2 * 10000) << "the pause after each contact";
    // The day's limit was reached by the send, yet the check looked at both.
    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoesDoDiario(diario.caminho());
    EXPECT_EQ(execucoes.last().contagem(ResumoExecucao::Categoria::ConferidaEnviada), 2);
}

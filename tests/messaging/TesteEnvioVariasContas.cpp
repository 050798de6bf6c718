#include "support/CapturaErro.h"
#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/execucao/CLEnvioMensagens.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/remetente/ContagemDiaria.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/configuracao/EstimativaRitmo.h"
#include "messaging/diario/ImagemResumo.h"
#include "messaging/LogGeral.h"
#include "messaging/execucao/PassoExclusivo.h"
#include "messaging/diario/ResumoExecucao.h"
#include "messaging/remetente/RitmoEnvio.h"
#include "support/AleatorioGravado.h"
#include "support/MensagensFalsas.h"
#include "support/NavegadorFalso.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "support/SeletoresFalsos.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <memory>

namespace {
// One campaign over a list, served by the first account (`nav`) and by the accounts added with
// conta(): each has a fake web client of its own, and all share one clipboard.
class VariasContas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preencherConfigPadrao(registro);
        config.pausa = QStringLiteral("0");
        config.pausaSistema = QStringLiteral("0");
        config.tipoEnvio = ConfigEnvio::Forcar;
        config.usarCodPais = false;
        config.nomePrimeiraConta = QStringLiteral("Loja");
        envio.documento = [this]() { return documento; };
        envio.aleatorio = &aleatorio;
        envio.navegadorDaConta = [this](const ContaEnvio &c) -> Navegador * {
            const auto i = navegadores.find(c.id);
            return i == navegadores.end() ? nullptr : i->second.get();
        };
    }

    NavegadorFalso &conta(const QString &id, const QString &nome, const QString &pausa = QStringLiteral("0"),
                          const QString &pausaAte = QString())
    {
        ContaEnvio c;
        c.id = id;
        c.nome = nome;
        c.pausa = pausa;
        c.pausaAte = pausaAte;
        config.outrasContas << c;
        auto &n = navegadores[id];
        n = std::make_unique<NavegadorFalso>(relogio, registro, area);
        return *n;
    }
    ContaEnvio &dadosDa(const QString &id)
    {
        for (ContaEnvio &c : config.outrasContas)
            if (c.id == id)
                return c;
        static ContaEnvio nenhuma;
        return nenhuma;
    }

    QString numero(int i) const { return QStringLiteral("55119%1").arg(10000000 + i); }
    // `n` contacts, "Cliente 1"... with their numbers.
    void lista(int n)
    {
        QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("status")}};
        for (int i = 1; i <= n; ++i)
            linhas << QStringList{numero(i), QStringLiteral("Cliente %1").arg(i), QString()};
        grid.substituirTudo(3, linhas);
    }
    QString texto(int i) const { return QStringLiteral("texto:Olá Cliente %1, tudo bem?").arg(i); }

    void rodar()
    {
        erro.clear();
        QCoro::Task<> t = capturar(envio.iniciarEnvioMensagens(), &erro);
        relogio.avancarAteOcioso();
        ASSERT_TRUE(t.isReady());
    }

    QList<NavegadorFalso *> todos()
    {
        QList<NavegadorFalso *> l{&nav};
        for (auto &[id, n] : navegadores)
            l << n.get();
        return l;
    }
    // Which fake clients received something for contact `i`, and what.
    QStringList recebidoPor(int i)
    {
        QStringList l;
        for (NavegadorFalso *n : todos())
            l += n->recebidos.value(numero(i));
        return l;
    }
    int clientesQueReceberam(int i)
    {
        int c = 0;
        for (NavegadorFalso *n : todos())
            c += n->recebidos.contains(numero(i)) ? 1 : 0;
        return c;
    }

    QString celula(const QString &coluna, int linha) const { return negGrid.colunaByNameGetValue(grid, coluna, linha); }
    bool temLog(const QString &trecho) const
    {
        for (const LogGeral::Entrada &e : log.entradas())
            if (e.texto.contains(trecho))
                return true;
        return false;
    }

    RelogioVirtual relogio{QDateTime(QDate(2026, 1, 5), QTime(9, 0))};
    RegistroFalso registro;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid negGrid{mensagens, seletores};
    TabelaContatos grid;
    LogGeral log{relogio};
    AreaTransferenciaMemoria area;
    AleatorioGravado aleatorio;
    ConfigEnvio config;
    NavegadorFalso nav{relogio, registro, area};
    std::map<QString, std::unique_ptr<NavegadorFalso>> navegadores;
    CLEnvioMensagens envio{nav, relogio, registro, mensagens, area, config, negGrid, grid, log};
    QString documento = QStringLiteral("#mensagem\nOlá {nome}, tudo bem?");
    QString erro;
};
} // namespace

// Three accounts, one list: every contact receives its own text once, from one account; the rows
// are shared out (each account serves some), the "conta" column names the one that served each.
TEST_F(VariasContas, cadaContatoRecebeUmaVezDeUmaSoConta)
{
    conta(QStringLiteral("conta-2"), QStringLiteral("Vendas"));
    conta(QStringLiteral("conta-3"), QStringLiteral("Suporte"));
    lista(18);
    rodar();
    ASSERT_EQ(erro, QString());
    QMap<QString, int> porConta;
    for (int i = 1; i <= 18; ++i) {
        EXPECT_EQ(celula(QStringLiteral("status"), i), QStringLiteral("Processado")) << i;
        EXPECT_EQ(recebidoPor(i), QStringList{texto(i)}) << i;
        EXPECT_EQ(clientesQueReceberam(i), 1) << i;
        ++porConta[celula(QStringLiteral("conta"), i)];
    }
    EXPECT_EQ(porConta.keys(), (QStringList{QStringLiteral("Loja"), QStringLiteral("Suporte"), QStringLiteral("Vendas")}));
    for (int n : porConta)
        EXPECT_GE(n, 4) << "each account takes its share as it becomes free";
    // The column says which client it was: the first account's rows went to the first client.
    for (int i = 1; i <= 18; ++i)
        EXPECT_EQ(celula(QStringLiteral("conta"), i) == QStringLiteral("Loja"), nav.recebidos.contains(numero(i))) << i;
    // Each contact's log line names its account.
    EXPECT_TRUE(temLog(QStringLiteral("[Vendas] ----- Contato: ")));
    EXPECT_TRUE(temLog(QStringLiteral("[Loja] ----- Contato: ")));
}

// A run of one account writes no "conta" column and no account in its log lines.
TEST_F(VariasContas, umaContaSoNaoGanhaColunaNemNomeNoLog)
{
    ContaEnvio desligada;
    desligada.id = QStringLiteral("conta-2");
    desligada.nome = QStringLiteral("Vendas");
    desligada.ativa = false;
    config.outrasContas << desligada;
    lista(3);
    rodar();
    EXPECT_EQ(negGrid.colunabyNameGetIndice(grid, QStringLiteral("conta")), -1);
    EXPECT_FALSE(temLog(QStringLiteral("[Loja]")));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(nav.recebidos.value(numero(i)), QStringList{texto(i)});
}

// The clipboard is shared and the engine reads it a moment after a paste is asked: a paste and the
// reads that confirm it are one sender's at a time, so no contact's field ever gets another's text.
TEST_F(VariasContas, aColagemEDeUmRemetenteDeCadaVez)
{
    conta(QStringLiteral("conta-2"), QStringLiteral("Vendas"));
    conta(QStringLiteral("conta-3"), QStringLiteral("Suporte"));
    for (NavegadorFalso *n : todos())
        n->colagemDemoraMs = 300;
    lista(12);
    rodar();
    ASSERT_EQ(erro, QString());
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(celula(QStringLiteral("status"), i), QStringLiteral("Processado")) << i;
        EXPECT_EQ(recebidoPor(i), QStringList{texto(i)}) << i;
    }
    // The senders did meet at the paste (they run in step), and waited for each other there.
    EXPECT_GT(envio.passoExclusivo().esperas(), 0);
    // Between one client's paste and the next read of its field, no other client pasted.
    struct Passo
    {
        qint64 ms;
        int cliente;
        QString tipo;
    };
    QList<Passo> passos;
    const QList<NavegadorFalso *> clientes = todos();
    for (int c = 0; c < clientes.size(); ++c)
        for (const NavegadorFalso::Evento &e : clientes[c]->eventos)
            if (e.tipo == QLatin1String("colar") || e.tipo == QLatin1String("campo"))
                passos << Passo{e.ms, c, e.tipo};
    std::stable_sort(passos.begin(), passos.end(), [](const Passo &a, const Passo &b) { return a.ms < b.ms; });
    for (qsizetype i = 0; i < passos.size(); ++i) {
        if (passos[i].tipo != QLatin1String("colar"))
            continue;
        for (qsizetype j = i + 1; j < passos.size(); ++j) {
            if (passos[j].cliente == passos[i].cliente && passos[j].tipo == QLatin1String("campo"))
                break;
            EXPECT_FALSE(passos[j].tipo == QLatin1String("colar") && passos[j].ms > passos[i].ms)
                << "client " << passos[j].cliente << " pasted at " << passos[j].ms << " inside client " << passos[i].cliente
                << "'s paste of " << passos[i].ms;
        }
    }
}

// An account whose page stays disconnected past the reconnection wait leaves; another whose
// conversations do not open leaves after five in a row; the first serves every other contact.
TEST_F(VariasContas, umaContaQueSaiDeixaSeusContatosParaAsOutras)
{
    config.minutosReconexao = QStringLiteral("1");
    NavegadorFalso &caida = conta(QStringLiteral("conta-2"), QStringLiteral("Vendas"));
    NavegadorFalso &quebrada = conta(QStringLiteral("conta-3"), QStringLiteral("Suporte"));
    lista(16);
    caida.desconectado = true;
    for (int i = 1; i <= 16; ++i)
        quebrada.contas.insert(numero(i), NavegadorFalso::Conta::Inicio);
    QStringList legendas;
    envio.janela.legendaProgresso = [&](const QString &t) { legendas << t; };
    rodar();
    // The progress shows every account's state.
    const auto alguma = [&](const QString &trecho) {
        return std::any_of(legendas.begin(), legendas.end(), [&](const QString &l) { return l.contains(trecho); });
    };
    EXPECT_TRUE(alguma(QStringLiteral("Loja: enviando a ")));
    EXPECT_TRUE(alguma(QStringLiteral("Vendas: saiu do envio")));
    EXPECT_TRUE(alguma(QStringLiteral("Suporte: saiu do envio")));
    ASSERT_EQ(erro, QString());
    EXPECT_TRUE(caida.recebidos.isEmpty());
    EXPECT_TRUE(quebrada.recebidos.isEmpty());
    int falhas = 0;
    for (int i = 1; i <= 16; ++i) {
        const QString s = celula(QStringLiteral("status"), i);
        if (s.startsWith(QStringLiteral("Falha 2601"))) {
            ++falhas;
            EXPECT_EQ(celula(QStringLiteral("conta"), i), QStringLiteral("Suporte")) << i;
            continue;
        }
        EXPECT_EQ(s, QStringLiteral("Processado")) << i;
        EXPECT_EQ(nav.recebidos.value(numero(i)), QStringList{texto(i)}) << i;
        EXPECT_EQ(celula(QStringLiteral("conta"), i), QStringLiteral("Loja")) << i;
    }
    EXPECT_EQ(falhas, CLEnvioMensagens::falhasSeguidasParaSair);
    EXPECT_TRUE(temLog(QStringLiteral("A conta \"Vendas\" saiu do envio: o Whatsapp Web continua desconectado")));
    EXPECT_TRUE(temLog(QStringLiteral("A conta \"Suporte\" saiu do envio: 5 conversas seguidas não abriram")));
    EXPECT_TRUE(mensagens.textos().join(QLatin1Char('|')).contains(QStringLiteral("A conta \"Vendas\" saiu do envio")));
}

// Every account leaving ends the run; the contacts nobody began keep an empty status.
TEST_F(VariasContas, quandoTodasSaemOEnvioTermina)
{
    config.minutosReconexao = QStringLiteral("1");
    nav.desconectado = true;
    conta(QStringLiteral("conta-2"), QStringLiteral("Vendas")).desconectado = true;
    lista(4);
    rodar();
    ASSERT_EQ(erro, QString());
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(celula(QStringLiteral("status"), i), QString()) << i;
    EXPECT_TRUE(temLog(QStringLiteral("Todas as contas saíram do envio")));
}

// Each account keeps its own pace: gaps between its openings follow its own pause range, and its
// own daily limit ends its part alone, counted in its own file (the first keeps today's).
TEST_F(VariasContas, cadaContaTemSeuRitmoESeuLimite)
{
    QTemporaryDir pasta;
    envio.pastaTrabalho = pasta.path();
    config.pausa = QStringLiteral("2");
    config.pausaAte = QStringLiteral("3");
    NavegadorFalso &lenta = conta(QStringLiteral("conta-2"), QStringLiteral("Vendas"), QStringLiteral("20"), QStringLiteral("24"));
    dadosDa(QStringLiteral("conta-2")).limiteDiario = QStringLiteral("3");
    dadosDa(QStringLiteral("conta-2")).limiteDiarioEncerra = true;
    lista(14);
    rodar();
    ASSERT_EQ(erro, QString());
    for (int i = 1; i <= 14; ++i)
        EXPECT_EQ(clientesQueReceberam(i), 1) << i;
    const auto intervalos = [](const NavegadorFalso &n) {
        QList<qint64> l;
        const QList<NavegadorFalso::Evento> navegacoes = n.eventosDo(QStringLiteral("navegar"));
        // The first gap holds the first page's own wait: left out.
        for (qsizetype i = 2; i < navegacoes.size(); ++i)
            l << navegacoes[i].ms - navegacoes[i - 1].ms;
        return l;
    };
    const QList<qint64> rapidos = intervalos(nav);
    const QList<qint64> lentos = intervalos(lenta);
    ASSERT_GE(rapidos.size(), 5);
    ASSERT_EQ(lentos.size(), 1) << "three contacts, then its limit";
    EXPECT_EQ(lenta.recebidos.size(), 3);
    // Same work per contact on both clients: the difference is each account's pause, and each
    // account's gaps spread no wider than its own range.
    EXPECT_GE(*std::min_element(lentos.begin(), lentos.end()) - *std::max_element(rapidos.begin(), rapidos.end()), 17000);
    EXPECT_LE(*std::max_element(rapidos.begin(), rapidos.end()) - *std::min_element(rapidos.begin(), rapidos.end()), 1000);
    EXPECT_TRUE(temLog(QStringLiteral("[Vendas] Ritmo do envio: pausa de 20 a 24 s entre contatos")));
    EXPECT_TRUE(temLog(QStringLiteral("[Loja] Ritmo do envio: pausa de 2 a 3 s entre contatos")));
    const QDate hoje = relogio.agora().date();
    EXPECT_EQ(ContagemDiaria(QDir(pasta.path()).filePath(ContagemDiaria::nomeArquivo)).envios(hoje), 11);
    EXPECT_EQ(ContagemDiaria(QDir(pasta.path()).filePath(ContagemDiaria::nomeArquivoDaConta(QStringLiteral("conta-2")))).envios(hoje), 3);
    EXPECT_TRUE(temLog(QStringLiteral("A conta \"Vendas\" saiu do envio: atingiu o limite diário")));
}

// Each row is claimed in the journal before its conversation opens, by the account that takes it:
// the first account's claims carry no account, the others' their identifier.
TEST_F(VariasContas, cadaLinhaEReivindicadaNoDiarioPelaContaQueAToma)
{
    QTemporaryDir pasta;
    DiarioEnvio diario(QDir(pasta.path()).filePath(QStringLiteral("diario.jsonl")));
    envio.diario = &diario;
    conta(QStringLiteral("conta-2"), QStringLiteral("Vendas"));
    lista(8);
    rodar();
    ASSERT_EQ(erro, QString());
    const QList<DiarioEnvio::Registro> registros = DiarioEnvio::ler(diario.caminho()).registros;
    QMap<QString, QString> reivindicadoPor;
    int reivindicacoes = 0;
    for (const DiarioEnvio::Registro &r : registros) {
        if (r.tipo == DiarioEnvio::Registro::Tipo::InicioEnvio) {
            ++reivindicacoes;
            EXPECT_FALSE(reivindicadoPor.contains(r.linha.contato)) << r.linha.contato.toStdString();
            reivindicadoPor.insert(r.linha.contato, r.conta);
        } else if (r.tipo == DiarioEnvio::Registro::Tipo::Resultado) {
            // Claimed first, by the account that then wrote the outcome.
            ASSERT_TRUE(reivindicadoPor.contains(r.linha.contato)) << r.linha.contato.toStdString();
            EXPECT_EQ(r.conta, reivindicadoPor.value(r.linha.contato));
        }
    }
    EXPECT_EQ(reivindicacoes, 8);
    for (int i = 1; i <= 8; ++i) {
        const QString esperado = nav.recebidos.contains(numero(i)) ? QString() : QStringLiteral("conta-2");
        EXPECT_EQ(reivindicadoPor.value(numero(i), QStringLiteral("?")), esperado) << i;
    }
    // The run's summary counts each account's contacts, by the accounts' names.
    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoesDoDiario(diario.caminho());
    ASSERT_EQ(execucoes.size(), 1);
    const ResumoExecucao &resumo = execucoes.constFirst();
    QMap<QString, int> porConta;
    for (const auto &[nome, n] : resumo.porConta)
        porConta.insert(nome, n);
    int daPrimeira = 0;
    for (int i = 1; i <= 8; ++i)
        daPrimeira += nav.recebidos.contains(numero(i)) ? 1 : 0;
    EXPECT_EQ(porConta, (QMap<QString, int>{{QStringLiteral("Loja"), daPrimeira}, {QStringLiteral("Vendas"), 8 - daPrimeira}}));
    EXPECT_TRUE(resumo.textoContas().contains(QStringLiteral("Vendas %1").arg(8 - daPrimeira)));
    // Its picture has a line for them.
    ResumoExecucao semContas = resumo;
    semContas.porConta.clear();
    EXPECT_GT(ImagemResumo::geometria(resumo).tamanho.height(), ImagemResumo::geometria(semContas).tamanho.height());
    // The journal's line of a first-account claim has no "conta" field at all.
    QFile f(diario.caminho());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (const QByteArray &linha : f.readAll().split('\n')) {
        if (linha.contains("inicio-envio") && !linha.contains("conta-2")) {
            EXPECT_FALSE(linha.contains("\"conta\"")) << linha.toStdString();
        }
    }
}

// A validation run is shared out the same way.
TEST_F(VariasContas, aValidacaoTambemSeDivide)
{
    conta(QStringLiteral("conta-2"), QStringLiteral("Vendas"));
    envio.gModoValidacao = true;
    lista(10);
    QStringList legendas;
    envio.janela.legendaProgresso = [&](const QString &t) { legendas << t; };
    rodar();
    ASSERT_EQ(erro, QString());
    // The progress says what each account is doing: validating, not sending.
    EXPECT_TRUE(legendas.join(QLatin1Char('\n')).contains(QStringLiteral("Vendas: validando ")));
    EXPECT_FALSE(legendas.join(QLatin1Char('\n')).contains(QStringLiteral("enviando a ")));
    int daSegunda = 0;
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(celula(QStringLiteral("status"), i), QStringLiteral("número válido")) << i;
        daSegunda += celula(QStringLiteral("conta"), i) == QStringLiteral("Vendas") ? 1 : 0;
    }
    EXPECT_GE(daSegunda, 3);
    EXPECT_LE(daSegunda, 7);
}

namespace {
QCoro::Task<> tomarEGuardar(PassoExclusivo &passo, Relogio &relogio, const void *dono, qint64 ms, QStringList *ordem,
                            bool reentrar)
{
    const PassoExclusivo::Vez vez = co_await passo.entrar(dono);
    *ordem << QStringLiteral("entra %1").arg(quintptr(dono));
    if (reentrar) {
        // The holder may take it again inside its own step.
        const PassoExclusivo::Vez outra = co_await passo.entrar(dono);
        *ordem << QStringLiteral("de novo %1").arg(quintptr(dono));
    }
    co_await relogio.esperar(ms);
    *ordem << QStringLiteral("sai %1").arg(quintptr(dono));
}
} // namespace

// One holder at a time, the others served in the order they asked; the holder may ask again
// inside its own step.
TEST(PassoExclusivo, umDeCadaVezNaOrdemEmQuePediram)
{
    RelogioVirtual relogio;
    PassoExclusivo passo(relogio);
    QStringList ordem;
    const auto a = reinterpret_cast<const void *>(quintptr(1));
    const auto b = reinterpret_cast<const void *>(quintptr(2));
    const auto c = reinterpret_cast<const void *>(quintptr(3));
    QCoro::Task<> ta = tomarEGuardar(passo, relogio, a, 100, &ordem, true);
    QCoro::Task<> tc = tomarEGuardar(passo, relogio, c, 10, &ordem, false);
    QCoro::Task<> tb = tomarEGuardar(passo, relogio, b, 10, &ordem, false);
    EXPECT_EQ(passo.esperando(), 2);
    relogio.avancarAteOcioso();
    ASSERT_TRUE(ta.isReady() && tb.isReady() && tc.isReady());
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("entra 1"), QStringLiteral("de novo 1"), QStringLiteral("sai 1"),
                                  QStringLiteral("entra 3"), QStringLiteral("sai 3"), QStringLiteral("entra 2"),
                                  QStringLiteral("sai 2")}));
    EXPECT_EQ(passo.dono(), nullptr);
    EXPECT_EQ(passo.esperas(), 2);
}

// Two accounts killed while each had a contact begun: both count as interrupted, and an outcome
// clears only the claim of the account that wrote it.
TEST(ResumoVariasContas, cadaContaTemSeuContatoComecado)
{
    using Tipo = DiarioEnvio::Registro::Tipo;
    const auto registro = [](Tipo tipo, const QString &contato, const QString &conta, const QString &status = QString()) {
        DiarioEnvio::Registro r;
        r.tipo = tipo;
        r.quando = QStringLiteral("05/01/2026 09:00:00");
        r.linha.contato = contato;
        r.conta = conta;
        r.status = status;
        return r;
    };
    DiarioEnvio::Leitura leitura;
    leitura.registros = {registro(Tipo::InicioExecucao, QString(), QString()),
                         registro(Tipo::InicioEnvio, QStringLiteral("1"), QString()),
                         registro(Tipo::InicioEnvio, QStringLiteral("2"), QStringLiteral("conta-2")),
                         registro(Tipo::Resultado, QStringLiteral("1"), QString(), QStringLiteral("Processado")),
                         registro(Tipo::InicioEnvio, QStringLiteral("3"), QString()),
                         registro(Tipo::InicioEnvio, QStringLiteral("4"), QStringLiteral("conta-3"))};
    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoes(leitura);
    ASSERT_EQ(execucoes.size(), 1);
    EXPECT_EQ(execucoes[0].contagem(ResumoExecucao::Categoria::Interrompido), 3);
    EXPECT_EQ(execucoes[0].contagem(ResumoExecucao::Categoria::Enviado), 1);
}

// The preview names the accounts that would share the run, and its pace is theirs together: two
// accounts at the same pace take about half the time one would.
TEST_F(VariasContas, aPrevisaoNomeiaAsContasESomaSeusRitmos)
{
    config.pausa = QStringLiteral("30");
    config.pausaAte = QStringLiteral("30");
    conta(QStringLiteral("conta-2"), QStringLiteral("Vendas"), QStringLiteral("30"), QStringLiteral("30"));
    lista(100);
    const PrevisaoEnvio p = envio.preverEnvio();
    EXPECT_EQ(p.contas, (QStringList{QStringLiteral("Loja"), QStringLiteral("Vendas")}));
    EXPECT_TRUE(p.ritmoDasContas.contains(QStringLiteral("com as 2 contas juntas"))) << p.ritmoDasContas.toStdString();

    const RitmoEnvio::Regras regras = RitmoEnvio::Regras::de(config);
    const qint64 esperas = EstimativaRitmo::esperasPorContatoMs(BlocosMensagem::ler(documento), 0);
    const EstimativaRitmo::Estimativa uma = EstimativaRitmo::estimar(regras, 100, esperas);
    const EstimativaRitmo::Estimativa duas = EstimativaRitmo::estimarContas({regras, regras}, 100, esperas);
    EXPECT_NEAR(double(duas.envioMs) / double(uma.envioMs), 0.5, 0.02);
    EXPECT_TRUE(p.ritmoDasContas.contains(EstimativaRitmo::duracao(duas.envioMs))) << p.ritmoDasContas.toStdString();
    // A slower second account takes a smaller share: together still faster than the first alone.
    RitmoEnvio::Regras lenta = regras;
    lenta.pausaDeMs = lenta.pausaAteMs = 90000;
    const EstimativaRitmo::Estimativa desiguais = EstimativaRitmo::estimarContas({regras, lenta}, 100, esperas);
    EXPECT_LT(desiguais.envioMs, uma.envioMs);
    EXPECT_GT(desiguais.envioMs, duas.envioMs);

    // One account alone: nothing of this.
    config.outrasContas.clear();
    EXPECT_TRUE(envio.preverEnvio().contas.isEmpty());
}

// The last row, held by an account that leaves after the others ran out of rows, is still served:
// an account without rows waits while another holds one.
TEST_F(VariasContas, aUltimaLinhaDevolvidaAindaEServida)
{
    config.minutosReconexao = QStringLiteral("1");
    conta(QStringLiteral("conta-2"), QStringLiteral("Vendas")).desconectado = true;
    lista(2);
    rodar();
    ASSERT_EQ(erro, QString());
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(celula(QStringLiteral("status"), i), QStringLiteral("Processado")) << i;
        EXPECT_EQ(nav.recebidos.value(numero(i)), QStringList{texto(i)}) << i;
    }
}

// A check of replies after a shared send reads each contact's conversation in the account that
// sent to it: the other account's page has no such conversation.
TEST_F(VariasContas, aVerificacaoDeRespostasLeCadaConversaNaContaQueEnviou)
{
    NavegadorFalso &vendas = conta(QStringLiteral("conta-2"), QStringLiteral("Vendas"));
    lista(10);
    rodar();
    ASSERT_EQ(erro, QString());
    // The second account's page is slower now: free sooner, the first would take its contacts.
    vendas.navegarMs = 20000;
    envio.gModoRespostas = true;
    QStringList legendas;
    envio.janela.legendaProgresso = [&](const QString &t) { legendas << t; };
    rodar();
    ASSERT_EQ(erro, QString());
    // Each contact's result names the account that read it; the progress says it is a check.
    EXPECT_TRUE(temLog(QStringLiteral("[Vendas] Enviada: ")));
    EXPECT_TRUE(temLog(QStringLiteral("[Loja] Enviada: ")));
    EXPECT_TRUE(legendas.join(QLatin1Char('\n')).contains(QStringLiteral("Vendas: verificando ")));
    EXPECT_FALSE(legendas.join(QLatin1Char('\n')).contains(QStringLiteral("enviando a ")));
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(celula(QStringLiteral("entrega"), i), QStringLiteral("Enviada")) << i << " " << celula(QStringLiteral("conta"), i).toStdString();
        EXPECT_EQ(celula(QStringLiteral("status"), i), QStringLiteral("Processado")) << i;
    }
}

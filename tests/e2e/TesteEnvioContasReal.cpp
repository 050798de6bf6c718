// One campaign served by two accounts with the real engine: two browser windows, each on its own
// profile folder and its own practice client, one shared clipboard; what each contact received
// as the practice clients told a loopback recorder outside the run.
#include "ApoioEnvioReal.h"
#include "app/ArgumentosMotor.h"
#include "browser/ClienteTreino.h"
#include "browser/PaginaNavegador.h"
#include "browser/TfrmNavegador.h"
#include "dialogs/AreaTransferenciaQt.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/execucao/CLEnvioMensagens.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/LogGeral.h"
#include "messaging/diario/RestauracaoEnvio.h"
#include "support/EsperaReal.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "support/SeletoresFalsos.h"
#include "support/ServidorHttpTeste.h"
#include "RelogioAcelerado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QMultiHash>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>

namespace {

using namespace apoio_envio_real;

void abrirPagina(TfrmNavegador &janela, const QString &endereco)
{
    esperarTarefa(janela.navegar(endereco, true), 30000);
    ASSERT_TRUE(esperarAte([&]() { return !janela.gLoading && js(janela, QStringLiteral("!!window.treino")).toBool(); }, 20000));
}

// The practice client opened afresh, telling the recorder at `gravador` what it receives.
void abrirTreinoComGravador(TfrmNavegador &janela, const QString &gravador)
{
    const QString inicio = ClienteTreino::endereco + QStringLiteral("/");
    ASSERT_NO_FATAL_FAILURE(abrirPagina(janela, inicio));
    js(janela, QStringLiteral("sessionStorage.setItem('treino.config', JSON.stringify({gravador: '%1'})); treino.registro = []; "
                              "sessionStorage.removeItem('treino.registro');")
                   .arg(gravador));
    ASSERT_NO_FATAL_FAILURE(abrirPagina(janela, inicio + QStringLiteral("?configurado=1")));
}

// Two browser windows (the first account's and the second's, each on a profile folder of its
// own) at the geometry the click points assume, the accelerated clock and the shipped settings.
struct DuasContas
{
    QTemporaryDir pastas;
    RelogioAcelerado relogio;
    MensagensFalsas mensagens;
    AreaTransferenciaQt area;
    RegistroFalso registro;
    std::unique_ptr<TfrmNavegador> primeira;
    std::unique_ptr<TfrmNavegador> segunda;

    DuasContas()
    {
        prepararMotor(pastas);
        relogio.fator = 8;
        primeira = janela(QStringLiteral("cache"), TfrmNavegador::perfilPrincipal);
        segunda = janela(QStringLiteral("contas/conta-2/perfil"), QStringLiteral("pombalestro-conta-2"));
        segunda->setConta(QStringLiteral("conta-2"), QStringLiteral("Vendas"));
        preencherConfigPadrao(registro);
    }
    std::unique_ptr<TfrmNavegador> janela(const QString &pasta, const QString &perfil)
    {
        QDir(pastas.path()).mkpath(pasta);
        auto j = std::make_unique<TfrmNavegador>(pastas.filePath(pasta), perfil, relogio, mensagens, area);
        j->move(0, 0);
        j->resize(910, 635);
        j->show();
        return j;
    }
    void abrir(const QString &gravador)
    {
        ASSERT_NO_FATAL_FAILURE(abrirTreinoComGravador(*primeira, gravador));
        ASSERT_NO_FATAL_FAILURE(abrirTreinoComGravador(*segunda, gravador));
    }
};

// Contact → the account whose page received it, as the practice clients told the recorder.
QMultiHash<QString, QString> contasQueReceberam(const ServidorHttpTeste &gravador)
{
    QMultiHash<QString, QString> r;
    for (const QString &p : gravador.pedidos()) {
        if (p.startsWith(QStringLiteral("/recebido?"))) {
            const QUrlQuery q(p.mid(10));
            r.insert(q.queryItemValue(QStringLiteral("para")), q.queryItemValue(QStringLiteral("conta")));
        }
    }
    return r;
}

QStringList recebidosPor(const ServidorHttpTeste &gravador)
{
    QStringList r;
    for (const QString &p : gravador.pedidos())
        if (p.startsWith(QStringLiteral("/recebido?")))
            r << QUrlQuery(p.mid(10)).queryItemValue(QStringLiteral("para"));
    return r;
}

// The list in `lista` sent by both accounts, pause `pausaDe` to `pausaAte` s each; after a crash
// (`restaurar`) its outcomes come back from the journal first.
QCoro::Task<> enviarComDuasContas(DuasContas &d, QString lista, QString envios, bool restaurar, QString pausaDe,
                                  QString pausaAte, QString *statusFinal, QStringList *historico,
                                  QString minutosReconexao = QStringLiteral("30"))
{
    SeletoresFalsos seletores;
    CLNegGrid negGrid(d.mensagens, seletores);
    TabelaContatos grid;
    negGrid.zerarGrid(grid);
    d.mensagens.respostaPadrao = ResultadoModal::Sim; // the header question
    EXPECT_EQ(negGrid.abrirListas(grid, {lista}), CLNegGrid::ResultadoAbrir::Lido);
    DiarioEnvio diario(DiarioEnvio::caminhoPara(envios, lista));
    if (restaurar)
        RestauracaoEnvio::aplicar(RestauracaoEnvio::planejar(DiarioEnvio::ler(diario.caminho()), negGrid, grid), negGrid, grid);
    LogGeral log(d.relogio);
    ConfigEnvio config;
    config.usarCodPais = false;
    config.pausa = pausaDe;
    config.pausaAte = pausaAte;
    config.pausaSistema = QStringLiteral("0");
    config.minutosReconexao = minutosReconexao;
    config.nomePrimeiraConta = QStringLiteral("Loja");
    ContaEnvio segunda;
    segunda.id = QStringLiteral("conta-2");
    segunda.nome = QStringLiteral("Vendas");
    segunda.pausa = pausaDe;
    segunda.pausaAte = pausaAte;
    config.outrasContas << segunda;
    CLEnvioMensagens envio(d.primeira->navegador(), d.relogio, d.registro, d.mensagens, d.area, config, negGrid, grid, log);
    envio.navegadorDaConta = [&d](const ContaEnvio &c) -> Navegador * {
        return c.id == QStringLiteral("conta-2") ? &d.segunda->navegador() : nullptr;
    };
    envio.documento = []() { return QStringLiteral("#mensagem\nOi {nome}"); };
    envio.diario = &diario;
    co_await envio.iniciarEnvioMensagens();
    if (statusFinal) {
        QStringList s;
        for (int r = 1; r < grid.RowCount(); ++r)
            s << negGrid.colunaByNameGetValue(grid, QStringLiteral("whatsapp"), r) + QLatin1Char('=')
                     + negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), r) + QLatin1Char('=')
                     + negGrid.colunaByNameGetValue(grid, QStringLiteral("conta"), r);
        *statusFinal = s.join(QLatin1Char('|'));
    }
    if (historico) {
        for (const LogGeral::Entrada &e : log.entradas())
            *historico << e.texto;
    }
}

QString escreverLista(const QTemporaryDir &pasta, int contatos)
{
    QByteArray arquivo("\"whatsapp\";\"nome\"\r\n");
    for (int i = 1; i <= contatos; ++i)
        arquivo += "\"55119200000" + QByteArray::number(i).rightJustified(2, '0') + "\";\"Pessoa " + QByteArray::number(i) + "\"\r\n";
    const QString lista = pasta.filePath(QStringLiteral("clientes.csv"));
    QFile f(lista);
    if (f.open(QIODevice::WriteOnly))
        f.write(arquivo);
    return lista;
}
} // namespace

// 40 contacts, pauses of 2 to 6 s, two accounts on two practice clients: every contact received
// its message exactly once, both accounts served, and each account's gaps follow its range.
TEST(EnvioContasReal, duasContasCadaContatoUmaVez)
{
    QTemporaryDir pastas;
    ServidorHttpTeste gravador;
    DuasContas d;
    ASSERT_NO_FATAL_FAILURE(d.abrir(gravador.base()));
    const QString lista = escreverLista(pastas, 40);
    QString status;
    QStringList historico;
    esperarTarefa(enviarComDuasContas(d, lista, pastas.filePath(QStringLiteral("dados/envios")), false, QStringLiteral("2"),
                                      QStringLiteral("6"), &status, &historico),
                  300000);
    esperarAte([]() { return false; }, 1000);
    const QStringList recebidos = recebidosPor(gravador);
    const std::string historia = (historico.join(QLatin1Char('\n')) + QStringLiteral("\nstatus: ") + status).toStdString();
    const QMultiHash<QString, QString> porConta = contasQueReceberam(gravador);
    int daSegunda = 0;
    for (int i = 1; i <= 40; ++i) {
        const QString numero = QStringLiteral("55119200000%1").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(recebidos.count(numero), 1) << numero.toStdString() << "\n" << historia;
        // The page that received it is the account the list names.
        const QString conta = status.contains(numero + QStringLiteral("=Processado=Vendas")) ? QStringLiteral("conta-2")
                                                                                              : QStringLiteral("conta-1");
        EXPECT_EQ(porConta.values(numero), QStringList{conta}) << numero.toStdString() << "\n" << historia;
        daSegunda += status.contains(numero + QStringLiteral("=Processado=Vendas")) ? 1 : 0;
        EXPECT_TRUE(status.contains(numero + QStringLiteral("=Processado="))) << numero.toStdString() << "\n" << historia;
    }
    EXPECT_GE(daSegunda, 10) << historia;
    EXPECT_LE(daSegunda, 30) << historia;
    d.primeira.reset();
    d.segunda.reset();
}

// The second account's practice client shows the disconnected banner after its second contact
// and keeps it: past the reconnection wait that account leaves the run, and the first serves
// every other contact once.
TEST(EnvioContasReal, umaContaDesconectadaSaiEAOutraTermina)
{
    QTemporaryDir pastas;
    ServidorHttpTeste gravador;
    DuasContas d;
    ASSERT_NO_FATAL_FAILURE(d.abrir(gravador.base()));
    const QString lista = escreverLista(pastas, 12);
    bool derrubada = false;
    QTimer vigia;
    vigia.setInterval(200);
    QObject::connect(&vigia, &QTimer::timeout, [&]() {
        if (derrubada || contasQueReceberam(gravador).keys(QStringLiteral("conta-2")).size() < 2)
            return;
        derrubada = true;
        // Kept across the page loads of the run, as a network that stays down.
        d.segunda->pagina()->runJavaScript(QStringLiteral(
            "treino.config.desconectadoAte = Date.now() + 3600000;"
            "sessionStorage.setItem('treino.config', JSON.stringify(treino.config));"
            "if (!treino.desconectado) alternarDesconexao();"));
    });
    vigia.start();
    QString status;
    QStringList historico;
    esperarTarefa(enviarComDuasContas(d, lista, pastas.filePath(QStringLiteral("dados/envios")), false, QStringLiteral("1"),
                                      QStringLiteral("2"), &status, &historico, QStringLiteral("1")),
                  240000);
    vigia.stop();
    esperarAte([]() { return false; }, 1000);
    const std::string historia = (historico.join(QLatin1Char('\n')) + QStringLiteral("\nstatus: ") + status).toStdString();
    ASSERT_TRUE(derrubada) << historia;
    EXPECT_TRUE(historico.join(QLatin1Char('\n')).contains(QStringLiteral("\"Vendas\" continua desconectada"))) << historia;
    const QStringList recebidos = recebidosPor(gravador);
    const QMultiHash<QString, QString> porConta = contasQueReceberam(gravador);
    int interrompidos = 0;
    for (int i = 1; i <= 12; ++i) {
        const QString numero = QStringLiteral("55119200000%1").arg(i, 2, 10, QLatin1Char('0'));
        if (status.contains(numero + QStringLiteral("=Processado="))) {
            EXPECT_EQ(recebidos.count(numero), 1) << numero.toStdString() << "\n" << historia;
            continue;
        }
        // Only the contact the account had begun when the banner came may be left unsure, never sent twice.
        ++interrompidos;
        EXPECT_TRUE(status.contains(numero + QStringLiteral("=") + RestauracaoEnvio::statusInterrompido())
                    || status.contains(numero + QStringLiteral("=Verificar")))
            << numero.toStdString() << "\n" << historia;
        EXPECT_LE(recebidos.count(numero), 1) << numero.toStdString() << "\n" << historia;
    }
    EXPECT_LE(interrompidos, 1) << historia;
    // After it left, everything went through the first account.
    EXPECT_LE(porConta.keys(QStringLiteral("conta-2")).size(), 3) << historia;
    EXPECT_GE(porConta.keys(QStringLiteral("conta-1")).size(), 8) << historia;
    d.primeira.reset();
    d.segunda.reset();
}

// The half of the crash test that is killed: it runs only when the test below starts it.
TEST(EnvioContasRealFilho, enviaAteSerMorto)
{
    const QString lista = qEnvironmentVariable("POMBALESTRO_FILHO_LISTA");
    if (lista.isEmpty())
        GTEST_SKIP() << "run by EnvioContasReal.mortoComAsDuasEnviandoNinguemRepeteNinguemFica";
    DuasContas d;
    ASSERT_NO_FATAL_FAILURE(d.abrir(qEnvironmentVariable("POMBALESTRO_FILHO_GRAVADOR")));
    esperarTarefa(enviarComDuasContas(d, lista, qEnvironmentVariable("POMBALESTRO_FILHO_ENVIOS"), false, QStringLiteral("16"),
                                      QStringLiteral("16"), nullptr, nullptr),
                  170000);
}

// Killed (SIGKILL) while both accounts send, then restarted in a fresh process, the outcomes
// restored from the journal and the run resumed with both: nobody received twice, and every
// contact not flagged as interrupted received once.
TEST(EnvioContasReal, mortoComAsDuasEnviandoNinguemRepeteNinguemFica)
{
    QTemporaryDir pastas;
    ServidorHttpTeste gravador;
    const QString lista = escreverLista(pastas, 10);
    const QString envios = pastas.filePath(QStringLiteral("dados/envios"));

    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("POMBALESTRO_FILHO_LISTA"), lista);
    ambiente.insert(QStringLiteral("POMBALESTRO_FILHO_ENVIOS"), envios);
    ambiente.insert(QStringLiteral("POMBALESTRO_FILHO_GRAVADOR"), gravador.base());
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnvioContasRealFilho.*")});
    ASSERT_TRUE(filho.waitForStarted(10000));
    // Both accounts have sent before the kill: 4 contacts received at least, and the journal holds
    // contacts claimed by each account.
    const auto ambasEnviaram = [&]() {
        QFile f(DiarioEnvio::caminhoPara(envios, lista));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bool primeira = false, segunda = false;
        for (const QByteArray &linha : f.readAll().split('\n')) {
            if (!linha.contains("\"resultado\"") && !linha.contains("Processado"))
                continue;
            (linha.contains("\"conta\":\"conta-2\"") ? segunda : primeira) = true;
        }
        return primeira && segunda;
    };
    ASSERT_TRUE(esperarAte([&]() {
        return (recebidosPor(gravador).size() >= 4 && ambasEnviaram()) || filho.state() == QProcess::NotRunning;
    }, 150000));
    ASSERT_EQ(filho.state(), QProcess::Running) << "the run ended before it could be killed";
    ::kill(static_cast<pid_t>(filho.processId()), SIGKILL);
    ASSERT_TRUE(filho.waitForFinished(10000));
    esperarAte([]() { return false; }, 1000);
    const QStringList antes = recebidosPor(gravador);

    DuasContas d;
    ASSERT_NO_FATAL_FAILURE(d.abrir(gravador.base()));
    QString status;
    QStringList historico;
    esperarTarefa(enviarComDuasContas(d, lista, envios, true, QStringLiteral("0"), QStringLiteral("0"), &status, &historico),
                  170000);
    esperarAte([]() { return false; }, 1000);
    const QStringList todos = recebidosPor(gravador);
    const std::string historia = ("antes da queda: " + antes.join(QLatin1Char(',')) + "\ndepois: " + todos.join(QLatin1Char(','))
                                  + "\nstatus: " + status + "\n" + historico.join(QLatin1Char('\n')))
                                     .toStdString();
    int interrompidos = 0;
    for (const QString &linha : status.split(QLatin1Char('|'))) {
        const QString numero = linha.section(QLatin1Char('='), 0, 0);
        const QString s = linha.section(QLatin1Char('='), 1, 1);
        if (numero.isEmpty())
            continue; // the blank last row
        const qsizetype vezes = todos.count(numero);
        if (s == QStringLiteral("Processado")) {
            EXPECT_EQ(vezes, 1) << numero.toStdString() << "\n" << historia;
        } else {
            ++interrompidos;
            EXPECT_TRUE(s == RestauracaoEnvio::statusInterrompido() && vezes <= 1) << numero.toStdString() << "\n" << historia;
        }
    }
    // At most the contact each account had begun when it died.
    EXPECT_LE(interrompidos, 2) << historia;
    d.primeira.reset();
    d.segunda.reset();
}

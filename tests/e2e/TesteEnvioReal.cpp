#include "ApoioEnvioReal.h"
#include "app/ArgumentosMotor.h"
#include "browser/ClienteTreino.h"
#include "browser/PaginaNavegador.h"
#include "browser/TfrmNavegador.h"
#include "dialogs/AreaTransferenciaQt.h"
#include "extraction/TdtmExtrator.h"
#include "support/EsperaReal.h"
#include "support/ProgressoFalso.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/execucao/CLEnvioMensagens.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/diario/RestauracaoEnvio.h"
#include "support/ServidorHttpTeste.h"
#include "messaging/execucao/ListaNaoContatar.h"
#include "messaging/LogGeral.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "support/SeletoresFalsos.h"
#include "RelogioAcelerado.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QProcess>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <unistd.h>
#include <csignal>
#include <QWebEnginePage>

namespace {

using namespace apoio_envio_real;

// The browser window at the fixed geometry the click points assume.
std::unique_ptr<TfrmNavegador> criarJanela(const QTemporaryDir &pastas, Relogio &relogio, Mensagens &mensagens,
                                           AreaTransferencia &area)
{
    // The cache lies inside pastas, so the temporary folder has to outlive the window.
    auto janela = std::make_unique<TfrmNavegador>(pastas.filePath(QStringLiteral("cache")), relogio, mensagens, area);
    janela->move(0, 0);
    janela->resize(910, 635);
    janela->show();
    return janela;
}

// The settings as shipped: the web client's address and host stay the real client's, and the
// practice client counts as the web client while it is the page shown.
void configurarTreino(RegistroFalso &registro)
{
    preencherConfigPadrao(registro);
    // Guards the premise of these tests: with another default host they would no longer be running
    // on the settings described above.
    ASSERT_EQ(registro.getConfig(QStringLiteral("sistema"), QStringLiteral("host web")), QStringLiteral("web.whatsapp.com"));
}

// Loads `endereco` and waits until the practice client's script runs.
void abrirPagina(TfrmNavegador &janela, const QString &endereco)
{
    esperarTarefa(janela.navegar(endereco, true), 30000);
    // gLoading is tested first, so the page is not asked while it is still loading. The double
    // negation reduces the window.treino object to a plain boolean, which converts cleanly to a
    // QVariant.
    ASSERT_TRUE(esperarAte([&]() { return !janela.gLoading && js(janela, QStringLiteral("!!window.treino")).toBool(); }, 20000));
}

// The browser window on its own folders, with the accelerated clock and the shipped settings
// pointed at the practice client: what every real-engine run here starts from.
struct MotorDeTreino
{
    // Member order matters here. Destruction runs in reverse, so the window goes before the clock,
    // messages and clipboard it was given, and the folder with its cache is removed last.
    QTemporaryDir pastas;
    RelogioAcelerado relogio;
    MensagensFalsas mensagens;
    AreaTransferenciaQt area;
    RegistroFalso registro;
    std::unique_ptr<TfrmNavegador> janela;

    MotorDeTreino()
    {
        prepararMotor(pastas);
        // The factor divides the program's waiting time: at 8, a pause of 16 s takes 2 s.
        relogio.fator = 8;
        janela = criarJanela(pastas, relogio, mensagens, area);
        configurarTreino(registro);
    }
};

// The practice client opened afresh with the fixture `configuracao` (its sessionStorage
// "treino.config", as JSON) and an empty record.
void abrirTreinoCom(TfrmNavegador &janela, const QString &configuracao)
{
    const QString inicio = ClienteTreino::endereco + QStringLiteral("/");
    ASSERT_NO_FATAL_FAILURE(abrirPagina(janela, inicio));
    janela.activateWindow();
    // The text is inserted as JavaScript source and serialised by the page, so an object literal
    // with unquoted keys such as {textos: ...} is accepted. The record is emptied twice, in the
    // page's variable and in its stored copy; otherwise entries from before could come back with
    // the next load.
    js(janela, QStringLiteral("sessionStorage.setItem('treino.config', JSON.stringify(%1)); treino.registro = []; "
                              "sessionStorage.removeItem('treino.registro');")
                   .arg(configuracao));
    // sessionStorage belongs to the page's origin and can be written only once that page is open,
    // so a second load is needed for the client to start with the configuration. The query makes
    // it a different address from the first.
    ASSERT_NO_FATAL_FAILURE(abrirPagina(janela, inicio + QStringLiteral("?configurado=1")));
}

// A send run by number over `linhas`, both pauses at 0, on the practice client of `m`.
struct EnvioPorNumero
{
    // Prepares grid, settings and sender without starting a run, so the test decides when to call
    // iniciarEnvioMensagens.
    EnvioPorNumero(MotorDeTreino &m, const QList<QStringList> &linhas, const QString &documento)
        : negGrid(m.mensagens, seletores), log(m.relogio)
    {
        // The header row gives the column count, so linhas must not be empty. It becomes row 0,
        // which makes the first contact row 1 in status().
        grid.substituirTudo(int(linhas.first().size()), linhas);
        // The numbers in these lists already begin with 55, so no country code is to be added.
        config.usarCodPais = false;
        config.pausa = QStringLiteral("0");
        config.pausaSistema = QStringLiteral("0");
        envio = std::make_unique<CLEnvioMensagens>(m.janela->navegador(), m.relogio, m.registro, m.mensagens, m.area, config,
                                                   negGrid, grid, log);
        // The document is handed over as a function. The lambda keeps its own copy of the text, so
        // the constructor's argument may be gone by the time the run asks for it.
        envio->documento = [documento]() { return documento; };
    }
    QString status(int linha) const { return negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), linha); }
    // The run's log, to tell why an expectation failed.
    std::string historico() const
    {
        QStringList linhas;
        for (const LogGeral::Entrada &e : log.entradas())
            linhas << e.texto;
        return linhas.join(QLatin1Char('\n')).toStdString();
    }

    // The order of these members is part of the set-up: negGrid is built from seletores, and the
    // sender is created last from the grid, log and settings, so it is also the first to be
    // destroyed.
    SeletoresFalsos seletores;
    CLNegGrid negGrid;
    TabelaContatos grid;
    LogGeral log;
    ConfigEnvio config;
    std::unique_ptr<CLEnvioMensagens> envio;
};

} // namespace

// A list covering every kind of contact, sent a document with every kind of block: each row's
// status, and exactly the personalised blocks in the practice client's record, for the right
// contacts only; a second run sends nothing.
TEST(EnvioReal, listaDeContatosEnviadaAoClienteDeTreino)
{
    QTemporaryDir pastas;
    // Comes before criarJanela, because the environment has to be complete when the engine starts.
    prepararMotor(pastas);

    RelogioAcelerado relogio;
    relogio.fator = 8;
    MensagensFalsas mensagens;
    AreaTransferenciaQt area;
    auto janela = criarJanela(pastas, relogio, mensagens, area);

    RegistroFalso registro;
    ASSERT_NO_FATAL_FAILURE(configurarTreino(registro));

    const QString inicio = ClienteTreino::endereco + QStringLiteral("/");
    ASSERT_NO_FATAL_FAILURE(abrirPagina(*janela, inicio));
    janela->activateWindow();
    // The number in semConta is also the second contact of the list below, which is what makes
    // that row end as an invalid number.
    js(*janela, QStringLiteral("sessionStorage.setItem('treino.config', JSON.stringify({semConta: ['5511911112222']}));"
                               "treino.registro = []; sessionStorage.removeItem('treino.registro');"));
    ASSERT_NO_FATAL_FAILURE(abrirPagina(*janela, inicio + QStringLiteral("?de_novo=1")));

    QTemporaryDir arquivos;
    const QString foto = arquivos.filePath(QStringLiteral("foto.png"));
    // The unusual size works as a marker: 24x16 has to appear again in the client's record, which
    // shows that this picture arrived and was not scaled.
    QImage imagem(24, 16, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    ASSERT_TRUE(imagem.save(foto));
    const QString tabela = arquivos.filePath(QStringLiteral("tabela.pdf"));
    {
        // The inner scope closes the file, so its content is flushed to disk before the run
        // attaches it.
        QFile f(tabela);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 tabela de preços");
    }

    SeletoresFalsos seletores;
    CLNegGrid negGrid(mensagens, seletores);
    TabelaContatos grid;
    // Row 0 holds the column names, so the eight contacts are rows 1 to 8, in the same order as
    // the expected statuses. They mix a formatted number, plain numbers, a person's name, a group,
    // an empty cell and a name the client does not know.
    grid.substituirTudo(2, {{QStringLiteral("whatsapp"), QStringLiteral("nome")},
                            {QStringLiteral("+55 (21) 91234-5678"), QStringLiteral("João")},
                            {QStringLiteral("5511911112222"), QStringLiteral("Sem conta")},
                            {QStringLiteral("5511900000000"), QStringLiteral("Bloqueado")},
                            {QStringLiteral("Maria Souza"), QStringLiteral("Maria")},
                            {QStringLiteral("Grupo Treino"), QStringLiteral("Turma")},
                            {QString(), QStringLiteral("Ninguém")},
                            {QStringLiteral("Fulano de Tal"), QStringLiteral("Fulano")},
                            {QStringLiteral("5531988887777"), QStringLiteral("Ana[enter]Lima")}});
    LogGeral log(relogio);
    ConfigEnvio config;
    // With this mode a contact given by name can still be reached: Maria Souza and Grupo Treino
    // are processed, while Fulano de Tal is not found and ends with the status that asks for a
    // number.
    config.tipoEnvio = ConfigEnvio::TentarLocalizar;
    config.usarCodPais = true;
    config.codPais = QStringLiteral("55");
    config.pausa = QStringLiteral("0");
    config.pausaSistema = QStringLiteral("0");
    CLEnvioMensagens envio(janela->navegador(), relogio, registro, mensagens, area, config, negGrid, grid, log);
    // Both picture blocks use %1 and the file block uses %2. The two-argument form of arg replaces
    // them in one pass, so a percent sign inside a path is not expanded again. {nome} is left for
    // the sender to fill in for each row.
    const QString documento = QStringLiteral("#mensagem\nOlá {nome}!\n\n#imagem\n%1\n\n#imagem/mensagem\n%1\nFoto para {nome}\n\n#arquivo\n%2")
                                  .arg(foto, tabela);
    envio.documento = [documento]() { return documento; };

    esperarTarefa(envio.iniciarEnvioMensagens(), 150000);
    QStringList linhas;
    for (const LogGeral::Entrada &e : log.entradas())
        linhas << e.texto;
    const QString historico = linhas.join(QLatin1Char('\n'));

    const QStringList esperados{
        QStringLiteral("Processado"),
        QStringLiteral("Falha - número whatsapp inválido: 5511911112222"),
        QStringLiteral("contato bloqueado"),
        QStringLiteral("Processado"),
        QStringLiteral("Processado"),
        QStringLiteral("Contato não definido (vazio)"),
        QStringLiteral("Nesta configuração o contato precisa ser um número"),
        QStringLiteral("Processado"),
    };
    // The list of expectations starts at 0 and the contacts at row 1, hence i + 1. The log is
    // printed with a mismatch, since the status alone does not tell how the run got there.
    for (int i = 0; i < esperados.size(); ++i)
        EXPECT_EQ(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), i + 1), esperados.at(i))
            << "row " << i + 1 << "\n" << historico.toStdString();

    const QJsonArray registroCliente =
        QJsonDocument::fromJson(js(*janela, QStringLiteral("JSON.stringify(treino.registro)")).toString().toUtf8()).array();
    // Groups the record by recipient and keeps the order of arrival, so the comparisons below also
    // check the order of the blocks. Entries of other kinds, such as clicks, are skipped. A
    // picture becomes size plus caption, so one without a caption ends in a bare colon.
    QHash<QString, QStringList> recebidos;
    for (const QJsonValue &v : registroCliente) {
        const QJsonObject e = v.toObject();
        const QString tipo = e.value(QStringLiteral("tipo")).toString();
        if (tipo == QLatin1String("texto"))
            recebidos[e.value(QStringLiteral("para")).toString()] << QStringLiteral("texto:") + e.value(QStringLiteral("texto")).toString();
        else if (tipo == QLatin1String("imagem"))
            recebidos[e.value(QStringLiteral("para")).toString()]
                << QStringLiteral("imagem:%1x%2:").arg(e.value(QStringLiteral("largura")).toInt()).arg(e.value(QStringLiteral("altura")).toInt())
                       + e.value(QStringLiteral("legenda")).toString();
        else if (tipo == QLatin1String("arquivo"))
            recebidos[e.value(QStringLiteral("para")).toString()] << QStringLiteral("arquivo:") + e.value(QStringLiteral("nome")).toString();
    }
    // The four messages one contact should receive, in document order; the first picture has no
    // caption and the second carries the personalised one.
    auto blocos = [](const QString &nome) {
        return QStringList{QStringLiteral("texto:Olá %1!").arg(nome), QStringLiteral("imagem:24x16:"),
                           QStringLiteral("imagem:24x16:Foto para %1").arg(nome), QStringLiteral("arquivo:tabela.pdf")};
    };
    // The client knows each recipient by its own identifier: +55 (21) 91234-5678 arrives as digits
    // alone, Maria Souza under her number and the group under its group number.
    EXPECT_EQ(recebidos.value(QStringLiteral("5521912345678")), blocos(QStringLiteral("João"))) << historico.toStdString();
    EXPECT_EQ(recebidos.value(QStringLiteral("5511987654321")), blocos(QStringLiteral("Maria")));
    EXPECT_EQ(recebidos.value(QStringLiteral("120363000000000")), blocos(QStringLiteral("Turma")));
    // A line break of the cell reaches the contact as a line break (the message's own CR LF) inside the same message.
    EXPECT_EQ(recebidos.value(QStringLiteral("5531988887777")), blocos(QStringLiteral("Ana\r\nLima")));
    // Catches strays: with four of the eight contacts served, a fifth key would mean that
    // something reached a contact whose row reports a failure.
    EXPECT_EQ(recebidos.size(), 4);

    // Every status is filled now: the second run sends nothing.
    js(*janela, QStringLiteral("treino.registro = []"));
    esperarTarefa(envio.iniciarEnvioMensagens(), 60000);
    // Counts just the three kinds that are messages, because the record may also hold clicks and
    // other events.
    EXPECT_EQ(js(*janela, QStringLiteral("treino.registro.filter(e => e.tipo === 'texto' || e.tipo === 'imagem' || e.tipo === 'arquivo').length")).toInt(), 0);
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Nenhuma mensagem foi enviada.")));

    // The client moved its send button and changed its message field's wording: with the matching
    // point and text in the registry, the same run still sends. It is also disconnected for a
    // while: the run waits and goes on.
    js(*janela, QStringLiteral("sessionStorage.setItem('treino.config', JSON.stringify({estilos: {enviar: 'left: 500px'},"
                               " textos: {'mensagem-dica': 'Escreva aqui sua mensagem'}, desconectadoAte: Date.now() + 3000}));"
                               " sessionStorage.removeItem('treino.registro');"));
    // The 3 s of disconnection are counted by the page's own Date.now(), which the accelerated
    // clock does not touch. They are already running during this load, so a slow step here would
    // eat into the wait the test wants to see.
    ASSERT_NO_FATAL_FAILURE(abrirPagina(*janela, inicio + QStringLiteral("?fase=2")));
    registro.definir(QStringLiteral("whatsapp"), QStringLiteral("botão enviar mensagem"), QStringLiteral("820;485"));
    registro.definir(QStringLiteral("whatsapp"), QStringLiteral("texto campo mensagem"), QStringLiteral("Escreva aqui sua mensagem"));
    registro.definir(QStringLiteral("whatsapp"), QStringLiteral("texto campo mensagem 2"), QStringLiteral("Escreva aqui sua mensagem"));
    config.tipoEnvio = ConfigEnvio::Forcar;
    // Replacing the whole table also drops the earlier statuses, so both rows are due again
    // although the same sender object is reused.
    grid.substituirTudo(2, {{QStringLiteral("whatsapp"), QStringLiteral("nome")},
                            {QStringLiteral("5521912345678"), QStringLiteral("João")},
                            {QStringLiteral("5531988887777"), QStringLiteral("Ana")}});
    envio.documento = []() { return QStringLiteral("#mensagem\nOi {nome}"); };
    esperarTarefa(envio.iniciarEnvioMensagens(), 60000);
    EXPECT_EQ(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), 1), QStringLiteral("Processado"));
    EXPECT_EQ(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), 2), QStringLiteral("Processado"));
    // Joining the messages into one text checks recipients, contents, order and the absence of
    // duplicates in a single comparison.
    EXPECT_EQ(js(*janela, QStringLiteral("treino.registro.filter(e => e.tipo === 'texto').map(e => e.para + ':' + e.texto).join('|')"))
                  .toString(),
              QStringLiteral("5521912345678:Oi João|5531988887777:Oi Ana"))
        << [&]() {
               // gtest evaluates streamed values when the expectation fails, so this extra
               // question to the page is not asked in a passing run.
               QStringList l;
               for (const LogGeral::Entrada &e : log.entradas())
                   l << e.texto;
               return l.join(QLatin1Char('\n')).toStdString() + "\n"
                      + js(*janela, QStringLiteral("JSON.stringify(treino.registro.slice(-40))")).toString().toStdString();
           }();
    // Text and colour have to match on the same entry; a disconnection message in another colour
    // would not count.
    bool esperouConexao = false;
    for (const LogGeral::Entrada &e : log.entradas())
        esperouConexao = esperouConexao || (e.texto.contains(QStringLiteral("Whatsapp desconectado. Aguardando...")) && e.cor == CorLog::Desconectado);
    EXPECT_TRUE(esperouConexao);

    janela.reset();
}

// "Extrair Contatos" over the practice client's chat list: its numbers are added once, and a
// second extraction finds them again but adds none.
TEST(ExtracaoReal, numerosDoClienteDeTreinoEntramUmaVez)
{
    QTemporaryDir pastas;
    prepararMotor(pastas);

    RelogioAcelerado relogio;
    relogio.fator = 8;
    MensagensFalsas mensagens;
    AreaTransferenciaQt area;
    auto janela = criarJanela(pastas, relogio, mensagens, area);
    ASSERT_NO_FATAL_FAILURE(abrirPagina(*janela, ClienteTreino::endereco + QStringLiteral("/")));

    ProgressoFalso progresso;
    TdtmExtrator extrator(progresso, mensagens);
    SeletoresFalsos seletores;
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    neg.zerarGrid(tabela);

    TdtmExtrator::Contagem primeira;
    // This answer ends up in the origem column of the contacts added. It is queued before the call
    // because a QCoro task starts running at once, before anything waits for it.
    mensagens.valores.enqueue(QStringLiteral("Bate-papos do treino"));
    // esperarTarefa takes tasks without a result, so this one is polled with isReady under a
    // limit. By the time waitFor is called the value is there and the call returns immediately.
    QCoro::Task<TdtmExtrator::Contagem> t1 = extrator.extracaoBrutaTelefones(janela->navegador(), &tabela, neg, QDate(2026, 12, 21));
    ASSERT_TRUE(esperarAte([&]() { return t1.isReady(); }, 60000));
    primeira = QCoro::waitFor(t1);
    EXPECT_GE(primeira.adicionados, 4);
    const QStringList numeros = tabela.coluna(neg.colunabyNameGetIndice(tabela, QStringLiteral("whatsapp")));
    EXPECT_TRUE(numeros.contains(QStringLiteral("+55 (11) 98765-4321"))) << numeros.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(neg.colunaByNameGetValue(tabela, QStringLiteral("origem"), 1), QStringLiteral("Bate-papos do treino"));

    mensagens.valores.enqueue(QStringLiteral("de novo"));
    QCoro::Task<TdtmExtrator::Contagem> t2 = extrator.extracaoBrutaTelefones(janela->navegador(), &tabela, neg, QDate(2026, 12, 21));
    ASSERT_TRUE(esperarAte([&]() { return t2.isReady(); }, 60000));
    const TdtmExtrator::Contagem segunda = QCoro::waitFor(t2);
    // Found and added are separate counts: the second pass sees the same numbers again, but each
    // one is already in the table.
    EXPECT_EQ(segunda.encontrados, primeira.encontrados);
    EXPECT_EQ(segunda.adicionados, 0);
    // The header takes one row, so n added contacts give n + 1 rows; checking it after the second
    // pass shows that no blank or repeated row was appended.
    EXPECT_EQ(tabela.RowCount(), primeira.adicionados + 1);
    janela->fecharNavegador();
    // Closing finishes later, through events, so the loop keeps running until FCanClose is set.
    // The result is not checked: a slow close does not fail the extraction test.
    esperarAte([&]() { return bool(janela->FCanClose); }, 10000);
}

// The page's render process dies in the middle of a run: what was already written stays, every
// row gets an outcome, and the run ends by itself.
TEST(EnvioReal, processoDaPaginaMorreNoMeioDoEnvio)
{
    QTemporaryDir pastas;
    prepararMotor(pastas);
    RelogioAcelerado relogio;
    relogio.fator = 8;
    MensagensFalsas mensagens;
    AreaTransferenciaQt area;
    auto janela = criarJanela(pastas, relogio, mensagens, area);
    RegistroFalso registro;
    ASSERT_NO_FATAL_FAILURE(configurarTreino(registro));
    ASSERT_NO_FATAL_FAILURE(abrirPagina(*janela, ClienteTreino::endereco + QStringLiteral("/")));
    janela->activateWindow();

    SeletoresFalsos seletores;
    CLNegGrid negGrid(mensagens, seletores);
    TabelaContatos grid;
    grid.substituirTudo(2, {{QStringLiteral("whatsapp"), QStringLiteral("nome")},
                            {QStringLiteral("5521912345678"), QStringLiteral("João")},
                            {QStringLiteral("5511987654321"), QStringLiteral("Maria")},
                            {QStringLiteral("5531988887777"), QStringLiteral("Ana")}});
    LogGeral log(relogio);
    ConfigEnvio config;
    config.pausa = QStringLiteral("0");
    config.pausaSistema = QStringLiteral("0");
    CLEnvioMensagens envio(janela->navegador(), relogio, registro, mensagens, area, config, negGrid, grid, log);
    envio.documento = []() { return QStringLiteral("#mensagem\nOi {nome}"); };

    std::exception_ptr falha;
    bool fim = false;
    // guardar is called directly because the test has to act while the run is under way: it starts
    // the task, waits for the first outcome, kills the renderer and then waits for the end.
    QCoro::Task<> run = guardar(envio.iniciarEnvioMensagens(), &falha, &fim);
    // A status in row 1 means the first contact is finished, so the kill falls between that point
    // and the end of the list.
    ASSERT_TRUE(esperarAte([&]() { return !negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), 1).isEmpty(); }, 60000));
    const qint64 pid = janela->pagina()->renderProcessPid();
    // A pid of 0 would make kill signal the whole process group, this test included, so the test
    // stops here unless there is a real renderer.
    ASSERT_GT(pid, 0);
    ::kill(static_cast<pid_t>(pid), SIGKILL);

    ASSERT_TRUE(esperarAte([&]() { return fim; }, 170000)) << "the run did not end";
    if (falha)
        std::rethrow_exception(falha);
    EXPECT_EQ(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), 1), QStringLiteral("Processado"));
    QStringList linhas;
    for (const LogGeral::Entrada &e : log.entradas())
        linhas << e.texto;
    // The outcome of row 2 depends on the moment of the kill, so the loop asks merely that no row
    // is left blank. Rows 1 and 3 have exact expectations.
    for (int r = 1; r <= 3; ++r)
        EXPECT_FALSE(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), r).isEmpty())
            << "row " << r << "\n" << linhas.join(QLatin1Char('\n')).toStdString();
    // The run went on after the crash: the last contact was reached on a fresh page.
    EXPECT_EQ(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), 3), QStringLiteral("Processado"))
        << linhas.join(QLatin1Char('\n')).toStdString();
}

// A web client that answers slowly, in its English wording: the run starts, a contact whose page
// comes after 12 s gets its own message on its own page, one whose page would come after 60 s,
// right after a contact that was sent to, fails as not opened, and nothing reaches anyone twice.
TEST(EnvioReal, clienteLentoNaoFazOContatoAnteriorReceberAMensagemDoProximo)
{
    MotorDeTreino m;
    ASSERT_NO_FATAL_FAILURE(abrirTreinoCom(*m.janela, QStringLiteral("{textos: {'pesquisa-dica': 'Search or start new chat'}}")));
    // The pointer is used on the next line, so a null one has to end the test here.
    ASSERT_NE(m.janela->clienteTreino(), nullptr);
    // Delays are given per number. Ana and Dani have none, which places the two slow contacts
    // between two ordinary ones.
    m.janela->clienteTreino()->atrasoRespostaMs = {{QStringLiteral("5511922223333"), 12000},
                                                 {QStringLiteral("5511933334444"), 60000}};

    EnvioPorNumero e(m,
                     {{QStringLiteral("whatsapp"), QStringLiteral("nome")},
                      {QStringLiteral("5511911112222"), QStringLiteral("Ana")},
                      {QStringLiteral("5511922223333"), QStringLiteral("Bia")},
                      {QStringLiteral("5511933334444"), QStringLiteral("Caio")},
                      {QStringLiteral("5511944445555"), QStringLiteral("Dani")}},
                     QStringLiteral("#mensagem\nOi {nome}"));
    esperarTarefa(e.envio->iniciarEnvioMensagens(), 170000);

    const std::string historico = e.historico();
    EXPECT_EQ(e.status(1), QStringLiteral("Processado")) << historico;
    EXPECT_EQ(e.status(2), QStringLiteral("Processado")) << historico;
    EXPECT_EQ(e.status(3), QStringLiteral("Falha 2601 - O contato não foi aberto corretamente: 5511933334444")) << historico;
    // The row shows the final failure, 2601; the log must also hold the earlier 3101 for the same
    // number, the trace of the opening that did not complete.
    EXPECT_NE(historico.find("Falha 3101 - A abertura do contato 5511933334444"), std::string::npos);
    EXPECT_EQ(e.status(4), QStringLiteral("Processado")) << historico;
    // Caio must be missing altogether. A text sent while his page had not come would show up here
    // as a second entry for Bia, and a late page taking the next text would show up as one for
    // Caio.
    EXPECT_EQ(js(*m.janela, QStringLiteral("treino.registro.filter(e => e.tipo === 'texto').map(e => e.para + ':' + e.texto).join('|')"))
                  .toString(),
              QStringLiteral("5511911112222:Oi Ana|5511922223333:Oi Bia|5511944445555:Oi Dani"))
        << historico;
    m.janela.reset();
}

// The practice client loses pastes and ignores a send button, with the real engine: a text that
// never enters the field fails its contact without a click on send, one that enters at the second
// paste reaches its contact once, and one the send button leaves in the field gets a status to
// check; none of them reads "Processado" unless its contact received it, and the run goes on.
TEST(EnvioReal, textoQueNaoEntraOuNaoSaiDoCampoNaoFicaProcessado)
{
    MotorDeTreino m;
    // The counts say how many pastes are lost: 9 is more than the two the run tries for Bia, so
    // her text never enters, while 1 costs Caio his first paste and lets the second through.
    // Dani's send button is ignored.
    ASSERT_NO_FATAL_FAILURE(abrirTreinoCom(*m.janela, QStringLiteral("{ignorarColagem: {'5511922222222': 9, '5511933333333': 1}, "
                                                                     "ignorarEnvio: ['5511944444444']}")));
    EnvioPorNumero e(m,
                     {{QStringLiteral("whatsapp"), QStringLiteral("nome")},
                      {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
                      {QStringLiteral("5511922222222"), QStringLiteral("Bia")},
                      {QStringLiteral("5511933333333"), QStringLiteral("Caio")},
                      {QStringLiteral("5511944444444"), QStringLiteral("Dani")},
                      {QStringLiteral("5511955555555"), QStringLiteral("Edu")}},
                     QStringLiteral("#mensagem\nOi {nome}\n\n#mensagem\nTchau {nome}"));
    esperarTarefa(e.envio->iniciarEnvioMensagens(), 170000);

    const std::string historico = e.historico();
    EXPECT_EQ(e.status(1), QStringLiteral("Processado")) << historico;
    EXPECT_EQ(e.status(2), QStringLiteral("Falha - o texto não entrou no campo de mensagem")) << historico;
    EXPECT_EQ(e.status(3), QStringLiteral("Processado")) << historico;
    EXPECT_EQ(e.status(4), QStringLiteral("Verificar - a mensagem pode não ter saído")) << historico;
    EXPECT_EQ(e.status(5), QStringLiteral("Processado")) << historico;
    // The document has two text blocks, and Bia and Dani appear with neither. Once the first block
    // fails or is in doubt, the second is not sent to that contact, and the run moves on to the
    // next row.
    EXPECT_EQ(js(*m.janela, QStringLiteral("treino.registro.filter(e => e.tipo === 'texto').map(e => e.para + ':' + e.texto).join('|')"))
                  .toString(),
              QStringLiteral("5511911111111:Oi Ana|5511911111111:Tchau Ana|5511933333333:Oi Caio|5511933333333:Tchau Caio|"
                             "5511955555555:Oi Edu|5511955555555:Tchau Edu"))
        << historico;
    // Bia's two pastes were lost and nothing clicked send in her conversation; Caio's first was lost.
    EXPECT_EQ(js(*m.janela, QStringLiteral("treino.registro.filter(e => e.tipo === 'colagem ignorada').map(e => e.conversa + ':' + "
                                           "e.texto).join('|')"))
                  .toString(),
              QStringLiteral("5511922222222:Oi Bia|5511922222222:Oi Bia|5511933333333:Oi Caio"));
    // Limits the clicks to Bia's conversation. A click on send with an empty field would reach
    // nobody, so the messages alone could not reveal it.
    EXPECT_EQ(js(*m.janela, QStringLiteral("treino.registro.filter(e => e.tipo === 'clique' && e.controle === 'botão enviar mensagem' "
                                           "&& e.conversa === '5511922222222').length"))
                  .toInt(),
              0);
    m.janela.reset();
}

// The picture counterpart of the text test above. Bia's conversation never shows a preview, so her
// row fails; Caio's preview stays open after the click, so nobody can tell whether it left and his
// row asks for a check. Ana and Dani are the ordinary contacts before and after them.
TEST(EnvioReal, imagemSemPreviaOuComPreviaQueFicaNaoFicaProcessada)
{
    MotorDeTreino m;
    ASSERT_NO_FATAL_FAILURE(abrirTreinoCom(*m.janela, QStringLiteral("{ignorarImagem: ['5511922222222'], ignorarEnvio: ['5511933333333']}")));
    QTemporaryDir arquivos;
    const QString foto = arquivos.filePath(QStringLiteral("foto.png"));
    QImage imagem(24, 16, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    ASSERT_TRUE(imagem.save(foto));
    EnvioPorNumero e(m,
                     {{QStringLiteral("whatsapp"), QStringLiteral("nome")},
                      {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
                      {QStringLiteral("5511922222222"), QStringLiteral("Bia")},
                      {QStringLiteral("5511933333333"), QStringLiteral("Caio")},
                      {QStringLiteral("5511944444444"), QStringLiteral("Dani")}},
                     QStringLiteral("#imagem\n%1\n\n#mensagem\nTchau {nome}").arg(foto));
    esperarTarefa(e.envio->iniciarEnvioMensagens(), 170000);

    const std::string historico = e.historico();
    EXPECT_EQ(e.status(1), QStringLiteral("Processado")) << historico;
    EXPECT_EQ(e.status(2), QStringLiteral("Falha - a imagem não entrou na conversa")) << historico;
    EXPECT_EQ(e.status(3), QStringLiteral("Verificar - a imagem pode não ter saído")) << historico;
    EXPECT_EQ(e.status(4), QStringLiteral("Processado")) << historico;
    // The text block that follows the picture must be missing for Bia and Caio too: a picture that
    // failed or is in doubt ends that contact's turn.
    EXPECT_EQ(js(*m.janela, QStringLiteral("treino.registro.filter(e => ['texto', 'imagem'].includes(e.tipo)).map(e => e.para + ':' + "
                                           "e.tipo).join('|')"))
                  .toString(),
              QStringLiteral("5511911111111:imagem|5511911111111:texto|5511944444444:imagem|5511944444444:texto"))
        << historico;
    // Nothing clicked the preview's send in Bia's conversation; Caio's one click did not take.
    const QString cliques = QStringLiteral("treino.registro.filter(e => e.tipo === 'clique' && e.controle === 'botão enviar imagem' "
                                           "&& e.conversa === '%1').length");
    EXPECT_EQ(js(*m.janela, cliques.arg(QStringLiteral("5511922222222"))).toInt(), 0);
    // Exactly one click: when the outcome is uncertain, send is not pressed again, because a
    // second press could deliver the picture twice.
    EXPECT_EQ(js(*m.janela, cliques.arg(QStringLiteral("5511933333333"))).toInt(), 1);
    m.janela.reset();
}

// The ways web clients draw the message field, played by the practice client: a hint that leaves
// when text enters, a help text that stays, a hint only in the field's attributes, fields that strip
// line breaks, a send that leaves the text in the field. On each, with the shipped settings, a
// campaign of a two-line text, a captioned picture, a document and a video reaches the contact
// exactly once, every paste lands on an empty field and nothing is left behind as a draft; a file
// that opens no preview fails its contact before its send is clicked.
TEST(EnvioReal, cadaBlocoConfirmadoEmCadaJeitoDeDesenharOCampo)
{
    MotorDeTreino m;
    QTemporaryDir arquivos;
    const QString foto = arquivos.filePath(QStringLiteral("foto.png"));
    QImage imagem(24, 16, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    ASSERT_TRUE(imagem.save(foto));
    const QString tabela = arquivos.filePath(QStringLiteral("tabela.pdf"));
    const QString clipe = arquivos.filePath(QStringLiteral("clipe.mp4"));
    for (const QString &caminho : {tabela, clipe}) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteúdo de teste");
    }
    const QString documento = QStringLiteral("#mensagem\nOlá {nome}!\nTemos novidades para você.\n\n#imagem/mensagem\n%1\n"
                                             "Foto para {nome}\n\n#arquivo\n%2\n\n#vídeo\n%3")
                                  .arg(foto, tabela, clipe);
    const struct
    {
        const char *configuracao;
        bool semQuebras;
    } casos[] = {
        {"{}", false},
        {"{campo: 'ajuda'}", false},
        {"{campo: 'atributo'}", false},
        {"{semQuebras: true}", true},
        {"{envioMantemTexto: true}", false},
        {"{campo: 'atributo', semQuebras: true, envioMantemTexto: true}", true},
    };
    const QString recebidos = QStringLiteral("treino.registro.filter(e => ['texto', 'imagem', 'arquivo', 'video'].includes(e.tipo))"
                                             ".map(e => e.para + ':' + e.tipo + ':' + (e.tipo === 'texto' ? e.texto : e.tipo === "
                                             "'imagem' ? e.legenda : e.nome)).join('|')");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.configuracao);
        ASSERT_NO_FATAL_FAILURE(abrirTreinoCom(*m.janela, QString::fromUtf8(c.configuracao)));
        EnvioPorNumero e(m, {{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511911111111"), QStringLiteral("Ana")}},
                         documento);
        esperarTarefa(e.envio->iniciarEnvioMensagens(), 120000);
        const std::string historico = e.historico();
        EXPECT_EQ(e.status(1), QStringLiteral("Processado")) << historico;
        const QString texto = c.semQuebras ? QStringLiteral("Olá Ana!Temos novidades para você.")
                                           : QStringLiteral("Olá Ana!\r\nTemos novidades para você."); // the message's own CR LF
        EXPECT_EQ(js(*m.janela, recebidos).toString(),
                  QStringLiteral("5511911111111:texto:") + texto
                      + QStringLiteral("|5511911111111:imagem:Foto para Ana|5511911111111:arquivo:tabela.pdf|5511911111111:video:clipe.mp4"))
            << historico;
        // One paste of the text and one of the caption, each into an empty field.
        EXPECT_EQ(js(*m.janela, QStringLiteral("treino.registro.filter(e => e.tipo === 'colagem' && e.conteudo === 'text/plain')"
                                               ".map(e => e.campo).join('|')"))
                      .toString(),
                  QStringLiteral("mensagem|legenda"))
            << historico;
        // Leaving the conversation leaves nothing behind in its field.
        ASSERT_NO_FATAL_FAILURE(abrirPagina(*m.janela, ClienteTreino::endereco + QStringLiteral("/?depois=1")));
        EXPECT_EQ(js(*m.janela, QStringLiteral("treino.registro.filter(e => e.tipo === 'rascunho').length")).toInt(), 0) << historico;
    }

    ASSERT_NO_FATAL_FAILURE(abrirTreinoCom(*m.janela, QStringLiteral("{ignorarArquivo: ['5511922222222']}")));
    EnvioPorNumero e(m, {{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511922222222"), QStringLiteral("Bia")}},
                     documento);
    esperarTarefa(e.envio->iniciarEnvioMensagens(), 120000);
    EXPECT_EQ(e.status(1), QStringLiteral("Falha - o arquivo não entrou na conversa")) << e.historico();
    EXPECT_EQ(js(*m.janela, recebidos).toString(),
              QStringLiteral("5511922222222:texto:Olá Bia!\r\nTemos novidades para você.|5511922222222:imagem:Foto para Bia"));
    EXPECT_EQ(js(*m.janela, QStringLiteral("treino.registro.filter(e => e.tipo === 'clique' && e.controle === 'botão enviar imagem' "
                                           "&& e.conversa === '5511922222222').length"))
                  .toInt(),
              1)
        << "only the picture's send: the document's was never clicked";
    m.janela.reset();
}

namespace {
// The list and the run of the crash test, in the process that runs it (the one killed, and the one
// that comes after it).
QCoro::Task<> enviarListaDoArquivo(TfrmNavegador &janela, Relogio &relogio, MensagensFalsas &mensagens,
                                   AreaTransferencia &area, RegistroFalso &registro, const QString &lista,
                                   const QString &envios, bool restaurar, QString pausa, QString *statusFinal)
{
    // These objects live in the coroutine's frame and last until the run has ended. Parameters
    // taken by reference are not copied into it, so the caller has to keep them alive; the callers
    // do so by blocking in esperarTarefa within the same expression.
    SeletoresFalsos seletores;
    CLNegGrid negGrid(mensagens, seletores);
    TabelaContatos grid;
    negGrid.zerarGrid(grid);
    mensagens.respostaPadrao = ResultadoModal::Sim; // the header question
    // An EXPECT is used because a fatal ASSERT contains a plain return, which is not allowed
    // inside a coroutine.
    EXPECT_EQ(negGrid.abrirListas(grid, {lista}), CLNegGrid::ResultadoAbrir::Lido);
    // The journal's path comes from the folder and the list. Both processes pass the same two
    // values, which is how the second one finds what the first one wrote.
    DiarioEnvio diario(DiarioEnvio::caminhoPara(envios, lista));
    // Comes before the run: the journal is read, matched with the rows and written into their
    // statuses. The run passes over rows that have a status, so without this step contacts already
    // served would be sent to again.
    if (restaurar)
        RestauracaoEnvio::aplicar(RestauracaoEnvio::planejar(DiarioEnvio::ler(diario.caminho()), negGrid, grid), negGrid, grid);
    LogGeral log(relogio);
    ConfigEnvio config;
    config.usarCodPais = false;
    config.pausa = pausa;
    config.pausaSistema = QStringLiteral("0");
    CLEnvioMensagens envio(janela.navegador(), relogio, registro, mensagens, area, config, negGrid, grid, log);
    envio.documento = []() { return QStringLiteral("#mensagem\nOi {nome}"); };
    envio.diario = &diario;
    co_await envio.iniciarEnvioMensagens();
    if (statusFinal) {
        QStringList s;
        // Builds number=status pairs joined by a vertical bar, starting after the header row; the
        // calling test splits them again.
        for (int r = 1; r < grid.RowCount(); ++r)
            s << negGrid.colunaByNameGetValue(grid, QStringLiteral("whatsapp"), r) + QLatin1Char('=')
                     + negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), r);
        *statusFinal = s.join(QLatin1Char('|'));
    }
}

// Adds the recorder's address to the client's configuration, so received messages are reported
// outside the page and survive the death of the process that sent them.
void abrirTreinoComGravador(TfrmNavegador &janela, const QString &gravador)
{
    ASSERT_NO_FATAL_FAILURE(abrirTreinoCom(janela, QStringLiteral("{gravador: '%1'}").arg(gravador)));
}
} // namespace

// The half of the crash test that is killed: it runs only when the test below starts it.
TEST(EnvioRealFilho, enviaAteSerMorto)
{
    // Without this variable the test was not started by its parent, so a normal run of the whole
    // suite skips it.
    const QString lista = qEnvironmentVariable("POMBALESTRO_FILHO_LISTA");
    if (lista.isEmpty())
        GTEST_SKIP() << "run by EnvioReal.processoMortoNoMeioDoEnvioNaoRepeteNinguem";
    MotorDeTreino m;
    ASSERT_NO_FATAL_FAILURE(abrirTreinoComGravador(*m.janela, qEnvironmentVariable("POMBALESTRO_FILHO_GRAVADOR")));
    // A pause of 16 s at factor 8 leaves about 2 s between contacts, time for the parent to see
    // three messages and kill the process while others are pending. Nothing is restored, and no
    // status is asked for because the process is not meant to reach the end.
    esperarTarefa(enviarListaDoArquivo(*m.janela, m.relogio, m.mensagens, m.area, m.registro, lista,
                                       qEnvironmentVariable("POMBALESTRO_FILHO_ENVIOS"), false,
                                       QStringLiteral("16"), nullptr),
                  170000);
}

// A run killed (SIGKILL) in the middle, then the same list opened in a fresh process, its outcomes
// restored from the journal and sent again: what the contacts received, as the practice client
// told a recorder outside both processes, shows every contact once at most, and once exactly for
// every contact the list calls processed.
TEST(EnvioReal, processoMortoNoMeioDoEnvioNaoRepeteNinguem)
{
    QTemporaryDir pastas;
    ServidorHttpTeste gravador;
    QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome")}};
    QByteArray arquivo("\"whatsapp\";\"nome\"\r\n");
    for (int i = 1; i <= 8; ++i) {
        // Two digits padded with zeros: i = 1 gives 5511910000001 and i = 8 gives 5511910000008.
        const QString numero = QStringLiteral("55119100000%1").arg(i, 2, 10, QLatin1Char('0'));
        arquivo += "\"" + numero.toUtf8() + "\";\"Pessoa " + QByteArray::number(i) + "\"\r\n";
    }
    const QString lista = pastas.filePath(QStringLiteral("clientes.csv"));
    {
        QFile f(lista);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(arquivo);
    }
    const QString envios = pastas.filePath(QStringLiteral("dados/envios"));
    // Asks the recorder afresh at each call, so the same function serves for the wait, the state
    // after the kill and the final result. Repeated numbers are kept, since they are what would
    // betray a second delivery.
    const auto recebidos = [&gravador]() {
        QStringList r;
        // The prefix is 10 characters long, so mid(10) leaves the query alone, from which the
        // recipient is taken. Other requests are ignored.
        for (const QString &p : gravador.pedidos())
            if (p.startsWith(QStringLiteral("/recebido?")))
                r << QUrlQuery(p.mid(10)).queryItemValue(QStringLiteral("para"));
        return r;
    };

    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("POMBALESTRO_FILHO_LISTA"), lista);
    ambiente.insert(QStringLiteral("POMBALESTRO_FILHO_ENVIOS"), envios);
    ambiente.insert(QStringLiteral("POMBALESTRO_FILHO_GRAVADOR"), gravador.base());
    // The child inherits the current environment plus the three variables, and the filter below
    // restricts it to the half that waits for them.
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnvioRealFilho.*")});
    ASSERT_TRUE(filho.waitForStarted(10000));
    // The wait also ends when the child stops by itself, so an early failure is reported by the
    // next assertion instead of using up the 120 s.
    ASSERT_TRUE(esperarAte([&]() { return recebidos().size() >= 3 || filho.state() == QProcess::NotRunning; }, 120000));
    ASSERT_EQ(filho.state(), QProcess::Running) << "the run ended before it could be killed; recorded: "
                                                << gravador.pedidos().join(QLatin1Char(' ')).toStdString();
    ::kill(static_cast<pid_t>(filho.processId()), SIGKILL);
    // The first process has to be gone before the list and its journal are opened again, otherwise
    // both could be working on them at once.
    ASSERT_TRUE(filho.waitForFinished(10000));
    // Blocks in flight reach the recorder a moment later, or never.
    esperarAte([]() { return false; }, 1000);
    const QStringList antes = recebidos();

    // The new engine is created after the kill, while the recorder goes on collecting from both
    // runs.
    MotorDeTreino m;
    ASSERT_NO_FATAL_FAILURE(abrirTreinoComGravador(*m.janela, gravador.base()));
    QString status;
    esperarTarefa(enviarListaDoArquivo(*m.janela, m.relogio, m.mensagens, m.area, m.registro, lista, envios, true,
                                       QStringLiteral("0"), &status),
                  170000);
    esperarAte([]() { return false; }, 1000);
    const QStringList todos = recebidos();
    const std::string historia = ("antes da queda: " + antes.join(QLatin1Char(',')) + "\ndepois: " + todos.join(QLatin1Char(','))
                                  + "\nstatus: " + status)
                                     .toStdString();
    EXPECT_GE(antes.size(), 3) << historia;
    // Splits each number=status pair at its first equals sign, so a further one would remain part
    // of the status.
    for (const QString &linha : status.split(QLatin1Char('|'))) {
        const QString numero = linha.section(QLatin1Char('='), 0, 0);
        const QString s = linha.section(QLatin1Char('='), 1);
        if (numero.isEmpty())
            continue; // the blank last row
        // Counts deliveries over both runs. A processed row needs exactly one. An interrupted row
        // may have 0 or 1, because the kill can fall before or after the message left and the
        // journal cannot tell which; two would be a repetition in either case.
        const qsizetype vezes = todos.count(numero);
        if (s == QStringLiteral("Processado"))
            EXPECT_EQ(vezes, 1) << numero.toStdString() << "\n" << historia;
        else
            EXPECT_TRUE(s == RestauracaoEnvio::statusInterrompido() && vezes <= 1) << numero.toStdString() << "\n" << historia;
    }
    m.janela.reset();
}

// A campaign of 40 contacts at a human pace, with the real engine: a pause drawn from 1 to 3 s,
// one break after 20 messages with its countdown, a text with variations, and two numbers of the
// do-not-contact list that receive nothing.
TEST(EnvioReal, ritmoVariacoesENaoContatarNoClienteDeTreino)
{
    MotorDeTreino m;
    // Replaces the 8 set by the constructor: at 16 the one-minute break takes 3.75 s.
    m.relogio.fator = 16;
    const QString inicio = ClienteTreino::endereco + QStringLiteral("/");
    ASSERT_NO_FATAL_FAILURE(abrirPagina(*m.janela, inicio));
    m.janela->activateWindow();
    js(*m.janela, QStringLiteral("treino.registro = []; sessionStorage.removeItem('treino.registro');"));

    QTemporaryDir trabalho;
    QDir(trabalho.path()).mkpath(QStringLiteral("dados"));
    {
        // One number is written with punctuation and the other as bare digits, so both spellings
        // have to match the plain numbers of the list.
        QFile f(trabalho.filePath(ListaNaoContatar::nomeArquivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("+55 (11) 97000-0005\n5511970000031\n");
    }
    SeletoresFalsos seletores;
    CLNegGrid negGrid(m.mensagens, seletores);
    TabelaContatos grid;
    QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome")}};
    // The index is part of the number and sits one below the row: i = 5 gives 5511970000005 in row
    // 6, and i = 31 gives 5511970000031 in row 32. These are the two on the do-not-contact list.
    for (int i = 0; i < 40; ++i)
        linhas << QStringList{QStringLiteral("55119700000%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Contato %1").arg(i)};
    grid.substituirTudo(2, linhas);
    LogGeral log(m.relogio);
    ConfigEnvio config;
    config.tipoEnvio = ConfigEnvio::Forcar;
    config.usarCodPais = true;
    config.pausa = QStringLiteral("1");
    config.pausaAte = QStringLiteral("3");
    config.pausaSistema = QStringLiteral("0");
    config.pausaProgramada = true;
    // Equal lower and upper bounds leave nothing to draw: the break comes after exactly 20
    // messages and lasts one minute, whereas the pause between contacts keeps its range.
    config.pausaProgramadaACadaDe = config.pausaProgramadaACadaAte = QStringLiteral("20");
    config.pausaProgramadaMinutosDe = config.pausaProgramadaMinutosAte = QStringLiteral("1");
    CLEnvioMensagens envio(m.janela->navegador(), m.relogio, m.registro, m.mensagens, m.area, config, negGrid, grid, log);
    // The do-not-contact file was written under this folder, so the path has to be set before the
    // run starts.
    envio.pastaTrabalho = trabalho.path();
    envio.documento = []() { return QStringLiteral("#mensagem\n{Olá|Oi|Bom dia}, {nome}!"); };
    QStringList contagens;
    // Keeps the captions of the countdown alone; the same callback may receive other progress
    // texts.
    envio.janela.legendaProgresso = [&contagens](const QString &t) {
        if (t.startsWith(QStringLiteral("Pausa programada: retoma às ")))
            contagens << t;
    };
    QList<qint64> ciclos;
    // Notes the time whenever the entry just added closes a send cycle. The connection is made
    // before the run so that the first cycle is included, and the times feed the gap checks at the
    // end.
    QObject::connect(&log, &QAbstractItemModel::rowsInserted, [&]() {
        if (log.entradas().last().texto.contains(QStringLiteral("Ciclo de envio efetuado!")))
            ciclos << m.relogio.msDecorridos();
    });

    esperarTarefa(envio.iniciarEnvioMensagens(), 170000);
    QStringList historico;
    for (const LogGeral::Entrada &e : log.entradas())
        historico << e.texto;

    const QJsonArray registroCliente =
        QJsonDocument::fromJson(js(*m.janela, QStringLiteral("JSON.stringify(treino.registro.filter(e => e.tipo === 'texto'))"))
                                    .toString()
                                    .toUtf8())
            .array();
    // Keyed by number, so the size counts distinct contacts: 40 in the list minus the two excluded
    // leaves 38. The set keeps the greeting, the text before the first comma.
    QHash<QString, QString> recebidos;
    QSet<QString> saudacoes;
    for (const QJsonValue &v : registroCliente) {
        const QString texto = v.toObject().value(QStringLiteral("texto")).toString();
        recebidos.insert(v.toObject().value(QStringLiteral("para")).toString(), texto);
        saudacoes.insert(texto.section(QLatin1Char(','), 0, 0));
    }
    EXPECT_EQ(recebidos.size(), 38) << historico.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(recebidos.contains(QStringLiteral("5511970000005")));
    EXPECT_FALSE(recebidos.contains(QStringLiteral("5511970000031")));
    EXPECT_EQ(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), 6), QStringLiteral("Não contatar"));
    EXPECT_EQ(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), 32), QStringLiteral("Não contatar"));
    // Everything after the first comma is the same for all variations, so it can be compared
    // exactly; the leading space belongs to the text.
    EXPECT_EQ(recebidos.value(QStringLiteral("5511970000007")).section(QLatin1Char(','), 1), QStringLiteral(" Contato 7!"));
    // All three greetings must turn up among 38 messages. If they are drawn evenly, the chance of
    // missing one is below one in a million.
    EXPECT_EQ(saudacoes.size(), 3) << "variations reach the contacts";
    // The log gets the break's message once, while the caption is renewed as the countdown runs.
    EXPECT_EQ(historico.filter(QStringLiteral("Pausa programada: retoma às ")).size(), 1);
    EXPECT_GT(contagens.size(), 30) << "the countdown moves every second of the minute";

    // The gaps between contacts vary (the drawn 1 to 3 s are 62 to 187 ms here); the one after the
    // 20th message holds the break.
    ASSERT_EQ(ciclos.size(), 38);
    // There are 38 cycles and so 37 gaps; the two excluded contacts add none.
    QSet<qint64> gaps;
    qint64 maior = 0;
    for (qsizetype i = 1; i < ciclos.size(); ++i) {
        // Whole tens of milliseconds are compared, so 123 and 127 ms count as the same gap and
        // tiny timing differences do not pass for variety.
        gaps.insert((ciclos.at(i) - ciclos.at(i - 1)) / 10);
        maior = std::max(maior, ciclos.at(i) - ciclos.at(i - 1));
    }
    EXPECT_GT(gaps.size(), 10);
    // One minute at factor 16 is 3750 ms, far above the drawn pauses, so the longest gap has to be
    // the one with the break.
    EXPECT_GE(maior, 60000 / m.relogio.fator);
    m.janela.reset();
}

// A campaign to ten contacts of the practice client whose ticks advance and who answer, then its
// check of replies: every row's delivery and reply as the client was set, exactly the two who asked
// to stop on the do-not-contact list (not the one who only mentioned "parar"), and the next
// campaign's preview passes them over.
TEST(EnvioReal, verificacaoDeRespostasNoClienteDeTreino)
{
    MotorDeTreino m;
    QStringList numeros;
    for (int i = 1; i <= 10; ++i)
        numeros << QStringLiteral("55119710000%1").arg(i, 2, 10, QLatin1Char('0'));
    const QString lida = QStringLiteral("{entregue: 0, lida: 0.5}");
    const QString configuracao =
        QStringLiteral("{entregas: {'%1': %11, '%2': %11, '%3': {entregue: 0}, '%4': {entregue: 0}, '%5': {}, '%6': {}, "
                       "'%7': %11, '%8': %11, '%9': %11, '%10': %11}, "
                       "respostas: {'%7': [{texto: 'Quero sair, obrigado', apos: 0.5}], '%8': [{texto: 'SAIR', apos: 0.5}], "
                       "'%9': [{texto: 'Hoje vou parar no mercado e depois passo aí para ver', apos: 0.5}], "
                       "'%10': [{texto: 'Oi!', apos: 0.2}, {texto: 'Quanto custa?', apos: 0.5}]}}")
            .arg(numeros[0], numeros[1], numeros[2], numeros[3], numeros[4], numeros[5], numeros[6], numeros[7], numeros[8])
            .arg(numeros[9], lida);
    ASSERT_NO_FATAL_FAILURE(abrirTreinoCom(*m.janela, configuracao));

    QTemporaryDir trabalho;
    QDir(trabalho.path()).mkpath(QStringLiteral("dados"));
    {
        // An older file, number alone, still reads.
        QFile f(trabalho.filePath(ListaNaoContatar::nomeArquivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("5511970000099\n");
    }
    QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome")}};
    for (const QString &n : numeros)
        linhas << QStringList{n, QStringLiteral("Cliente ") + n.right(2)};
    EnvioPorNumero e(m, linhas, QStringLiteral("#mensagem\nOlá {nome}, temos novidades! Para sair, responda SAIR."));
    DiarioEnvio diario(trabalho.filePath(QStringLiteral("dados/envios/lista.diario")));
    e.envio->diario = &diario;
    e.envio->pastaTrabalho = trabalho.path();
    esperarTarefa(e.envio->iniciarEnvioMensagens(), 170000);
    for (int i = 1; i <= 10; ++i)
        ASSERT_EQ(e.status(i), QStringLiteral("Processado")) << e.historico();

    // The last replies come half a second after the last message.
    esperarAte([]() { return false; }, 1500);
    e.envio->gModoRespostas = true;
    esperarTarefa(e.envio->iniciarEnvioMensagens(), 170000);
    e.envio->gModoRespostas = false;

    const struct
    {
        QString entrega;
        QString resposta;
        QString status;
    } esperados[] = {
        {"Lida", "", "Processado"},
        {"Lida", "", "Processado"},
        {"Entregue", "", "Processado"},
        {"Entregue", "", "Processado"},
        {"Enviada", "", "Processado"},
        {"Enviada", "", "Processado"},
        {"Lida", "Quero sair, obrigado", "Pediu para sair"},
        {"Lida", "SAIR", "Pediu para sair"},
        {"Lida", "Hoje vou parar no mercado e depois passo aí para ver", "Processado"},
        {"Lida", "Oi! / Quanto custa?", "Processado"},
    };
    for (int i = 1; i <= 10; ++i) {
        const auto &x = esperados[i - 1];
        EXPECT_EQ(e.negGrid.colunaByNameGetValue(e.grid, QStringLiteral("entrega"), i), x.entrega) << i << e.historico();
        EXPECT_EQ(e.negGrid.colunaByNameGetValue(e.grid, QStringLiteral("resposta"), i), x.resposta) << i;
        EXPECT_EQ(e.status(i), x.status) << i;
    }
    QFile f(trabalho.filePath(ListaNaoContatar::nomeArquivo));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList noArquivo = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(noArquivo.size(), 3) << noArquivo.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(noArquivo[0], QStringLiteral("5511970000099"));
    EXPECT_TRUE(noArquivo[1].startsWith(numeros[6] + QLatin1Char('\t'))) << noArquivo[1].toStdString();
    EXPECT_TRUE(noArquivo[1].endsWith(QStringLiteral("\tQuero sair, obrigado"))) << noArquivo[1].toStdString();
    EXPECT_TRUE(noArquivo[2].startsWith(numeros[7] + QLatin1Char('\t'))) << noArquivo[2].toStdString();
    EXPECT_EQ(QFile::permissions(f.fileName()) & 0x0077, QFileDevice::Permissions());

    // The next campaign: the list reset, its preview passes over exactly who asked to stop.
    e.envio->btnResetarClick();
    const PrevisaoEnvio previa = e.envio->preverEnvio();
    ASSERT_EQ(previa.linhas.size(), 10);
    for (const PrevisaoLinha &l : previa.linhas)
        EXPECT_EQ(l.motivo == QStringLiteral("Não contatar"), l.linha == 7 || l.linha == 8) << l.linha;
}

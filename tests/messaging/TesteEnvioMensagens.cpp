/*
 * Runs whole sending and validation campaigns against a fake browser on a virtual clock, so waits
 * of minutes or days finish at once and can be checked to the millisecond. A test fills the
 * contact table, sets the configuration and the faults the fake page should show, runs the sender
 * until the clock is idle, then reads the outcome from the status column, the log, the message
 * boxes and what each number received. The sender, the fake browser and the clock belong to one
 * fixture, so events and received messages pile up over several runs until a test clears them.
 * Later tests add the journal, the daily count, the do-not-contact list and the preview, each kept
 * in a temporary folder.
 */
#include "support/CapturaErro.h"
#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "data/ArquivoConfig.h"
#include "data/CLNegConfig.h"
#include "data/TdtmPrincipal.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/numeros/CLAjusteNumeros.h"
#include "messaging/execucao/CLEnvioMensagens.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/remetente/ContagemDiaria.h"
#include "messaging/execucao/ListaNaoContatar.h"
#include "messaging/LogGeral.h"
#include "messaging/diario/RestauracaoEnvio.h"
#include "messaging/diario/ResumoExecucao.h"
#include "support/AleatorioGravado.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/NavegadorFalso.h"
#include "support/ProgressoFalso.h"
#include "support/PastasTemporarias.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "support/SeletoresFalsos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

namespace {
using Conta = NavegadorFalso::Conta;

// Runs a coroutine to its end on virtual time, keeping what it threw.
template<typename T>
QCoro::Task<> guardar(QCoro::Task<T> tarefa, T *resultado)
{
    *resultado = co_await std::move(tarefa);
}

// A picture and a document in a folder of their own, for the blocks of a message.
struct ArquivosDaMensagem
{
    ArquivosDaMensagem(int largura, int altura)
    {
        QImage imagem(largura, altura, QImage::Format_RGB32);
        imagem.fill(Qt::blue);
        imagem.save(foto);
        // The file is closed, and so flushed, when f leaves the constructor; the tests read it
        // only after that.
        QFile f(pdf);
        if (f.open(QIODevice::WriteOnly))
            f.write("%PDF-1.4");
    }
    // The constructor ignores failed saves because GoogleTest's ASSERT macros cannot be used in a
    // constructor. Callers assert this before relying on the two files.
    bool prontos() const { return QFileInfo(foto).isFile() && QFileInfo(pdf).isFile(); }

    // The folder has to be declared before the two paths, because members are initialised in
    // declaration order and both paths are built from it. The folder and its contents are removed
    // with the object.
    QTemporaryDir pasta;
    const QString foto = pasta.filePath(QStringLiteral("foto.png"));
    const QString pdf = pasta.filePath(QStringLiteral("tabela.pdf"));
};

// Common ground for the campaign tests: one table, one log, one fake browser and one sender. Rows
// are numbered as in the table, with the titles in row 0, so status(1) is the first contact.
class EnvioTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preencherConfigPadrao(registro);
        // With both configurable pauses at zero, the time that remains comes from the sender's
        // fixed waits. Tests that measure pauses set their own values and compare against this
        // base.
        config.pausa = QStringLiteral("0");
        config.pausaSistema = QStringLiteral("0");
        config.tipoEnvio = ConfigEnvio::Forcar;
        config.usarCodPais = false;
        // The sender asks for the document through this callback, which reads the member when
        // called, so a test can assign documento after SetUp and the next run uses it.
        envio.documento = [this]() { return documento; };
        envio.janela.abrirWhatsappWeb = [this]() { ++aberturasWeb; };
        // An empty text changes what is visible but is not recorded as a notice. That keeps
        // avisosPausa a list of real messages, which a test can compare whole.
        envio.janela.showStatus = [this](const QString &t) {
            if (!t.isEmpty())
                avisosPausa << t;
            avisoVisivel = t;
        };
        envio.janela.textoStatusVisivel = [this]() { return avisoVisivel; };
        envio.janela.habilitarNavegador = [this](bool h) { navegadorHabilitado = h; };
        envio.janela.progresso = [this](int p, int m) {
            posicao = p;
            maximo = m;
        };
    }

    // The column count comes from the title row, so the list needs at least that row and the
    // titles must span every column used below them.
    void lista(const QList<QStringList> &linhas)
    {
        grid.substituirTudo(int(linhas.first().size()), linhas);
    }

    // Starts a run and drives the clock until nothing is pending. The coroutine runs at once up to
    // its first wait, and what it throws ends up in erro. The assertion leaves only this helper
    // when it fails, so the calling test still goes on to its own checks.
    void rodar()
    {
        erro.clear();
        QCoro::Task<> t = capturar(envio.iniciarEnvioMensagens(), &erro);
        relogio.avancarAteOcioso();
        ASSERT_TRUE(t.isReady());
    }

    // Runs one action and reports its result with the virtual time it took. The measure covers the
    // whole stretch until the clock is idle, so a test must not leave unrelated timers pending
    // when it expects an exact figure.
    template<typename T>
    T medir(QCoro::Task<T> tarefa, qint64 *ms)
    {
        const qint64 inicio = relogio.msDecorridos();
        T r{};
        QCoro::Task<> t = guardar(std::move(tarefa), &r);
        relogio.avancarAteOcioso();
        EXPECT_TRUE(t.isReady());
        *ms = relogio.msDecorridos() - inicio;
        return r;
    }

    QString status(int linha) const { return negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), linha); }
    QString data(int linha) const { return negGrid.colunaByNameGetValue(grid, QStringLiteral("envio"), linha); }

    // Log entries carry a prefix, then " - ", then the text. Comparing the end together with the
    // separator ignores the prefix yet still demands the full text, and the colour has to match as
    // well.
    bool temLog(const QString &texto, int cor) const
    {
        for (const LogGeral::Entrada &e : log.entradas())
            if (e.texto.endsWith(QStringLiteral(" - ") + texto) && e.cor == cor)
                return true;
        return false;
    }
    // Cuts at the first " - ", so a text that itself contains that separator, such as "Erro - Não
    // foi detectada...", is kept whole.
    QStringList textosLog() const
    {
        QStringList l;
        for (const LogGeral::Entrada &e : log.entradas())
            l << e.texto.mid(e.texto.indexOf(QStringLiteral(" - ")) + 3);
        return l;
    }

    // The start time is part of many expectations: dates read 05/01/2026, hour 9 is the one
    // blocked in the waiting tests, and scheduled breaks must resume at 09:xx.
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
    // Members are built in declaration order, so the sender has to come after all the objects
    // passed to it. It is also destroyed before them. Changes made to config after this point are
    // seen by the next run.
    CLEnvioMensagens envio{nav, relogio, registro, mensagens, area, config, negGrid, grid, log};
    QString documento = QStringLiteral("#mensagem\nOlá {nome}, tudo bem?");
    QString erro;
    int aberturasWeb = 0;
    QStringList avisosPausa;
    QString avisoVisivel;
    bool navegadorHabilitado = true;
    // The value -1 marks that progress was not reported yet, which zero could not do.
    int posicao = -1, maximo = -1;
};
} // namespace

TEST_F(EnvioTeste, cadaSituacaoDeUmEnvioGravaSeuStatusSuaDataESeuLog)
{
    // One row for each way a contact can go. Row 1 is formatted with punctuation and must be
    // reduced to digits, row 2 holds blanks only, row 8 is a name where a number is required, and
    // row 9 already has a status.
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("status")},
           {QStringLiteral("(55) 11 91111-1111"), QStringLiteral("Ana"), QString()},
           {QStringLiteral("  "), QStringLiteral("Vazio"), QString()},
           {QStringLiteral("5511922222222"), QStringLiteral("Inválido"), QString()},
           {QStringLiteral("5511900000000"), QStringLiteral("Bloqueado"), QString()},
           {QStringLiteral("5511933333333"), QStringLiteral("Início"), QString()},
           {QStringLiteral("5511944444444"), QStringLiteral("Nada"), QString()},
           {QStringLiteral("5511955555555"), QStringLiteral("Carrega"), QString()},
           {QStringLiteral("Maria"), QStringLiteral("Maria"), QString()},
           {QStringLiteral("5511966666666"), QStringLiteral("Já foi"), QStringLiteral("Processado")}});
    // Numbers missing from this map behave as working accounts, which is why row 1 is not listed.
    nav.contas = {{QStringLiteral("5511922222222"), Conta::Invalida},
                  {QStringLiteral("5511900000000"), Conta::Bloqueada},
                  {QStringLiteral("5511933333333"), Conta::Inicio},
                  {QStringLiteral("5511944444444"), Conta::Nada},
                  {QStringLiteral("5511955555555"), Conta::Carregando}};
    // The conversation of row 7 finishes loading after 3 s, inside the time the sender allows, so
    // that row must still end as sent.
    nav.carregandoMs = 3000;
    rodar();
    EXPECT_EQ(erro, QString());

    // The last field tells whether the row gets a date. The blank contact gets a status without
    // one, and row 9 keeps its old status and stays undated because the run passes over it.
    const struct { int linha; QString status; bool data; } casos[] = {
        {1, QStringLiteral("Processado"), true},
        {2, QStringLiteral("Contato não definido (vazio)"), false},
        {3, QStringLiteral("Falha - número whatsapp inválido: 5511922222222"), true},
        {4, QStringLiteral("contato bloqueado"), true},
        {5, QStringLiteral("Falha 2601 - O contato não foi aberto corretamente: 5511933333333"), true},
        {6, QStringLiteral("Falha 2601 - O contato não foi aberto corretamente: 5511944444444"), true},
        {7, QStringLiteral("Processado"), true},
        {8, QStringLiteral("Nesta configuração o contato precisa ser um número"), true},
        {9, QStringLiteral("Processado"), false},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(status(c.linha), c.status) << c.linha;
        EXPECT_EQ(!data(c.linha).isEmpty(), c.data) << c.linha;
    }
    // The first ten characters are the date; the time of day depends on the waits and is left out.
    EXPECT_EQ(data(1).left(10), QStringLiteral("05/01/2026"));

    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")), QStringList{QStringLiteral("texto:Olá Ana, tudo bem?")});
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511955555555")), QStringList{QStringLiteral("texto:Olá Carrega, tudo bem?")});
    EXPECT_EQ(nav.recebidos.size(), 2);
    // Rows 1, 3, 4, 5, 6 and 7 open an address, which makes six. Rows 2, 8 and 9 are settled
    // before any page is loaded.
    EXPECT_EQ(nav.contar(QStringLiteral("navegar")), 6) << "the blank, the name and the processed row open nothing";

    EXPECT_TRUE(temLog(QStringLiteral("Processo iniciado"), CorLog::Preto));
    EXPECT_TRUE(temLog(QStringLiteral("Verificações iniciais concluídas!"), CorLog::Sucesso));
    EXPECT_TRUE(temLog(QStringLiteral("Iniciando o envio. Total de contatos da lista: 9"), CorLog::Progresso));
    // The log shows the contact as typed in the cell, while statuses and addresses use the digits.
    EXPECT_TRUE(temLog(QStringLiteral("----- Contato: (55) 11 91111-1111"), CorLog::Preto));
    EXPECT_TRUE(temLog(QStringLiteral("Erro: Contato não definido (vazio)..."), CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Erro 101: O número 5511922222222 é inválido, detecção: ")
                           + registro.getConfig(QStringLiteral("whatsapp"), QStringLiteral("texto número inválido")),
                       CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Erro: O contato está bloqueado. Não é possível enviar uma mensagem"), CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Falha 2601 - O contato não foi aberto corretamente. Pode indicar número inválido ou "
                                      "falha na API do Whatsapp"),
                       CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Falha 3101 - A abertura do contato 5511944444444 não foi detectada. Vamos pular para "
                                      "o próximo contato"),
                       CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Erro - Não foi detectada a abertura correta da página"), CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Erro: Ignorando contato não localizado..."), CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Acessando o contato via URL direta (modo bruto)"), CorLog::Progresso));
    EXPECT_TRUE(temLog(QStringLiteral("Calibrando identificador do navegador..."), CorLog::Sucesso));
    EXPECT_TRUE(temLog(QStringLiteral("Contato encontrado! Enviando mensagem(ns)..."), CorLog::Progresso));
    EXPECT_TRUE(temLog(QStringLiteral("Ciclo de envio efetuado! Indo para o próximo contato..."), CorLog::Sucesso));

    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Fim do envio"));
    EXPECT_EQ(mensagens.caixas.last().tempoSeg, 3);
    EXPECT_EQ(posicao, 9);
    EXPECT_EQ(maximo, 9);
    EXPECT_TRUE(navegadorHabilitado);
    EXPECT_TRUE(grid.editado());
    EXPECT_FALSE(envio.emExecucao());

    // A second run finds every status filled and sends nothing.
    nav.recebidos.clear();
    rodar();
    EXPECT_TRUE(nav.recebidos.isEmpty());
    // Failures count as filled too: a failed contact is not tried again until its status is
    // cleared.
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Nenhuma mensagem foi enviada.")));
}

// Separates two failures that look alike. Here the opening succeeds and the page changes before it
// is classified, which gives its own status and not the 2601 text written when the opening itself
// fails.
TEST_F(EnvioTeste, umaConversaQueNaoSeReconheceDepoisDeAbertaENaoDetectada)
{
    envio.gModoValidacao = true;
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}});
    // The page changes between the opening (7.5 s into the run) and the classification (8.5 s).
    relogio.agendar(8000, [this]() { nav.contas.insert(QStringLiteral("5511911111111"), Conta::Nada); });
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Falha - Não detectamos a abertura correta do contato"));
    EXPECT_TRUE(temLog(QStringLiteral("Erro: Houve algum problema... Vamos pular esse contato e ir para o próximo"),
                       CorLog::Erro));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Fim do envio")) << "a not-detected row counts as done";
}

TEST_F(EnvioTeste, validacaoGravaSeONumeroTemContaESemEnviarNada)
{
    envio.gModoValidacao = true;
    // A validation run must work with no document source at all, so the callback is removed and
    // not merely left returning an empty text.
    envio.documento = nullptr;
    lista({{QStringLiteral("whatsapp")},
           {QStringLiteral("5511911111111")},
           {QStringLiteral("5511922222222")},
           {QStringLiteral("5511933333333")},
           {QStringLiteral("5511900000000")},
           {QStringLiteral("Maria")}});
    nav.contas = {{QStringLiteral("5511922222222"), Conta::Invalida},
                  {QStringLiteral("5511933333333"), Conta::Inicio},
                  {QStringLiteral("5511900000000"), Conta::Bloqueada}};
    config.tipoEnvio = ConfigEnvio::SeContatoExistir; // a validation run always opens by number
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("número válido"));
    EXPECT_EQ(status(2), QStringLiteral("inválido"));
    EXPECT_EQ(status(3), QStringLiteral("Indefinido. Abertura de contato com comportamento inesperado5511933333333"));
    EXPECT_EQ(status(4), QStringLiteral("contato bloqueado"));
    EXPECT_EQ(status(5), QStringLiteral("Nesta configuração o contato precisa ser um número"));
    EXPECT_TRUE(temLog(QStringLiteral("O número 5511911111111 tem conta de Whatsapp"), CorLog::Sucesso));
    EXPECT_TRUE(temLog(QStringLiteral("Erro - Não foi detectada a abertura correta da página do contato 5511933333333"),
                       CorLog::Erro));
    // Three separate proofs that nothing went out: no message received, no paste, and no click of
    // any kind.
    EXPECT_TRUE(nav.recebidos.isEmpty());
    EXPECT_EQ(nav.contar(QStringLiteral("colar")), 0);
    EXPECT_EQ(nav.contar(QStringLiteral("clique")), 0) << "no search either";
}

TEST_F(EnvioTeste, validacaoNaoPausaDepoisDeUmNumeroValidoEOEnvioSim)
{
    // The time between two openings, with and without the pause between contacts.
    auto intervalo = [this](bool validacao, const QString &pausa) {
        // Each call sets the mode and pause, loads two fresh contacts and returns the time between
        // their two address loads, in milliseconds. With any other number of openings it returns
        // -1.
        envio.gModoValidacao = validacao;
        config.pausa = pausa;
        lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}, {QStringLiteral("5511922222222")}});
        // The fake keeps events from earlier runs, so they are cleared to leave exactly the two
        // openings of this one.
        nav.eventos.clear();
        rodar();
        const QList<NavegadorFalso::Evento> n = nav.eventosDo(QStringLiteral("navegar"));
        return n.size() == 2 ? n[1].ms - n[0].ms : -1;
    };
    // In validation the configured pause of 3 s must add nothing after a valid number. In a
    // sending run the same setting adds exactly 3000 ms, and a pause that is not a whole number
    // counts as zero.
    EXPECT_EQ(intervalo(true, QStringLiteral("3")), intervalo(true, QStringLiteral("0")));
    EXPECT_EQ(intervalo(false, QStringLiteral("3")), intervalo(false, QStringLiteral("0")) + 3000);
    EXPECT_EQ(intervalo(false, QStringLiteral("x")), intervalo(false, QStringLiteral("0"))) << "not a whole number: no pause";
}

TEST_F(EnvioTeste, condicoesDeInicioTerminamSemEscreverNaLista)
{
    // Each case breaks one starting condition and names the error box and the log line it must
    // cause.
    struct Caso
    {
        const char *nome;
        std::function<void()> preparar;
        QString erroBox;
        QString linhaLog;
    };
    const QList<Caso> casos{
        {"sem coluna whatsapp",
         [this]() { lista({{QStringLiteral("telefone")}, {QStringLiteral("5511911111111")}}); },
         QStringLiteral("Atenção: A coluna que contém os números de Whatsapp a serem processados precisa se chamar "
                        "\"whatsapp\". Por favor corrija isso e tente novamente."),
         QStringLiteral("Erro fatal: Não há uma coluna chamada \"whatsapp\"")},
        {"outro endereço",
         [this]() { nav.url = QStringLiteral("https://exemplo.com.br/"); },
         QStringLiteral("Você precisa entrar em uma conta do Whatsapp para poder iniciar o envio das mensagens. No "
                        "navegador, leia o código QR do Whatsapp Web com o celular e espere as conversas aparecerem; "
                        "para ensaiar sem conta, use \"Mais opções\" → \"Abrir cliente de treino\". Depois tente "
                        "novamente."),
         QStringLiteral("Erro fatal: O Whatsapp Web precisa estar conectado. Corrija e tente novamente")},
        {"cliente não carregado",
         [this]() { nav.carregado = false; },
         QStringLiteral("Aparentemente o Whatsapp Web ainda não está carregado ou disponível para enviar mensagens."),
         QStringLiteral("Erro fatal: Aguarde o Whatsapp estar conectado para iniciar o envio")},
    };
    for (const Caso &c : casos) {
        // A good list, address and page are restored before each case, and preparar runs after
        // them, so just one condition is wrong at a time. The first case replaces the list loaded
        // here.
        lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}});
        nav.url = QStringLiteral("https://web.whatsapp.com/");
        nav.carregado = true;
        mensagens.caixas.clear();
        c.preparar();
        rodar();
        EXPECT_EQ(mensagens.ultimo(), c.erroBox) << c.nome;
        EXPECT_EQ(mensagens.caixas.last().tipo, TipoMensagem::Erro) << c.nome;
        EXPECT_TRUE(temLog(c.linhaLog, CorLog::Erro)) << c.nome;
        // The run normally adds its own columns. A single remaining column shows that the refusal
        // came before the list was touched.
        EXPECT_EQ(grid.ColCount(), 1) << c.nome << ": no status column";
        EXPECT_EQ(nav.contar(QStringLiteral("navegar")), 0) << c.nome;
    }
    // These are totals over the three cases together: the client is opened once and the escape key
    // is pressed once.
    EXPECT_EQ(aberturasWeb, 1);
    EXPECT_EQ(nav.contar(QStringLiteral("esc")), 1);
}

TEST_F(EnvioTeste, codigoDePaisEntraSoNoValorUsado)
{
    config.usarCodPais = true;
    // The plus sign is dropped, so the code used is 55. The 11-digit 11987654321 becomes
    // 5511987654321, while 5521912345678 already starts with the code and is left alone, hence one
    // log line for two contacts.
    config.codPais = QStringLiteral("+55");
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("11987654321")}, {QStringLiteral("5521912345678")}});
    rodar();
    // The cell keeps what the user typed; the code goes into the address that is opened and not
    // into the list.
    EXPECT_EQ(grid.celula(0, 1), QStringLiteral("11987654321"));
    const QList<NavegadorFalso::Evento> n = nav.eventosDo(QStringLiteral("navegar"));
    ASSERT_EQ(n.size(), 2);
    EXPECT_EQ(n[0].valor, QStringLiteral("https://web.whatsapp.com/send?phone=5511987654321"));
    EXPECT_EQ(n[1].valor, QStringLiteral("https://web.whatsapp.com/send?phone=5521912345678"));
    EXPECT_TRUE(temLog(QStringLiteral("Código 55 adicionado ao número"), CorLog::Progresso));
    EXPECT_EQ(textosLog().count(QStringLiteral("Código 55 adicionado ao número")), 1);
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
}

TEST_F(EnvioTeste, semCodigoDePaisOEnvioParaNaPrimeiraLinhaQuePrecisa)
{
    config.usarCodPais = true;
    // A code without any digit counts as undefined.
    config.codPais = QStringLiteral(" + ");
    // Row 1 is blank in every cell and is skipped silently, row 2 has a name but no number and
    // gets a status, and row 3 is the first that needs the country code and stops the run.
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("status")},
           {QString(), QString(), QString()},
           {QString(), QStringLiteral("Ana"), QString()},
           {QStringLiteral("11987654321"), QStringLiteral("Bia"), QString()},
           {QStringLiteral("11987650000"), QStringLiteral("Caio"), QString()}});
    rodar();
    EXPECT_EQ(status(1), QString()) << "a blank row is no contact";
    EXPECT_EQ(status(2), QStringLiteral("Contato não definido (vazio)"));
    // The stopping row and those after it keep an empty status, so a later run with a code defined
    // will still take them.
    EXPECT_EQ(status(3), QString());
    EXPECT_EQ(status(4), QString());
    EXPECT_TRUE(temLog(QStringLiteral("Erro fatal: É necessário definir o código de país"), CorLog::Erro));
    EXPECT_NE(mensagens.ultimo(), QStringLiteral("Fim do envio"));
}

TEST_F(EnvioTeste, formasDeAbrirUmaConversa)
{
    // The keys are in lower case while the contacts below are typed with capitals, so a match does
    // not depend on case. The second entry stands for a group, whose identifier is not a phone
    // number.
    nav.salvos = {{QStringLiteral("maria"), QStringLiteral("5511977777777")},
                  {QStringLiteral("grupo treino"), QStringLiteral("120363000000000")}};
    // Each case gives the opening method, the contact, and what must result: the status, how many
    // addresses are loaded and which number receives the message, empty for none.
    struct Caso
    {
        int tipo;
        QString valor;
        QString status;
        int navegacoes;
        QString recebeu; // number that got the message
    };
    // A saved contact is reached by search, without loading an address. TentarLocalizar searches
    // first and then opens a number by address, so an unknown name fails there. Forcar and Nenhum
    // do not search at all, and Forcar refuses even a saved name.
    const QList<Caso> casos{
        {ConfigEnvio::SeContatoExistir, QStringLiteral("Maria"), QStringLiteral("Processado"), 0, QStringLiteral("5511977777777")},
        {ConfigEnvio::SeContatoExistir, QStringLiteral("Grupo Treino"), QStringLiteral("Processado"), 0, QStringLiteral("120363000000000")},
        {ConfigEnvio::SeContatoExistir, QStringLiteral("Pedro"), QStringLiteral("O contato não foi localizado"), 0, QString()},
        {ConfigEnvio::TentarLocalizar, QStringLiteral("5511988888888"), QStringLiteral("Processado"), 1, QStringLiteral("5511988888888")},
        {ConfigEnvio::TentarLocalizar, QStringLiteral("Pedro"), QStringLiteral("Nesta configuração o contato precisa ser um número"), 0, QString()},
        {ConfigEnvio::Forcar, QStringLiteral("Maria"), QStringLiteral("Nesta configuração o contato precisa ser um número"), 0, QString()},
        {ConfigEnvio::Nenhum, QStringLiteral("5511988888888"), QStringLiteral("Processado"), 1, QStringLiteral("5511988888888")},
    };
    for (const Caso &c : casos) {
        config.tipoEnvio = c.tipo;
        lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {c.valor, QStringLiteral("X")}});
        nav.eventos.clear();
        nav.recebidos.clear();
        rodar();
        const QString nome = QString::number(c.tipo) + QLatin1Char(' ') + c.valor;
        EXPECT_EQ(status(1), c.status) << nome.toStdString();
        EXPECT_EQ(nav.contar(QStringLiteral("navegar")), c.navegacoes) << nome.toStdString();
        EXPECT_EQ(nav.recebidos.keys(), c.recebeu.isEmpty() ? QStringList() : QStringList{c.recebeu}) << nome.toStdString();
        // A search leaves a click on its cancel button. The lookup gives a negative time when
        // there is no such click, so the sign tells whether a search took place, and the two
        // methods that search must match exactly.
        const bool pesquisou = c.tipo == ConfigEnvio::SeContatoExistir || c.tipo == ConfigEnvio::TentarLocalizar;
        EXPECT_EQ(nav.ultimoMs(QStringLiteral("clique"), QStringLiteral("botão cancelar pesquisa")) >= 0, pesquisou) << nome.toStdString();
    }
    EXPECT_TRUE(temLog(QStringLiteral("Contato não encontrado! Pedro"), CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Contato encontrado! Maria"), CorLog::Sucesso));
    EXPECT_TRUE(temLog(QStringLiteral("Localizando o contato..."), CorLog::Progresso));
}

TEST_F(EnvioTeste, linhasForaDaCondicaoFicamIntactas)
{
    config.condicionar = true;
    // The condition column is given by index and by title; index 1 is the second column, cidade.
    config.colunaCondicao = 1;
    config.nomeColunaCondicao = QStringLiteral("cidade");
    config.valorCondicao = QStringLiteral("santos");
    // The condition matches part of the cell in any letter case: "santos" fits both "Santos" and
    // "SANTOS - SP". Row 3 fits but already has a status, so the first run sends to row 1 alone.
    lista({{QStringLiteral("whatsapp"), QStringLiteral("cidade"), QStringLiteral("status")},
           {QStringLiteral("5511911111111"), QStringLiteral("Santos"), QString()},
           {QStringLiteral("5511922222222"), QStringLiteral("Campinas"), QString()},
           {QStringLiteral("5511933333333"), QStringLiteral("SANTOS - SP"), QStringLiteral("Processado")}});
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QString());
    EXPECT_EQ(data(2), QString());
    EXPECT_EQ(nav.recebidos.keys(), QStringList{QStringLiteral("5511911111111")});

    // "Forçar o envio" sends again to a processed row that meets the condition.
    config.forcarCondicao = true;
    nav.recebidos.clear();
    rodar();
    // Rows 1 and 3 meet the condition and are sent to again although both have a status. Row 2
    // stays out, since forcing does not widen the condition.
    EXPECT_EQ(nav.recebidos.size(), 2);
    EXPECT_EQ(status(2), QString());

    // Without the condition the other rows' turn comes.
    config.condicionar = false;
    // Forcing is still switched on here, yet rows 1 and 3 are not repeated: it has an effect only
    // together with the condition.
    nav.recebidos.clear();
    rodar();
    EXPECT_EQ(nav.recebidos.keys(), QStringList{QStringLiteral("5511922222222")});
}

TEST_F(EnvioTeste, cancelarDeixaALinhaTerminarEParaAntesDaProxima)
{
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}, {QStringLiteral("5511922222222")}});
    // The first row is sent from 11.5 s to 12.6 s; the cancel comes in the middle of it.
    relogio.agendar(12000, [this]() { envio.cancelar(); });
    bool barraEscondida = false;
    // The flag is a local captured by reference, which works because rodar finishes the run before
    // the test ends.
    envio.janela.esconderBarraCancelando = [&barraEscondida]() { barraEscondida = true; };
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QString());
    EXPECT_EQ(data(2), QString());
    EXPECT_TRUE(grid.editado()) << "the outcome of row 1 is waiting to be saved";
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Processamento interrompido"));
    EXPECT_TRUE(barraEscondida);
    // The request is cleared once it has been honoured; left set, it would stop the next run as
    // well.
    EXPECT_FALSE(envio.gCancelou);
    EXPECT_TRUE(navegadorHabilitado);
    EXPECT_EQ(nav.recebidos.size(), 1);
}

TEST_F(EnvioTeste, cancelarDentroDasEsperasLongasTerminaEmSegundos)
{
    // Both cases put the sender into a wait that would last far longer than the cancel, one for
    // the connection and one for the allowed hour.
    struct Caso
    {
        const char *nome;
        std::function<void()> preparar;
    };
    const QList<Caso> casos{
        {"desconectado", [this]() { nav.desconectado = true; }},
        {"horário bloqueado", [this]() { config.horasBloqueadas[9] = true; }},
    };
    for (const Caso &c : casos) {
        // Both faults are cleared first, so the second case does not also wait for a connection.
        // The first case uses about half a minute, so the clock still reads 9 h when the second
        // blocks hour 9.
        nav.desconectado = false;
        config.horasBloqueadas = {};
        lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}});
        c.preparar();
        const qint64 inicio = relogio.msDecorridos();
        relogio.agendar(30000, [this]() { envio.cancelar(); });
        rodar();
        // The cancel comes 30 s into the run, which leaves the sender 2 s to notice it and finish.
        EXPECT_LE(relogio.msDecorridos() - inicio, 32000) << c.nome;
        EXPECT_EQ(status(1), QString()) << c.nome;
        EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Processamento interrompido")) << c.nome;
        EXPECT_TRUE(nav.recebidos.isEmpty()) << c.nome;
    }
    EXPECT_EQ(avisosPausa, QStringList{QStringLiteral("O sistema está configurado para não enviar mensagens neste horário (9h)")})
        << "the notice is shown once while it stays the same";
}

TEST_F(EnvioTeste, desconexaoEsperaAvisandoEContinuaQuandoVolta)
{
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}});
    nav.desconectado = true;
    // The connection returns at 20 s. The notices come 6 s apart from the first second on, so the
    // next one would have been at 25 s and must not appear.
    relogio.agendar(20000, [this]() { nav.desconectado = false; });
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_TRUE(temLog(QStringLiteral("Whatsapp desconectado. Aguardando...2"), CorLog::Desconectado));
    EXPECT_EQ(mensagens.textos().count(QStringLiteral("O Whatsapp web está desconectado! Verifique sua conexão de Internet "
                                                      "e abra no seu celular o Whatsapp para ele tentar sincronizar")),
              4) << "at 1, 7, 13 and 19 s";
}

TEST_F(EnvioTeste, desconexaoQueNaoVoltaTerminaOEnvio)
{
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}});
    nav.desconectado = true;
    rodar();
    // The run ends by throwing, and the helper keeps the exception's text. The browser must
    // nevertheless be enabled again and the run no longer marked as active.
    EXPECT_EQ(erro, QStringLiteral("aborto silencioso"));
    EXPECT_EQ(status(1), QString());
    EXPECT_TRUE(temLog(QStringLiteral("Erro fatal: O Whatsapp Web continua desconectado depois de 30 minutos. O envio foi "
                                      "interrompido"),
                       CorLog::Erro));
    // The run may take from 30 to 31 minutes: the wait itself plus the fixed steps around it.
    EXPECT_GE(relogio.msDecorridos(), 30 * 60 * 1000);
    EXPECT_LT(relogio.msDecorridos(), 31 * 60 * 1000);
    EXPECT_EQ(mensagens.caixas.last().tempoSeg, 60) << "the error box closes by itself";
    EXPECT_TRUE(navegadorHabilitado);
    EXPECT_FALSE(envio.emExecucao());
}

TEST_F(EnvioTeste, conversaQueNaoTerminaDeCarregarEClassificadaDepoisDeUmMinuto)
{
    nav.contas.insert(QStringLiteral("5511955555555"), Conta::Carregando);
    nav.carregandoMs = 10 * 60 * 1000;
    // The page is opened and the clock run to idle before measuring, so the 61 s below belong to
    // the classification alone.
    QCoro::Task<> abrir = nav.navegar(QStringLiteral("https://web.whatsapp.com/send?phone=5511955555555"), true);
    relogio.avancarAteOcioso();
    qint64 ms = 0;
    EXPECT_EQ(medir(envio.classificarConversa(), &ms), CLEnvioMensagens::Estado::NaoDetectado);
    EXPECT_EQ(ms, 61000);
}

TEST_F(EnvioTeste, todasAsLinhasComStatusOuFalhasTerminamComOAviso)
{
    // Any text in the status column makes a row count as done, not just the sender's own wordings.
    // Row 1 is therefore passed over, row 2 fails, and a run that sent nothing ends with a
    // warning.
    lista({{QStringLiteral("whatsapp"), QStringLiteral("status")},
           {QStringLiteral("5511911111111"), QStringLiteral("feito")},
           {QStringLiteral("5511922222222"), QString()}});
    nav.contas.insert(QStringLiteral("5511922222222"), Conta::Invalida);
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("feito"));
    EXPECT_EQ(mensagens.caixas.last().tipo, TipoMensagem::Aviso);
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Nenhuma mensagem foi enviada.")));

    envio.gModoValidacao = true;
    envio.btnResetarClick();
    lista({{QStringLiteral("whatsapp"), QStringLiteral("status")}, {QStringLiteral("5511911111111"), QStringLiteral("x")}});
    rodar();
    // Validation has its own wording for a run in which no number was checked.
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Nenhum número foi validado.")));
}

TEST_F(EnvioTeste, resetarEnvioEsvaziaSoStatusEEnvio)
{
    // Three lists in turn: one with both result columns, one with the date column alone, and one
    // with neither. The reset empties the cells that exist, keeps the titles and adds no column.
    lista({{QStringLiteral("whatsapp"), QStringLiteral("status"), QStringLiteral("envio")},
           {QStringLiteral("1"), QStringLiteral("Processado"), QStringLiteral("05/01/2026 09:00:00")}});
    envio.btnResetarClick();
    EXPECT_EQ(grid.linha(0), (QStringList{QStringLiteral("whatsapp"), QStringLiteral("status"), QStringLiteral("envio")}));
    EXPECT_EQ(grid.linha(1), (QStringList{QStringLiteral("1"), QString(), QString()}));

    lista({{QStringLiteral("whatsapp"), QStringLiteral("envio")}, {QStringLiteral("1"), QStringLiteral("ontem")}});
    envio.btnResetarClick();
    EXPECT_EQ(grid.linha(1), (QStringList{QStringLiteral("1"), QString()}));

    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("1"), QStringLiteral("Ana")}});
    envio.btnResetarClick();
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.linha(1), (QStringList{QStringLiteral("1"), QStringLiteral("Ana")}));
}

TEST_F(EnvioTeste, esperasDasAcoesDeEnvio)
{
    config.pausaSistema = QStringLiteral("2");
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511911111111"), QStringLiteral("Ana")}});
    // The current cell is set to row 1, the same row that is passed to each action below.
    grid.setCelulaAtual(0, 1);
    QCoro::Task<> abrir = nav.navegar(QStringLiteral("https://web.whatsapp.com/send?phone=5511911111111"), true);

    qint64 ms = 0;
    nav.eventos.clear();
    const qint64 inicio = relogio.msDecorridos();
    EXPECT_EQ(medir(envio.wEnviarTexto(QStringLiteral("Olá {nome}"), 1), &ms), CLEnvioMensagens::ResultadoTexto::Enviado);
    // With a system pause of 2 s, a text takes 3100 ms from start to end. The last click falls
    // exactly at that end, so no wait follows a send the page confirms at once.
    EXPECT_EQ(ms, 3100);
    EXPECT_EQ(nav.eventosDo(QStringLiteral("clique")).last().valor, QStringLiteral("botão enviar mensagem"));
    EXPECT_EQ(nav.ultimoMs(QStringLiteral("clique")), inicio + ms)
        << "the send click ends the action: the page shows the field emptied at once";
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")), QStringList{QStringLiteral("texto:Olá Ana")});

    // The picture's file name is the contact's name, so the path "{nome}.png" has to be resolved
    // with row 1 before the file can be found.
    QTemporaryDir pasta;
    const QString foto = pasta.filePath(QStringLiteral("Ana.png"));
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(foto));
    nav.eventos.clear();
    EXPECT_EQ(medir(envio.wEnviarImagemTexto(pasta.filePath(QStringLiteral("{nome}.png")), QStringLiteral("Para {nome}"), 1), &ms),
              CLEnvioMensagens::ResultadoImagem::Enviada);
    // The caption is read back 0.5 s after its paste, as a text is: it stands in its field at once.
    EXPECT_EQ(ms, 10500);
    // From the first click to the send click 8.5 s pass out of the 10.5 s of the whole action.
    EXPECT_EQ(nav.ultimoMs(QStringLiteral("clique")) - nav.primeiroMs(QStringLiteral("clique")), 8500);
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")).last(), QStringLiteral("imagem:40x30:Para Ana"));

    // Without a caption the same kind of picture takes 4 s, against 10.5 s with one, and the
    // received entry ends in an empty caption.
    EXPECT_EQ(medir(envio.wEnviarImagem(foto, 1), &ms), CLEnvioMensagens::ResultadoImagem::Enviada);
    EXPECT_EQ(ms, 4000);
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")).last(), QStringLiteral("imagem:40x30:"));

    EXPECT_EQ(medir(envio.wEnviarArquivo(foto, 1), &ms), CLEnvioMensagens::ResultadoArquivo::Enviado);
    EXPECT_EQ(ms, 12000);
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")).last(), QStringLiteral("arquivo:") + foto);
    // The same picture file is sent as a document and as a video. The three sends differ only in
    // the label recorded by the fake.
    EXPECT_EQ(medir(envio.wEnviarVideo(foto, 1), &ms), CLEnvioMensagens::ResultadoArquivo::Enviado);
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")).last(), QStringLiteral("video:") + foto);

    // Nothing happens for blank texts and missing files; only a missing picture is told.
    const int eventos = int(nav.eventos.size());
    // The boxes are cleared so that the check further down can show that blank texts and missing
    // documents raise none. The event count is taken just before for the same reason: neither may
    // touch the browser.
    mensagens.caixas.clear();
    EXPECT_EQ(medir(envio.wEnviarTexto(QStringLiteral("  \r\n "), 1), &ms), CLEnvioMensagens::ResultadoTexto::Vazio);
    EXPECT_EQ(medir(envio.wEnviarArquivo(pasta.filePath(QStringLiteral("falta.pdf")), 1), &ms),
              CLEnvioMensagens::ResultadoArquivo::SemArquivo);
    EXPECT_EQ(int(nav.eventos.size()), eventos);
    EXPECT_TRUE(mensagens.caixas.isEmpty());
    EXPECT_EQ(medir(envio.wEnviarImagem(pasta.filePath(QStringLiteral("{nome}.jpg")), 1), &ms),
              CLEnvioMensagens::ResultadoImagem::SemArquivo);
    // The message names the path after the placeholder is filled, Ana.jpg, so the user can see
    // which file is missing.
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O arquivo ") + pasta.filePath(QStringLiteral("Ana.jpg")) + QStringLiteral(" não existe!"));
}

TEST_F(EnvioTeste, imagemGifViraPngEArquivoQueNaoEImagemDeixaAAreaVazia)
{
    QTemporaryDir pasta;
    // A 2 × 1 GIF: one red and one blue pixel.
    const QByteArray gif = QByteArray::fromHex("474946383961020001008001000000ff0000ff2c0000000002000100000202440a003b");
    // The extension is in capitals to check that the format is recognised whatever the letter
    // case.
    const QString caminho = pasta.filePath(QStringLiteral("Foto.GIF"));
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(gif);
    }
    // A text is placed on the clipboard first, so the picture found there afterwards must have
    // come from the call.
    area.setTexto(QStringLiteral("antes"));
    QImage imagem;
    ASSERT_TRUE(envio.ImagemArquivoCopiar(caminho, imagem));
    EXPECT_EQ(imagem.size(), QSize(2, 1));
    EXPECT_EQ(area.imagem().size(), QSize(2, 1));

    // The name says PNG but the content is plain text, so the extension alone must not be enough.
    const QString texto = pasta.filePath(QStringLiteral("nota.png"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("não é imagem");
    }
    area.setTexto(QStringLiteral("antes"));
    // The same QImage still holds the GIF from above. A failed copy has to reset it and empty the
    // clipboard, or a later paste would insert whatever was there before.
    EXPECT_FALSE(envio.ImagemArquivoCopiar(texto, imagem));
    EXPECT_TRUE(imagem.isNull());
    EXPECT_EQ(area.texto(), QString());
    EXPECT_TRUE(area.imagem().isNull());
}

TEST_F(EnvioTeste, esperasDaAberturaDeConversas)
{
    config.pausaSistema = QStringLiteral("2");
    qint64 primeira = 0, segunda = 0;
    EXPECT_TRUE(medir(envio.wIrContatoNumero(QStringLiteral("5511911111111")), &primeira));
    EXPECT_TRUE(medir(envio.wIrContatoNumero(QStringLiteral("5511922222222")), &segunda));
    // The first opening by a sender takes 5 s longer than the following ones. With the second at
    // 5500 ms, the first comes to 10500 ms.
    EXPECT_EQ(primeira - segunda, 5000);
    EXPECT_EQ(segunda, 2000 + 2000 + 500 + 1000);

    envio.gModoValidacao = true;
    qint64 validacao = 0;
    EXPECT_TRUE(medir(envio.wIrContatoNumero(QStringLiteral("5511933333333")), &validacao));
    // Validation drops the two waits of 2 s and opens a number in 1500 ms.
    EXPECT_EQ(validacao, 500 + 1000);
    envio.gModoValidacao = false;

    // A page that shows the invalid-number or blocked text is a known state.
    nav.contas = {{QStringLiteral("5511900000000"), Conta::Bloqueada}, {QStringLiteral("5511922222222"), Conta::Invalida}};
    qint64 ms = 0;
    // The opening answers true for a blocked or invalid number, because the page did load and was
    // recognised. Telling those states apart is left to the classification that follows.
    EXPECT_TRUE(medir(envio.wIrContatoNumero(QStringLiteral("5511900000000")), &ms));
    EXPECT_EQ(medir(envio.classificarConversa(), &ms), CLEnvioMensagens::Estado::Bloqueado);
    EXPECT_TRUE(medir(envio.wIrContatoNumero(QStringLiteral("5511922222222")), &ms));
    EXPECT_EQ(medir(envio.classificarConversa(), &ms), CLEnvioMensagens::Estado::Invalido);

    // A page that stays empty fails at the fifth empty pass from the tenth second on.
    nav.contas = {{QStringLiteral("5511944444444"), Conta::Vazia}};
    nav.eventos.clear();
    EXPECT_FALSE(medir(envio.wIrContatoNumero(QStringLiteral("5511944444444")), &ms));
    const qint64 navegou = nav.primeiroMs(QStringLiteral("navegar"));
    const qint64 fim = nav.ultimoMs(QStringLiteral("texto"));
    // The passes are about 0.9 s apart, so the fifth one from 10 s on falls between 13.6 s and
    // 14.5 s after the address was loaded.
    EXPECT_GE(fim - navegou, 10000 + 4 * 900);
    EXPECT_LT(fim - navegou, 10000 + 5 * 900);

    // Searching a saved contact gives up once more than 9 whole seconds have passed.
    nav.procurandoSempre.insert(QStringLiteral("Maria"));
    // The contact is saved, but its search is kept running, so the failure can only come from the
    // time limit and not from a search without results.
    nav.salvos.insert(QStringLiteral("maria"), QStringLiteral("5511977777777"));
    EXPECT_FALSE(medir(envio.wIrContatoSalvo(QStringLiteral("Maria")), &ms));
    EXPECT_EQ(ms, 10000);
    EXPECT_TRUE(temLog(QStringLiteral("Tempo esgotado para encontrar o contato Maria"), CorLog::Erro));
}

TEST_F(EnvioTeste, avisosDeSaidaDaPaginaRepetemAAberturaNoMaximoSeisVezes)
{
    // Each pending alert blocks one attempt to leave the page. Two of them mean two refused loads
    // and a third that succeeds, with the waiting notice shown once.
    nav.alertasPendentes = 2;
    qint64 ms = 0;
    EXPECT_TRUE(medir(envio.wIrContatoNumero(QStringLiteral("5511911111111")), &ms));
    EXPECT_EQ(nav.contar(QStringLiteral("navegar")), 3);
    EXPECT_EQ(mensagens.textos().count(QStringLiteral("Aguardando o processamento do contato anterior ser concluído... ")), 1);
    // The permission to leave the page by force must be off again after an ordinary opening.
    EXPECT_FALSE(nav.forcarSaidaJavaScript());

    nav.eventos.clear();
    // More alerts than the sender will put up with. Five loads are blocked and the sixth leaves
    // the page anyway, so a stuck page delays the run but cannot stop it, and the new address is
    // the one open at the end.
    nav.alertasPendentes = 100;
    medir(envio.wIrContatoNumero(QStringLiteral("5511922222222")), &ms);
    EXPECT_EQ(nav.contar(QStringLiteral("navegar")), 6);
    EXPECT_TRUE(mensagens.ultimo().startsWith(QStringLiteral("Não foi possível concluir o envio da mensagem anterior.")));
    EXPECT_EQ(mensagens.caixas.last().tempoSeg, 10);
    EXPECT_EQ(nav.contar(QStringLiteral("alerta")), 5) << "the sixth load leaves the page";
    EXPECT_EQ(nav.urlAtual(), QStringLiteral("https://web.whatsapp.com/send?phone=5511922222222"));
}

TEST_F(EnvioTeste, nadaDoClienteEstaNoCodigoTextosEPontosVemDoRegistro)
{
    // Every wording and screen point here differs from the shipped ones, so a value fixed in the
    // code would make the run fail. One point is written with a semicolon and the others with a
    // comma; both forms have to be read.
    const QHash<QString, QString> mudados{
        {QStringLiteral("texto campo mensagem"), QStringLiteral("Escreva aqui")},
        {QStringLiteral("texto campo mensagem 2"), QStringLiteral("ESCREVA")},
        {QStringLiteral("texto campo pesquisa"), QStringLiteral("Procure alguém")},
        {QStringLiteral("texto número inválido"), QStringLiteral("Esse número não existe")},
        {QStringLiteral("texto contatos"), QStringLiteral("PESSOAS")},
        {QStringLiteral("texto conversas"), QStringLiteral("BATE-PAPOS")},
        {QStringLiteral("campo de pesquisa"), QStringLiteral("11;12")},
        {QStringLiteral("primeiro resultado"), QStringLiteral("13,14")},
        {QStringLiteral("campo de mensagem"), QStringLiteral("15,16")},
        {QStringLiteral("botão enviar mensagem"), QStringLiteral("17,18")},
    };
    // The fake browser was built on this same registry, so the page it shows and the texts the
    // sender looks for change together.
    for (auto it = mudados.begin(); it != mudados.end(); ++it)
        registro.definir(QStringLiteral("whatsapp"), it.key(), it.value());
    registro.definir(QStringLiteral("sistema"), QStringLiteral("endereço web"), QStringLiteral("pombalestro://treino/"));
    registro.definir(QStringLiteral("sistema"), QStringLiteral("host web"), QStringLiteral("Treino"));
    nav.url = QStringLiteral("pombalestro://treino/");
    nav.salvos.insert(QStringLiteral("maria"), QStringLiteral("5511977777777"));
    nav.contas.insert(QStringLiteral("5511922222222"), Conta::Invalida);
    // This method exercises search and address in one run: Maria is found among the saved
    // contacts, and the two numbers are opened by address.
    config.tipoEnvio = ConfigEnvio::TentarLocalizar;
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}, {QStringLiteral("Maria")}, {QStringLiteral("5511922222222")}});
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    EXPECT_EQ(status(3), QStringLiteral("Falha - número whatsapp inválido: 5511922222222"));
    EXPECT_EQ(nav.recebidos.size(), 2);
    // The address is the configured base followed by "send?phone=" and the number, even for a
    // scheme that is not a web one.
    EXPECT_EQ(nav.primeiroMs(QStringLiteral("navegar"), QStringLiteral("pombalestro://treino/send?phone=5511911111111")) >= 0, true);

    // An empty detection text never matches.
    registro.definir(QStringLiteral("whatsapp"), QStringLiteral("texto contato bloqueado"), QString());
    // The variable starts as true, so the false below must have been written by the call. An empty
    // search text is contained in any page, so without this rule every contact would look blocked.
    bool achou = true;
    QCoro::Task<> t = guardar(envio.temTextoConfig(QStringLiteral("texto contato bloqueado"), false, false), &achou);
    relogio.avancarAteOcioso();
    EXPECT_FALSE(achou);
}

TEST_F(EnvioTeste, umaSegundaExecucaoNaoComecaPorCimaDaPrimeira)
{
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}});
    QString erro1, erro2;
    QCoro::Task<> primeira = capturar(envio.iniciarEnvioMensagens(), &erro1);
    // The first run is already marked as active when the call returns, before the clock moves. The
    // second call can therefore see it, and it ends immediately without waiting.
    EXPECT_TRUE(envio.emExecucao());
    QCoro::Task<> segunda = capturar(envio.iniciarEnvioMensagens(), &erro2);
    EXPECT_TRUE(segunda.isReady());
    relogio.avancarAteOcioso();
    EXPECT_TRUE(primeira.isReady());
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")).size(), 1);
}

TEST_F(EnvioTeste, documentoComTodosOsBlocos)
{
    const ArquivosDaMensagem arquivos(8, 6);
    ASSERT_TRUE(arquivos.prontos());
    const QString &foto = arquivos.foto;
    const QString &pdf = arquivos.pdf;
    // The two-argument form of arg fills both markers in one pass, so a percent sign in the
    // temporary path is not taken for another marker. The last block has an unknown tag and must
    // be skipped without failing the contact.
    documento = QStringLiteral("#mensagem\nOi {nome}\n\n#imagem\n%1\n\n#imagem/mensagem\n%1\nLegenda de {nome}\n\n#arquivo\n%2\n\n"
                               "#Vídeo\n%1\n\n#outro\nnada")
                    .arg(foto, pdf);
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511911111111"), QStringLiteral("Bia")}});
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    // The received entries follow the order of the blocks, and names are filled in captions as
    // well as in texts.
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")),
              (QStringList{QStringLiteral("texto:Oi Bia"), QStringLiteral("imagem:8x6:"), QStringLiteral("imagem:8x6:Legenda de Bia"),
                           QStringLiteral("arquivo:") + pdf, QStringLiteral("video:") + foto}));
}

TEST_F(EnvioTeste, umaJanelaFechadaNoMeioDoEnvioParaOEnvioELiberaONavegador)
{
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}, {QStringLiteral("5511922222222")}});
    // This sender lives on the heap so the test can destroy it while its coroutine is waiting, as
    // happens when a window closes. It shares the fixture's browser, list and log.
    auto outro = std::make_unique<CLEnvioMensagens>(nav, relogio, registro, mensagens, area, config, negGrid, grid, log);
    outro->janela.habilitarNavegador = [this](bool h) { navegadorHabilitado = h; };
    outro->documento = [this]() { return documento; };
    QCoro::Task<> t = capturar(outro->iniciarEnvioMensagens(), &erro);
    // Five seconds is before the first message goes out, which the cancelling test places at 11.5
    // s, so the sender is destroyed with nothing sent yet.
    relogio.avancar(5000);
    EXPECT_FALSE(navegadorHabilitado);
    // The suspended coroutine outlives its sender. When the clock wakes it, it has to notice this,
    // end through the silent abort and still enable the browser.
    outro.reset();
    relogio.avancarAteOcioso();
    ASSERT_TRUE(t.isReady());
    EXPECT_EQ(erro, QStringLiteral("aborto silencioso"));
    EXPECT_TRUE(navegadorHabilitado);
    EXPECT_TRUE(nav.recebidos.isEmpty());
}

TEST_F(EnvioTeste, paginaSemTextoAntesDeUmaLinhaAbreOClienteEEspera)
{
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511944444444")}, {QStringLiteral("5511911111111")}});
    // Row 1 leaves a page without any text. Before row 2 the sender finds that empty page, opens
    // the client again and waits, so one bad conversation does not spoil the next.
    nav.contas.insert(QStringLiteral("5511944444444"), Conta::Vazia);
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Falha 2601 - O contato não foi aberto corretamente: 5511944444444"));
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    EXPECT_EQ(aberturasWeb, 1) << "only before the second row, whose page read came back empty";
}

TEST_F(EnvioTeste, duranteOEnvioAListaFicaParadaEOQueSeFazNelaNaoMudaOQueSeEnvia)
{
    documento = QStringLiteral("#mensagem\nOlá {nome}");
    config.condicionar = true;
    // The condition is "name contains a" in any case: Ana, Carla and Caio fit, Bruno does not, and
    // the last row is blank.
    config.colunaCondicao = 1;
    config.nomeColunaCondicao = QStringLiteral("nome");
    config.valorCondicao = QStringLiteral("a");
    config.pausa = QStringLiteral("3");
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("status")},
           {QStringLiteral("5511911111111"), QStringLiteral("Ana"), QString()},
           {QStringLiteral("5511922222222"), QStringLiteral("Bruno"), QString()},
           {QStringLiteral("5511933333333"), QStringLiteral("Carla"), QString()},
           {QStringLiteral("5511944444444"), QStringLiteral("Caio"), QString()},
           {QString(), QString(), QString()}});
    // The first two columns are copied before the run. The run adds its status and date columns to
    // the right of them, so those are cut off in the comparison.
    const QList<QStringList> antes = [this]() {
        QList<QStringList> l;
        for (int r = 0; r < grid.RowCount(); ++r)
            l << grid.linha(r).mid(0, 2);
        return l;
    }();
    EXPECT_TRUE(negGrid.listaLivre(grid));

    erro.clear();
    QCoro::Task<> t = capturar(envio.iniciarEnvioMensagens(), &erro);
    // While it runs, every second: the user clicks another row, and the settings window is shown
    // again (which empties its condition and sets other pauses and another method).
    bool viuTravada = false;
    // Runs the clock second by second to act between the sender's steps; the limit of 600 keeps a
    // run that hangs from hanging the test.
    for (int s = 0; s < 600 && !t.isReady(); ++s) {
        relogio.avancar(1000);
        viuTravada = viuTravada || grid.travada();
        // The selection wanders over rows 1 to 4. If the sender filled names from the selected row
        // and not from the row being sent, the texts below would carry the wrong names.
        grid.setCelulaAtual(1, 1 + s % 4);
        config.colunaCondicao = -1;
        config.condicionar = false;
        config.pausa = QStringLiteral("0");
        // The new method would search for saved contacts and not open by address, so a run that
        // reread its settings would not produce the three address loads expected below.
        config.tipoEnvio = ConfigEnvio::SeContatoExistir;
        config.codPais = QStringLiteral("1");
    }
    relogio.avancarAteOcioso();
    ASSERT_TRUE(t.isReady());
    EXPECT_TRUE(viuTravada);
    EXPECT_FALSE(grid.travada()) << "the list is given back at the end";

    // Only rows whose name has an "a" were sent to, each with its own name, once.
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")), QStringList{QStringLiteral("texto:Olá Ana")});
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511933333333")), QStringList{QStringLiteral("texto:Olá Carla")});
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511944444444")), QStringList{QStringLiteral("texto:Olá Caio")});
    EXPECT_FALSE(nav.recebidos.contains(QStringLiteral("5511922222222")));
    EXPECT_EQ(status(2), QString());
    EXPECT_EQ(status(5), QString()) << "the blank last row is no contact";
    for (int r = 0; r < grid.RowCount(); ++r)
        EXPECT_EQ(grid.linha(r).mid(0, 2), antes.at(r)) << r;
    // The run's pause and method were the ones it started with: from the last click of a contact to
    // the next contact's address, the 3-s pause and the 2.5 s before an opening by number.
    const QList<NavegadorFalso::Evento> aberturas = nav.eventosDo(QStringLiteral("navegar"));
    // Just three openings, one for each name that fits. The time is measured before the third
    // because by then the settings have long been changed.
    ASSERT_EQ(aberturas.size(), 3);
    qint64 ultimoClique = -1;
    for (const NavegadorFalso::Evento &e : nav.eventos) {
        if (e.tipo == QStringLiteral("clique") && e.ms < aberturas.at(2).ms)
            ultimoClique = e.ms;
    }
    // With the pause of 0 set during the run the gap would be 2500 ms. A gap of 5500 ms shows that
    // the sender kept its own copy of the settings.
    EXPECT_EQ(aberturas.at(2).ms - ultimoClique, 3000 + 2500);
}

TEST_F(EnvioTeste, comandosQueMudariamAListaSaoRecusadosDuranteOEnvio)
{
    lista({{QStringLiteral("whatsapp")}, {QStringLiteral("5511911111111")}});
    // The list is locked by hand, the same state that a run sets, so the refusals can be checked
    // without running a campaign.
    grid.setTravada(true);
    mensagens.caixas.clear();
    EXPECT_FALSE(negGrid.listaLivre(grid));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Aguarde o fim do envio para alterar a lista."));
    // The view offers no editor and takes no edit.
    const QModelIndex celula = grid.index(0, 0);
    EXPECT_FALSE(grid.flags(celula).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(grid.setData(celula, QStringLiteral("5599999999999")));
    EXPECT_EQ(grid.celula(0, 1), QStringLiteral("5511911111111"));
    grid.setTravada(false);
    EXPECT_TRUE(negGrid.listaLivre(grid));
    EXPECT_TRUE(grid.flags(celula).testFlag(Qt::ItemIsEditable));
}

TEST_F(EnvioTeste, arquivoQueFaltaEListadoAntesEAsLinhasAfetadasFalhamSemReceberNada)
{
    QTemporaryDir pasta;
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.fill(Qt::green);
    // Pictures exist for Ana and Caio but not for Bia, so row 2 is the one that must be listed
    // before the start.
    ASSERT_TRUE(imagem.save(pasta.filePath(QStringLiteral("Ana.png"))));
    ASSERT_TRUE(imagem.save(pasta.filePath(QStringLiteral("Caio.png"))));
    documento = QStringLiteral("#mensagem\nOi {nome}\n\n#imagem\n%1/{nome}.png\n\n#mensagem\nTchau").arg(pasta.path());
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")},
           {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
           {QStringLiteral("5511922222222"), QStringLiteral("Bia")},
           {QStringLiteral("5511933333333"), QStringLiteral("Caio")}});

    // "Não": nothing starts and nothing is written.
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    // The first answer declines the question. The status column is still missing afterwards, so
    // the check for files runs before anything is written.
    rodar();
    ASSERT_FALSE(mensagens.caixas.isEmpty());
    const QString pergunta = mensagens.caixas.first().texto;
    EXPECT_TRUE(pergunta.contains(QStringLiteral("Linha 2 (5511922222222): ") + pasta.filePath(QStringLiteral("Bia.png"))))
        << pergunta.toStdString();
    EXPECT_FALSE(pergunta.contains(QStringLiteral("Ana.png")));
    EXPECT_TRUE(nav.recebidos.isEmpty());
    EXPECT_EQ(negGrid.colunabyNameGetIndice(grid, QStringLiteral("status")), -1);

    // "Sim": the row without its file fails on its own and receives nothing; the file of the third
    // row vanishes while the run goes, after its first block.
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    int verificacoesCaio = 0;
    // The check for Caio's picture succeeds twice and fails from the third time on. The row thus
    // passes the early checks and has its conversation opened, and the file is found missing only
    // when its turn comes.
    envio.existeArquivo = [&verificacoesCaio](const QString &c) {
        // The counter rises only for Caio's file, since the name is tested first; the other files
        // are looked up on disk.
        if (c.endsWith(QStringLiteral("Caio.png")) && ++verificacoesCaio > 2)
            return false;
        return QFileInfo(c).isFile();
    };
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QStringLiteral("Falha - arquivo não encontrado: ") + pasta.filePath(QStringLiteral("Bia.png")));
    EXPECT_FALSE(nav.recebidos.contains(QStringLiteral("5511922222222")));
    // The two openings are those of rows 1 and 3. Row 2 is known to lack its file before its turn,
    // so there is no reason to load its page.
    EXPECT_EQ(nav.eventosDo(QStringLiteral("navegar")).size(), 2) << "the failed row's conversation is not opened";
    EXPECT_EQ(status(3), QStringLiteral("Falha - arquivo não encontrado: ") + pasta.filePath(QStringLiteral("Caio.png")));
    // The text before the missing picture had already gone out. The text after it must not follow,
    // since the row stops at the block that failed.
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511933333333")), QStringList{QStringLiteral("texto:Oi Caio")});
    EXPECT_TRUE(temLog(QStringLiteral("Erro: Falha - arquivo não encontrado: ") + pasta.filePath(QStringLiteral("Bia.png"))
                           + QStringLiteral(". Nada foi enviado a 5511922222222"),
                       CorLog::Erro));
}

TEST_F(EnvioTeste, valorDaListaQueSairiaDaPastaDoArquivoFalhaALinhaENadaEEnviado)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("docs")));
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("segredo")));
    // Both files really exist, so the second row cannot fail for lack of a file: it has to fail
    // because its cell leads out of the docs folder.
    for (const QString &nome : {QStringLiteral("docs/111.pdf"), QStringLiteral("segredo/chave.txt")}) {
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The whole file name comes from the cell. For row 2 the path would be
    // docs/../segredo/chave.txt, that is, the file in the neighbouring folder.
    documento = QStringLiteral("#arquivo\n%1/docs/{cpf}").arg(pasta.path());
    lista({{QStringLiteral("whatsapp"), QStringLiteral("cpf")},
           {QStringLiteral("5511911111111"), QStringLiteral("111.pdf")},
           {QStringLiteral("5511922222222"), QStringLiteral("../segredo/chave.txt")}});
    // Any question about problem files is answered with yes, so the run goes on and the refusal
    // must hold at sending time too.
    mensagens.respostaPadrao = ResultadoModal::Sim;
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QStringLiteral("Falha - nome de arquivo inválido na linha 2"));
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")),
              QStringList{QStringLiteral("arquivo:") + pasta.filePath(QStringLiteral("docs/111.pdf"))});
    EXPECT_FALSE(nav.recebidos.contains(QStringLiteral("5511922222222")));
    // The name must not show up in any browser event, which also covers a file chosen but not
    // sent.
    for (const NavegadorFalso::Evento &e : nav.eventos)
        EXPECT_FALSE(e.valor.contains(QStringLiteral("chave"))) << e.tipo.toStdString();
}

TEST_F(EnvioTeste, umaPaginaLentaNaoETomadaPelaPaginaDoContatoAnterior)
{
    // The previous contact's page holds a text the opening recognises; the next page comes late.
    const struct
    {
        const char *nome;
        Conta anterior;
        bool segundaRedacao;
    } casos[] = {{"bloqueado", Conta::Bloqueada, false}, {"redação 2", Conta::Valida, true}, {"inválido", Conta::Invalida, false}};
    // Three kinds of page that the opening recognises: blocked, the message field in its second
    // wording, and invalid number. Each would look like a finished opening if the old page were
    // read before the new one arrives.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        nav.recebidos.clear();
        nav.contas = {{QStringLiteral("5511911111111"), c.anterior}};
        if (c.segundaRedacao) {
            // Only the second wording of the message field shows.
            registro.definir(QStringLiteral("whatsapp"), QStringLiteral("texto campo mensagem"), QStringLiteral("Campo que não aparece"));
            registro.definir(QStringLiteral("whatsapp"), QStringLiteral("texto campo mensagem 2"), QStringLiteral("Lista de conversas"));
        }
        nav.dicaNaOutraForma = c.segundaRedacao;
        // Bia's page takes 12 s and must still be waited for. Caio's takes 60 s, beyond what the
        // opening allows, so he fails and receives nothing, and his text must not land in the
        // conversation before his.
        nav.respostaPorNumeroMs = {{QStringLiteral("5511922222222"), 12000}, {QStringLiteral("5511933333333"), 60000}};
        lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")},
               {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
               {QStringLiteral("5511922222222"), QStringLiteral("Bia")},
               {QStringLiteral("5511933333333"), QStringLiteral("Caio")}});
        rodar();
        EXPECT_EQ(status(2), QStringLiteral("Processado"));
        EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511922222222")), QStringList{QStringLiteral("texto:Olá Bia, tudo bem?")});
        EXPECT_EQ(status(3), QStringLiteral("Falha 2601 - O contato não foi aberto corretamente: 5511933333333"));
        EXPECT_TRUE(temLog(QStringLiteral("Falha 3101 - A abertura do contato 5511933333333 não foi detectada. Vamos pular "
                                          "para o próximo contato"),
                           CorLog::Erro));
        EXPECT_FALSE(nav.recebidos.contains(QStringLiteral("5511933333333")));
        const QStringList ana = nav.recebidos.value(QStringLiteral("5511911111111"));
        // Ana receives her own message only in the case where her account is valid. A second entry
        // would be a text meant for Bia or Caio.
        EXPECT_EQ(ana.size(), c.anterior == Conta::Valida ? 1 : 0) << "nothing of the others reached Ana";
        // Puts back the wordings changed by the second case, so the next one starts from the
        // defaults.
        preencherConfigPadrao(registro);
    }
}

TEST_F(EnvioTeste, umaListaEnviadaDuasVezesESalvaTemAsMesmasLinhas)
{
    QTemporaryDir pasta;
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")},
           {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
           {QStringLiteral("5511922222222"), QStringLiteral("Bia")},
           {QString(), QString()}});
    // Saves the list and counts the pieces between line feeds. Only counts are compared, because
    // the runs add columns and the contents are bound to differ.
    const auto linhasSalvas = [&](const QString &nome) {
        const QString caminho = pasta.filePath(nome);
        EXPECT_TRUE(negGrid.salvarComo(grid, caminho, true, QStringLiteral(";")));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll().split('\n').size();
    };
    const qsizetype antes = linhasSalvas(QStringLiteral("antes.txt"));
    rodar();
    // The second run finds the statuses filled; neither run may add a row or give the blank last
    // row a status.
    rodar();
    EXPECT_EQ(status(3), QString());
    EXPECT_EQ(linhasSalvas(QStringLiteral("depois.txt")), antes);
}

TEST_F(EnvioTeste, validacaoTentaOCelularDoBrasilNaOutraFormaDoNonoDigito)
{
    // A Brazilian mobile number has 13 digits with the ninth digit and 12 without it, counting the
    // country code. The other form of 551187000013 is 5511987000013, with a 9 after the area code,
    // and 5511987000014 becomes 551187000014 by losing it.
    const struct
    {
        const char *numero;
        QStringList semConta;
        bool testar;
        const char *status;
        int aberturas;
    } casos[] = {
        {"551187000013", {"551187000013"}, true, "Validado - com nono dígito", 2},
        {"5511987000014", {"5511987000014"}, true, "Validado - sem nono dígito", 2},
        {"5511987000015", {"5511987000015", "551187000015"}, true, "inválido", 2},
        {"551187000016", {"551187000016"}, false, "inválido", 1},
        {"351912345678", {"351912345678"}, true, "inválido", 1},
        {"551132000017", {"551132000017"}, true, "inválido", 1}, // a landline has no ninth digit
        {"5511987000018", {}, true, "número válido", 1},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        // With the option off, or for a number that is not a Brazilian mobile, the first refusal
        // is final and one opening is enough. Otherwise the second form costs one more opening.
        config.testarNonoDigito = c.testar;
        nav.contas.clear();
        // Only the listed forms lack an account. Leaving the other form out of the list makes it
        // valid, and listing both gives "inválido" after two openings.
        for (const QString &n : c.semConta)
            nav.contas.insert(n, Conta::Invalida);
        nav.eventos.clear();
        lista({{QStringLiteral("whatsapp")}, {QString::fromLatin1(c.numero)}});
        envio.gModoValidacao = true;
        rodar();
        EXPECT_EQ(status(1), QString::fromUtf8(c.status));
        EXPECT_EQ(nav.contar(QStringLiteral("navegar")), c.aberturas);
        EXPECT_TRUE(nav.recebidos.isEmpty());
    }
    envio.gModoValidacao = false;
}

TEST_F(EnvioTeste, usarFormaValidadaPoeNoWhatsappAFormaQueTemConta)
{
    ProgressoFalso progresso;
    CLAjusteNumeros ajuste(negGrid, mensagens, progresso);
    // The statuses are the ones a validation run writes. The first asks for a 9 to be added, the
    // second for it to be removed, and the plain valid one leaves the number as it is.
    lista({{QStringLiteral("whatsapp"), QStringLiteral("status")},
           {QStringLiteral("551187000013"), QStringLiteral("Validado - com nono dígito")},
           {QStringLiteral("5511987000014"), QStringLiteral("Validado - sem nono dígito")},
           {QStringLiteral("5511987000015"), QStringLiteral("número válido")}});
    // Loading a list may mark it as edited. The mark is cleared so that the last check depends on
    // the adjustment alone.
    grid.setEditado(false);
    ajuste.usarFormaValidada(grid);
    EXPECT_EQ(grid.celula(0, 1), QStringLiteral("5511987000013"));
    EXPECT_EQ(grid.celula(0, 2), QStringLiteral("551187000014"));
    EXPECT_EQ(grid.celula(0, 3), QStringLiteral("5511987000015"));
    EXPECT_TRUE(grid.editado());
}

namespace {

// Builds a title row and n contacts numbered from primeiro. Contact i gets the number 55119
// followed by 70000000 + i, so with the default start, row 3 is 5511970000002.
QList<QStringList> contatos(int n, int primeiro = 0)
{
    QList<QStringList> l{{QStringLiteral("whatsapp"), QStringLiteral("nome")}};
    for (int i = primeiro; i < primeiro + n; ++i)
        l << QStringList{QStringLiteral("55119%1").arg(70000000 + i), QStringLiteral("Contato %1").arg(i)};
    return l;
}

// Milliseconds between one contact's address and the next one's.
QList<qint64> intervalos(const NavegadorFalso &nav)
{
    // Gives one value fewer than there were openings, and an empty list for none or one. Index 0
    // is the gap between the first and the second contact.
    QList<qint64> l;
    const QList<NavegadorFalso::Evento> n = nav.eventosDo(QStringLiteral("navegar"));
    for (qsizetype i = 1; i < n.size(); ++i)
        l << n.at(i).ms - n.at(i - 1).ms;
    return l;
}
} // namespace

TEST_F(EnvioTeste, cadaContatoEsperaAPausaSorteadaNaFaixa)
{
    AleatorioGravado aleatorio;
    envio.aleatorio = &aleatorio;
    // A pause from 10 to 20 s is drawn in tenths of a second, that is, from 100 to 200. A draw of
    // 137 must cost 13700 ms.
    config.pausa = QStringLiteral("10");
    config.pausaAte = QStringLiteral("20");
    lista(contatos(8));
    rodar();
    ASSERT_EQ(nav.recebidos.size(), 8);
    // There is one draw per contact, the last included, although only seven gaps separate eight
    // contacts.
    ASSERT_EQ(aleatorio.sorteios.size(), 8);
    const QList<qint64> gaps = intervalos(nav);
    ASSERT_EQ(gaps.size(), 7);
    // What separates two contacts beyond the drawn pause is the same for all (the first one also
    // waits for the client's first opening): the run waited exactly what it drew, in tenths.
    QSet<qint64> diferentes;
    // The pause cannot be read directly, so the draw is subtracted from each gap and the rest
    // compared with that of gap 1. Gap 0 is left out of the comparison because it carries extra
    // opening time.
    for (int i = 0; i < 7; ++i) {
        EXPECT_GE(aleatorio.sorteios.at(i), 100);
        EXPECT_LE(aleatorio.sorteios.at(i), 200);
        if (i > 0) {
            EXPECT_EQ(gaps.at(i) - aleatorio.sorteios.at(i) * 100, gaps.at(1) - aleatorio.sorteios.at(1) * 100) << i;
        }
        diferentes.insert(gaps.at(i));
    }
    // At least five different gaps among seven, so the pauses do vary from contact to contact.
    EXPECT_GT(diferentes.size(), 4) << "no metronome";
}

TEST_F(EnvioTeste, pausaProgramadaDepoisDeNEnviosComContagemNaLegenda)
{
    AleatorioGravado aleatorio;
    envio.aleatorio = &aleatorio;
    config.pausa = QStringLiteral("10");
    config.pausaProgramada = true;
    // Both ends of the range are 3, so the break comes after every third message and its place is
    // known in advance; the length still varies between 2 and 3 minutes.
    config.pausaProgramadaACadaDe = config.pausaProgramadaACadaAte = QStringLiteral("3");
    config.pausaProgramadaMinutosDe = QStringLiteral("2");
    config.pausaProgramadaMinutosAte = QStringLiteral("3");
    QStringList legendas;
    envio.janela.legendaProgresso = [&legendas](const QString &t) { legendas << t; };
    lista(contatos(7));
    rodar();
    ASSERT_EQ(nav.recebidos.size(), 7);
    const QList<qint64> gaps = intervalos(nav);
    // After the 3rd and the 6th message a break of 2 to 3 minutes takes the place of the 10 s pause.
    for (int i = 1; i < gaps.size(); ++i) {
        // Gap 2 follows the third message and gap 5 the sixth. The break replaces the 10 s pause,
        // so the excess over an ordinary gap runs from 110 s to 170 s and not from 120 s to 180 s.
        if (i == 2 || i == 5) {
            EXPECT_GE(gaps.at(i) - gaps.at(1), 120000 - 10000) << i;
            EXPECT_LE(gaps.at(i) - gaps.at(1), 180000 - 10000) << i;
        } else {
            EXPECT_EQ(gaps.at(i), gaps.at(1)) << i;
        }
    }
    // The seventh contact comes after the second break, and no third break follows. The texts can
    // name hour 09 because the run, with two breaks of at most 3 minutes, stays within it.
    int logs = 0;
    for (const QString &t : textosLog())
        logs += t.startsWith(QStringLiteral("Pausa programada: retoma às 09:"));
    EXPECT_EQ(logs, 2);
    // Two breaks of at least 120 s would give more than 100 captions only if the countdown is
    // refreshed about every second or two.
    EXPECT_TRUE(legendas.filter(QRegularExpression(QStringLiteral("^Pausa programada: retoma às \\d\\d:\\d\\d \\(faltam \\d+ min \\d\\d s\\)$"))).size() > 100);
}

TEST_F(EnvioTeste, cancelarDentroDaPausaProgramadaParaEmUmSegundo)
{
    config.pausaProgramada = true;
    config.pausaProgramadaACadaDe = config.pausaProgramadaACadaAte = QStringLiteral("1");
    config.pausaProgramadaMinutosDe = config.pausaProgramadaMinutosAte = QStringLiteral("10");
    qint64 cancelouEm = -1;
    // The log serves as a hook into the running campaign: its signal arrives in the middle of the
    // run, at the moment the break is announced.
    QObject::connect(&log, &QAbstractItemModel::rowsInserted, [&]() {
        if (cancelouEm < 0 && log.entradas().last().texto.contains(QStringLiteral("Pausa programada"))) {
            // The cancel is timed 65.3 s into a 10-minute break, off the full second on purpose of
            // the check below, and must take effect within one second. The test on cancelouEm
            // keeps it from being scheduled twice.
            cancelouEm = relogio.msDecorridos() + 65300;
            relogio.agendar(65300, [this]() { envio.cancelar(); });
        }
    });
    lista(contatos(3));
    rodar();
    ASSERT_GT(cancelouEm, 0);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Processamento interrompido"));
    EXPECT_LE(relogio.msDecorridos() - cancelouEm, 1000);
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    // Contact 2 is untouched: the cancel ends the break and does not let one more contact through.
    EXPECT_TRUE(status(2).isEmpty());
    EXPECT_EQ(nav.recebidos.size(), 1);
}

TEST_F(EnvioTeste, limiteDiarioValeEntreExecucoesEReiniciosEEsperaODiaSeguinte)
{
    QTemporaryDir pasta;
    // The working folder is where the daily count is kept, so two senders with the same folder
    // share one count.
    envio.pastaTrabalho = pasta.path();
    config.limiteDiario = QStringLiteral("2");
    config.limiteDiarioEncerra = true;
    lista(contatos(3));
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    EXPECT_TRUE(status(3).isEmpty()) << "left for another day";
    EXPECT_TRUE(textosLog().contains(QStringLiteral(
        "Limite diário de 2 envios atingido. O envio foi encerrado; os contatos que faltam continuam com o status vazio")));

    // The program restarts the same day: the count is still there.
    {
        // A new sender on the same folder stands for a restarted program. Row 3 has an empty
        // status and would be sent to, so only the stored count can hold it back.
        CLEnvioMensagens depois{nav, relogio, registro, mensagens, area, config, negGrid, grid, log};
        depois.pastaTrabalho = pasta.path();
        depois.documento = [this]() { return documento; };
        nav.recebidos.clear();
        QCoro::Task<> t = capturar(depois.iniciarEnvioMensagens(), &erro);
        relogio.avancarAteOcioso();
        ASSERT_TRUE(t.isReady());
        EXPECT_TRUE(nav.recebidos.isEmpty());
        EXPECT_TRUE(status(3).isEmpty());
    }

    // Waiting instead: the run picks up at the next day's first allowed hour.
    config.limiteDiarioEncerra = false;
    // Hours 0 to 7 are blocked, so the day changes at midnight but sending cannot resume before
    // 08:00.
    for (int h = 0; h < 8; ++h)
        config.horasBloqueadas[size_t(h)] = true;
    rodar();
    EXPECT_EQ(status(3), QStringLiteral("Processado"));
    // The minute's last digit is left open, since the opening of the conversation takes some
    // seconds after the hour.
    EXPECT_TRUE(data(3).startsWith(QStringLiteral("06/01/2026 08:0"))) << qPrintable(data(3));
    EXPECT_TRUE(textosLog().contains(QStringLiteral("Limite diário de 2 envios atingido: retoma em 06/01 às 08:00")));
    // The file keeps one line per day with the date and the number sent. The two sends of the
    // first day stay on record, and the third counts for the day on which it went out.
    EXPECT_EQ(lerArquivo(pasta.filePath(ContagemDiaria::nomeArquivo)), QByteArray("2026-01-05 2\n2026-01-06 1\n"));
}

TEST_F(EnvioTeste, naoContatarNuncaRecebeNemEValidado)
{
    QTemporaryDir pasta;
    envio.pastaTrabalho = pasta.path();
    QDir(pasta.path()).mkpath(QStringLiteral("dados"));
    QFile f(pasta.filePath(ListaNaoContatar::nomeArquivo));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One entry with the country code and punctuation, one that is no number and is counted as
    // ignored, and one without the code. The last becomes 552133334444 through the configured code
    // 55, which is how it matches row 3.
    f.write("+55 (11) 98765-4321\nnão quero\n21 3333-4444\n");
    // Closing writes the contents to disk before the sender reads the file.
    f.close();
    config.usarCodPais = true;
    config.codPais = QStringLiteral("55");
    // The rule covers validation as well: a listed number is not even opened to see whether it has
    // an account.
    for (bool validacao : {false, true}) {
        lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")},
               {QStringLiteral("5511987654321"), QStringLiteral("Pediu para sair")},
               {QStringLiteral("11 98765-4322"), QStringLiteral("Pode")},
               {QStringLiteral("(21) 3333-4444"), QStringLiteral("Também pediu")}});
        nav.recebidos.clear();
        nav.eventos.clear();
        log.zerar();
        envio.gModoValidacao = validacao;
        rodar();
        EXPECT_EQ(status(1), QStringLiteral("Não contatar")) << validacao;
        EXPECT_EQ(status(3), QStringLiteral("Não contatar")) << validacao;
        // Row 2 differs from the first entry in its last digit only and must be handled normally,
        // whichever status the mode gives it.
        EXPECT_FALSE(status(2).isEmpty() || status(2) == QStringLiteral("Não contatar")) << validacao;
        for (const NavegadorFalso::Evento &e : nav.eventosDo(QStringLiteral("navegar"))) {
            // No opened address may contain a listed number, which also covers a page loaded
            // without anything being sent.
            EXPECT_FALSE(e.valor.contains(QStringLiteral("5511987654321"))) << validacao;
            EXPECT_FALSE(e.valor.contains(QStringLiteral("552133334444"))) << validacao;
        }
        EXPECT_TRUE(temLog(QStringLiteral("Não contatar: 5511987654321 está na lista de não contatar; nada foi feito"),
                           CorLog::Progresso));
        EXPECT_TRUE(temLog(QStringLiteral("Lista de não contatar: 1 linha(s) que não são número de telefone foram ignoradas"),
                           CorLog::Erro));
    }
    // The loop ends with the validation pass and clears the received messages at its start, so
    // this refers to that pass.
    EXPECT_EQ(nav.recebidos.size(), 0) << "validation sends nothing";
}

TEST_F(EnvioTeste, variacoesChegamUmaPorContatoEIguaisAoRepetir)
{
    // Braces with bars inside offer alternatives, while {nome} without a bar is a column. Both
    // have to work in one line.
    documento = QStringLiteral("#mensagem\n{Olá|Oi|Bom dia}, {nome}!");
    lista(contatos(12));
    rodar();
    ASSERT_EQ(nav.recebidos.size(), 12);
    QSet<QString> saudacoes;
    // A copy of what the first run delivered, kept for comparison after the list is reset and sent
    // again.
    QHash<QString, QStringList> primeira = nav.recebidos;
    for (auto it = primeira.cbegin(); it != primeira.cend(); ++it) {
        ASSERT_EQ(it.value().size(), 1);
        const QString t = it.value().first();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^texto:(Olá|Oi|Bom dia), Contato \\d+!$")).match(t).hasMatch())
            << qPrintable(t);
        // What stands before the first comma is the greeting, so three different values over
        // twelve contacts mean that each alternative was used.
        saudacoes.insert(t.section(QLatin1Char(','), 0, 0));
    }
    EXPECT_EQ(saudacoes.size(), 3);
    envio.btnResetarClick();
    nav.recebidos.clear();
    rodar();
    // The choice must depend on something that stays the same between runs, such as the contact,
    // and not on a fresh draw.
    EXPECT_EQ(nav.recebidos, primeira) << "a repeated run sends every contact the same text";
}

TEST_F(EnvioTeste, numeroAcrescentadoDuranteOEnvioTambemNaoRecebe)
{
    QTemporaryDir pasta;
    envio.pastaTrabalho = pasta.path();
    bool acrescentou = false;
    QObject::connect(&log, &QAbstractItemModel::rowsInserted, [&]() {
        // Acts when the first contact's cycle is logged as complete. The added number is that of
        // row 3, so the run, already under way, has to consult the list again before reaching it.
        if (!acrescentou && log.entradas().last().texto.contains(QStringLiteral("Ciclo de envio efetuado!"))) {
            acrescentou = true;
            ListaNaoContatar(pasta.filePath(ListaNaoContatar::nomeArquivo)).adicionar({QStringLiteral("5511970000002")});
        }
    });
    lista(contatos(4));
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    // Row 2 comes after the addition too and is not on the list, so the change must affect row 3
    // alone.
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    EXPECT_EQ(status(3), QStringLiteral("Não contatar"));
    EXPECT_EQ(status(4), QStringLiteral("Processado"));
    EXPECT_FALSE(nav.recebidos.contains(QStringLiteral("5511970000002")));
}

TEST_F(EnvioTeste, aPrevisaoDizExatamenteOQueOEnvioFaz)
{
    QTemporaryDir pasta;
    QDir(pasta.path()).mkpath(QStringLiteral("dados"));
    QFile naoContatar(pasta.filePath(QStringLiteral("dados/nao-contatar.txt")));
    ASSERT_TRUE(naoContatar.open(QIODevice::WriteOnly));
    naoContatar.write("5511955555555\n");
    naoContatar.close();
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.fill(Qt::green);
    ASSERT_TRUE(imagem.save(pasta.filePath(QStringLiteral("Ana.png"))));
    envio.pastaTrabalho = pasta.path();
    documento = QStringLiteral("#mensagem\n{Olá|Oi} {nome}\n\n#imagem\n%1/{nome}.png").arg(pasta.path());
    config.condicionar = true;
    config.colunaCondicao = 2;
    config.nomeColunaCondicao = QStringLiteral("cidade");
    config.valorCondicao = QStringLiteral("santos");
    // One row for each reason to leave a contact out, noted at its end, with a single row, Ana's,
    // that can be sent to. The last row is entirely blank and must not be counted.
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("cidade"), QStringLiteral("status")},
           {QStringLiteral("5511911111111"), QStringLiteral("Ana"), QStringLiteral("Santos"), QString()},
           {QStringLiteral("5511922222222"), QStringLiteral("Bia"), QStringLiteral("Santos"), QString()},       // no picture
           {QStringLiteral("5511933333333"), QStringLiteral("Caio"), QStringLiteral("Campinas"), QString()},    // condition
           {QStringLiteral("5511944444444"), QStringLiteral("Dani"), QStringLiteral("Santos"), QStringLiteral("x")}, // status
           {QStringLiteral("5511955555555"), QStringLiteral("Edu"), QStringLiteral("Santos"), QString()},       // do not contact
           {QString(), QStringLiteral("Fabi"), QStringLiteral("Santos"), QString()},                           // empty contact
           {QStringLiteral("Maria"), QStringLiteral("../x"), QStringLiteral("Santos"), QString()},              // not a number
           {QString(), QString(), QString(), QString()}});
    // A copy of the whole table, status included. Index 0 is the title row, so a contact's row
    // number can be used as index directly.
    const QList<QStringList> antes = [this]() {
        QList<QStringList> l;
        for (int r = 0; r < grid.RowCount(); ++r)
            l << grid.linha(r);
        return l;
    }();
    // The preview is taken before the run and must leave the list unchanged and open no page,
    // since the user may only want to look.
    const PrevisaoEnvio previsao = envio.preverEnvio();
    for (int r = 0; r < grid.RowCount(); ++r)
        EXPECT_EQ(grid.linha(r), antes.at(r)) << "the preview writes nothing";
    EXPECT_EQ(nav.contar(QStringLiteral("navegar")), 0);
    ASSERT_EQ(previsao.linhas.size(), 7) << "the blank last row is no contact";
    // Of the seven contacts one would be sent to and one lacks its file; the other five are held
    // back by the condition, a status, the do-not-contact list, an empty contact and a name in
    // place of a number.
    EXPECT_EQ(previsao.aEnviar(), 1);
    EXPECT_EQ(previsao.comArquivoFaltando(), 1);

    mensagens.respostaPadrao = ResultadoModal::Sim; // go on without the missing picture
    rodar();
    for (const PrevisaoLinha &l : previsao.linhas) {
        SCOPED_TRACE(l.linha);
        const QString s = status(l.linha);
        if (l.enviaria()) {
            EXPECT_EQ(s, QStringLiteral("Processado"));
            QStringList recebidos = nav.recebidos.value(l.contato);
            // Two blocks were announced and two must arrive. The first is compared in full, so the
            // variation chosen by the preview has to be the one the run picks.
            ASSERT_EQ(recebidos.size(), 2);
            EXPECT_EQ(QStringLiteral("texto:") + l.blocos.at(0), recebidos.at(0)) << "the same variation and name";
            EXPECT_TRUE(l.blocos.at(1).endsWith(QStringLiteral("Ana.png")));
        } else {
            EXPECT_FALSE(nav.recebidos.contains(l.contato)) << l.motivo.toStdString();
            // A reason the run writes as its status is written the same; the others leave the status as it was.
            if (l.motivo.startsWith(QStringLiteral("Falha")) || l.motivo == QStringLiteral("Não contatar")
                || l.motivo.startsWith(QStringLiteral("Contato não definido")) || l.motivo.startsWith(QStringLiteral("Nesta configuração")))
                EXPECT_EQ(s, l.motivo);
            else
                EXPECT_EQ(s, antes.at(l.linha).at(3));
        }
    }
}

namespace {
// What each conversation got while it was open: pastes and clicks on the send button.
struct AcoesDaConversa
{
    // Both counters start at zero, so a conversation that appears in no event compares as no
    // pastes and no clicks.
    int colagens = 0;
    int cliquesEnviar = 0;
};

// Assigns each paste and send click to the conversation last shown. The "pagina" event names it,
// and the number is what follows "phone=" in the address. Pastes made before any page would be
// counted under an empty number.
QHash<QString, AcoesDaConversa> acoesPorConversa(const QList<NavegadorFalso::Evento> &eventos)
{
    QHash<QString, AcoesDaConversa> acoes;
    QString aberta;
    for (const NavegadorFalso::Evento &e : eventos) {
        if (e.tipo == QStringLiteral("pagina"))
            aberta = e.valor.section(QStringLiteral("phone="), 1);
        else if (e.tipo == QStringLiteral("colar"))
            ++acoes[aberta].colagens;
        else if (e.tipo == QStringLiteral("clique") && e.valor == QStringLiteral("botão enviar mensagem"))
            ++acoes[aberta].cliquesEnviar;
    }
    return acoes;
}

// The time from the last click on the send button in a conversation to the opening of the next one.
qint64 doEnvioAProximaAbertura(const QList<NavegadorFalso::Evento> &eventos, const QString &numero)
{
    // Keeps the latest send click in the given conversation, so with several blocks the last one
    // counts, and stops at the first address loaded after it. The result is -1 when there was no
    // such click or no later opening.
    QString aberta;
    qint64 clique = -1;
    for (const NavegadorFalso::Evento &e : eventos) {
        if (e.tipo == QStringLiteral("pagina"))
            aberta = e.valor.section(QStringLiteral("phone="), 1);
        else if (aberta == numero && e.tipo == QStringLiteral("clique") && e.valor == QStringLiteral("botão enviar mensagem"))
            clique = e.ms;
        else if (clique >= 0 && e.tipo == QStringLiteral("navegar"))
            return e.ms - clique;
    }
    return -1;
}
} // namespace

// A text that does not enter the message field (its hint stays) is pasted once more and then
// fails the contact without a click on send; a send click that leaves the text in the field gives
// a status to check, never "Processado". Each contact has its own status, log line and journal
// record, and the run goes on; a later run passes over all of them.
TEST_F(EnvioTeste, textoQueNaoEntraNoCampoOuNaoSaiDeleNuncaFicaProcessado)
{
    QTemporaryDir pasta;
    // The journal's path is derived from a folder and the name of the list's file, so each list
    // has its own journal.
    DiarioEnvio diario(DiarioEnvio::caminhoPara(pasta.filePath(QStringLiteral("dados/envios")), pasta.filePath(QStringLiteral("clientes.csv"))));
    envio.diario = &diario;
    documento = QStringLiteral("#mensagem\nOi {nome}\n\n#mensagem\nTchau {nome}");
    const QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome")},
                                    {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
                                    {QStringLiteral("5511922222222"), QStringLiteral("Bia")},
                                    {QStringLiteral("5511933333333"), QStringLiteral("Caio")},
                                    {QStringLiteral("5511944444444"), QStringLiteral("Dani")},
                                    {QStringLiteral("5511955555555"), QStringLiteral("Edu")},
                                    {QStringLiteral("5511966666666"), QStringLiteral("Fabi")}};
    lista(linhas);
    // Maps a text to the number of its pastes that get lost. Bia loses both attempts, Caio one and
    // so recovers, and Edu both attempts at his second block, after the first has gone out.
    nav.colagensPerdidas = {{QStringLiteral("Oi Bia"), 2}, {QStringLiteral("Oi Caio"), 1}, {QStringLiteral("Tchau Edu"), 2}};
    // For Dani the send click has no effect, so his text stays in the field.
    nav.envioIgnorado = {QStringLiteral("5511944444444")};
    rodar();
    EXPECT_EQ(erro, QString());

    const QString naoEntrou = QStringLiteral("Falha - o texto não entrou no campo de mensagem");
    const QString verificar = QStringLiteral("Verificar - a mensagem pode não ter saído");
    // The last pair is pastes and send clicks. Two blocks normally take {2, 2}; Caio's repeated
    // paste makes {3, 2}; Bia stops at {2, 0} without a click; Edu has one good paste and two lost
    // ones, {3, 1}; Dani stops after his first click, {1, 1}.
    const struct
    {
        QString numero;
        QString status;
        QStringList recebido;
        AcoesDaConversa acoes;
    } casos[] = {
        {QStringLiteral("5511911111111"), QStringLiteral("Processado"), {QStringLiteral("texto:Oi Ana"), QStringLiteral("texto:Tchau Ana")}, {2, 2}},
        {QStringLiteral("5511922222222"), naoEntrou, {}, {2, 0}},
        {QStringLiteral("5511933333333"), QStringLiteral("Processado"), {QStringLiteral("texto:Oi Caio"), QStringLiteral("texto:Tchau Caio")}, {3, 2}},
        {QStringLiteral("5511944444444"), verificar, {}, {1, 1}},
        {QStringLiteral("5511955555555"), naoEntrou, {QStringLiteral("texto:Oi Edu")}, {3, 1}},
        {QStringLiteral("5511966666666"), QStringLiteral("Processado"), {QStringLiteral("texto:Oi Fabi"), QStringLiteral("texto:Tchau Fabi")}, {2, 2}},
    };
    const QHash<QString, AcoesDaConversa> acoes = acoesPorConversa(nav.eventos);
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const auto &c = casos[i];
        SCOPED_TRACE(c.numero.toStdString());
        EXPECT_EQ(status(i + 1), c.status);
        EXPECT_FALSE(data(i + 1).isEmpty());
        EXPECT_EQ(nav.recebidos.value(c.numero), c.recebido);
        EXPECT_EQ(acoes.value(c.numero).colagens, c.acoes.colagens);
        EXPECT_EQ(acoes.value(c.numero).cliquesEnviar, c.acoes.cliquesEnviar);
    }

    // The second paste comes after four reads 0.5 s apart; the field is given 10 s to empty.
    const QList<NavegadorFalso::Evento> colagens = nav.eventosDo(QStringLiteral("colar"));
    QList<qint64> colagensBia;
    for (const NavegadorFalso::Evento &e : colagens)
        if (e.valor == QStringLiteral("Oi Bia"))
            colagensBia << e.ms;
    ASSERT_EQ(colagensBia.size(), 2);
    // The first read comes 500 ms after the paste, three more follow at 500 ms each, and 100 ms
    // pass before the new paste: 2100 ms in all.
    EXPECT_EQ(colagensBia.at(1) - colagensBia.at(0), 500 + 3 * 500 + 100);
    // The conversation is given 10 s to show the text; what stays in the field is then emptied (a
    // click into it, 0.1 s, select all and delete, 0.3 s), so it cannot go out later.
    EXPECT_EQ(doEnvioAProximaAbertura(nav.eventos, QStringLiteral("5511944444444")),
              doEnvioAProximaAbertura(nav.eventos, QStringLiteral("5511911111111")) + 10000 + 400);
    EXPECT_TRUE(temLog(QStringLiteral("O texto que ficou no campo \"campo de mensagem\" foi apagado"), CorLog::Erro));

    // One repeated paste each for Bia, Caio and Edu. The log line is written on the first loss,
    // whether or not the second attempt succeeds.
    EXPECT_EQ(textosLog().count(QStringLiteral("O texto não entrou no campo \"campo de mensagem\"; colando de novo")), 3);
    EXPECT_TRUE(temLog(QStringLiteral("Erro: ") + naoEntrou
                           + QStringLiteral(": o campo não mostrou o texto depois de duas colagens; o botão enviar não foi "
                                            "clicado. Nada foi enviado a 5511922222222"),
                       CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Erro: ") + naoEntrou
                           + QStringLiteral(": o campo não mostrou o texto depois de duas colagens; o botão enviar não foi "
                                            "clicado. O envio a 5511955555555 parou neste bloco; os blocos anteriores foram enviados"),
                       CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Erro: A mensagem para 5511944444444 pode não ter saído: a conversa não mostrou o texto "
                                      "depois do clique em enviar. Os blocos seguintes não foram enviados. Confira a "
                                      "conversa; enquanto o status for \"")
                           + verificar + QStringLiteral("\", o contato não recebe o envio de novo"),
                       CorLog::Erro));

    // The journal holds the start of every send and its own outcome: the summary counts them
    // apart, and a list reopened from its file gets them back.
    const DiarioEnvio::Leitura leitura = DiarioEnvio::ler(diario.caminho());
    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoes(leitura);
    ASSERT_EQ(execucoes.size(), 1);
    // The six contacts split into three sent, two failed and one unconfirmed, with none left as
    // interrupted: each start in the journal has its outcome.
    EXPECT_EQ(execucoes.first().contagem(ResumoExecucao::Categoria::Enviado), 3);
    EXPECT_EQ(execucoes.first().contagem(ResumoExecucao::Categoria::Falha), 2);
    EXPECT_EQ(execucoes.first().contagem(ResumoExecucao::Categoria::NaoConfirmado), 1);
    EXPECT_EQ(execucoes.first().contagem(ResumoExecucao::Categoria::Interrompido), 0);
    TabelaContatos reaberta;
    // The reopened list has just the two original columns, so the statuses compared below can come
    // only from the journal.
    reaberta.substituirTudo(2, linhas);
    RestauracaoEnvio::aplicar(RestauracaoEnvio::planejar(leitura, negGrid, reaberta), negGrid, reaberta);
    for (int i = 0; i < int(std::size(casos)); ++i)
        EXPECT_EQ(negGrid.colunaByNameGetValue(reaberta, QStringLiteral("status"), i + 1), casos[i].status) << i + 1;

    // A later run sends nothing: none of these rows is passed to the web client again.
    nav.colagensPerdidas.clear();
    nav.envioIgnorado.clear();
    nav.eventos.clear();
    const QHash<QString, QStringList> antes = nav.recebidos;
    rodar();
    EXPECT_EQ(nav.recebidos, antes);
    EXPECT_EQ(nav.contar(QStringLiteral("navegar")), 0);
    EXPECT_EQ(status(4), verificar);
}

// A picture counts as sent only when the page shows its preview opening after the paste and
// closing after the send click.
TEST_F(EnvioTeste, imagemSemPreviaOuComPreviaQueFicaNuncaFicaProcessada)
{
    QTemporaryDir pasta;
    const QString foto = pasta.filePath(QStringLiteral("foto.png"));
    QImage imagem(4, 4, QImage::Format_RGB32);
    imagem.fill(Qt::green);
    ASSERT_TRUE(imagem.save(foto));
    DiarioEnvio diario(DiarioEnvio::caminhoPara(pasta.filePath(QStringLiteral("dados/envios")), pasta.filePath(QStringLiteral("clientes.csv"))));
    envio.diario = &diario;
    // Each contact is due three blocks: a plain picture, the same picture with a caption, and a
    // text. A failure at the first must hold back the other two.
    documento = QStringLiteral("#imagem\n%1\n\n#imagem/mensagem\n%1\nLegenda {nome}\n\n#mensagem\nTchau {nome}").arg(foto);
    const QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome")},
                                    {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
                                    {QStringLiteral("5511922222222"), QStringLiteral("Bia")},
                                    {QStringLiteral("5511933333333"), QStringLiteral("Caio")},
                                    {QStringLiteral("5511944444444"), QStringLiteral("Dani")}};
    lista(linhas);
    // Bia's page ignores the pasted picture and shows no preview. Caio's shows the preview but
    // ignores the send click, so it stays open.
    nav.imagemIgnorada = {QStringLiteral("5511922222222")};
    nav.envioIgnorado = {QStringLiteral("5511933333333")};
    rodar();
    EXPECT_EQ(erro, QString());

    const QString naoEntrou = QStringLiteral("Falha - a imagem não entrou na conversa");
    const QString verificar = QStringLiteral("Verificar - a imagem pode não ter saído");
    // The complete delivery for a contact to whom nothing goes wrong, in block order.
    const auto tudo = [](const QString &nome) {
        return QStringList{QStringLiteral("imagem:4x4:"), QStringLiteral("imagem:4x4:Legenda ") + nome, QStringLiteral("texto:Tchau ") + nome};
    };
    const struct
    {
        QString numero;
        QString status;
        QStringList recebido;
        int cliquesEnviarImagem;
    } casos[] = {
        {QStringLiteral("5511911111111"), QStringLiteral("Processado"), tudo(QStringLiteral("Ana")), 2},
        {QStringLiteral("5511922222222"), naoEntrou, {}, 0},
        {QStringLiteral("5511933333333"), verificar, {}, 1},
        {QStringLiteral("5511944444444"), QStringLiteral("Processado"), tudo(QStringLiteral("Dani")), 2},
    };
    // The picture's send button shares its point with the file's: the click names both.
    QHash<QString, int> cliques;
    QString aberta;
    qint64 cliqueCaio = -1;
    qint64 ultimaLeituraCaio = -1;
    for (const NavegadorFalso::Evento &e : nav.eventos) {
        if (e.tipo == QStringLiteral("pagina"))
            aberta = e.valor.section(QStringLiteral("phone="), 1);
        else if (e.tipo == QStringLiteral("clique") && e.valor.contains(QStringLiteral("botão enviar imagem")))
            ++cliques[aberta];
        // Besides the count, the time of Caio's click and of the last page read after it are kept,
        // to measure how long the sender waits for the preview to close.
        if (aberta == QStringLiteral("5511933333333") && e.tipo == QStringLiteral("clique") && e.valor.contains(QStringLiteral("botão enviar imagem")))
            cliqueCaio = e.ms;
        if (aberta == QStringLiteral("5511933333333") && e.tipo == QStringLiteral("texto") && cliqueCaio >= 0)
            ultimaLeituraCaio = e.ms;
    }
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const auto &c = casos[i];
        SCOPED_TRACE(c.numero.toStdString());
        EXPECT_EQ(status(i + 1), c.status);
        EXPECT_EQ(nav.recebidos.value(c.numero), c.recebido);
        EXPECT_EQ(cliques.value(c.numero), c.cliquesEnviarImagem);
    }
    // The preview is given 10 s to close after the click, read every 0.2 s.
    EXPECT_EQ(ultimaLeituraCaio - cliqueCaio, 10000);
    EXPECT_TRUE(temLog(QStringLiteral("Erro: ") + naoEntrou
                           + QStringLiteral(": a pré-visualização da imagem não apareceu depois da colagem; o botão enviar não "
                                            "foi clicado. Nada foi enviado a 5511922222222"),
                       CorLog::Erro));
    EXPECT_TRUE(temLog(QStringLiteral("Erro: A imagem para 5511933333333 pode não ter saído: a pré-visualização continuou aberta "
                                      "depois do clique em enviar. Os blocos seguintes não foram enviados. Confira a conversa; "
                                      "enquanto o status for \"")
                           + verificar + QStringLiteral("\", o contato não recebe o envio de novo"),
                       CorLog::Erro));

    const DiarioEnvio::Leitura leitura = DiarioEnvio::ler(diario.caminho());
    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoes(leitura);
    ASSERT_EQ(execucoes.size(), 1);
    EXPECT_EQ(execucoes.first().contagem(ResumoExecucao::Categoria::Enviado), 2);
    EXPECT_EQ(execucoes.first().contagem(ResumoExecucao::Categoria::Falha), 1);
    EXPECT_EQ(execucoes.first().contagem(ResumoExecucao::Categoria::NaoConfirmado), 1);
    TabelaContatos reaberta;
    // As with texts, the outcome for each contact has to survive in the journal and be restored to
    // a list that has no status column yet.
    reaberta.substituirTudo(2, linhas);
    RestauracaoEnvio::aplicar(RestauracaoEnvio::planejar(leitura, negGrid, reaberta), negGrid, reaberta);
    for (int i = 0; i < int(std::size(casos)); ++i)
        EXPECT_EQ(negGrid.colunaByNameGetValue(reaberta, QStringLiteral("status"), i + 1), casos[i].status) << i + 1;

    // A captioned picture without a preview: its caption is never pasted, the text before it went.
    envio.diario = nullptr;
    documento = QStringLiteral("#mensagem\nOi {nome}\n\n#imagem/mensagem\n%1\nLegenda {nome}").arg(foto);
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511922222222"), QStringLiteral("Bia")}});
    nav.recebidos.clear();
    nav.eventos.clear();
    rodar();
    EXPECT_EQ(status(1), naoEntrou);
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511922222222")), QStringList{QStringLiteral("texto:Oi Bia")});
    // The one paste is the greeting's. Pasting the caption would make it two, and without a
    // preview it could land in the ordinary message field.
    EXPECT_EQ(nav.contar(QStringLiteral("colar")), 1);
    EXPECT_TRUE(textosLog().last().contains(QStringLiteral("O envio a 5511922222222 parou neste bloco")));
}

// The field is judged by what it holds, never by the hint's words: the same words in the chat
// list or in the text itself neither hide a lost paste nor make an unsent text look sent; a draft
// the client kept is emptied first; a field that cannot be emptied or is not at its point gets
// nothing.
TEST_F(EnvioTeste, oCampoEJulgadoPeloQueContemNaoPelasPalavrasDaDica)
{
    const QString comDica = QStringLiteral("#mensagem\nDigite uma mensagem quando quiser, {nome}");
    const QString oi = QStringLiteral("#mensagem\nOi {nome}");
    // Each case sets the hint's wording, the text, the faults of the page and what must result. A
    // text lost once is pasted twice and sent; one lost twice fails after two pastes; a field that
    // is missing or cannot be emptied gets no paste.
    const struct
    {
        const char *nome;
        bool outraForma; // the hint in its other wording, which is also the chat list's title
        QString documento;
        int perdidas;
        bool ignorarEnvio;
        QString rascunho;
        bool naoApaga;
        bool foraDoPonto;
        QString status;
        int colagens;
    } casos[] = {
        {"outra forma, também no título", true, oi, 0, false, {}, false, false, QStringLiteral("Processado"), 1},
        {"outra forma, colagem perdida", true, oi, 2, false, {}, false, false,
         QStringLiteral("Falha - o texto não entrou no campo de mensagem"), 2},
        {"outra forma, envio que não sai", true, oi, 0, true, {}, false, false,
         QStringLiteral("Verificar - a mensagem pode não ter saído"), 1},
        {"texto com as palavras da dica", false, comDica, 0, false, {}, false, false, QStringLiteral("Processado"), 1},
        {"texto com as palavras da dica, envio que não sai", false, comDica, 0, true, {}, false, false,
         QStringLiteral("Verificar - a mensagem pode não ter saído"), 1},
        {"texto com as palavras da dica, colagem perdida", false, comDica, 1, false, {}, false, false,
         QStringLiteral("Processado"), 2},
        {"rascunho guardado pelo cliente", false, oi, 0, false, QStringLiteral("Rascunho de ontem"), false, false,
         QStringLiteral("Processado"), 1},
        {"rascunho que não se apaga", false, oi, 0, false, QStringLiteral("Rascunho de ontem"), true, false,
         QStringLiteral("Falha - o campo de mensagem não apareceu vazio"), 0},
        {"campo fora do ponto", false, oi, 0, false, {}, false, true,
         QStringLiteral("Falha - o campo de mensagem não foi encontrado"), 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases with the other wording change the registry, so the defaults are put back at
        // the start of each round.
        preencherConfigPadrao(registro);
        if (c.outraForma) {
            registro.definir(QStringLiteral("whatsapp"), QStringLiteral("texto campo mensagem"), QStringLiteral("Campo que não aparece"));
            registro.definir(QStringLiteral("whatsapp"), QStringLiteral("texto campo mensagem 2"), QStringLiteral("Lista de conversas"));
        }
        nav.dicaNaOutraForma = c.outraForma;
        documento = c.documento;
        // The expected text follows from which of the two documents the case uses; both are filled
        // with the name Ana.
        const QString texto = c.documento.contains(QStringLiteral("Digite")) ? QStringLiteral("Digite uma mensagem quando quiser, Ana")
                                                                             : QStringLiteral("Oi Ana");
        // A count of zero means that no paste is lost, so the same line serves the cases without
        // this fault.
        nav.colagensPerdidas = {{texto, c.perdidas}};
        nav.envioIgnorado.clear();
        if (c.ignorarEnvio)
            nav.envioIgnorado.insert(QStringLiteral("5511911111111"));
        nav.rascunhos.clear();
        if (!c.rascunho.isEmpty())
            nav.rascunhos.insert(QStringLiteral("5511911111111"), c.rascunho);
        nav.campoNaoApaga = c.naoApaga;
        nav.campoForaDoPonto = c.foraDoPonto;
        nav.recebidos.clear();
        nav.eventos.clear();
        lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511911111111"), QStringLiteral("Ana")}});
        rodar();
        EXPECT_EQ(status(1), c.status);
        const bool enviado = c.status == QStringLiteral("Processado");
        EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")),
                  enviado ? QStringList{QStringLiteral("texto:") + texto} : QStringList());
        int colagens = 0;
        // Only pastes of this very text are counted, whatever else the run may paste.
        for (const NavegadorFalso::Evento &e : nav.eventosDo(QStringLiteral("colar")))
            colagens += e.valor == texto ? 1 : 0;
        EXPECT_EQ(colagens, c.colagens);
        // Nothing is ever left in the field that could go out with a later text.
        if (!c.naoApaga) {
            EXPECT_EQ(nav.rascunho(), QString());
        }
    }
    // The page's settings are put back to their defaults at the end of the loop, as is the
    // registry.
    nav.dicaNaOutraForma = false;
    nav.rascunhos.clear();
    nav.campoNaoApaga = false;
    nav.campoForaDoPonto = false;
    preencherConfigPadrao(registro);
}


// Web clients that draw the message field in other ways than the practice client: every block of a
// campaign (a text of two lines, a captioned picture, a document, a video) is confirmed by what the
// field holds and what the conversation shows, reaches the contact exactly once, and no paste ever
// lands on a field that holds something.
TEST_F(EnvioTeste, cadaBlocoConfirmadoEmClientesQueDesenhamOCampoDeOutroJeito)
{
    const ArquivosDaMensagem arquivos(6, 4);
    ASSERT_TRUE(arquivos.prontos());
    const QString &foto = arquivos.foto;
    const QString &pdf = arquivos.pdf;
    documento = QStringLiteral("#mensagem\nOlá {nome}!\nTemos novidades 😀 para você.\n\n#imagem/mensagem\n%1\nFoto para {nome}\n\n"
                               "#arquivo\n%2\n\n#vídeo\n%1")
                    .arg(foto, pdf);
    // Each flag is one way in which a page may differ: the hint kept out of the visible text, a
    // hint that stays after typing, line breaks dropped, and a text left in the field after
    // sending. The last case combines all four.
    const struct
    {
        const char *nome;
        bool dicaSoNoAtributo;
        bool dicaFica;
        bool semQuebras;
        bool envioMantemTexto;
    } casos[] = {
        {"a dica sai quando o texto entra", false, false, false, false},
        {"a dica só no atributo do campo", true, false, false, false},
        {"um texto de ajuda que fica", false, true, false, false},
        {"campo que tira as quebras de linha", false, false, true, false},
        {"envio que deixa o texto no campo", false, false, false, true},
        {"todos juntos", true, true, true, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        nav.dicaSoNoAtributo = c.dicaSoNoAtributo;
        nav.dicaFica = c.dicaFica;
        nav.semQuebras = c.semQuebras;
        nav.envioMantemTexto = c.envioMantemTexto;
        nav.recebidos.clear();
        nav.eventos.clear();
        lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")},
               {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
               {QStringLiteral("5511922222222"), QStringLiteral("Bia")}});
        rodar();
        // Both tuples need the same types for the list to be deduced, so the row number, name and
        // number appear in the same order in each.
        for (const auto &[linha, nome, numero] : {std::tuple{1, QStringLiteral("Ana"), QStringLiteral("5511911111111")},
                                                  std::tuple{2, QStringLiteral("Bia"), QStringLiteral("5511922222222")}}) {
            EXPECT_EQ(status(linha), QStringLiteral("Processado"));
            // The document's lines are joined as the message documents keep them.
            const QString texto = QStringLiteral("Olá %1!").arg(nome) + (c.semQuebras ? QString() : QStringLiteral("\r\n"))
                                + QStringLiteral("Temos novidades 😀 para você.");
            EXPECT_EQ(nav.recebidos.value(numero),
                      (QStringList{QStringLiteral("texto:") + texto, QStringLiteral("imagem:6x4:Foto para ") + nome,
                                   QStringLiteral("arquivo:") + pdf, QStringLiteral("video:") + foto}));
        }
        // One paste per text and caption: none was lost, so none was repeated.
        EXPECT_EQ(nav.contar(QStringLiteral("colar")), 4);
        EXPECT_EQ(nav.rascunho(), QString());
    }
    nav.dicaSoNoAtributo = nav.dicaFica = nav.semQuebras = nav.envioMantemTexto = false;
}

// A paste that arrives twice (a late paste joining the next) is never sent doubled: the field is
// emptied and the text pasted once more; a second doubling fails the contact with the field empty.
TEST_F(EnvioTeste, textoDobradoNoCampoNuncaSaiDobrado)
{
    documento = QStringLiteral("#mensagem\nOi {nome}");
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")},
           {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
           {QStringLiteral("5511922222222"), QStringLiteral("Bia")}});
    // Maps a text to the number of its pastes that arrive doubled. Ana's first attempt is doubled
    // and her second is right; both of Bia's are doubled, which uses up the attempts.
    nav.colagensDobradas = {{QStringLiteral("Oi Ana"), 1}, {QStringLiteral("Oi Bia"), 2}};
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")), QStringList{QStringLiteral("texto:Oi Ana")});
    EXPECT_EQ(status(2), QStringLiteral("Falha - o texto não entrou no campo de mensagem"));
    EXPECT_TRUE(nav.recebidos.value(QStringLiteral("5511922222222")).isEmpty());
    EXPECT_EQ(nav.rascunho(), QString());
    // The log quotes what the field really held, so the doubling can be recognised afterwards.
    EXPECT_TRUE(temLog(QStringLiteral("O campo \"campo de mensagem\" mostrou outro texto depois da colagem («Oi AnaOi Ana»); apagando"),
                       CorLog::Progresso));
}

// A document or video counts as sent only when its preview opens after the file is chosen and
// closes after the send click; a configuration that leaves the preview's sign empty sends it
// unchecked.
TEST_F(EnvioTeste, arquivoSemPreviaOuComPreviaQueFicaNuncaFicaProcessado)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("tabela.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    DiarioEnvio diario(DiarioEnvio::caminhoPara(pasta.filePath(QStringLiteral("dados/envios")), pasta.filePath(QStringLiteral("clientes.csv"))));
    envio.diario = &diario;
    // A text comes before the two files and another after them, to show that earlier blocks stay
    // sent and later ones are held back when a file fails.
    documento = QStringLiteral("#mensagem\nOi {nome}\n\n#arquivo\n%1\n\n#vídeo\n%1\n\n#mensagem\nTchau").arg(pdf);
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")},
           {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
           {QStringLiteral("5511922222222"), QStringLiteral("Bia")},
           {QStringLiteral("5511933333333"), QStringLiteral("Caio")}});
    // Bia's page does not react to the chosen file, so no preview opens. Caio's ignores the send
    // click.
    nav.arquivoIgnorado = {QStringLiteral("5511922222222")};
    nav.envioIgnorado = {QStringLiteral("5511933333333")};
    rodar();
    const QString naoEntrou = QStringLiteral("Falha - o arquivo não entrou na conversa");
    const QString verificar = QStringLiteral("Verificar - o arquivo pode não ter saído");
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")),
              (QStringList{QStringLiteral("texto:Oi Ana"), QStringLiteral("arquivo:") + pdf, QStringLiteral("video:") + pdf,
                           QStringLiteral("texto:Tchau")}));
    EXPECT_EQ(status(2), naoEntrou);
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511922222222")), QStringList{QStringLiteral("texto:Oi Bia")});
    // Caio's text went; the send click on his file did nothing: the first text of a contact whose
    // send is ignored stays in the field, so he gets the text's status.
    EXPECT_EQ(status(3), QStringLiteral("Verificar - a mensagem pode não ter saído"));
    EXPECT_TRUE(temLog(QStringLiteral("Erro: ") + naoEntrou
                           + QStringLiteral(": a pré-visualização do arquivo não apareceu depois da escolha; o botão enviar não "
                                            "foi clicado. O envio a 5511922222222 parou neste bloco; os blocos anteriores foram "
                                            "enviados"),
                       CorLog::Erro));

    // Only the file is ignored: the preview stays after the click.
    documento = QStringLiteral("#arquivo\n%1").arg(pdf);
    // The document now consists of the file alone, so for Caio the ignored click falls on the file
    // and not on a text before it.
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511933333333"), QStringLiteral("Caio")}});
    nav.recebidos.clear();
    rodar();
    EXPECT_EQ(status(1), verificar);
    EXPECT_TRUE(nav.recebidos.value(QStringLiteral("5511933333333")).isEmpty());
    EXPECT_TRUE(temLog(QStringLiteral("Erro: O arquivo para 5511933333333 pode não ter saído: a pré-visualização continuou aberta "
                                      "depois do clique em enviar. Os blocos seguintes não foram enviados. Confira a conversa; "
                                      "enquanto o status for \"")
                           + verificar + QStringLiteral("\", o contato não recebe o envio de novo"),
                       CorLog::Erro));
    // Both runs so far went into the same journal and are told apart there. The first holds Bia's
    // failure, the second Caio's unconfirmed file. It is read before the third run below, which is
    // recorded as well.
    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoes(DiarioEnvio::ler(diario.caminho()));
    ASSERT_EQ(execucoes.size(), 2);
    EXPECT_EQ(execucoes.first().contagem(ResumoExecucao::Categoria::Falha), 1);
    EXPECT_EQ(execucoes.last().contagem(ResumoExecucao::Categoria::NaoConfirmado), 1);

    // The sign left empty: the file goes unchecked, as before the sign existed.
    registro.definir(QStringLiteral("whatsapp"), QStringLiteral("texto prévia arquivo"), QString());
    nav.envioIgnorado.clear();
    // Caio's file is ignored by the page this time, and the row still ends as sent: without a sign
    // configured there is nothing to check against.
    nav.arquivoIgnorado = {QStringLiteral("5511933333333")};
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511933333333"), QStringLiteral("Caio")}});
    rodar();
    EXPECT_EQ(status(1), QStringLiteral("Processado"));
    preencherConfigPadrao(registro);
    nav.arquivoIgnorado.clear();
    envio.diario = nullptr;
}

// A send left unconfirmed with its text still in the field (it could not be emptied): the next
// opening meets the page's before-unload prompt, and the notice says which conversation was left
// with what and what to check, instead of advice about the pause settings; the draft is left
// behind at once and the next contact is served.
TEST_F(EnvioTeste, depoisDeUmEnvioNaoConfirmadoOAvisoDizOQueConferir)
{
    documento = QStringLiteral("#mensagem\nOi {nome}");
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome")},
           {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
           {QStringLiteral("5511922222222"), QStringLiteral("Bia")}});
    nav.envioIgnorado = {QStringLiteral("5511911111111")};
    // The unsent text cannot be deleted from the field, so the page is left with a draft and asks
    // before it is closed.
    nav.campoNaoApaga = true;
    rodar();
    nav.campoNaoApaga = false;
    nav.envioIgnorado.clear();
    EXPECT_EQ(status(1), QStringLiteral("Verificar - a mensagem pode não ter saído"));
    EXPECT_EQ(status(2), QStringLiteral("Processado"));
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511922222222")), QStringList{QStringLiteral("texto:Oi Bia")});
    // A single prompt: the page is left at the first one, without the repeated attempts made when
    // a send may still be in progress.
    EXPECT_EQ(nav.contar(QStringLiteral("alerta")), 1);
    const QStringList textos = mensagens.textos();
    EXPECT_TRUE(textos.contains(QStringLiteral("A conversa de 5511911111111 (status \"Verificar - a mensagem pode não ter saído\") "
                                               "ficou com um texto ou anexo cujo envio não foi confirmado. Ele foi descartado para "
                                               "abrir o próximo contato; confira essa conversa no celular antes de limpar o status.")))
        << textos.join(QLatin1Char('\n')).toStdString();
    // Neither of the two general notices about a pending send may appear, since they would point
    // the user to the wrong cause.
    for (const QString &t : textos) {
        EXPECT_FALSE(t.startsWith(QStringLiteral("Não foi possível concluir o envio da mensagem anterior.")));
        EXPECT_FALSE(t.startsWith(QStringLiteral("Aguardando o processamento do contato anterior")));
    }
}

// An installation upgraded from a version before the page signs of the confirmation: its saved
// configuration lacks them, the start adds them, and a whole campaign (a text, a captioned
// picture, a document, a video) is confirmed block by block with no setting edited and no box.
TEST(EnvioAtualizado, campanhaConfirmadaNumaInstalacaoDeAntesDosSinais)
{
    // This test does not use the fixture, because here the settings must come from a real
    // configuration file and pass through the same loading steps as at program start.
    PastasTemporarias p;
    QTemporaryDir instalados;
    const QString padrao = QDir(instalados.path()).filePath(QStringLiteral("config.db"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(POMBALESTRO_CONFIG_PADRAO), padrao));
    QList<ArquivoConfig::LinhaConfig> antigas;
    // The installed configuration without the two preview signs stands for the older one. It is
    // written as the user's saved copy, while the complete file remains as the source for
    // additions.
    for (const ArquivoConfig::LinhaConfig &l : ArquivoConfig::ler(padrao)) {
        const QString nome = l.value(QStringLiteral("nome"));
        if (nome != QStringLiteral("texto legenda imagem") && nome != QStringLiteral("texto prévia arquivo"))
            antigas.append(l);
    }
    ArquivoConfig::gravar(p.pastas().snapshotConfig(), antigas);
    MensagensFalsas mensagens;
    TdtmPrincipal dtm(p.pastas(), mensagens);
    dtm.DataModuleCreate();
    CLNegConfig neg(dtm);
    // The saved settings are loaded first and the missing ones added after, because what counts as
    // new is decided by what was loaded. Exactly the two removed entries must come back.
    neg.loadConfig(false);
    const NovasConfiguracoes novas = neg.acrescentarNovas(padrao);
    EXPECT_EQ(novas.acrescentadas.size(), 2);

    const ArquivosDaMensagem arquivos(6, 4);
    ASSERT_TRUE(arquivos.prontos());
    const QString &foto = arquivos.foto;
    const QString &pdf = arquivos.pdf;
    RelogioVirtual relogio{QDateTime(QDate(2026, 1, 5), QTime(9, 0))};
    RegistroFalso paginas; // the fake web client's own wordings: the shipped ones
    preencherConfigPadrao(paginas);
    SeletoresFalsos seletores;
    CLNegGrid negGrid{mensagens, seletores};
    TabelaContatos grid;
    grid.substituirTudo(2, {{QStringLiteral("whatsapp"), QStringLiteral("nome")}, {QStringLiteral("5511911111111"), QStringLiteral("Ana")}});
    LogGeral log{relogio};
    AreaTransferenciaMemoria area;
    ConfigEnvio config;
    config.pausa = QStringLiteral("0");
    config.pausaSistema = QStringLiteral("0");
    config.usarCodPais = false;
    // The page takes its wordings from paginas, while the sender reads the upgraded configuration.
    // They agree only if the added entries carry the right values, which a shared registry would
    // not show.
    NavegadorFalso nav{relogio, paginas, area};
    nav.dicaFica = true; // a client whose hint stays: only the field's content tells
    CLEnvioMensagens envio{nav, relogio, dtm, mensagens, area, config, negGrid, grid, log};
    envio.documento = [&]() {
        return QStringLiteral("#mensagem\nOi {nome}\n\n#imagem/mensagem\n%1\nFoto para {nome}\n\n#arquivo\n%2\n\n#vídeo\n%1").arg(foto, pdf);
    };
    QString erro;
    QCoro::Task<> t = capturar(envio.iniciarEnvioMensagens(), &erro);
    relogio.avancarAteOcioso();
    ASSERT_TRUE(t.isReady());
    EXPECT_EQ(erro, QString());
    EXPECT_EQ(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), 1), QStringLiteral("Processado"));
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511911111111")),
              (QStringList{QStringLiteral("texto:Oi Ana"), QStringLiteral("imagem:6x4:Foto para Ana"), QStringLiteral("arquivo:") + pdf,
                           QStringLiteral("video:") + foto}));
    // No box may report something that was not found, which would mean that a setting is still
    // missing after the upgrade.
    for (const MensagensFalsas::Caixa &c : mensagens.caixas)
        EXPECT_FALSE(c.texto.contains(QStringLiteral("não foi encontrada"))) << c.texto.toStdString();
}

// A status column whose title carries blanks is still the status column: the run passes over its
// filled rows and writes its outcomes there, never into a second "status" column the next run
// would not read — so nobody is sent to twice.
TEST_F(EnvioTeste, colunaDeStatusComEspacosNoTituloRecebeOsResultados)
{
    documento = QStringLiteral("#mensagem\nOi {nome}");
    // Both result titles carry blanks, and one has a capital. If they were not recognised the
    // table would grow beyond four columns, and Ana, who already has a status, would get the
    // message again.
    lista({{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral(" Status "), QStringLiteral("envio ")},
           {QStringLiteral("5511911111111"), QStringLiteral("Ana"), QStringLiteral("Processado"), QStringLiteral("04/01/2026 10:00:00")},
           {QStringLiteral("5511922222222"), QStringLiteral("Bia"), QString(), QString()}});
    rodar();
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_TRUE(nav.recebidos.value(QStringLiteral("5511911111111")).isEmpty());
    EXPECT_EQ(nav.recebidos.value(QStringLiteral("5511922222222")), QStringList{QStringLiteral("texto:Oi Bia")});
    // Read by position, column 2 and row 2, to prove that the result went into the existing column
    // and not into another of the same name.
    EXPECT_EQ(grid.celula(2, 2), QStringLiteral("Processado"));
    EXPECT_FALSE(grid.celula(3, 2).isEmpty());
    nav.recebidos.clear();
    // The second run has to read the status from the same column the first one wrote, and so finds
    // nobody left.
    rodar();
    EXPECT_TRUE(nav.recebidos.isEmpty());
}

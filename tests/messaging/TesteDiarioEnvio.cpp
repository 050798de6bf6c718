/*
 * Runs whole sends on a virtual clock with a fake browser, then checks the journal left on disk
 * and how a list gets its outcomes back from it. A test fills a table, starts a CLEnvioMensagens
 * tied to the journal and advances the clock; DiarioEnvio::ler returns the records.
 * RestauracaoEnvio::planejar matches them to a table's rows and aplicar writes them there, so a
 * plan is made for the table it is applied to. Other tests write or damage records by hand to pin
 * how the journal is read, moved, named and sized.
 */
#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/diario/BuscaDiario.h"
#include "messaging/execucao/CLEnvioMensagens.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/LogGeral.h"
#include "messaging/diario/RestauracaoEnvio.h"
#include "messaging/diario/ResumoExecucao.h"
#include "support/DiscoPequeno.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/NavegadorFalso.h"
#include "support/PastasTemporarias.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "support/SeletoresFalsos.h"
#include "support/UsuarioComum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Tipo = DiarioEnvio::Registro::Tipo;

// Lets a run end in an exception without throwing it into the test: the outer task just becomes
// ready. The task is taken by value so that it lives in this coroutine's frame; a reference to the
// caller's temporary would dangle after the first suspension.
QCoro::Task<> engolir(QCoro::Task<> tarefa)
{
    try {
        co_await std::move(tarefa);
    } catch (...) {
    }
}

// Rows 1 and 3 share a number and differ only by name, so the contact alone cannot tell which row
// a record speaks of.
const QList<QStringList> listaOriginal{
    {QStringLiteral("whatsapp"), QStringLiteral("nome")},
    {QStringLiteral("5511911111111"), QStringLiteral("Ana")},
    {QStringLiteral("5511922222222"), QStringLiteral("Bia")},
    {QStringLiteral("5511911111111"), QStringLiteral("Ana (loja 2)")},
};

// A web client that, every time a contact is opened, checks that the outcomes of the contacts
// before are already in the journal on the disk.
class NavegadorConferente : public NavegadorFalso
{
public:
    using NavegadorFalso::NavegadorFalso;
    QString diario;
    QList<int> resultadosAoAbrir;
    // Has no co_await of its own and is therefore a plain function: the records are counted at the
    // moment of the call, before the base class does anything about opening the contact.
    QCoro::Task<> navegar(QString url, bool calibrar) override
    {
        int resultados = 0;
        // Reads the journal again by its path instead of asking the object that writes it, so a
        // record still held in memory would be missing from the count.
        for (const DiarioEnvio::Registro &r : DiarioEnvio::ler(diario).registros)
            resultados += r.tipo == Tipo::Resultado ? 1 : 0;
        resultadosAoAbrir << resultados;
        return NavegadorFalso::navegar(std::move(url), calibrar);
    }
};

// Gives each test its own clock, fake browser, settings and temporary folder. GoogleTest builds a
// new object for every TEST_F, so no journal or received message passes from one test to the next.
class DiarioTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preencherConfigPadrao(registro);
        config.pausa = QStringLiteral("0");
        config.pausaSistema = QStringLiteral("0");
        config.usarCodPais = false;
        // The browser has to read the very file that the run writes.
        nav.diario = diario.caminho();
    }

    // Builds a run over the caller's table with the fixture's shared parts. The journal is passed
    // by address and stays owned by the fixture; a test that wants a run without one sets the
    // pointer to null before starting it.
    std::unique_ptr<CLEnvioMensagens> novoEnvio(TabelaContatos &tabela)
    {
        auto e = std::make_unique<CLEnvioMensagens>(nav, relogio, registro, mensagens, area, config, negGrid, tabela, log);
        // Two messages per contact, both carrying the row's name. That makes the texts for one
        // number differ, even for the two rows that share it, and lets a repeated text be read as
        // a second send.
        e->documento = []() { return QStringLiteral("#mensagem\nOi {nome}\n\n#mensagem\nTchau {nome}"); };
        e->diario = &diario;
        return e;
    }

    QString status(const TabelaContatos &t, int linha) const
    {
        return negGrid.colunaByNameGetValue(t, QStringLiteral("status"), linha);
    }

    // Members are built in the order they are declared, and later ones use earlier ones: the log
    // and the browser take the clock, negGrid takes the messages and selectors, and the journal's
    // path comes from this folder. Moving one above what it needs would hand over an object not
    // yet built.
    QTemporaryDir pasta;
    RelogioVirtual relogio{QDateTime(QDate(2026, 1, 5), QTime(9, 0))};
    RegistroFalso registro;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid negGrid{mensagens, seletores};
    LogGeral log{relogio};
    AreaTransferenciaMemoria area;
    ConfigEnvio config;
    NavegadorConferente nav{relogio, registro, area};
    DiarioEnvio diario{DiarioEnvio::caminhoPara(pasta.filePath(QStringLiteral("dados/envios")), pasta.filePath(QStringLiteral("clientes.csv")))};
};
} // namespace

TEST_F(DiarioTeste, cadaResultadoEstaNoDiscoAntesDoProximoContatoSerAberto)
{
    TabelaContatos t;
    t.substituirTudo(2, listaOriginal);
    auto envio = novoEnvio(t);
    QCoro::Task<> run = engolir(envio->iniciarEnvioMensagens());
    relogio.avancarAteOcioso();
    // If the run were still waiting for something, the records read below would be those of an
    // unfinished run.
    ASSERT_TRUE(run.isReady());
    // One entry for each contact opened: nothing on disk before the first, one outcome before the
    // second, two before the third.
    EXPECT_EQ(nav.resultadosAoAbrir, (QList<int>{0, 1, 2}));
    const DiarioEnvio::Leitura l = DiarioEnvio::ler(diario.caminho());
    EXPECT_EQ(l.ignoradas, 0);
    QStringList tipos;
    for (const DiarioEnvio::Registro &r : l.registros)
        tipos << QString::number(int(r.tipo));
    // The numbers are the values of the enumerators, so reordering Tipo breaks this line. Each
    // contact leaves the pair 2,3, a send begun and its outcome; 0 opens the run, and 1,5 close
    // it.
    EXPECT_EQ(tipos.join(QLatin1Char(',')), QStringLiteral("0,2,3,2,3,2,3,1,5"));
    // The run's summary comes last, with the counts of its three outcomes and its start.
    const DiarioEnvio::Registro &resumo = l.registros.last();
    int contados = 0;
    for (const auto &par : resumo.contagens)
        contados += par.second;
    EXPECT_EQ(contados, 3);
    EXPECT_EQ(resumo.inicio, l.registros.first().quando);
    EXPECT_EQ(resumo.quando, l.registros.at(l.registros.size() - 2).quando);
    EXPECT_TRUE(resumo.terminou);
    EXPECT_EQ(resumo.comoTerminou, QStringLiteral("concluido"));
    EXPECT_EQ(l.registros.at(2).status, QStringLiteral("Processado"));
    // Record 2 is the first contact's outcome, after the start of the run and the send begun. Its
    // date must be the same text that the run put in row 1 of the table.
    EXPECT_EQ(l.registros.at(2).envio, status(t, 1).isEmpty() ? QString() : negGrid.colunaByNameGetValue(t, QStringLiteral("envio"), 1));
    // Masks the two read rights and expects nothing left: neither the group nor others may read a
    // file that lists contacts.
    EXPECT_EQ(QFileInfo(diario.caminho()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_FALSE(diario.caminho().contains(QStringLiteral("clientes"))) << "the list's name does not steer the journal's path";
}

TEST_F(DiarioTeste, depoisDeUmaQuedaEmQualquerPassoNinguemRecebeDuasVezes)
{
    // The moments of a whole run, to stop a run at each of them.
    QList<qint64> momentos;
    {
        TabelaContatos t;
        t.substituirTudo(2, listaOriginal);
        auto envio = novoEnvio(t);
        // This first run only measures time, so it goes without a journal.
        envio->diario = nullptr;
        QCoro::Task<> run = engolir(envio->iniciarEnvioMensagens());
        relogio.avancarAteOcioso();
        QSet<qint64> vistos;
        // Several events can fall in the same millisecond. The set drops the repeats, while the
        // list keeps the moments in order, so each one is tried once below.
        for (const NavegadorFalso::Evento &e : nav.eventos) {
            if (!vistos.contains(e.ms))
                momentos << e.ms;
            vistos.insert(e.ms);
        }
    }
    // Without this, a browser that recorded no events would leave the loop with nothing to do and
    // the test would pass without having tried a crash.
    ASSERT_GT(momentos.size(), 10);
    for (const qint64 queda : momentos) {
        SCOPED_TRACE(queda);
        // Each round starts with no journal and nothing received; otherwise the texts of the round
        // before would look like second sends.
        QFile::remove(diario.caminho());
        nav.recebidos.clear();
        nav.eventos.clear();
        {
            TabelaContatos t;
            t.substituirTudo(2, listaOriginal);
            auto envio = novoEnvio(t);
            QCoro::Task<> run = engolir(envio->iniciarEnvioMensagens());
            // One millisecond past the moment, so that what was due at it has happened before the
            // run is cut.
            relogio.avancar(queda + 1);
            envio.reset(); // the process dies: the table in memory is lost with it
            // Lets whatever the dead run left pending come due now, so that it does not mix with
            // the second send.
            relogio.avancarAteOcioso();
        }
        // The list is opened again from its file, its outcomes restored, and sent again.
        TabelaContatos t;
        t.substituirTudo(2, listaOriginal);
        const RestauracaoEnvio::Plano plano = RestauracaoEnvio::planejar(DiarioEnvio::ler(diario.caminho()), negGrid, t);
        RestauracaoEnvio::aplicar(plano, negGrid, t);
        auto envio = novoEnvio(t);
        QCoro::Task<> run = engolir(envio->iniciarEnvioMensagens());
        relogio.avancarAteOcioso();
        // What arrived covers both the cut run and the one after it. Since the texts for a number
        // differ from each other, a list longer than its set means that some text arrived twice.
        for (const QString &numero : nav.recebidos.keys()) {
            const QStringList r = nav.recebidos.value(numero);
            EXPECT_EQ(r.size(), QSet<QString>(r.begin(), r.end()).size()) << numero.toStdString() << " " << r.join(QLatin1Char('|')).toStdString();
        }
        for (int linha = 1; linha <= 3; ++linha) {
            const QString s = status(t, linha);
            // A send begun without an outcome may have arrived, so its row is marked as
            // interrupted and not sent again. A row left empty or with another status fails here.
            EXPECT_TRUE(s == QStringLiteral("Processado") || s == RestauracaoEnvio::statusInterrompido()) << linha << " " << s.toStdString();
        }
    }
}

TEST_F(DiarioTeste, umaListaOrdenadaEEditadaRecebeOsResultadosNasLinhasCertas)
{
    TabelaContatos t;
    t.substituirTudo(2, listaOriginal);
    auto envio = novoEnvio(t);
    QCoro::Task<> run = engolir(envio->iniciarEnvioMensagens());
    relogio.avancarAteOcioso();
    // The two rows of the same number received their own outcome lines; the list on disk did not.
    TabelaContatos salva;
    // The two rows of the shared number trade places and a fourth contact is added, so the records
    // have to find their rows by content and not by position. Three outcomes find three rows, and
    // the new contact keeps an empty status.
    salva.substituirTudo(2, {listaOriginal.at(0), listaOriginal.at(3), listaOriginal.at(2), listaOriginal.at(1),
                             {QStringLiteral("5511933333333"), QStringLiteral("Caio")}});
    salva.setCelula(1, 3, QStringLiteral("Ana"));
    const RestauracaoEnvio::Plano plano = RestauracaoEnvio::planejar(DiarioEnvio::ler(diario.caminho()), negGrid, salva);
    EXPECT_EQ(plano.itens.size(), 3);
    EXPECT_EQ(plano.semLinha, 0);
    RestauracaoEnvio::aplicar(plano, negGrid, salva);
    for (int linha = 1; linha <= 3; ++linha)
        EXPECT_EQ(status(salva, linha), QStringLiteral("Processado")) << linha;
    EXPECT_EQ(status(salva, 4), QString());
    EXPECT_TRUE(salva.editado());
    // The outcomes and their dates show whole, as after a run.
    for (const char *nome : {"status", "envio"}) {
        const int c = negGrid.colunabyNameGetIndice(salva, QString::fromLatin1(nome));
        ASSERT_GE(c, 0);
        EXPECT_FALSE(salva.celula(c, 1).isEmpty()) << nome;
        // Starts at row 0, so the column has to be wide enough for its title as well as for its
        // cells.
        for (int linha = 0; linha < salva.RowCount(); ++linha)
            EXPECT_GE(salva.larguraColuna(c), salva.larguraTexto(salva.celula(c, linha))) << nome << " " << linha;
    }

    // A reset in the journal voids what came before it.
    DiarioEnvio::Registro reset;
    reset.tipo = Tipo::Reset;
    ASSERT_TRUE(diario.registrar(reset));
    EXPECT_TRUE(RestauracaoEnvio::planejar(DiarioEnvio::ler(diario.caminho()), negGrid, salva).itens.isEmpty());
}

TEST_F(DiarioTeste, umDiarioDanificadoRestauraOQuePodeEDizOQuePulou)
{
    TabelaContatos t;
    t.substituirTudo(2, listaOriginal);
    auto envio = novoEnvio(t);
    QCoro::Task<> run = engolir(envio->iniciarEnvioMensagens());
    relogio.avancarAteOcioso();
    QFile f(diario.caminho());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // Garbage in the middle, and the last record cut by a crash.
    bytes.insert(bytes.indexOf('\n') + 1, "lixo \x01\x02 {nao e json\n{\"tipo\":\"outro\"}\n");
    // Cuts from the last "status" key to the end of the file. That key belongs to the third
    // contact's outcome, so the closing records after it vanish and the outcome stays half
    // written.
    bytes.chop(bytes.size() - bytes.lastIndexOf("\"status\""));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    TabelaContatos nova;
    nova.substituirTudo(2, listaOriginal);
    const RestauracaoEnvio::Plano plano = RestauracaoEnvio::planejar(DiarioEnvio::ler(diario.caminho()), negGrid, nova);
    // The three are the line that is not JSON, the well-formed line with an unknown type, and the
    // outcome cut in half. The broken lines near the start do not stop the reading of those after
    // them.
    EXPECT_EQ(plano.ignoradas, 3);
    ASSERT_EQ(plano.itens.size(), 3);
    EXPECT_EQ(plano.itens.at(2).status, RestauracaoEnvio::statusInterrompido()) << "its outcome was the cut record";
}

TEST_F(DiarioTeste, oDiarioSegueAListaSalvaComOutroNome)
{
    DiarioEnvio::Registro r;
    r.tipo = Tipo::Resultado;
    r.linha.contato = QStringLiteral("5511911111111");
    r.status = QStringLiteral("Processado");
    ASSERT_TRUE(diario.registrar(r));
    // The journal's path follows from the list's path, so a list saved under another name looks
    // for another journal, and the old one has to be moved there for its outcomes to be found.
    const QString novo = DiarioEnvio::caminhoPara(pasta.filePath(QStringLiteral("dados/envios")), pasta.filePath(QStringLiteral("nova.txt")));
    ASSERT_TRUE(DiarioEnvio::mover(diario.caminho(), novo));
    EXPECT_FALSE(QFileInfo::exists(diario.caminho()));
    EXPECT_EQ(DiarioEnvio::ler(novo).registros.size(), 1);
    // Into a journal that already exists: its records come first, the moved ones after.
    ASSERT_TRUE(diario.registrar(r));
    ASSERT_TRUE(DiarioEnvio::mover(diario.caminho(), novo));
    const DiarioEnvio::Leitura l = DiarioEnvio::ler(novo);
    EXPECT_EQ(l.registros.size(), 2);
    EXPECT_EQ(l.ignoradas, 0);
    EXPECT_FALSE(QFileInfo::exists(diario.caminho()));
}

namespace {
// Makes an outcome record whose row is told by whole cells, only the name here, with the same text
// as the date of the record and of the send. Tests that need another kind change tipo afterwards.
DiarioEnvio::Registro resultado(const QString &contato, const QString &nome, const QString &status, const QString &quando)
{
    DiarioEnvio::Registro r;
    r.tipo = Tipo::Resultado;
    r.linha.contato = contato;
    r.linha.celulas = {{QStringLiteral("nome"), nome}};
    r.status = status;
    r.envio = quando;
    r.quando = quando;
    return r;
}

// Builds a new QFileInfo on each call, because an existing one may answer with a size cached
// before the last write.
qsizetype tamanho(const QString &caminho)
{
    return QFileInfo(caminho).size();
}
} // namespace

// A last line cut by a crash stays a damaged line; the next record is read whole.
TEST_F(DiarioTeste, umRegistroCortadoPorUmaQuedaNaoEngoleOProximo)
{
    ASSERT_TRUE(diario.registrar(resultado(QStringLiteral("5511911111111"), QStringLiteral("Ana"), QStringLiteral("Processado"),
                                           QStringLiteral("05/01/2026 09:00:00"))));
    {
        // The inner block closes the file, so that the half line is on disk before the next record
        // is written.
        QFile f(diario.caminho());
        ASSERT_TRUE(f.open(QIODevice::Append));
        // The text stops inside a value and has no line break. If the next record were simply
        // appended, the two would form a single unreadable line and both would be lost.
        f.write("{\"tipo\":\"resultado\",\"contato\":\"55119222");
    }
    ASSERT_TRUE(diario.registrar(resultado(QStringLiteral("5511933333333"), QStringLiteral("Caio"), QStringLiteral("Processado"),
                                           QStringLiteral("05/01/2026 09:01:00"))));
    const DiarioEnvio::Leitura l = DiarioEnvio::ler(diario.caminho());
    ASSERT_EQ(l.registros.size(), 2);
    EXPECT_EQ(l.registros.at(1).linha.contato, QStringLiteral("5511933333333"));
    EXPECT_EQ(l.ignoradas, 1);
    EXPECT_TRUE(l.falha.isEmpty());
}

// The disk fills up in the middle of a record: what it took goes away again, and once there is
// room the next record is read whole.
TEST(DiarioDiscoCheio, umRegistroPelaMetadeNaoGrudaNoProximo)
{
    DiscoPequeno disco;
    if (!disco.montado())
        GTEST_SKIP() << "sem permissão para montar um disco pequeno: " << disco.erro().toStdString();
    // Built on the small disk instead of the fixture's folder. GTEST_SKIP has already left the
    // test if that disk could not be mounted.
    DiarioEnvio diario(disco.caminho(QStringLiteral("envios/lista.diario")));
    // The journal ends 40 bytes before its page is full: the disk keeps room for 40 bytes only.
    DiarioEnvio::Registro primeiro = resultado(QStringLiteral("5511911111111"), QString(), QStringLiteral("Processado"),
                                               QStringLiteral("05/01/2026 09:00:00"));
    // This record, with an empty name, is written only to be measured.
    ASSERT_TRUE(diario.registrar(primeiro));
    // Pads the name so that the file ends at 4096 - 40 = 4056 bytes. If the empty record took 200
    // bytes, the name would need 3856 letters, and each "a" takes one byte in the file.
    primeiro.linha.celulas = {{QStringLiteral("nome"), QString(4096 - 40 - tamanho(diario.caminho()), QLatin1Char('a'))}};
    QFile::remove(diario.caminho());
    ASSERT_TRUE(diario.registrar(primeiro));
    ASSERT_EQ(tamanho(diario.caminho()) % 4096, 4096 - 40) << "the record's size is its empty size plus the name";
    disco.encher();
    const DiarioEnvio::Registro segundo = resultado(QStringLiteral("5511922222222"), QStringLiteral("Bia"), QStringLiteral("Processado"),
                                                    QStringLiteral("05/01/2026 09:01:00"));
    // The record is longer than the 40 bytes left, so only a part of it can reach the disk. The
    // failure shows in the returned value, and falha() holds the reason.
    EXPECT_FALSE(diario.registrar(segundo));
    EXPECT_FALSE(diario.falha().isEmpty());
    disco.esvaziar();
    const DiarioEnvio::Registro terceiro = resultado(QStringLiteral("5511933333333"), QStringLiteral("Caio"), QStringLiteral("Processado"),
                                                     QStringLiteral("05/01/2026 09:02:00"));
    ASSERT_TRUE(diario.registrar(terceiro));
    const DiarioEnvio::Leitura l = DiarioEnvio::ler(diario.caminho());
    // The two are the first and the third. The second was refused, and it is not written later
    // when there is room again.
    ASSERT_EQ(l.registros.size(), 2);
    EXPECT_EQ(l.registros.at(1).linha.contato, QStringLiteral("5511933333333"));
    EXPECT_EQ(l.ignoradas, 0);
}

// A journal that is there but cannot be read is never taken for no journal.
TEST_F(DiarioTeste, umDiarioQueNaoPodeSerLidoDizPorque)
{
    EXPECT_TRUE(DiarioEnvio::falhaDeLeitura(diario.caminho()).isEmpty()) << "not there yet: nothing to tell";
    EXPECT_TRUE(DiarioEnvio::ler(diario.caminho()).falha.isEmpty());
    ASSERT_TRUE(diario.registrar(resultado(QStringLiteral("5511911111111"), QStringLiteral("Ana"), QStringLiteral("Processado"),
                                           QStringLiteral("05/01/2026 09:00:00"))));
    // Without the right to read it.
    QFile::setPermissions(diario.caminho(), QFileDevice::WriteOwner);
    // Permission bits do not stop a privileged user from reading, so the check runs as an ordinary
    // one; otherwise it would fail wherever the tests run with such rights.
    comoUsuarioComum({pasta.path()}, [&]() {
        EXPECT_FALSE(DiarioEnvio::falhaDeLeitura(diario.caminho()).isEmpty());
        const DiarioEnvio::Leitura l = DiarioEnvio::ler(diario.caminho());
        // An empty list of records alone would look like a journal with nothing in it, so the
        // reason has to come along with it.
        EXPECT_FALSE(l.falha.isEmpty());
        EXPECT_TRUE(l.registros.isEmpty());
    });
    // A folder in its place.
    QFile::remove(diario.caminho());
    // Makes a folder with the journal's own name: something exists at the path, but it can be
    // neither read nor extended as a file.
    ASSERT_TRUE(QDir().mkpath(diario.caminho()));
    EXPECT_FALSE(DiarioEnvio::falhaDeLeitura(diario.caminho()).isEmpty());
    EXPECT_FALSE(DiarioEnvio::ler(diario.caminho()).falha.isEmpty());
    EXPECT_FALSE(diario.registrar(resultado(QStringLiteral("5511911111111"), QString(), QString(), QString())));
}

TEST_F(DiarioTeste, oNomeDoDiarioVemDoCaminhoCanonico)
{
    const QString envios = pasta.filePath(QStringLiteral("dados/envios"));
    const QString lista = pasta.filePath(QStringLiteral("listas/clientes.csv"));
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("listas"))));
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("outra"))));
    // The list has to exist before its path is compared, since Qt gives an empty canonical path
    // for a file that is not there. The links below need it too.
    escreverArquivo(lista, "whatsapp\n5511\n");
    ASSERT_TRUE(QFile::link(pasta.filePath(QStringLiteral("listas")), pasta.filePath(QStringLiteral("atalho"))));
    ASSERT_TRUE(QFile::link(lista, pasta.filePath(QStringLiteral("outra/link.csv"))));
    // The direct path sets the expected name. The loop then reaches the same file through a linked
    // folder, through ".." and through a link to the file itself, and each must give this same
    // journal.
    const QString proprio = DiarioEnvio::caminhoPara(envios, lista);
    for (const QString &outro : {pasta.filePath(QStringLiteral("atalho/clientes.csv")), pasta.filePath(QStringLiteral("outra/../listas/clientes.csv")),
                                 pasta.filePath(QStringLiteral("outra/link.csv"))}) {
        EXPECT_EQ(DiarioEnvio::caminhoPara(envios, outro), proprio) << outro.toStdString();
    }
    // A file not there yet: its folder's canonical path.
    EXPECT_EQ(DiarioEnvio::caminhoPara(envios, pasta.filePath(QStringLiteral("atalho/nova.csv"))),
              DiarioEnvio::caminhoPara(envios, pasta.filePath(QStringLiteral("listas/nova.csv"))));
    // Sharing a folder is not enough: another file in it has a journal of its own.
    EXPECT_NE(DiarioEnvio::caminhoPara(envios, pasta.filePath(QStringLiteral("listas/nova.csv"))), proprio);
}

// A journal newer than the list's file is the list's state for every row it speaks of since:
// statuses emptied by a reset the file does not know, outcomes since, sends begun without an
// outcome. Older records only fill empty statuses.
TEST_F(DiarioTeste, umDiarioMaisNovoQueOArquivoDaOEstadoDeCadaLinha)
{
    // Four rows were sent on 2 January and the fifth never was. The journal written below holds
    // only events of 5 January: a reset at 09:00, an outcome for row 1 at 09:01 and a send begun
    // for row 2 at 09:02.
    const QList<QStringList> salva{
        {QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("status"), QStringLiteral("envio")},
        {QStringLiteral("5511911111111"), QStringLiteral("Ana"), QStringLiteral("Processado"), QStringLiteral("02/01/2026 10:00:00")},
        {QStringLiteral("5511922222222"), QStringLiteral("Bia"), QStringLiteral("Processado"), QStringLiteral("02/01/2026 10:01:00")},
        {QStringLiteral("5511933333333"), QStringLiteral("Caio"), QStringLiteral("Processado"), QStringLiteral("02/01/2026 10:02:00")},
        {QStringLiteral("5511944444444"), QStringLiteral("Duda"), QStringLiteral("Processado"), QStringLiteral("02/01/2026 10:03:00")},
        {QStringLiteral("5511955555555"), QStringLiteral("Edu"), QString(), QString()},
    };
    DiarioEnvio::Registro reset;
    reset.tipo = Tipo::Reset;
    reset.quando = QStringLiteral("05/01/2026 09:00:00");
    ASSERT_TRUE(diario.registrar(reset));
    ASSERT_TRUE(diario.registrar(resultado(QStringLiteral("5511911111111"), QStringLiteral("Ana"), QStringLiteral("Processado"),
                                           QStringLiteral("05/01/2026 09:01:00"))));
    DiarioEnvio::Registro comecou = resultado(QStringLiteral("5511922222222"), QStringLiteral("Bia"), QString(), QStringLiteral("05/01/2026 09:02:00"));
    comecou.tipo = Tipo::InicioEnvio;
    ASSERT_TRUE(diario.registrar(comecou));
    const DiarioEnvio::Leitura leitura = DiarioEnvio::ler(diario.caminho());

    struct Caso
    {
        const char *nome;
        // When the list's file was last saved. Without a date the journal is not taken as newer,
        // and the statuses already in the list stay.
        std::optional<QDateTime> salvaEm;
        QStringList status; // rows 1 to 5 afterwards
        int substituidas;
    };
    const QString processado = QStringLiteral("Processado");
    // A file older than the reset has four rows replaced: row 1 takes the new outcome, row 2
    // becomes interrupted, and rows 3 and 4 are emptied; row 5 was empty already. Saved at
    // 09:00:30, the file already reflects the reset, so only rows 1 and 2 change. The journal
    // keeps whole seconds, so a file saved half a second after 09:00:00 still counts as older than
    // that reset.
    const QList<Caso> casos{
        {"sem data do arquivo", std::nullopt, {processado, processado, processado, processado, QString()}, 0},
        {"arquivo salvo depois do registro", QDateTime(QDate(2026, 1, 5), QTime(10, 0)),
         {processado, processado, processado, processado, QString()}, 0},
        {"arquivo salvo antes do reset", QDateTime(QDate(2026, 1, 2), QTime(12, 0)),
         {processado, RestauracaoEnvio::statusInterrompido(), QString(), QString(), QString()}, 4},
        {"salvo no mesmo segundo do reset", QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0, 500)),
         {processado, RestauracaoEnvio::statusInterrompido(), QString(), QString(), QString()}, 4},
        {"salvo entre o reset e o primeiro resultado", QDateTime(QDate(2026, 1, 5), QTime(9, 0, 30)),
         {processado, RestauracaoEnvio::statusInterrompido(), processado, processado, QString()}, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TabelaContatos t;
        t.substituirTudo(4, salva);
        const RestauracaoEnvio::Plano plano = RestauracaoEnvio::planejar(leitura, negGrid, t, c.salvaEm);
        EXPECT_EQ(plano.substituidas, c.substituidas);
        EXPECT_EQ(plano.maisNovoQueALista, c.substituidas > 0);
        RestauracaoEnvio::aplicar(plano, negGrid, t);
        QStringList depois;
        for (int linha = 1; linha <= 5; ++linha)
            depois << status(t, linha);
        EXPECT_EQ(depois, c.status);
        if (c.substituidas > 0) {
            EXPECT_EQ(negGrid.colunaByNameGetValue(t, QStringLiteral("envio"), 1), QStringLiteral("05/01/2026 09:01:00"));
            EXPECT_EQ(negGrid.colunaByNameGetValue(t, QStringLiteral("envio"), 2), QStringLiteral("05/01/2026 09:02:00"));
            // The date follows its status. Two rows, 3 and 4, are emptied when the reset is newer
            // than the file; in the other case row 3 keeps the date it was saved with.
            EXPECT_EQ(negGrid.colunaByNameGetValue(t, QStringLiteral("envio"), 3),
                      plano.esvaziadas == 2 ? QString() : QStringLiteral("02/01/2026 10:02:00"));
        }
        // Once applied, there is nothing left to offer.
        EXPECT_TRUE(RestauracaoEnvio::planejar(leitura, negGrid, t, c.salvaEm).itens.isEmpty());
    }
}

namespace {
// Starts at row 1, because row 0 holds the titles, and returns one status per row in the table's
// order.
QStringList statusDasLinhas(const CLNegGrid &negGrid, const TabelaContatos &t)
{
    QStringList s;
    for (int linha = 1; linha < t.RowCount(); ++linha)
        s << negGrid.colunaByNameGetValue(t, QStringLiteral("status"), linha);
    return s;
}
} // namespace

// A journal of an earlier build, which kept every cell of a row by name (two runs, the second cut
// by a crash while sending to its third contact): restore, the history, the end-of-run summary
// and the search for a renamed list's journal read it as they did, and a record of today about
// one of its rows speaks of the same row.
TEST_F(DiarioTeste, umDiarioQueGuardavaAsCelulasInteirasAindaSeLe)
{
    // QFile::copy does not create folders, and nothing has been written to this journal yet that
    // would have made its own.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(diario.caminho()).absolutePath()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(POMBALESTRO_TESTES "/diarios/antigo.diario"), diario.caminho()));
    // The copy takes over the permissions of its source, which may lack the right to write that
    // the record added further down needs.
    ASSERT_TRUE(QFile::setPermissions(diario.caminho(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const DiarioEnvio::Leitura l = DiarioEnvio::ler(diario.caminho());
    EXPECT_EQ(l.ignoradas, 0);
    ASSERT_EQ(l.registros.size(), 17);
    EXPECT_EQ(l.registros.at(2).envio, QStringLiteral("05/01/2026 09:00:13"));
    // Four cells for a list of five columns: the contact is kept apart, in contato. The last value
    // contains quotes, so it also shows that escaped text is read back whole.
    ASSERT_EQ(l.registros.at(1).linha.celulas.size(), 4);
    EXPECT_EQ(l.registros.at(1).linha.celulas.at(3).second, QStringLiteral("cliente \"antiga\""));

    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoesDoDiario(diario.caminho());
    ASSERT_EQ(execucoes.size(), 2);
    EXPECT_TRUE(execucoes[0].terminou);
    EXPECT_EQ(execucoes[0].comoTerminou, QStringLiteral("concluido"));
    EXPECT_EQ(execucoes[0].contagem(ResumoExecucao::Categoria::Enviado), 4);
    EXPECT_FALSE(execucoes[1].terminou);
    EXPECT_EQ(execucoes[1].contagem(ResumoExecucao::Categoria::Enviado), 2);
    // The send begun without an outcome counts as interrupted, so the cut run still accounts for
    // its third contact.
    EXPECT_EQ(execucoes[1].contagem(ResumoExecucao::Categoria::Interrompido), 1);
    EXPECT_EQ(execucoes[1].inicio, QDateTime(QDate(2026, 1, 5), QTime(10, 5, 40)));
    EXPECT_EQ(execucoes[1].fim, QDateTime(QDate(2026, 1, 5), QTime(10, 6, 7)));

    // The list as it was, its rows in another order: the journal is found for it by its rows.
    const QStringList titulos{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("cidade"),
                              QStringLiteral("email"), QStringLiteral("obs")};
    const QList<QStringList> linhas{
        {QStringLiteral("5511933333333"), QStringLiteral("Caio"), QStringLiteral("Belo Horizonte"), QStringLiteral("caio@exemplo.com.br"), QStringLiteral("tarde")},
        {QStringLiteral("5511911111111"), QStringLiteral("Ana (loja 2)"), QStringLiteral("Campinas"), QStringLiteral("ana@exemplo.com.br"), QStringLiteral("loja 2")},
        {QStringLiteral("5511922222222"), QStringLiteral("Bia"), QStringLiteral("Santos"), QStringLiteral("bia@exemplo.com.br"), QString()},
        {QStringLiteral("5511911111111"), QStringLiteral("Ana"), QStringLiteral("São Paulo"), QStringLiteral("ana@exemplo.com.br"), QStringLiteral("cliente \"antiga\"")},
    };
    TabelaContatos comoEra;
    comoEra.substituirTudo(5, QList<QStringList>{titulos} + linhas);
    const std::optional<BuscaDiario::Achado> achado =
        BuscaDiario::procurar(QFileInfo(diario.caminho()).absolutePath(), negGrid, comoEra);
    ASSERT_TRUE(achado);
    EXPECT_EQ(achado->caminho, QFileInfo(diario.caminho()).absoluteFilePath());
    // All four rows were compared and all four were found, although they stand in another order
    // than when the journal was written.
    EXPECT_EQ(achado->emComum, 4);
    EXPECT_EQ(achado->conferidas, 4);

    // Saved later with its columns in another order and one more: each row gets its last word.
    const auto salva = [&](TabelaContatos &tabela) {
        QList<QStringList> t{{QStringLiteral("obs"), QStringLiteral("email"), QStringLiteral("whatsapp"), QStringLiteral("novo"),
                              QStringLiteral("nome"), QStringLiteral("cidade")}};
        for (const QStringList &l : linhas)
            t.append({l[4], l[3], l[0], QStringLiteral("x"), l[1], l[2]});
        tabela.substituirTudo(6, t);
    };
    TabelaContatos depois;
    salva(depois);
    RestauracaoEnvio::aplicar(RestauracaoEnvio::planejar(DiarioEnvio::ler(diario.caminho()), negGrid, depois), negGrid, depois);
    const QString processado = QStringLiteral("Processado");
    EXPECT_EQ(statusDasLinhas(negGrid, depois), (QStringList{processado, RestauracaoEnvio::statusInterrompido(), processado, processado}));

    // A run of today sends to the row whose send was cut: its record, of today's shape, is the
    // last word on that same row.
    DiarioEnvio::Registro hoje;
    hoje.tipo = Tipo::Resultado;
    // Row 2 is "Ana (loja 2)", the row whose send was cut. Its identity is taken from the list
    // without the added column, and it must still match the list that has it.
    hoje.linha = DiarioEnvio::identidadeDe(negGrid, comoEra, 2);
    // A record made today carries marks of the cells instead of the cells, unlike the ones in the
    // copied journal. Both kinds have to lead to the same row.
    EXPECT_TRUE(hoje.linha.celulas.isEmpty());
    hoje.status = QStringLiteral("Falha - tempo esgotado");
    hoje.quando = hoje.envio = QStringLiteral("06/01/2026 08:00:00");
    ASSERT_TRUE(diario.registrar(hoje));
    TabelaContatos maisTarde;
    // A new table and not the one restored above, whose statuses are already filled in: the result
    // has to come from the journal alone.
    salva(maisTarde);
    const RestauracaoEnvio::Plano plano = RestauracaoEnvio::planejar(DiarioEnvio::ler(diario.caminho()), negGrid, maisTarde);
    EXPECT_EQ(plano.semLinha, 0);
    RestauracaoEnvio::aplicar(plano, negGrid, maisTarde);
    EXPECT_EQ(statusDasLinhas(negGrid, maisTarde), (QStringList{processado, hoje.status, processado, processado}));
}

// The records of a run over a list of five columns take at most 120 bytes each on average,
// however long the row's cells, and still put every outcome back into its row.
TEST_F(DiarioTeste, umaListaDeCincoColunasGastaAte120BytesPorRegistro)
{
    QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome"), QStringLiteral("cidade"), QStringLiteral("email"),
                               QStringLiteral("obs")}};
    // The step of 7919 keeps the numbers different and of equal length: the last row gets 10000000
    // + 39 * 7919 = 10308841, still eight digits.
    for (int i = 0; i < 40; ++i)
        linhas.append({QStringLiteral("55119%1").arg(10000000 + i * 7919), QStringLiteral("Cliente Número %1").arg(i),
                       i % 2 ? QStringLiteral("São Paulo") : QStringLiteral("Belo Horizonte"), QStringLiteral("cliente%1@exemplo.com.br").arg(i),
                       QStringLiteral("cliente desde 2019, prefere contato à tarde, nunca antes das 14h")});
    // Two rows of one contact that differ in a single cell.
    linhas[7][0] = linhas[3][0];
    // Column 3, the e-mail, is the one not copied. Row 3 keeps cliente2 there and row 7 keeps
    // cliente6, and nothing else tells them apart.
    linhas[7][1] = linhas[3][1];
    linhas[7][2] = linhas[3][2];
    linhas[7][4] = linhas[3][4];
    TabelaContatos t;
    t.substituirTudo(5, linhas);
    auto envio = novoEnvio(t);
    QCoro::Task<> run = engolir(envio->iniciarEnvioMensagens());
    relogio.avancarAteOcioso();
    ASSERT_TRUE(run.isReady());

    QFile f(diario.caminho());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const qsizetype registros = bytes.count('\n');
    qsizetype deLinhas = 0, bytesDeLinhas = 0;
    // The piece after the last line break is empty and belongs to neither kind, so it is not
    // counted.
    for (const QByteArray &linha : bytes.split('\n')) {
        const std::optional<Tipo> tipo = DiarioEnvio::tipoDaLinha(linha);
        if (tipo == Tipo::InicioEnvio || tipo == Tipo::Resultado) {
            ++deLinhas;
            // Splitting removed the line break, which takes a byte on disk too.
            bytesDeLinhas += linha.size() + 1;
        }
    }
    // Forty contacts with two records each, the send begun and its outcome.
    ASSERT_EQ(deLinhas, 80);
    EXPECT_LE(bytesDeLinhas / deLinhas, 120);
    // The same bound over the whole file, this time with the opening and closing records of the
    // run included.
    EXPECT_LE(bytes.size() / registros, 120);

    // The run's summary says where its run begins: the end-of-run summary is read from it alone.
    const DiarioEnvio::Leitura l = DiarioEnvio::ler(diario.caminho());
    ASSERT_EQ(l.registros.last().tipo, Tipo::Resumo);
    // The expression reduces to the position just after the line break that precedes the last
    // line, which is where the summary starts. The search begins at size - 2 to step over the
    // file's final line break. With 1000 bytes and that earlier break at 899, it gives 1000 -
    // (1000 - 899 - 1) = 900, the bytes written before the summary.
    EXPECT_EQ(l.registros.last().bytesDaExecucao, bytes.size() - (bytes.size() - bytes.lastIndexOf('\n', bytes.size() - 2) - 1));

    // The list opened again from a file without the outcomes: each goes back to its own row.
    TabelaContatos semResultados;
    // Keeps the titles first and reverses the rest. The reversed range ends at rend() - 1, since
    // one step more would add the titles again as the last row.
    semResultados.substituirTudo(5, QList<QStringList>{linhas.first()} + QList<QStringList>(linhas.rbegin(), linhas.rend() - 1));
    RestauracaoEnvio::aplicar(RestauracaoEnvio::planejar(l, negGrid, semResultados), negGrid, semResultados);
    for (int linha = 1; linha < semResultados.RowCount(); ++linha) {
        const QString numero = negGrid.colunaByNameGetValue(semResultados, QStringLiteral("whatsapp"), linha);
        const QString email = negGrid.colunaByNameGetValue(semResultados, QStringLiteral("email"), linha);
        for (int original = 1; original < t.RowCount(); ++original) {
            // The number alone would also match the other row of the doubled contact, so the
            // e-mail is needed to find the original.
            if (negGrid.colunaByNameGetValue(t, QStringLiteral("whatsapp"), original) == numero
                && negGrid.colunaByNameGetValue(t, QStringLiteral("email"), original) == email) {
                EXPECT_EQ(status(semResultados, linha), status(t, original)) << linha;
                // The two rows of one contact can end with the same status, so comparing the dates
                // as well gives an exchange between them another way to show.
                EXPECT_EQ(negGrid.colunaByNameGetValue(semResultados, QStringLiteral("envio"), linha),
                          negGrid.colunaByNameGetValue(t, QStringLiteral("envio"), original)) << linha;
            }
        }
    }
}

// Lines as this program writes them, as other builds may add fields to them, and as a crash or a
// hand leaves them.
TEST(DiarioLinha, leOQueEstaInteiroEPassaPeloResto)
{
    struct Caso
    {
        const char *linha;
        bool lida;
        // The defaults let a row leave out what it does not check; damaged lines need only the
        // first two fields.
        const char *contato = "";
        const char *envio = "";
        const char *celula = ""; // the first cell's value
    };
    // A line without envio takes the date in quando, but an envio written empty stays empty.
    // Unknown fields are passed over however deeply they nest, and a known field of the wrong
    // type, such as a contato that is a number, is left empty without the line being refused.
    const QList<Caso> casos{
        {R"({"contato":"5511","marcas":"AbC-_9","quando":"05/01/2026 09:00:00","status":"Processado","tipo":"resultado"})", true,
         "5511", "05/01/2026 09:00:00"},
        {R"({"contato":"5511","envio":"","quando":"05/01/2026 09:00:00","status":"Contato não definido","tipo":"resultado"})", true,
         "5511", ""},
        {R"({"conta":"loja 2","extra":{"a":[1,-2.5e3,null,true,{"b":[]}]},"tipo":"resultado","contato":"5511","envio":"x"})", true,
         "5511", "x"},
        {R"( {"tipo" : "resultado" , "contato":"55\u0031\u00e9","celulas":[["nome","Jos\u00e9 \"Z\" \\ \/ \ud83d\ude00\n"],7]} )", true,
         "551é", "", "José \"Z\" \\ / \U0001F600\n"},
        {R"({"tipo":"resultado","contato":5511,"celulas":"nada"})", true},
        {R"({"tipo":"resultado","quando":"05/01/2026 09:00:00","status":"Proc)", false},
        {R"({"tipo":"resultado","status":"a}")", false},
        {R"({"tipo":"resultado","status":"a"}})", false},
        {R"({"tipo":"reset"} x)", false},
        {R"({"tipo":"outro"})", false},
        {R"({"quando":"05/01/2026 09:00:00"})", false},
        {R"({"tipo":"reset","quando":"\q"})", false},
        {"{\"tipo\":\"reset\",\"quando\":\"a\x01\"}", false},
        {R"({"tipo":"reset","n":01})", false},
        {R"({"tipo":"reset",})", false},
        {R"(["tipo","reset"])", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linha);
        bool danificada = false;
        const std::optional<DiarioEnvio::Registro> r = DiarioEnvio::lerLinha(QByteArrayView(c.linha), danificada);
        // The refused rows hold the reader to strict JSON: no leading zero, no trailing comma, no
        // raw control character, no unknown escape and nothing after the closing brace. A
        // well-formed line is refused as well if its tipo is unknown or absent, or if it is not an
        // object.
        ASSERT_EQ(r.has_value(), c.lida);
        // For these rows the flag is the exact opposite of being read. The blank line after the
        // loop is the exception: it gives no record and no damage.
        EXPECT_EQ(danificada, !c.lida);
        if (!r)
            continue;
        EXPECT_EQ(r->linha.contato, QString::fromUtf8(c.contato));
        EXPECT_EQ(r->envio, QString::fromUtf8(c.envio));
        if (*c.celula) {
            ASSERT_FALSE(r->linha.celulas.isEmpty());
            EXPECT_EQ(r->linha.celulas.first().first, QStringLiteral("nome"));
            EXPECT_EQ(r->linha.celulas.first().second, QString::fromUtf8(c.celula));
            // The stray 7 after the pair still takes a place in the list, so the size is two
            // although only the first entry is a name and a value.
            EXPECT_EQ(r->linha.celulas.size(), 2);
        }
    }
    bool danificada = false;
    EXPECT_FALSE(DiarioEnvio::lerLinha("   ", danificada));
    EXPECT_FALSE(danificada) << "a blank line is no damage";

    // What is written reads back the same, each kind of record.
    DiarioEnvio::Registro resumo;
    resumo.tipo = Tipo::Resumo;
    resumo.quando = QStringLiteral("05/01/2026 10:00:00");
    resumo.inicio = QStringLiteral("05/01/2026 09:00:00");
    // The quotes and the tab force the writer to escape: a raw quote would end the value early,
    // and a raw control character would make the line unreadable, as the table above shows.
    resumo.lista = QStringLiteral("/home/ana/listas/\"clientes\"\tnovos.csv");
    resumo.terminou = true;
    resumo.comoTerminou = QStringLiteral("cancelado");
    resumo.contagens = {{QStringLiteral("enviado"), 3}, {QStringLiteral("falha"), 1}};
    resumo.bytesDaExecucao = 12345;
    // The start of a check of replies says so.
    DiarioEnvio::Registro inicioVerificacao;
    inicioVerificacao.tipo = Tipo::InicioExecucao;
    inicioVerificacao.quando = QStringLiteral("05/01/2026 11:00:00");
    inicioVerificacao.lista = QStringLiteral("/home/ana/listas/clientes.csv");
    inicioVerificacao.respostas = true;
    DiarioEnvio::Registro resultado;
    resultado.tipo = Tipo::Resultado;
    resultado.quando = QStringLiteral("05/01/2026 09:00:01");
    // One second before quando, because a lost envio would be filled from quando; with equal dates
    // that loss would go unnoticed.
    resultado.envio = QStringLiteral("05/01/2026 09:00:00");
    resultado.status = QStringLiteral("Falha - \"aspas\" e \\ barra");
    resultado.linha.contato = QStringLiteral("5511911111111");
    // A row's marks are the marks of its cells joined one after the other.
    resultado.linha.marcas = DiarioEnvio::marcaDaCelula(u"Nome", u"Ana") + DiarioEnvio::marcaDaCelula(u"cidade", u"Santos");
    for (const DiarioEnvio::Registro &r : {resumo, inicioVerificacao, resultado}) {
        const QByteArray linha = DiarioEnvio::linhaDe(r);
        ASSERT_TRUE(linha.endsWith('\n'));
        // The line break belongs to the file and not to the record, so it is taken off before the
        // line is read back.
        const std::optional<DiarioEnvio::Registro> lido = DiarioEnvio::lerLinha(QByteArrayView(linha).chopped(1), danificada);
        ASSERT_TRUE(lido) << linha.constData();
        // Every field is compared for all three kinds, including those a kind does not use, so a
        // value that appears where none was set fails too.
        EXPECT_EQ(lido->tipo, r.tipo);
        EXPECT_EQ(lido->quando, r.quando);
        EXPECT_EQ(lido->envio, r.envio);
        EXPECT_EQ(lido->status, r.status);
        EXPECT_EQ(lido->linha.contato, r.linha.contato);
        EXPECT_EQ(lido->linha.marcas, r.linha.marcas);
        EXPECT_EQ(lido->lista, r.lista);
        EXPECT_EQ(lido->inicio, r.inicio);
        EXPECT_EQ(lido->terminou, r.terminou);
        EXPECT_EQ(lido->comoTerminou, r.comoTerminou);
        EXPECT_EQ(lido->contagens, r.contagens);
        EXPECT_EQ(lido->bytesDaExecucao, r.bytesDaExecucao);
        EXPECT_EQ(lido->respostas, r.respostas);
        EXPECT_EQ(lido->validacao, r.validacao);
    }
    // A cell's mark reads its column's name case aside, and tells values apart.
    EXPECT_EQ(DiarioEnvio::marcaDaCelula(u"Nome", u"Ana"), DiarioEnvio::marcaDaCelula(u"nome", u"Ana"));
    EXPECT_NE(DiarioEnvio::marcaDaCelula(u"nome", u"Ana"), DiarioEnvio::marcaDaCelula(u"nome", u"ana"));
    EXPECT_NE(DiarioEnvio::marcaDaCelula(u"nome", u"Ana"), DiarioEnvio::marcaDaCelula(u"cidade", u"Ana"));
}

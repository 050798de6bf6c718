#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/CLEnvioMensagens.h"
#include "messaging/ConfigEnvio.h"
#include "messaging/DiarioEnvio.h"
#include "messaging/LogGeral.h"
#include "messaging/RestauracaoEnvio.h"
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

QCoro::Task<> engolir(QCoro::Task<> tarefa)
{
    try {
        co_await std::move(tarefa);
    } catch (...) {
    }
}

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
    QCoro::Task<> navegar(QString url, bool calibrar) override
    {
        int resultados = 0;
        for (const DiarioEnvio::Registro &r : DiarioEnvio::ler(diario).registros)
            resultados += r.tipo == Tipo::Resultado ? 1 : 0;
        resultadosAoAbrir << resultados;
        return NavegadorFalso::navegar(std::move(url), calibrar);
    }
};

class DiarioTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preencherConfigPadrao(registro);
        config.pausa = QStringLiteral("0");
        config.pausaSistema = QStringLiteral("0");
        config.usarCodPais = false;
        nav.diario = diario.caminho();
    }

    std::unique_ptr<CLEnvioMensagens> novoEnvio(TabelaContatos &tabela)
    {
        auto e = std::make_unique<CLEnvioMensagens>(nav, relogio, registro, mensagens, area, config, negGrid, tabela, log);
        e->documento = []() { return QStringLiteral("#mensagem\nOi {nome}\n\n#mensagem\nTchau {nome}"); };
        e->diario = &diario;
        return e;
    }

    QString status(const TabelaContatos &t, int linha) const
    {
        return negGrid.colunaByNameGetValue(t, QStringLiteral("status"), linha);
    }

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
    ASSERT_TRUE(run.isReady());
    EXPECT_EQ(nav.resultadosAoAbrir, (QList<int>{0, 1, 2}));
    const DiarioEnvio::Leitura l = DiarioEnvio::ler(diario.caminho());
    EXPECT_EQ(l.ignoradas, 0);
    QStringList tipos;
    for (const DiarioEnvio::Registro &r : l.registros)
        tipos << QString::number(int(r.tipo));
    EXPECT_EQ(tipos.join(QLatin1Char(',')), QStringLiteral("0,2,3,2,3,2,3,1"));
    EXPECT_EQ(l.registros.at(2).status, QStringLiteral("Processado"));
    EXPECT_EQ(l.registros.at(2).envio, status(t, 1).isEmpty() ? QString() : negGrid.colunaByNameGetValue(t, QStringLiteral("envio"), 1));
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
        envio->diario = nullptr;
        QCoro::Task<> run = engolir(envio->iniciarEnvioMensagens());
        relogio.avancarAteOcioso();
        QSet<qint64> vistos;
        for (const NavegadorFalso::Evento &e : nav.eventos) {
            if (!vistos.contains(e.ms))
                momentos << e.ms;
            vistos.insert(e.ms);
        }
    }
    ASSERT_GT(momentos.size(), 10);
    for (const qint64 queda : momentos) {
        SCOPED_TRACE(queda);
        QFile::remove(diario.caminho());
        nav.recebidos.clear();
        nav.eventos.clear();
        {
            TabelaContatos t;
            t.substituirTudo(2, listaOriginal);
            auto envio = novoEnvio(t);
            QCoro::Task<> run = engolir(envio->iniciarEnvioMensagens());
            relogio.avancar(queda + 1);
            envio.reset(); // the process dies: the table in memory is lost with it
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
        for (const QString &numero : nav.recebidos.keys()) {
            const QStringList r = nav.recebidos.value(numero);
            EXPECT_EQ(r.size(), QSet<QString>(r.begin(), r.end()).size()) << numero.toStdString() << " " << r.join(QLatin1Char('|')).toStdString();
        }
        for (int linha = 1; linha <= 3; ++linha) {
            const QString s = status(t, linha);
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
    bytes.chop(bytes.size() - bytes.lastIndexOf("\"status\""));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    TabelaContatos nova;
    nova.substituirTudo(2, listaOriginal);
    const RestauracaoEnvio::Plano plano = RestauracaoEnvio::planejar(DiarioEnvio::ler(diario.caminho()), negGrid, nova);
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
        QFile f(diario.caminho());
        ASSERT_TRUE(f.open(QIODevice::Append));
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
    DiarioEnvio diario(disco.caminho(QStringLiteral("envios/lista.diario")));
    // The journal ends 40 bytes before its page is full: the disk keeps room for 40 bytes only.
    DiarioEnvio::Registro primeiro = resultado(QStringLiteral("5511911111111"), QString(), QStringLiteral("Processado"),
                                               QStringLiteral("05/01/2026 09:00:00"));
    ASSERT_TRUE(diario.registrar(primeiro));
    primeiro.linha.celulas = {{QStringLiteral("nome"), QString(4096 - 40 - tamanho(diario.caminho()), QLatin1Char('a'))}};
    QFile::remove(diario.caminho());
    ASSERT_TRUE(diario.registrar(primeiro));
    ASSERT_EQ(tamanho(diario.caminho()) % 4096, 4096 - 40) << "the record's size is its empty size plus the name";
    disco.encher();
    const DiarioEnvio::Registro segundo = resultado(QStringLiteral("5511922222222"), QStringLiteral("Bia"), QStringLiteral("Processado"),
                                                    QStringLiteral("05/01/2026 09:01:00"));
    EXPECT_FALSE(diario.registrar(segundo));
    EXPECT_FALSE(diario.falha().isEmpty());
    disco.esvaziar();
    const DiarioEnvio::Registro terceiro = resultado(QStringLiteral("5511933333333"), QStringLiteral("Caio"), QStringLiteral("Processado"),
                                                     QStringLiteral("05/01/2026 09:02:00"));
    ASSERT_TRUE(diario.registrar(terceiro));
    const DiarioEnvio::Leitura l = DiarioEnvio::ler(diario.caminho());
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
    comoUsuarioComum({pasta.path()}, [&]() {
        EXPECT_FALSE(DiarioEnvio::falhaDeLeitura(diario.caminho()).isEmpty());
        const DiarioEnvio::Leitura l = DiarioEnvio::ler(diario.caminho());
        EXPECT_FALSE(l.falha.isEmpty());
        EXPECT_TRUE(l.registros.isEmpty());
    });
    // A folder in its place.
    QFile::remove(diario.caminho());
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
    escreverArquivo(lista, "whatsapp\n5511\n");
    ASSERT_TRUE(QFile::link(pasta.filePath(QStringLiteral("listas")), pasta.filePath(QStringLiteral("atalho"))));
    ASSERT_TRUE(QFile::link(lista, pasta.filePath(QStringLiteral("outra/link.csv"))));
    const QString proprio = DiarioEnvio::caminhoPara(envios, lista);
    for (const QString &outro : {pasta.filePath(QStringLiteral("atalho/clientes.csv")), pasta.filePath(QStringLiteral("outra/../listas/clientes.csv")),
                                 pasta.filePath(QStringLiteral("outra/link.csv"))}) {
        EXPECT_EQ(DiarioEnvio::caminhoPara(envios, outro), proprio) << outro.toStdString();
    }
    // A file not there yet: its folder's canonical path.
    EXPECT_EQ(DiarioEnvio::caminhoPara(envios, pasta.filePath(QStringLiteral("atalho/nova.csv"))),
              DiarioEnvio::caminhoPara(envios, pasta.filePath(QStringLiteral("listas/nova.csv"))));
    EXPECT_NE(DiarioEnvio::caminhoPara(envios, pasta.filePath(QStringLiteral("listas/nova.csv"))), proprio);
}

// A journal newer than the list's file is the list's state for every row it speaks of since:
// statuses emptied by a reset the file does not know, outcomes since, sends begun without an
// outcome. Older records only fill empty statuses.
TEST_F(DiarioTeste, umDiarioMaisNovoQueOArquivoDaOEstadoDeCadaLinha)
{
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
        std::optional<QDateTime> salvaEm;
        QStringList status; // rows 1 to 5 afterwards
        int substituidas;
    };
    const QString processado = QStringLiteral("Processado");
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
            EXPECT_EQ(negGrid.colunaByNameGetValue(t, QStringLiteral("envio"), 3),
                      plano.esvaziadas == 2 ? QString() : QStringLiteral("02/01/2026 10:02:00"));
        }
        // Once applied, there is nothing left to offer.
        EXPECT_TRUE(RestauracaoEnvio::planejar(leitura, negGrid, t, c.salvaEm).itens.isEmpty());
    }
}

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
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/NavegadorFalso.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"
#include "support/SeletoresFalsos.h"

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

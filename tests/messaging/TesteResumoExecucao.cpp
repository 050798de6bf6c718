#include "messaging/DiarioEnvio.h"
#include "messaging/ImagemResumo.h"
#include "messaging/ResumoExecucao.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {
using Tipo = DiarioEnvio::Registro::Tipo;
using Categoria = ResumoExecucao::Categoria;

DiarioEnvio::Registro registro(Tipo tipo, const QString &quando, const QString &contato = QString(),
                               const QString &status = QString())
{
    DiarioEnvio::Registro r;
    r.tipo = tipo;
    r.quando = quando;
    r.linha.contato = contato;
    r.linha.celulas = {{QStringLiteral("nome"), QStringLiteral("cliente ") + contato}};
    r.status = status;
    return r;
}

DiarioEnvio::Registro inicio(const QString &quando, bool validacao)
{
    DiarioEnvio::Registro r = registro(Tipo::InicioExecucao, quando);
    r.lista = QStringLiteral("/home/ana/dados/listas/clientes.csv");
    r.documento = validacao ? QString() : QStringLiteral("/home/ana/dados/mensagens/promo.txt");
    r.validacao = validacao;
    return r;
}

void gravar(DiarioEnvio &diario, const QList<DiarioEnvio::Registro> &registros)
{
    for (const DiarioEnvio::Registro &r : registros)
        ASSERT_TRUE(diario.registrar(r)) << diario.falha().toStdString();
}
} // namespace

TEST(ResumoExecucao, CadaStatusCaiNaSuaCategoria)
{
    const QList<QPair<QString, Categoria>> casos{
        {QStringLiteral("Processado"), Categoria::Enviado},
        {QStringLiteral("número válido"), Categoria::Valido},
        {QStringLiteral("Validado - com nono dígito"), Categoria::Valido},
        {QStringLiteral("inválido"), Categoria::Invalido},
        {QStringLiteral("Falha - número whatsapp inválido: 5511999990000"), Categoria::Invalido},
        {QStringLiteral("contato bloqueado"), Categoria::Bloqueado},
        {QStringLiteral("Falha - arquivo não encontrado: /tmp/foto.png"), Categoria::ArquivoAusente},
        {QStringLiteral("Falha - nome de arquivo inválido na linha 4"), Categoria::ArquivoAusente},
        {QStringLiteral("Falha 2601 - O contato não foi aberto corretamente: 55119"), Categoria::Falha},
        {QStringLiteral("Falha - Não detectamos a abertura correta do contato"), Categoria::Falha},
        {QStringLiteral("O contato não foi localizado"), Categoria::NaoLocalizado},
        {QStringLiteral("Nesta configuração o contato precisa ser um número"), Categoria::NaoLocalizado},
        {QStringLiteral("Contato não definido (vazio)"), Categoria::Vazio},
        {QStringLiteral("Indefinido. Abertura de contato com comportamento inesperado551"), Categoria::Indefinido},
        {QStringLiteral("Não contatar - na lista de exclusão"), Categoria::NaoContatar},
        {QStringLiteral("Verificar - envio interrompido"), Categoria::Interrompido},
        {QStringLiteral("Verificar - a mensagem pode não ter saído"), Categoria::NaoConfirmado},
        {QStringLiteral("Falha - o texto não entrou no campo de mensagem"), Categoria::Falha},
        {QStringLiteral("Falha - o campo de mensagem não apareceu vazio"), Categoria::Falha},
        {QStringLiteral("Verificar - a imagem pode não ter saído"), Categoria::NaoConfirmado},
        {QStringLiteral("Falha - a imagem não entrou na conversa"), Categoria::Falha},
        {QStringLiteral("Verificar - o arquivo pode não ter saído"), Categoria::NaoConfirmado},
        {QStringLiteral("Falha - o arquivo não entrou na conversa"), Categoria::Falha},
        {QStringLiteral("Falha - a legenda não entrou na imagem"), Categoria::Falha},
        {QStringLiteral("Falha - o campo de mensagem não foi encontrado"), Categoria::Falha},
        {QStringLiteral("  PROCESSADO "), Categoria::Enviado},
        {QStringLiteral("qualquer outra coisa"), Categoria::Outro},
    };
    for (const auto &[status, esperada] : casos)
        EXPECT_EQ(int(ResumoExecucao::categoriaDoStatus(status)), int(esperada)) << status.toStdString();
}

// Two runs in one journal: a send that ended, then a validation the program never finished, with
// a reset between them. Every outcome of the run counts once; a send begun without an outcome is
// the interrupted one.
TEST(ResumoExecucao, ContagensTempoERitmoDeCadaExecucaoDoDiario)
{
    PastasTemporarias pastas;
    DiarioEnvio diario(DiarioEnvio::caminhoPara(pastas.pastas().envios(), QStringLiteral("/tmp/clientes.csv")));
    gravar(diario, {
                       inicio(QStringLiteral("10/03/2025 09:00:00"), false),
                       registro(Tipo::InicioEnvio, QStringLiteral("10/03/2025 09:00:05"), QStringLiteral("1")),
                       registro(Tipo::Resultado, QStringLiteral("10/03/2025 09:00:10"), QStringLiteral("1"),
                                QStringLiteral("Processado")),
                       registro(Tipo::InicioEnvio, QStringLiteral("10/03/2025 09:05:00"), QStringLiteral("2")),
                       registro(Tipo::Resultado, QStringLiteral("10/03/2025 09:05:10"), QStringLiteral("2"),
                                QStringLiteral("Processado")),
                       registro(Tipo::Resultado, QStringLiteral("10/03/2025 09:10:00"), QStringLiteral("3"),
                                QStringLiteral("contato bloqueado")),
                       registro(Tipo::Resultado, QStringLiteral("10/03/2025 09:20:00"), QStringLiteral("4"),
                                QStringLiteral("Falha - número whatsapp inválido: 4")),
                       registro(Tipo::Resultado, QStringLiteral("10/03/2025 09:25:00"), QStringLiteral("5"),
                                QStringLiteral("Falha - arquivo não encontrado: a.png")),
                       registro(Tipo::Resultado, QStringLiteral("10/03/2025 09:28:00"), QStringLiteral("6"),
                                QStringLiteral("Contato não definido (vazio)")),
                       registro(Tipo::FimExecucao, QStringLiteral("10/03/2025 09:30:00")),
                       registro(Tipo::Reset, QStringLiteral("10/03/2025 11:00:00")),
                       inicio(QStringLiteral("11/03/2025 08:00:00"), true),
                       registro(Tipo::Resultado, QStringLiteral("11/03/2025 08:00:30"), QStringLiteral("1"),
                                QStringLiteral("número válido")),
                       registro(Tipo::InicioEnvio, QStringLiteral("11/03/2025 08:02:00"), QStringLiteral("2")),
                   });
    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoes(DiarioEnvio::ler(diario.caminho()));
    ASSERT_EQ(execucoes.size(), 2);

    const ResumoExecucao &envio = execucoes[0];
    EXPECT_FALSE(envio.validacao);
    EXPECT_TRUE(envio.terminou);
    EXPECT_EQ(envio.lista, QStringLiteral("/home/ana/dados/listas/clientes.csv"));
    EXPECT_EQ(envio.documento, QStringLiteral("/home/ana/dados/mensagens/promo.txt"));
    EXPECT_EQ(envio.contagem(Categoria::Enviado), 2);
    EXPECT_EQ(envio.contagem(Categoria::Bloqueado), 1);
    EXPECT_EQ(envio.contagem(Categoria::Invalido), 1);
    EXPECT_EQ(envio.contagem(Categoria::ArquivoAusente), 1);
    EXPECT_EQ(envio.contagem(Categoria::Vazio), 1);
    EXPECT_EQ(envio.contagem(Categoria::Interrompido), 0);
    EXPECT_EQ(envio.total(), 6);
    EXPECT_EQ(envio.duracaoSegundos(), 30 * 60);
    EXPECT_DOUBLE_EQ(envio.contatosPorHora(), 12.0);
    EXPECT_EQ(envio.textoDuracao(), QStringLiteral("30 min 00 s"));
    EXPECT_EQ(envio.textoContagens(),
              QStringLiteral("Enviado 2 · Número inválido 1 · Contato bloqueado 1 · Arquivo da mensagem ausente 1 · "
                             "Contato vazio 1"));

    const ResumoExecucao &validacao = execucoes[1];
    EXPECT_TRUE(validacao.validacao);
    EXPECT_FALSE(validacao.terminou);
    EXPECT_EQ(validacao.contagem(Categoria::Valido), 1);
    EXPECT_EQ(validacao.contagem(Categoria::Interrompido), 1);
    EXPECT_EQ(validacao.fim, QDateTime(QDate(2025, 3, 11), QTime(8, 2, 0)));
    EXPECT_EQ(validacao.textoDuracao(), QStringLiteral("2 min 00 s"));

    // Read from where the journal stood before the second run: only that run.
    DiarioEnvio outro(diario.caminho() + QStringLiteral(".b"));
    gravar(outro, {inicio(QStringLiteral("01/01/2025 00:00:00"), false),
                   registro(Tipo::FimExecucao, QStringLiteral("01/01/2025 01:00:00"))});
    const qint64 antes = QFileInfo(outro.caminho()).size();
    gravar(outro, {inicio(QStringLiteral("02/01/2025 00:00:00"), false),
                   registro(Tipo::Resultado, QStringLiteral("02/01/2025 00:30:00"), QStringLiteral("9"),
                            QStringLiteral("Processado")),
                   registro(Tipo::FimExecucao, QStringLiteral("02/01/2025 02:00:00"))});
    const QList<ResumoExecucao> so = ResumoExecucao::execucoes(DiarioEnvio::ler(outro.caminho(), antes));
    ASSERT_EQ(so.size(), 1);
    EXPECT_EQ(so[0].inicio, QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(so[0].contatosPorHora(), 0.5);
    EXPECT_EQ(so[0].textoDuracao(), QStringLiteral("2 h 00 min 00 s"));
}

TEST(ResumoExecucao, HistoricoJuntaOsDiariosDaPastaDoMaisNovoAoMaisVelho)
{
    PastasTemporarias pastas;
    const QString envios = pastas.pastas().envios();
    DiarioEnvio a(DiarioEnvio::caminhoPara(envios, QStringLiteral("/tmp/a.csv")));
    DiarioEnvio b(DiarioEnvio::caminhoPara(envios, QStringLiteral("/tmp/b.csv")));
    gravar(a, {inicio(QStringLiteral("05/03/2025 10:00:00"), false), registro(Tipo::FimExecucao, QStringLiteral("05/03/2025 10:01:00")),
               inicio(QStringLiteral("07/03/2025 10:00:00"), true)});
    gravar(b, {inicio(QStringLiteral("06/03/2025 10:00:00"), false)});
    const QList<ResumoExecucao> h = ResumoExecucao::historico(envios);
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[0].inicio.date(), QDate(2025, 3, 7));
    EXPECT_EQ(h[1].inicio.date(), QDate(2025, 3, 6));
    EXPECT_EQ(h[2].inicio.date(), QDate(2025, 3, 5));
}

// The picture: one bar per kind that occurred, as long as its count says, in its colour, and the
// PNG on disk is private and reads back as the same picture.
TEST(ImagemResumo, BarrasProporcionaisEPngPrivadoLegivel)
{
    ResumoExecucao r;
    r.inicio = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
    r.fim = QDateTime(QDate(2025, 3, 10), QTime(10, 0));
    r.contagens[int(Categoria::Enviado)] = 80;
    r.contagens[int(Categoria::Falha)] = 40;
    r.contagens[int(Categoria::Bloqueado)] = 10;

    const ImagemResumo::Geometria g = ImagemResumo::geometria(r);
    ASSERT_EQ(g.barras.size(), 3);
    EXPECT_EQ(int(g.barras[0].first), int(Categoria::Enviado));
    EXPECT_EQ(int(g.barras[1].first), int(Categoria::Bloqueado));
    EXPECT_EQ(int(g.barras[2].first), int(Categoria::Falha));
    const int cheia = g.barras[0].second.width();
    EXPECT_NEAR(g.barras[1].second.width(), cheia / 8.0, 1.0);
    EXPECT_NEAR(g.barras[2].second.width(), cheia / 2.0, 1.0);

    const QImage imagem = ImagemResumo::desenhar(r);
    EXPECT_EQ(imagem.size(), g.tamanho);
    for (const auto &[categoria, barra] : g.barras) {
        EXPECT_EQ(imagem.pixelColor(barra.center()), ImagemResumo::corDa(categoria));
        // Past the bar's end (and before its count) the picture is blank.
        EXPECT_EQ(imagem.pixelColor(barra.right() + 3, barra.center().y()), QColor(Qt::white));
    }

    ResumoExecucao maior = r;
    maior.contagens[int(Categoria::Valido)] = 5;
    EXPECT_GT(ImagemResumo::geometria(maior).tamanho.height(), g.tamanho.height());

    PastasTemporarias pastas;
    const QString caminho = pastas.pastas().logs() + QStringLiteral("/resumo.png");
    ASSERT_TRUE(ImagemResumo::gravarPng(imagem, caminho));
    EXPECT_EQ(modoDe(caminho), 0600u);
    EXPECT_EQ(modoDe(pastas.pastas().logs()), 0700u);
    QImage lida(caminho, "PNG");
    ASSERT_FALSE(lida.isNull());
    EXPECT_EQ(lida.size(), imagem.size());
    EXPECT_EQ(lida.convertToFormat(QImage::Format_RGB32), imagem);
}

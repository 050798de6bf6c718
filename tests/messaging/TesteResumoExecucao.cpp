#include "messaging/diario/DiarioEnvio.h"
#include "messaging/diario/ImagemResumo.h"
#include "messaging/diario/ResumoExecucao.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <QImage>
#include <gtest/gtest.h>

namespace {
using Tipo = DiarioEnvio::Registro::Tipo;
using Categoria = ResumoExecucao::Categoria;

// Contact and status stay empty for records about the run itself. The cell text is built from the
// contact, so records of different contacts differ in their cells too.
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

// Opens a run; the records written after it belong to this run until the next start record. A
// validation sends no message, so its documento stays empty.
DiarioEnvio::Registro inicio(const QString &quando, bool validacao)
{
    DiarioEnvio::Registro r = registro(Tipo::InicioExecucao, quando);
    r.lista = QStringLiteral("/home/ana/dados/listas/clientes.csv");
    r.documento = validacao ? QString() : QStringLiteral("/home/ana/dados/mensagens/promo.txt");
    r.validacao = validacao;
    return r;
}

// ASSERT_TRUE needs a void function and returns from this helper only. After a failed write the
// test is marked as failed, but the caller still goes on with its next step.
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
        {QStringLiteral("Pediu para sair"), Categoria::PediuParaSair},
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
    // The journal's path is derived from the folder and the list's path; the list file itself is
    // not created here.
    DiarioEnvio diario(DiarioEnvio::caminhoPara(pastas.pastas().envios(), QStringLiteral("/tmp/clientes.csv")));
    // The first run has one result for each of contacts 1 to 6. Contacts 3 to 6 have no
    // InicioEnvio before their result and count all the same. The second run has a result for
    // contact 1 and only a start for contact 2.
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
    // The reset adds no entry of its own; the two start records give the two summaries.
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
    // Contacts 1 and 2 each have a start followed by a result, so they count as sent and not as
    // interrupted as well.
    EXPECT_EQ(envio.contagem(Categoria::Interrompido), 0);
    EXPECT_EQ(envio.total(), 6);
    EXPECT_EQ(envio.duracaoSegundos(), 30 * 60);
    // Six results in half an hour make 12 an hour: blocked, invalid and empty contacts enter the
    // rate along with the sent ones.
    EXPECT_DOUBLE_EQ(envio.contatosPorHora(), 12.0);
    EXPECT_EQ(envio.textoDuracao(), QStringLiteral("30 min 00 s"));
    // Kinds with no count are left out. The order is that of the categories, not of the events:
    // the blocked contact came at 09:10 and the invalid number at 09:20, yet the invalid one is
    // listed first.
    EXPECT_EQ(envio.textoContagens(),
              QStringLiteral("Enviado 2 · Número inválido 1 · Contato bloqueado 1 · Arquivo da mensagem ausente 1 · "
                             "Contato vazio 1"));

    const ResumoExecucao &validacao = execucoes[1];
    EXPECT_TRUE(validacao.validacao);
    EXPECT_FALSE(validacao.terminou);
    EXPECT_EQ(validacao.contagem(Categoria::Valido), 1);
    EXPECT_EQ(validacao.contagem(Categoria::Interrompido), 1);
    // Without an end record the run ends at its last record, here the start of contact 2 at 08:02,
    // which gives two minutes from 08:00.
    EXPECT_EQ(validacao.fim, QDateTime(QDate(2025, 3, 11), QTime(8, 2, 0)));
    EXPECT_EQ(validacao.textoDuracao(), QStringLiteral("2 min 00 s"));

    // Read from where the journal stood before the second run: only that run.
    DiarioEnvio outro(diario.caminho() + QStringLiteral(".b"));
    gravar(outro, {inicio(QStringLiteral("01/01/2025 00:00:00"), false),
                   registro(Tipo::FimExecucao, QStringLiteral("01/01/2025 01:00:00"))});
    // Taken between the two writes, the file size is the byte offset where the second run begins.
    // Reading from there starts on a whole record and skips the first run.
    const qint64 antes = QFileInfo(outro.caminho()).size();
    gravar(outro, {inicio(QStringLiteral("02/01/2025 00:00:00"), false),
                   registro(Tipo::Resultado, QStringLiteral("02/01/2025 00:30:00"), QStringLiteral("9"),
                            QStringLiteral("Processado")),
                   registro(Tipo::FimExecucao, QStringLiteral("02/01/2025 02:00:00"))});
    const QList<ResumoExecucao> so = ResumoExecucao::execucoes(DiarioEnvio::ler(outro.caminho(), antes));
    ASSERT_EQ(so.size(), 1);
    EXPECT_EQ(so[0].inicio, QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    // One result in two hours. The end record at 02:00 sets the duration, not the last result at
    // 00:30.
    EXPECT_DOUBLE_EQ(so[0].contatosPorHora(), 0.5);
    EXPECT_EQ(so[0].textoDuracao(), QStringLiteral("2 h 00 min 00 s"));
}

TEST(ResumoExecucao, HistoricoJuntaOsDiariosDaPastaDoMaisNovoAoMaisVelho)
{
    PastasTemporarias pastas;
    const QString envios = pastas.pastas().envios();
    // Each list has a journal of its own. historico is given only the folder, so it has to find
    // both files there.
    DiarioEnvio a(DiarioEnvio::caminhoPara(envios, QStringLiteral("/tmp/a.csv")));
    DiarioEnvio b(DiarioEnvio::caminhoPara(envios, QStringLiteral("/tmp/b.csv")));
    // The dates interleave, with 5 and 7 March in this journal and 6 March in the other, so
    // reading one file after the other could not give the expected order. Runs without an end
    // record are listed too.
    gravar(a, {inicio(QStringLiteral("05/03/2025 10:00:00"), false), registro(Tipo::FimExecucao, QStringLiteral("05/03/2025 10:01:00")),
               inicio(QStringLiteral("07/03/2025 10:00:00"), true)});
    gravar(b, {inicio(QStringLiteral("06/03/2025 10:00:00"), false)});
    const QList<ResumoExecucao> h = ResumoExecucao::historico(envios);
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[0].inicio.date(), QDate(2025, 3, 7));
    EXPECT_EQ(h[1].inicio.date(), QDate(2025, 3, 6));
    EXPECT_EQ(h[2].inicio.date(), QDate(2025, 3, 5));
}

namespace {
// How the history was computed before runs wrote their summary: every record's date read as a
// local date and time. What the history gives for a journal without summaries must not change.
QList<ResumoExecucao> execucoesComoAntes(const DiarioEnvio::Leitura &leitura)
{
    const auto horaDe = [](const QString &q) { return QDateTime::fromString(q, QStringLiteral("dd/MM/yyyy HH:mm:ss")); };
    QList<ResumoExecucao> lista;
    std::optional<ResumoExecucao> atual;
    std::optional<DiarioEnvio::Identidade> envioSemResultado;
    const auto fechar = [&]() {
        if (!atual)
            return;
        if (envioSemResultado)
            ++atual->contagens[int(Categoria::Interrompido)];
        lista.append(*atual);
        atual.reset();
        envioSemResultado.reset();
    };
    for (const DiarioEnvio::Registro &r : leitura.registros) {
        if (r.tipo == Tipo::InicioExecucao) {
            fechar();
            atual.emplace();
            atual->validacao = r.validacao;
            atual->lista = r.lista;
            atual->documento = r.documento;
            atual->inicio = horaDe(r.quando);
            atual->fim = atual->inicio;
            continue;
        }
        if (r.tipo == Tipo::Reset)
            fechar();
        if (!atual)
            continue;
        if (const QDateTime hora = horaDe(r.quando); hora.isValid())
            atual->fim = hora;
        if (r.tipo == Tipo::InicioEnvio)
            envioSemResultado = r.linha;
        if (r.tipo == Tipo::Resultado) {
            ++atual->contagens[int(ResumoExecucao::categoriaDoStatus(r.status))];
            if (envioSemResultado && envioSemResultado->contato == r.linha.contato
                && envioSemResultado->celulas == r.linha.celulas)
                envioSemResultado.reset();
        }
        if (r.tipo == Tipo::FimExecucao) {
            atual->terminou = true;
            fechar();
        }
    }
    fechar();
    return lista;
}

std::string descrever(const QList<ResumoExecucao> &execucoes)
{
    QStringList partes;
    for (const ResumoExecucao &e : execucoes) {
        QStringList contagens;
        for (int c : e.contagens)
            contagens << QString::number(c);
        partes << QStringLiteral("%1 %2 %3 %4|%5|%6|%7|%8")
                      .arg(e.inicio.toString(Qt::ISODate), e.fim.toString(Qt::ISODate))
                      .arg(e.validacao)
                      .arg(e.terminou)
                      .arg(e.lista, e.documento, contagens.join(QLatin1Char(',')))
                      .arg(e.textoDuracao());
    }
    return partes.join(QLatin1Char('\n')).toStdString();
}

// Runs with every kind of outcome, resets between them, a send cut by a crash, a run with no
// end, a date that is no date and a damaged line: the journal of a list used for a long time.
QList<DiarioEnvio::Registro> diarioDeMuitasExecucoes()
{
    const QStringList statuses{QStringLiteral("Processado"), QStringLiteral("Número válido"),
                               QStringLiteral("Inválido"), QStringLiteral("contato bloqueado"),
                               QStringLiteral("Falha - arquivo não encontrado: a.png"), QStringLiteral("Falha - tempo"),
                               QStringLiteral("O contato não foi localizado"), QStringLiteral("Contato não definido"),
                               QStringLiteral("Indefinido"), QStringLiteral("Não contatar"),
                               QStringLiteral("Verificar - envio interrompido"),
                               QStringLiteral("Verificar - a mensagem pode não ter saído"), QStringLiteral("qualquer")};
    QList<DiarioEnvio::Registro> rs;
    int segundo = 0;
    const auto quando = [&segundo]() {
        segundo += 7;
        return QDateTime(QDate(2025, 2, 27), QTime(23, 0)).addSecs(segundo).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    for (int execucao = 0; execucao < 6; ++execucao) {
        rs << inicio(quando(), execucao % 3 == 1);
        for (int i = 0; i < 40 + execucao * 3; ++i) {
            const QString contato = QString::number(execucao * 100 + i);
            rs << registro(Tipo::InicioEnvio, quando(), contato);
            if (execucao == 2 && i == 10)
                break; // cut by a crash: no outcome, no end
            rs << registro(Tipo::Resultado, i == 5 ? QStringLiteral("31/02/2025 10:00:00") : quando(), contato,
                           statuses[(i * 7 + execucao) % statuses.size()]);
        }
        if (execucao != 2 && execucao != 4)
            rs << registro(Tipo::FimExecucao, quando());
        if (execucao == 3)
            rs << registro(Tipo::Reset, quando());
    }
    return rs;
}
} // namespace

TEST(ResumoExecucao, UmDiarioSemResumosDaOMesmoHistoricoDeAntes)
{
    PastasTemporarias pastas;
    const QString envios = pastas.pastas().envios();
    DiarioEnvio diario(DiarioEnvio::caminhoPara(envios, QStringLiteral("/tmp/antigo.csv")));
    gravar(diario, diarioDeMuitasExecucoes());
    {
        QFile f(diario.caminho());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("{\"tipo\":\"resultado\",\"quando\":\"01/03/2025 00:00:00\",\"sta\n");
    }
    const QList<ResumoExecucao> antes = execucoesComoAntes(DiarioEnvio::ler(diario.caminho()));
    ASSERT_EQ(antes.size(), 6);
    EXPECT_EQ(descrever(ResumoExecucao::execucoes(DiarioEnvio::ler(diario.caminho()))), descrever(antes));
    EXPECT_EQ(descrever(ResumoExecucao::execucoesDoDiario(diario.caminho())), descrever(antes));
    QList<ResumoExecucao> maisNovas = antes;
    std::stable_sort(maisNovas.begin(), maisNovas.end(),
                     [](const ResumoExecucao &a, const ResumoExecucao &b) { return a.inicio > b.inicio; });
    EXPECT_EQ(descrever(ResumoExecucao::historico(envios)), descrever(maisNovas));
    // Kept for the session: asked again, the same answer without reading; changed, read again.
    EXPECT_EQ(descrever(ResumoExecucao::historico(envios)), descrever(maisNovas));
    gravar(diario, {inicio(QStringLiteral("05/03/2025 10:00:00"), false)});
    EXPECT_EQ(ResumoExecucao::historico(envios).size(), 7);
}

TEST(ResumoExecucao, OResumoGravadoAoFimValePelaExecucao)
{
    PastasTemporarias pastas;
    const QString envios = pastas.pastas().envios();
    const QList<DiarioEnvio::Registro> rs = diarioDeMuitasExecucoes();
    DiarioEnvio semResumos(DiarioEnvio::caminhoPara(envios, QStringLiteral("/tmp/antigo.csv")));
    gravar(semResumos, rs);
    const QList<ResumoExecucao> antes = execucoesComoAntes(DiarioEnvio::ler(semResumos.caminho()));

    // The same runs as they are written now: each run that ended followed by its summary, whose
    // counts are doubled here so that an answer computed from the outcomes would show.
    DiarioEnvio diario(DiarioEnvio::caminhoPara(envios, QStringLiteral("/tmp/novo.csv")));
    QList<ResumoExecucao> esperadas = antes;
    qsizetype n = -1;
    for (const DiarioEnvio::Registro &r : rs) {
        n += r.tipo == Tipo::InicioExecucao ? 1 : 0;
        gravar(diario, {r});
        if (r.tipo != Tipo::FimExecucao)
            continue;
        ResumoExecucao &e = esperadas[n];
        for (int &c : e.contagens)
            c *= 2;
        e.comoTerminou = QStringLiteral("concluido");
        gravar(diario, {e.registroDeResumo()});
    }
    const DiarioEnvio::Leitura leitura = DiarioEnvio::ler(diario.caminho());
    EXPECT_EQ(leitura.ignoradas, 0);
    EXPECT_EQ(std::count_if(leitura.registros.begin(), leitura.registros.end(),
                            [](const DiarioEnvio::Registro &r) { return r.tipo == Tipo::Resumo; }),
              4);
    EXPECT_EQ(descrever(ResumoExecucao::execucoesDoDiario(diario.caminho())), descrever(esperadas));
    EXPECT_EQ(descrever(ResumoExecucao::execucoes(leitura)), descrever(esperadas));
    const QList<ResumoExecucao> lidas = ResumoExecucao::execucoesDoDiario(diario.caminho());
    ASSERT_EQ(lidas.size(), esperadas.size());
    for (qsizetype i = 0; i < lidas.size(); ++i)
        EXPECT_EQ(lidas[i].comoTerminou, esperadas[i].comoTerminou) << i;
    // Read from where the journal stood before its last run: that run alone, from its summary.
    const qint64 tamanho = QFileInfo(diario.caminho()).size();
    gravar(diario, {inicio(QStringLiteral("09/03/2025 10:00:00"), false)});
    ResumoExecucao ultima = esperadas.first();
    ultima.inicio = QDateTime(QDate(2025, 3, 9), QTime(10, 0));
    ultima.fim = QDateTime(QDate(2025, 3, 9), QTime(11, 0));
    gravar(diario, {registro(Tipo::FimExecucao, QStringLiteral("09/03/2025 11:00:00")), ultima.registroDeResumo()});
    EXPECT_EQ(descrever(ResumoExecucao::execucoesDoDiario(diario.caminho(), tamanho)), descrever({ultima}));
    // The kind is found wherever the key stands, and a quote inside a value never looks like it.
    EXPECT_EQ(DiarioEnvio::tipoDaLinha("{\"como\":\"x\",\"tipo\":\"resumo-execucao\"}"), Tipo::Resumo);
    EXPECT_EQ(DiarioEnvio::tipoDaLinha("{\"contato\":\"\\\"tipo\\\":\\\"reset\\\"\"}"), std::nullopt);
}

// A summary says how many bytes its run takes, so the runs are read from the end back; one that
// does not lead to its run's start (a journal edited by hand, damaged, or joined to another) is
// not believed, and the runs come out as a reading of every record gives them.
TEST(ResumoExecucao, UmResumoQueNaoLevaAoInicioDaSuaExecucaoNaoEngana)
{
    PastasTemporarias pastas;
    const QString envios = pastas.pastas().envios();
    DiarioEnvio diario(DiarioEnvio::caminhoPara(envios, QStringLiteral("/tmp/novo.csv")));
    for (const DiarioEnvio::Registro &r : diarioDeMuitasExecucoes()) {
        gravar(diario, {r});
        if (r.tipo == Tipo::Reset) {
            // A run after the reset, ended with its summary, whose counts are off so that an
            // answer from its outcomes would show.
            const qint64 antes = QFileInfo(diario.caminho()).size();
            gravar(diario, {inicio(QStringLiteral("01/03/2025 08:00:00"), false),
                            registro(Tipo::Resultado, QStringLiteral("01/03/2025 08:00:01"), QStringLiteral("7"), QStringLiteral("Processado")),
                            registro(Tipo::FimExecucao, QStringLiteral("01/03/2025 08:00:02"))});
            ResumoExecucao e = ResumoExecucao::execucoes(DiarioEnvio::ler(diario.caminho(), antes)).last();
            e.contagens[int(Categoria::Falha)] = 5;
            gravar(diario, {e.registroDeResumo()});
        }
    }
    gravar(diario, {inicio(QStringLiteral("02/03/2025 08:00:00"), true),
                    registro(Tipo::Resultado, QStringLiteral("02/03/2025 08:00:01"), QStringLiteral("8"), QStringLiteral("Número válido")),
                    registro(Tipo::FimExecucao, QStringLiteral("02/03/2025 08:00:02"))});
    ResumoExecucao ultima = ResumoExecucao::execucoes(DiarioEnvio::ler(diario.caminho())).last();
    ultima.contagens[int(Categoria::Valido)] = 9;
    gravar(diario, {ultima.registroDeResumo()});
    QFile f(diario.caminho());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    ASSERT_EQ(original.count("\"bytes\":"), 2) << "each summary says where its run begins";
    const qsizetype ultimaLinha = original.lastIndexOf('\n', original.size() - 2) + 1;
    const QByteArray bytes = "\"bytes\":" + QByteArray::number(ultimaLinha - original.lastIndexOf("{\"documento\"", ultimaLinha - 1));

    const auto comBytes = [&](const QByteArray &outro) {
        QByteArray b = original;
        const qsizetype i = b.lastIndexOf(bytes);
        return b.replace(i, bytes.size(), outro);
    };
    const QList<std::pair<const char *, QByteArray>> casos{
        {"como foi gravado", original},
        {"um byte a mais", comBytes("\"bytes\":" + QByteArray::number(bytes.mid(8).toLongLong() + 1))},
        {"um byte a menos", comBytes("\"bytes\":" + QByteArray::number(bytes.mid(8).toLongLong() - 1))},
        {"até o início da primeira execução", comBytes("\"bytes\":" + QByteArray::number(ultimaLinha))},
        {"antes do começo do diário", comBytes("\"bytes\":" + QByteArray::number(ultimaLinha + 10))},
        {"sem dizer", comBytes("\"x\":0")},
        {"juntado a outro diário", QByteArray("{\"tipo\":\"reset\",\"quando\":\"01/01/2025 00:00:00\"}\n{\"tipo\":\"resul\n") + original},
    };
    for (const auto &[nome, conteudo] : casos) {
        SCOPED_TRACE(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        f.close();
        const QList<ResumoExecucao> esperadas = ResumoExecucao::execucoes(DiarioEnvio::ler(diario.caminho()));
        ASSERT_EQ(esperadas.size(), 8) << descrever(esperadas);
        EXPECT_EQ(esperadas.last().contagem(Categoria::Valido), 9);
        EXPECT_EQ(descrever(ResumoExecucao::execucoesDoDiario(diario.caminho())), descrever(esperadas));
        // From where the last run began on: that run alone.
        const qint64 aPartirDe = conteudo.lastIndexOf("{\"documento\"");
        EXPECT_EQ(descrever(ResumoExecucao::execucoesDoDiario(diario.caminho(), aPartirDe)), descrever({esperadas.last()}));
        EXPECT_EQ(descrever(ResumoExecucao::execucoesDoDiario(diario.caminho(), aPartirDe + 1)),
                  descrever(ResumoExecucao::execucoes(DiarioEnvio::ler(diario.caminho(), aPartirDe + 1))));
    }
}

// The picture: one bar per kind that occurred, as long as its count says, in its colour, and the
// PNG on disk is private and reads back as the same picture.
TEST(ImagemResumo, BarrasProporcionaisEPngPrivadoLegivel)
{
    ResumoExecucao r;
    r.inicio = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
    r.fim = QDateTime(QDate(2025, 3, 10), QTime(10, 0));
    // Counts are indexed by the category's number, and the kinds not set here stay at zero and get
    // no bar.
    r.contagens[int(Categoria::Enviado)] = 80;
    r.contagens[int(Categoria::Falha)] = 40;
    r.contagens[int(Categoria::Bloqueado)] = 10;

    const ImagemResumo::Geometria g = ImagemResumo::geometria(r);
    ASSERT_EQ(g.barras.size(), 3);
    // Bars stand in category order, not by size or by order of filling: Bloqueado with 10 comes
    // before Falha with 40.
    EXPECT_EQ(int(g.barras[0].first), int(Categoria::Enviado));
    EXPECT_EQ(int(g.barras[1].first), int(Categoria::Bloqueado));
    EXPECT_EQ(int(g.barras[2].first), int(Categoria::Falha));
    // The largest count takes the full width and the others scale to it: 10 of 80 is an eighth, 40
    // of 80 a half. The tolerance of one pixel covers rounding to whole pixels.
    const int cheia = g.barras[0].second.width();
    EXPECT_NEAR(g.barras[1].second.width(), cheia / 8.0, 1.0);
    EXPECT_NEAR(g.barras[2].second.width(), cheia / 2.0, 1.0);

    const QImage imagem = ImagemResumo::desenhar(r);
    // The drawing has to use the layout geometria returns, because the probes below look for
    // colours at those rectangles.
    EXPECT_EQ(imagem.size(), g.tamanho);
    for (const auto &[categoria, barra] : g.barras) {
        EXPECT_EQ(imagem.pixelColor(barra.center()), ImagemResumo::corDa(categoria));
        // Past the bar's end (and before its count) the picture is blank.
        EXPECT_EQ(imagem.pixelColor(barra.right() + 3, barra.center().y()), QColor(Qt::white));
    }

    // One more kind needs one more bar, so the picture grows in height instead of squeezing the
    // bars it has.
    ResumoExecucao maior = r;
    maior.contagens[int(Categoria::Valido)] = 5;
    EXPECT_GT(ImagemResumo::geometria(maior).tamanho.height(), g.tamanho.height());

    PastasTemporarias pastas;
    const QString caminho = pastas.pastas().logs() + QStringLiteral("/resumo.png");
    ASSERT_TRUE(ImagemResumo::gravarPng(imagem, caminho));
    // Mode 0600 lets only the owner read and write the file, and 0700 lets only the owner into the
    // folder.
    EXPECT_EQ(modoDe(caminho), 0600u);
    EXPECT_EQ(modoDe(pastas.pastas().logs()), 0700u);
    QImage lida(caminho, "PNG");
    ASSERT_FALSE(lida.isNull());
    EXPECT_EQ(lida.size(), imagem.size());
    // A loaded PNG may come in another pixel format than the drawn image, so it is converted
    // before the pixels are compared.
    EXPECT_EQ(lida.convertToFormat(QImage::Format_RGB32), imagem);
}

// The check of replies draws its funnel whole, in order, a step nobody reached included; its
// summary record reads back as a check.
TEST(ImagemResumo, VerificacaoDeRespostasMostraOFunilInteiro)
{
    ResumoExecucao r;
    r.respostas = true;
    r.inicio = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
    r.fim = QDateTime(QDate(2025, 3, 10), QTime(9, 30));
    r.contagens[int(Categoria::ConferidaEnviada)] = 10;
    r.contagens[int(Categoria::ConferidaEntregue)] = 8;
    r.contagens[int(Categoria::ConferidaLida)] = 5;
    r.contagens[int(Categoria::Respondeu)] = 2;
    r.contagens[int(Categoria::ConferidaNaoEncontrada)] = 1;
    EXPECT_EQ(r.total(), 11);

    const ImagemResumo::Geometria g = ImagemResumo::geometria(r);
    const QList<Categoria> ordem{Categoria::ConferidaEnviada, Categoria::ConferidaEntregue, Categoria::ConferidaLida,
                                 Categoria::Respondeu, Categoria::PediuParaSair, Categoria::ConferidaNaoEncontrada};
    ASSERT_EQ(g.barras.size(), ordem.size());
    for (int i = 0; i < ordem.size(); ++i)
        EXPECT_EQ(int(g.barras[i].first), int(ordem[i])) << i;
    EXPECT_EQ(g.barras[4].second.width(), 0) << "nobody asked to stop";
    EXPECT_NEAR(g.barras[2].second.width(), g.barras[0].second.width() / 2.0, 1.0);
    const QImage imagem = ImagemResumo::desenhar(r);
    EXPECT_EQ(imagem.pixelColor(g.barras[3].second.center()), ImagemResumo::corDa(Categoria::Respondeu));

    DiarioEnvio::Registro registro = r.registroDeResumo();
    EXPECT_TRUE(registro.respostas);
    ResumoExecucao::Acumulador a;
    a.tratar(registro);
    const QList<ResumoExecucao> execucoes = a.terminar();
    ASSERT_EQ(execucoes.size(), 1);
    EXPECT_TRUE(execucoes.first().respostas);
    EXPECT_EQ(execucoes.first().contagem(Categoria::ConferidaLida), 5);
    EXPECT_EQ(execucoes.first().textoContagens(),
              QStringLiteral("Enviadas 10 · Entregues 8 · Lidas 5 · Responderam 2 · Mensagem não encontrada 1"));
}

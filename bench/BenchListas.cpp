// pombalestro_bench gerar <arquivo> <linhas>   writes a generated list
// pombalestro_bench <operacao> <arquivo>       times one operation on it and prints
//                                              "ours=<s> peak_mib=<MiB>" (details on stderr)
// pombalestro_bench gerar-exclusao <lista> <exclusao> <chaves>
//                                              writes a one-column exclusion file (every other
//                                              number of the list, half as many numbers of no
//                                              one) and the list's key column, for the peer
// pombalestro_bench gerar-diarios <pasta> <diarios> <contatos> [resumo|sem-resumo] [atual|antigo]
//                                              writes journals of one run each (antigo: rows'
//                                              cells whole, as earlier builds wrote them)
// pombalestro_bench history <pasta>            times the send history over them
// Operations: import (the "Abrir" command on the file: abrirListas), save (salvarComo), sort (SortStringGrid by column
// POMBALESTRO_BENCH_COLUNA, default 0: the name; 2 is the city, 3 the notes, columns of few values),
// dedup ("Eliminar repetidos" by the number column), empties ("Excluir linha quando ... vazio"
// by the notes column), exclusion <lista> <exclusao> (exclusaoAvancada by the number column),
// xlsx (exportGridToExcel of the first 100,000 rows), paste (the file's text pasted under the
// list), edit ("Maiúsculas" on the name column), merge (the city joined into the notes column),
// export (the list loaded into the export window and saved as text), reset ("Resetar envio" on
// filled "status" and "envio" columns), slow-exclusion <lista> (the first 20,000 rows against a
// two-column file of 20,000 lines: the substring comparison), sequence <lista> <exclusao>
// (import, sort, dedup, exclusion and save one after the other in this process: peak_mib is the
// peak of them all; each one's time, the memory it started from, its own peak and what it left go
// to stderr), undo (each of "Maiúsculas" on the names, a merge of the city into the notes, a sort
// by name, "Eliminar repetidos" by the number and "Excluir linha quando ... vazio" by the notes, then
// "Desfazer", checked to give back the list cell for cell: ours is the slowest undo; each step's
// command and undo times, the memory held after the command (the list and what undo keeps), the
// step's own peak and the memory held after the undo go to stderr).
// The table offers undo, as the sender window's list does, so every command's peak includes what
// it keeps for "Desfazer".
// Runs on the offscreen platform with the real progress window, so its painting and its
// event pumping are part of what is timed.

#include "ApoioBench.h"
#include "core/Alocador.h"
#include "core/AreaTransferencia.h"
#include "core/Paralelo.h"
#include "core/RelogioQt.h"
#include "core/Seletores.h"
#include "dialogs/TfrmProgress.h"
#include "core/Texto.h"
#include "lists/CLEdicaoMassa.h"
#include "lists/CLExportacao.h"
#include "lists/CLListaExclusao.h"
#include "lists/CLNegGrid.h"
#include "lists/CLNegOffice.h"
#include "lists/TabelaContatos.h"
#include "lists/TabelaContatosView.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/diario/ImagemResumo.h"
#include "messaging/diario/ResumoExecucao.h"
#include "messaging/diario/TfrmHistoricoEnvios.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <random>

namespace {
using namespace ApoioBench;

int gerar(const QString &caminho, qint64 linhas)
{
    const char *nomes[] = {"Ana Conceição", "JOÃO DA SILVA", "maria de fátima", "José \"\"Zé\"\" Araújo", "Ênio Gonçalves; Jr.",
                           "Zoë Müller", "Luís  Souza", "Francisca Ñuñez", "Antônio Damião", "Cecília Brandão"};
    const char *cidades[] = {"São Paulo - SP", "Goiânia", "Maceió", "Florianópolis", "Belém"};
    const char *obs[] = {"cliente desde 2019", "linha 1\nlinha 2", "pagou 50% à vista", "usa ; e , no texto", "", "aspas \"\"duplas\"\" aqui"};
    std::mt19937 aleatorio(20261221);
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    QByteArray bloco = "\"nome\";\"whatsapp\";\"cidade\";\"observacao\";\"valor\"\n";
    for (qint64 i = 0; i < linhas; ++i) {
        const unsigned r = aleatorio();
        const unsigned ddd = 11 + r % 89;
        const unsigned n = 10000000 + aleatorio() % 89999999;
        QByteArray numero;
        switch (r % 4) {
        case 0: numero = "55" + QByteArray::number(ddd) + "9" + QByteArray::number(n); break;
        case 1: numero = "\"(" + QByteArray::number(ddd) + ") 9" + QByteArray::number(n / 10000) + "-" + QByteArray::number(n % 10000) + "\""; break;
        case 2: numero = "\"+55 " + QByteArray::number(ddd) + " 9" + QByteArray::number(n) + "\""; break;
        default: numero = "0" + QByteArray::number(ddd) + "9" + QByteArray::number(n); break;
        }
        const char *o = obs[(r >> 4) % 6];
        bloco += '"';
        bloco += nomes[(r >> 8) % 10];
        bloco += ' ';
        bloco += QByteArray::number(i);
        bloco += "\";";
        bloco += numero;
        bloco += ";\"";
        bloco += cidades[(r >> 12) % 5];
        bloco += "\";";
        if (*o) {
            bloco += '"';
            bloco += o;
            bloco += '"';
        }
        bloco += ';';
        bloco += QByteArray::number((r >> 16) % 500000 / 100.0, 'f', 2);
        bloco += '\n';
        if (bloco.size() > (1 << 20)) {
            f.write(bloco);
            bloco.clear();
        }
    }
    f.write(bloco);
    return f.commit() ? 0 : 1;
}

// Every cell of every row, in order, in one number: two tables with the same figure are the same.
quint64 impressao(const TabelaContatos &t)
{
    std::vector<quint64> porLinha(size_t(t.RowCount()));
    Paralelo::paraCada(
        t.RowCount(),
        [&](qsizetype a, qsizetype b) {
            for (qsizetype r = a; r < b; ++r)
                porLinha[size_t(r)] = Texto::hash64(QStringView(t.textoLinha(int(r)))) * quint64(2 * r + 1);
        },
        nullptr);
    quint64 total = quint64(t.ColCount()) << 32 ^ quint64(t.RowCount());
    for (quint64 h : porLinha)
        total = total * 1099511628211ULL ^ h;
    return total;
}
} // namespace

namespace {
// Journals of one run each, `resultados` contacts with the start of each send and its outcome,
// five cells a row; `comResumo` ends each run with its end record and summary as runs end now,
// else the run stops without either (a journal of an older build, or a crash). `antigo` writes
// each row's cells whole, as journals were written before rows were kept by their marks.
int gerarDiarios(const QString &pasta, int diarios, int resultados, bool comResumo, bool antigo)
{
    using Tipo = DiarioEnvio::Registro::Tipo;
    QDir().mkpath(pasta);
    const QStringList statuses{QStringLiteral("Processado"), QStringLiteral("Falha - tempo esgotado"),
                               QStringLiteral("O contato não foi localizado"), QStringLiteral("Inválido")};
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    for (int d = 0; d < diarios; ++d) {
        QFile f(DiarioEnvio::caminhoPara(pasta, QStringLiteral("/tmp/lista-%1.csv").arg(d)));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        QByteArray bloco;
        qint64 escritos = 0;
        const auto linha = [&](const DiarioEnvio::Registro &r) {
            const QByteArray l = DiarioEnvio::linhaDe(r);
            bloco += l;
            escritos += l.size();
            if (bloco.size() > (1 << 20)) {
                f.write(bloco);
                bloco.clear();
            }
        };
        const QDateTime comeco(QDate(2025, 3, 1 + d % 28), QTime(8, 0));
        DiarioEnvio::Registro inicio;
        inicio.tipo = Tipo::InicioExecucao;
        inicio.quando = comeco.toString(formato);
        inicio.lista = QStringLiteral("/tmp/lista-%1.csv").arg(d);
        inicio.documento = QStringLiteral("/tmp/promo.txt");
        linha(inicio);
        ResumoExecucao resumo;
        resumo.inicio = comeco;
        resumo.lista = inicio.lista;
        resumo.documento = inicio.documento;
        for (int i = 0; i < resultados; ++i) {
            DiarioEnvio::Registro r;
            r.quando = comeco.addSecs(i * 3).toString(formato);
            r.linha.contato = QStringLiteral("55119%1").arg(10000000 + i);
            const QList<QPair<QString, QString>> celulas{
                {QStringLiteral("nome"), QStringLiteral("Cliente Número %1").arg(i)},
                {QStringLiteral("cidade"), i % 2 ? QStringLiteral("São Paulo") : QStringLiteral("Belo Horizonte")},
                {QStringLiteral("email"), QStringLiteral("cliente%1@exemplo.com.br").arg(i)},
                {QStringLiteral("obs"), QStringLiteral("cliente desde 2019, prefere contato à tarde")}};
            if (antigo) {
                r.linha.celulas = celulas;
            } else {
                for (const auto &[nome, valor] : celulas)
                    r.linha.marcas += DiarioEnvio::marcaDaCelula(nome, valor);
            }
            r.tipo = Tipo::InicioEnvio;
            linha(r);
            r.tipo = Tipo::Resultado;
            r.status = statuses[i % statuses.size()];
            r.envio = r.quando;
            if (antigo) {
                // Written before an outcome left out a date equal to its time.
                QByteArray l = DiarioEnvio::linhaDe(r);
                l.insert(l.indexOf(",\"quando\""), ",\"envio\":\"" + r.envio.toUtf8() + '"');
                bloco += l;
                escritos += l.size();
            } else {
                linha(r);
            }
            ++resumo.contagens[int(ResumoExecucao::categoriaDoStatus(r.status))];
        }
        if (comResumo) {
            resumo.fim = comeco.addSecs(qint64(resultados) * 3);
            resumo.terminou = true;
            resumo.comoTerminou = QStringLiteral("concluido");
            DiarioEnvio::Registro fim;
            fim.tipo = Tipo::FimExecucao;
            fim.quando = resumo.fim.toString(formato);
            linha(fim);
            DiarioEnvio::Registro registroDoResumo = resumo.registroDeResumo();
            if (!antigo)
                registroDoResumo.bytesDaExecucao = escritos;
            linha(registroDoResumo);
        }
        f.write(bloco);
        if (!f.flush())
            return 1;
    }
    return 0;
}

// The longest time, in ms, the window probe (bench/sonda_janela.c, at POMBALESTRO_SONDA) waited
// for this process's answer while `enquanto` ran the event loop; -1 without the probe. The probe
// asks for the clipboard, which this process then owns, as it would ask the program.
qint64 comSonda(const std::function<void(QEventLoop &)> &enquanto)
{
    const QString sonda = qEnvironmentVariable("POMBALESTRO_SONDA");
    QEventLoop laco;
    if (sonda.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb")) {
        enquanto(laco);
        return -1;
    }
    QGuiApplication::clipboard()->setText(QStringLiteral("sonda"));
    QProcess processo;
    processo.start(sonda, {QStringLiteral("%1").arg(qEnvironmentVariableIntValue("POMBALESTRO_SONDA_SEGUNDOS") > 0
                                                        ? qEnvironmentVariableIntValue("POMBALESTRO_SONDA_SEGUNDOS")
                                                        : 4)});
    if (!processo.waitForStarted(5000))
        return -1;
    // Its first answers before the window opens.
    QTimer::singleShot(300, &laco, &QEventLoop::quit);
    laco.exec();
    enquanto(laco);
    QEventLoop fim;
    QObject::connect(&processo, &QProcess::finished, &fim, &QEventLoop::quit);
    if (processo.state() != QProcess::NotRunning)
        fim.exec();
    const QByteArray saida = processo.readAllStandardOutput();
    std::fprintf(stderr, "sonda: %s", saida.constData());
    const qsizetype i = saida.indexOf("max_ms=");
    return i < 0 ? -1 : saida.mid(i + 7).trimmed().toLongLong();
}

// The history of the journals in `pasta`. window: "Histórico de envios" opened on them, nothing
// kept yet, until it shows the runs, with the longest time its thread went unanswered (a timer
// of its own, and the window probe when it runs: probe_gap_ms) and the memory it took beyond what
// the process held before (window_mib: the peak while it opened and filled, less what was held
// at its opening). ours, the history's first reading in this process (nothing kept yet: a copy
// of the journals); "again", the same asked once more; peer, the way it was read before (every
// record read, its date read as a local date and time). record_bytes: the journals' bytes per
// record.
int historico(const QString &pasta, bool comPar)
{
    QElapsedTimer t;
    QElapsedTimer relogioGaps;
    qint64 ultimo = -1, maiorIntervalo = 0;
    QTimer sonda;
    sonda.setInterval(10);
    QObject::connect(&sonda, &QTimer::timeout, [&]() {
        const qint64 agora = relogioGaps.elapsed();
        if (ultimo >= 0)
            maiorIntervalo = std::max(maiorIntervalo, agora - ultimo);
        ultimo = agora;
    });
    double abrir = 0, janelaCheia = 0, antesDaJanela = 0, picoDaJanela = 0;
    const qint64 gapDaSonda = comSonda([&](QEventLoop &espera) {
        antesDaJanela = ApoioBench::atualMiB();
        ApoioBench::zerarPico();
        relogioGaps.start();
        sonda.start();
        t.start();
        auto *janela = new TfrmHistoricoEnvios(pasta);
        abrir = double(t.nsecsElapsed()) / 1e9;
        QObject::connect(janela, &TfrmHistoricoEnvios::historicoCalculado, &espera, &QEventLoop::quit);
        janela->show();
        espera.exec();
        janelaCheia = double(t.nsecsElapsed()) / 1e9;
        // What it shows stays on screen a moment, answering.
        QTimer::singleShot(200, &espera, &QEventLoop::quit);
        espera.exec();
        sonda.stop();
        picoDaJanela = ApoioBench::picoMiB();
        delete janela;
    });

    // Read again outside the window: nothing kept for these paths yet, so copy them elsewhere.
    QTemporaryDir outra;
    qint64 bytes = 0, registros = 0;
    for (const QFileInfo &i : QDir(pasta).entryInfoList({QStringLiteral("*.diario")}, QDir::Files)) {
        QFile::copy(i.absoluteFilePath(), QDir(outra.path()).filePath(i.fileName()));
        QFile f(i.absoluteFilePath());
        if (f.open(QIODevice::ReadOnly)) {
            bytes += f.size();
            while (!f.atEnd()) {
                const QByteArray bloco = f.read(1 << 20);
                registros += bloco.count('\n');
            }
        }
    }
    t.restart();
    const qsizetype execucoes = ResumoExecucao::historico(outra.path()).size();
    const double nosso = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    ResumoExecucao::historico(outra.path());
    const double denovo = double(t.nsecsElapsed()) / 1e9;

    // The end-of-run summary of one journal's run, as the log page makes it when a run ends: its
    // runs read from where the run began, its picture drawn.
    const QFileInfoList todos = QDir(outra.path()).entryInfoList({QStringLiteral("*.diario")}, QDir::Files);
    double fimDaExecucao = 0;
    if (!todos.isEmpty()) {
        t.restart();
        const QList<ResumoExecucao> daUltima = ResumoExecucao::execucoesDoDiario(todos.first().absoluteFilePath(), 0);
        if (!daUltima.isEmpty())
            ImagemResumo::desenhar(daUltima.last());
        fimDaExecucao = double(t.nsecsElapsed()) / 1e6;
    }

    t.restart();
    qsizetype lidos = 0;
    const QFileInfoList doPar = comPar ? QDir(pasta).entryInfoList({QStringLiteral("*.diario")}, QDir::Files) : QFileInfoList();
    for (const QFileInfo &i : doPar) {
        const DiarioEnvio::Leitura l = DiarioEnvio::ler(i.absoluteFilePath());
        for (const DiarioEnvio::Registro &r : l.registros)
            lidos += QDateTime::fromString(r.quando, QStringLiteral("dd/MM/yyyy HH:mm:ss")).isValid() ? 1 : 0;
    }
    const double antes = double(t.nsecsElapsed()) / 1e9;
    std::fprintf(stderr, "history: %lld runs; %lld records of %.1f bytes; again %.3f s; window constructed in %.3f s, filled in %.3f s, "
                         "held %.1f MiB before it, peak %.1f MiB; old way read %lld records\n",
                 qlonglong(execucoes), qlonglong(registros), registros ? double(bytes) / double(registros) : 0.0, denovo, abrir,
                 janelaCheia, antesDaJanela, picoDaJanela, qlonglong(lidos));
    std::printf("ours=%.3f again=%.3f window_open=%.3f window_filled=%.3f window_mib=%.1f peer=%s record_bytes=%.1f "
                "end_summary_ms=%.1f peak_mib=%.1f max_gap_ms=%lld probe_gap_ms=%s\n",
                nosso, denovo, abrir, janelaCheia, picoDaJanela - antesDaJanela,
                comPar ? QByteArray::number(antes, 'f', 3).constData() : "-",
                registros ? double(bytes) / double(registros) : 0.0, fimDaExecucao, ApoioBench::picoMiB(), qlonglong(maiorIntervalo),
                gapDaSonda < 0 ? "-" : QByteArray::number(gapDaSonda).constData());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // The program's own way of taking memory, so the figures are the program's.
    Alocador::devolverBlocosGrandes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("gerar"))
        return gerar(args.at(2), args.at(3).toLongLong());
    if (args.size() >= 5 && args.at(1) == QLatin1String("gerar-diarios"))
        return gerarDiarios(args.at(2), args.at(3).toInt(), args.at(4).toInt(),
                            args.size() < 6 || args.at(5) != QLatin1String("sem-resumo"),
                            args.size() >= 7 && args.at(6) == QLatin1String("antigo"));
    if (args.size() >= 3 && args.at(1) == QLatin1String("history"))
        return historico(args.at(2), args.size() < 4 || args.at(3) != QLatin1String("sem-par"));
    if (args.size() < 3) {
        std::fprintf(stderr, "uso: pombalestro_bench gerar <arquivo> <linhas> | gerar-exclusao <lista> <exclusao> <chaves> | "
                             "import|save|sort|cancel|dedup|empties|xlsx|paste|edit|merge|export|reset|slow-exclusion|undo <arquivo> | "
                             "exclusion|sequence <lista> <exclusao>\n");
        return 2;
    }
    const QString operacao = args.at(1);
    const QString arquivo = args.at(2);

    RelogioQt relogio;
    // Every question is answered "Sim" (a cancel is confirmed).
    MensagensMudas mensagens(ResultadoModal::Sim);
    SeletoresMudos seletores;
    AreaTransferenciaMemoria area;
    TfrmProgress progresso(mensagens, relogio);
    QTemporaryDir pasta;
    CLNegGrid neg(mensagens, seletores, progresso, area, Pastas{pasta.path(), pasta.path()});
    TabelaContatos tabela;
    tabela.setDesfazerAtivo(true);
    neg.zerarGrid(tabela);
    // The table's real view, shown as the sender window shows it: what it does on every change
    // (resets, header sizing, selection) is part of what keeps the window from answering.
    QWidget janela;
    janela.resize(1280, 800);
    TabelaContatosView visao(&janela);
    visao.resize(janela.size());
    visao.setTabela(&tabela);
    janela.show();
    QCoreApplication::processEvents();

    // A timer that should fire every 10 ms: the longest gap between its firings is how long
    // the window went without handling events.
    QElapsedTimer relogioGaps;
    qint64 ultimo = -1, maiorIntervalo = 0;
    QTimer sonda;
    sonda.setInterval(10);
    QObject::connect(&sonda, &QTimer::timeout, [&]() {
        const qint64 agora = relogioGaps.elapsed();
        if (ultimo >= 0)
            maiorIntervalo = std::max(maiorIntervalo, agora - ultimo);
        ultimo = agora;
    });

    if (operacao != QLatin1String("import") && operacao != QLatin1String("cancel") && operacao != QLatin1String("sequence")) {
        if (neg.abrirCSV(tabela, arquivo, QString()) != CLNegGrid::ResultadoAbrir::Lido)
            return 1;
    }
    if (operacao == QLatin1String("gerar-exclusao") && args.size() >= 5) {
        QByteArray exclusao, chaves;
        std::mt19937 aleatorio(7);
        for (int r = 1; r < tabela.RowCount(); ++r) {
            const QByteArray chave = Texto::aparar(tabela.celula(1, r)).toUtf8();
            chaves += chave + '\n';
            if (r % 2 == 0)
                exclusao += chave + '\n';
            else
                exclusao += "55" + QByteArray::number(10000000000ULL + aleatorio() % 89999999999ULL) + '\n';
        }
        QSaveFile e(args.at(3)), c(args.at(4));
        if (!e.open(QIODevice::WriteOnly) || !c.open(QIODevice::WriteOnly))
            return 1;
        e.write(exclusao);
        c.write(chaves);
        return e.commit() && c.commit() ? 0 : 1;
    }
    if (operacao == QLatin1String("xlsx"))
        tabela.setRowCount(std::min(tabela.RowCount(), 100001));
    QString colado;
    if (operacao == QLatin1String("paste")) {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        colado = QString::fromUtf8(f.readAll());
    }
    if (operacao == QLatin1String("reset")) {
        // A list that went through a run: every row has a status and a send time.
        tabela.setVisivel(false);
        const int status = neg.ColunaCriarSeNaoExistir(tabela, QStringLiteral("status"), 80);
        const int envio = neg.ColunaCriarSeNaoExistir(tabela, QStringLiteral("envio"), 80);
        for (int r = 1; r < tabela.RowCount() - 1; ++r) {
            tabela.setCelula(status, r, QStringLiteral("Enviado"));
            tabela.setCelula(envio, r, QStringLiteral("21/12/2026 10:00"));
        }
        tabela.setVisivel(true);
    }
    QTemporaryDir pastaLenta;
    if (operacao == QLatin1String("slow-exclusion")) {
        // 20,000 rows; a file of 20,000 lines of two columns, every other one holding a number of
        // the list.
        tabela.setRowCount(std::min(tabela.RowCount(), 20001));
        QByteArray conteudo = "numero;nome\n";
        std::mt19937 aleatorio(11);
        for (int r = 1; r < tabela.RowCount() && r < 20000; ++r) {
            if (r % 2 == 0)
                conteudo += Texto::aparar(tabela.celula(1, r)).toUtf8() + ";cliente\n";
            else
                conteudo += "55" + QByteArray::number(10000000000ULL + aleatorio() % 89999999999ULL) + ";outro\n";
        }
        QFile e(pastaLenta.filePath(QStringLiteral("exclusao.csv")));
        if (!e.open(QIODevice::WriteOnly))
            return 1;
        e.write(conteudo);
        e.close();
        seletores.escolhido = e.fileName();
    }
    const int linhasAntes = tabela.RowCount() - 1;
    const qint64 pinturasAntes = progresso.atualizacoes();
    qint64 cancelouEm = -1;
    QElapsedTimer tempo;
    QTimer vigia;
    if (operacao == QLatin1String("cancel")) {
        // The user presses "Cancelar" 300 ms after the progress window appears; how soon does it stop?
        vigia.setInterval(5);
        QObject::connect(&vigia, &QTimer::timeout, [&]() {
            if (!progresso.isVisible())
                return;
            vigia.stop();
            QTimer::singleShot(300, &progresso, [&]() {
                cancelouEm = tempo.elapsed();
                progresso.btnAcao->click();
            });
        });
        vigia.start();
    }
    relogioGaps.start();
    sonda.start();
    tempo.start();
    bool ok = true;
    // The session's peak where the high-water mark is brought down between steps (sequence).
    double picoSessao = 0;
    if (operacao == QLatin1String("import")) {
        // The "Abrir" command after the file was chosen: read, fit the widths, tidy, and the
        // header question answered "Sim".
        ok = neg.abrirListas(tabela, {arquivo}) == CLNegGrid::ResultadoAbrir::Lido;
    } else if (operacao == QLatin1String("cancel")) {
        ok = neg.abrirCSV(tabela, arquivo, QString()) == CLNegGrid::ResultadoAbrir::Cancelado;
    } else if (operacao == QLatin1String("save")) {
        ok = neg.salvarComo(tabela, pasta.filePath(QStringLiteral("salva.txt")), true, QStringLiteral(";"));
    } else if (operacao == QLatin1String("sort")) {
        neg.SortStringGrid(tabela, qEnvironmentVariableIntValue("POMBALESTRO_BENCH_COLUNA"), false);
    } else if (operacao == QLatin1String("dedup") || operacao == QLatin1String("empties")) {
        CLEdicaoMassa edicao(mensagens, progresso);
        if (operacao == QLatin1String("dedup"))
            edicao.utilDeletarColunaRepetida(tabela, 1);
        else
            edicao.utilDeletarColunaVazia(tabela, 3);
        ok = tabela.RowCount() - 1 <= linhasAntes && progresso.isVisible();
    } else if (operacao == QLatin1String("exclusion") && args.size() >= 4) {
        seletores.escolhido = args.at(3);
        CLListaExclusao exclusao(mensagens, seletores, progresso, neg, Pastas{pasta.path(), pasta.path()});
        exclusao.exclusaoAvancada(tabela, 1);
        ok = exclusao.identificados() > 0;
    } else if (operacao == QLatin1String("slow-exclusion")) {
        CLListaExclusao exclusao(mensagens, seletores, progresso, neg, Pastas{pasta.path(), pasta.path()});
        exclusao.exclusaoAvancada(tabela, 1);
        ok = exclusao.identificados() > 0;
    } else if (operacao == QLatin1String("paste")) {
        neg.executarColar(tabela, colado, false, QString());
        ok = tabela.RowCount() - 1 > linhasAntes;
    } else if (operacao == QLatin1String("edit")) {
        CLEdicaoMassa edicao(mensagens, progresso);
        edicao.utilAlterarCase(tabela, 0, CLEdicaoMassa::Caso::Maiusculas);
        ok = tabela.celula(0, 2) == tabela.celula(0, 2).toUpper();
    } else if (operacao == QLatin1String("merge")) {
        CLEdicaoMassa edicao(mensagens, progresso);
        ok = edicao.fundirColunas(tabela, 2, 3, CLEdicaoMassa::Fusao::Juntar, false);
    } else if (operacao == QLatin1String("export")) {
        CLExportacao exportacao(mensagens, progresso, Pastas{pasta.path(), pasta.path()});
        TabelaContatos dados;
        TabelaContatosView visaoDados;
        visaoDados.resize(1000, 600);
        visaoDados.setTabela(&dados);
        visaoDados.show();
        exportacao.carregarGrid(dados, tabela, false);
        ok = dados.RowCount() > 1 && exportacao.saveToText(dados, pasta.filePath(QStringLiteral("exportada.txt")), true);
    } else if (operacao == QLatin1String("reset")) {
        neg.esvaziarColunas(tabela, {QStringLiteral("status"), QStringLiteral("envio")});
        ok = tabela.celula(tabela.ColCount() - 1, 2).isEmpty();
    } else if (operacao == QLatin1String("sequence") && args.size() >= 4) {
        // One user's session on one list, in one process: what memory it reaches overall.
        // Each step starts from a fresh high-water mark, so its own peak shows beside what it
        // started from and what it left; the session's peak is the largest of them.
        auto etapa = [&](const char *nome, const std::function<bool()> &trabalho) {
            const qint64 antes = maiorIntervalo;
            maiorIntervalo = 0;
            picoSessao = std::max(picoSessao, picoMiB());
            const double inicial = atualMiB();
            const bool zerado = zerarPico();
            QElapsedTimer t;
            t.start();
            const bool feito = trabalho();
            const double segundosEtapa = t.nsecsElapsed() / 1e9;
            while (t.elapsed() < qint64(segundosEtapa * 1000) + 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const double picoEtapa = picoMiB();
            picoSessao = std::max(picoSessao, picoEtapa);
            std::fprintf(stderr,
                         "# sequence %s: %.3f s, %d linhas, pico %.0f MiB (etapa: inicio %.0f, pico %s%.0f, fim %.0f MiB), max_gap_ms %lld\n",
                         nome, segundosEtapa, tabela.RowCount() - 1, picoSessao, inicial, zerado ? "" : "da sessao ", picoEtapa,
                         atualMiB(), static_cast<long long>(maiorIntervalo));
            maiorIntervalo = std::max(maiorIntervalo, antes);
            return feito;
        };
        CLEdicaoMassa edicao(mensagens, progresso);
        seletores.escolhido = args.at(3);
        CLListaExclusao exclusao(mensagens, seletores, progresso, neg, Pastas{pasta.path(), pasta.path()});
        ok = etapa("import", [&]() { return neg.abrirListas(tabela, {arquivo}) == CLNegGrid::ResultadoAbrir::Lido; })
          && etapa("sort", [&]() { neg.SortStringGrid(tabela, 0, false); return true; })
          && etapa("dedup", [&]() { edicao.utilDeletarColunaRepetida(tabela, 1); return true; })
          && etapa("exclusion", [&]() { exclusao.exclusaoAvancada(tabela, 1); return exclusao.identificados() > 0; })
          && etapa("save", [&]() { return neg.salvarComo(tabela, pasta.filePath(QStringLiteral("salva.txt")), true, QStringLiteral(";")); });
    } else if (operacao == QLatin1String("undo")) {
        CLEdicaoMassa edicao(mensagens, progresso);
        const struct
        {
            const char *nome;
            std::function<void()> comando;
        } comandos[] = {
            {"edit", [&]() { edicao.utilAlterarCase(tabela, 0, CLEdicaoMassa::Caso::Maiusculas); }},
            {"merge", [&]() { edicao.fundirColunas(tabela, 2, 3, CLEdicaoMassa::Fusao::Juntar, false); }},
            {"sort", [&]() { neg.SortStringGrid(tabela, 0, false); }},
            {"dedup", [&]() { edicao.utilDeletarColunaRepetida(tabela, 1); }},
            {"empties", [&]() { edicao.utilDeletarColunaVazia(tabela, 3); }},
            {"cell", [&]() { tabela.setData(tabela.index(500000, 0), QStringLiteral("Nome digitado")); }},
        };
        // The high-water mark is never brought down here, so that /usr/bin/time -v reports the
        // process's true peak. The checks of the table are the benchmark's own work: the gaps they
        // make are left out.
        double maisLento = 0;
        qint64 maiorDasEtapas = 0;
        for (const auto &c : comandos) {
            const quint64 antes = impressao(tabela);
            const double inicial = atualMiB();
            QCoreApplication::processEvents();
            ultimo = relogioGaps.elapsed();
            maiorIntervalo = 0;
            QElapsedTimer t;
            t.start();
            c.comando();
            const double segundosComando = t.nsecsElapsed() / 1e9;
            while (t.elapsed() < qint64(segundosComando * 1000) + 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const double retido = atualMiB();
            const qint64 intervaloComando = maiorIntervalo;
            const bool mudou = impressao(tabela) != antes;
            QCoreApplication::processEvents();
            ultimo = relogioGaps.elapsed();
            maiorIntervalo = 0;
            t.restart();
            const bool desfeito = neg.desfazer(tabela);
            const double segundosDesfazer = t.nsecsElapsed() / 1e9;
            while (t.elapsed() < qint64(segundosDesfazer * 1000) + 300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const qint64 intervaloDesfazer = maiorIntervalo;
            const bool igual = impressao(tabela) == antes;
            maisLento = std::max(maisLento, segundosDesfazer);
            maiorDasEtapas = std::max({maiorDasEtapas, intervaloComando, intervaloDesfazer});
            std::fprintf(stderr,
                         "# undo %s: comando %.3f s (max_gap_ms %lld), desfazer %.3f s (max_gap_ms %lld), %d linhas; MiB: inicio %.0f, "
                         "apos o comando %.0f, apos desfazer %.0f, pico do processo ate aqui %.0f%s\n",
                         c.nome, segundosComando, static_cast<long long>(intervaloComando), segundosDesfazer,
                         static_cast<long long>(intervaloDesfazer), tabela.RowCount() - 1, inicial, retido, atualMiB(), picoMiB(),
                         igual ? "" : " (DIFERENTE)");
            ok = ok && mudou && desfeito && igual;
        }
        std::printf("ours=%.3f peak_mib=%.0f max_gap_ms=%lld\n", maisLento, picoMiB(), static_cast<long long>(maiorDasEtapas));
        if (!ok)
            std::fprintf(stderr, "undo falhou\n");
        return ok ? 0 : 1;
    } else if (operacao == QLatin1String("xlsx")) {
        CLNegOffice office(mensagens, progresso, Pastas{pasta.path(), pasta.path()});
        office.abrir = [](const QString &) { return true; };
        ok = !office.exportGridToExcel(tabela).isEmpty();
    } else {
        std::fprintf(stderr, "operação desconhecida: %s\n", qPrintable(operacao));
        return 2;
    }
    const double segundos = tempo.nsecsElapsed() / 1e9;
    // What the window does once the operation has returned (the view's refresh) counts too.
    QElapsedTimer depois;
    depois.start();
    while (depois.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sonda.stop();
    if (!ok) {
        std::fprintf(stderr, "%s falhou\n", qPrintable(operacao));
        return 1;
    }
    std::printf("ours=%.3f peak_mib=%.0f max_gap_ms=%lld\n", segundos, std::max(picoSessao, picoMiB()),
                static_cast<long long>(maiorIntervalo));
    std::fprintf(stderr, "# %s: linhas_antes=%d linhas=%d pinturas=%lld maior_intervalo_sem_eventos_ms=%lld%s\n", qPrintable(operacao),
                 linhasAntes, tabela.RowCount() - 1, static_cast<long long>(progresso.atualizacoes() - pinturasAntes),
                 static_cast<long long>(maiorIntervalo),
                 cancelouEm >= 0 ? qPrintable(QStringLiteral(" parou_apos_cancelar_ms=%1").arg(tempo.elapsed() - cancelouEm)) : "");
    return 0;
}

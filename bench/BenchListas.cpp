// pombalestro_bench gerar <arquivo> <linhas>   writes a generated list
// pombalestro_bench <operacao> <arquivo>       times one operation on it and prints
//                                              "ours=<s> peak_mib=<MiB>" (details on stderr)
// pombalestro_bench gerar-exclusao <lista> <exclusao> <chaves>
//                                              writes a one-column exclusion file (every other
//                                              number of the list, half as many numbers of no
//                                              one) and the list's key column, for the peer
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

#include <QApplication>
#include <QElapsedTimer>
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

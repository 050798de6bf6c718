// pombalestro_bench_extracao gerar <arquivo> <megabytes>  writes a generated page source
// pombalestro_bench_extracao scan <arquivo>                times the extraction scan over it and
//                                                          prints "ours=<s> mb_s=<MB/s> found=<n> peak_mib=<MiB>"
// pombalestro_bench_extracao add <existentes> <novos>      times adding <novos> found numbers to a
//                                                          table of <existentes> rows ("ours=<s> ...")

#include "ApoioBench.h"
#include "core/Alocador.h"
#include "core/Progresso.h"
#include "extraction/TdtmExtrator.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <cstdio>
#include <random>

namespace {
using namespace ApoioBench;

// Counts steps as the progress window does, without painting.
class ProgressoContado : public Progresso
{
public:
    void setProgress(const QString &, qint64, const QString &, const QString &, const QString &) override {}
    void stepProgress(const QString &, const QString &, const QString &) override { ++passos; }
    void setConcluido(const QString &) override {}
    void zerarLegendas() override {}
    void ocultar() override {}
    bool cancelou() const override { return false; }
    void setCancelou(bool) override {}
    qint64 passos = 0;
};

// Markup like a conversation list: names, attributes, scripts with long digit runs, numbers in
// every shape the web client shows.
int gerar(const QString &caminho, qint64 megabytes)
{
    std::mt19937 sorte(615);
    auto numero = [&](int digitos) {
        QByteArray s;
        for (int i = 0; i < digitos; ++i)
            s += char('0' + sorte() % 10);
        return s;
    };
    const QList<QByteArray> nomes{"Ana Lúcia", "João", "Conceição", "Grupo Vendas", "Família", "Zé"};
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    const qint64 alvo = megabytes * 1000 * 1000;
    qint64 escrito = 0;
    while (escrito < alvo) {
        QByteArray bloco;
        switch (sorte() % 6) {
        case 0: bloco = "<span title=\"+55 " + numero(2) + " 9" + numero(4) + "-" + numero(4) + "\" dir=\"auto\">+55 " + numero(2) + " 9" + numero(4) + "-" + numero(4) + "</span>"; break;
        case 1: bloco = "<div class=\"_ak8q\"><span>" + nomes.at(sorte() % nomes.size()) + "</span></div>"; break;
        case 2: bloco = "<script>var t=" + numero(1 + sorte() % 30) + ";function f(a){return a*" + numero(5) + ";}</script>"; break;
        case 3: bloco = "<span> (" + numero(2) + ") " + numero(5) + "-" + numero(4) + "</span>"; break;
        case 4: bloco = "<img src=\"data:image/png;base64,iVBORw0KGgo" + numero(12) + "AAAANSUhEUgAA\" width=\"49\">"; break;
        default: bloco = "<div role=\"row\" aria-rowindex=\"" + numero(3) + "\" style=\"height: 72px; transform: translateY(" + numero(4) + "px);\"></div>"; break;
        }
        bloco += '\n';
        f.write(bloco);
        escrito += bloco.size();
    }
    return 0;
}

int scan(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QString fonte = QString::fromUtf8(f.readAll());
    ProgressoContado progresso;
    MensagensMudas mensagens;
    TdtmExtrator extrator(progresso, mensagens);
    // To see the scan apart from the number rules it calls.
    if (qEnvironmentVariableIsSet("POMBALESTRO_BENCH_SEM_REGRAS"))
        extrator.setVerificarTelefone([](const QString &v) { return QStringLiteral("+") + v; });
    QElapsedTimer relogio;
    relogio.start();
    const QString achados = extrator.getTelefones(fonte, false);
    const double s = relogio.nsecsElapsed() / 1e9;
    const qint64 n = achados.count(QLatin1Char('\n'));
    std::printf("ours=%.3f mb_s=%.1f found=%lld peak_mib=%.0f\n", s, f.size() / 1e6 / s, static_cast<long long>(n), picoMiB());
    return 0;
}

int adicionar(int existentes, int novos)
{
    MensagensMudas mensagens;
    SeletoresMudos seletores;
    ProgressoContado progresso;
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    tabela.setVisivel(false);
    QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome")}};
    for (int i = 0; i < existentes; ++i)
        linhas.append({QStringLiteral("+55 (11) 9%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("Contato %1").arg(i)});
    tabela.substituirTudo(2, std::move(linhas));
    QStringList achados;
    // Half of the found numbers are already in the list.
    for (int i = 0; i < novos; ++i)
        achados << QStringLiteral("+55 (11) 9%1").arg(i * 2 + existentes / 2, 8, 10, QLatin1Char('0'));
    TdtmExtrator extrator(progresso, mensagens);
    QElapsedTimer relogio;
    relogio.start();
    const auto contagem = extrator.adicionarTelefones(achados, QStringLiteral("bench"), QDate(2026, 1, 1), tabela, neg);
    const double s = relogio.nsecsElapsed() / 1e9;
    std::printf("ours=%.3f added=%d found=%d peak_mib=%.0f\n", s, contagem.adicionados, contagem.encontrados, picoMiB());
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    // The program's own way of taking memory, so the figures are the program's.
    Alocador::devolverBlocosGrandes();
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList a = app.arguments();
    if (a.size() == 4 && a.at(1) == QLatin1String("gerar"))
        return gerar(a.at(2), a.at(3).toLongLong());
    if (a.size() == 3 && a.at(1) == QLatin1String("scan"))
        return scan(a.at(2));
    if (a.size() == 4 && a.at(1) == QLatin1String("add"))
        return adicionar(a.at(2).toInt(), a.at(3).toInt());
    std::fprintf(stderr, "uso: pombalestro_bench_extracao gerar <arquivo> <MB> | scan <arquivo> | add <existentes> <novos>\n");
    return 2;
}

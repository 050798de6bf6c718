// pombalestro_bench_hostis   makes each hostile list file (repeat counts and references far past
// a sheet's bounds, zip bombs, a 2 GB one-line list) and opens it with the "Abrir" command over
// a list on screen; prints one line per file:
//   <file> ours=<s> more_mib=<MiB held at the peak beyond what the process held before> refused=<0|1> kept=<0|1>
// and the message on stderr. The machine's own free memory is asked, except for the 2 GB list:
// it is given a figure of 4 GiB (the file is sparse: nothing is written to the disk), the
// situation of a machine where it would not fit.
#include "ApoioBench.h"
#include "core/AreaTransferencia.h"
#include "core/MemoriaDisponivel.h"
#include "core/Progresso.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "support/ZipNaMemoria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
class ProgressoMudo : public Progresso
{
public:
    void setProgress(const QString &, qint64, const QString &, const QString &, const QString &) override {}
    void stepProgress(const QString &, const QString &, const QString &) override {}
    void avancar(qint64) override {}
    void setConcluido(const QString &) override {}
    void zerarLegendas() override {}
    void ocultar() override {}
    bool cancelou() const override { return false; }
    void setCancelou(bool) override {}
};

class MensagensGuardadas : public ApoioBench::MensagensMudas
{
public:
    int exibir(const QString &texto, int tipo, int a, int b) override
    {
        ultima = texto;
        return ApoioBench::MensagensMudas::exibir(texto, tipo, a, b);
    }
    QString ultima;
};

QByteArray linha(const QByteArray &repeticao, const QByteArray &celulas)
{
    return "<table:table-row" + (repeticao.isEmpty() ? QByteArray() : " table:number-rows-repeated=\"" + repeticao + "\"") + ">"
         + celulas + "</table:table-row>";
}
QByteArray celula(const QByteArray &texto, const QByteArray &repeticao = QByteArray())
{
    return "<table:table-cell" + (repeticao.isEmpty() ? QByteArray() : " table:number-columns-repeated=\"" + repeticao + "\"")
         + "><text:p>" + texto + "</text:p></table:table-cell>";
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    const qint64 mega = qint64(1) << 20;
    struct Caso
    {
        const char *nome;
        QByteArray bytes;
    };
    QList<Caso> casos{
        {"linhas-repetidas-2e9.ods", ZipNaMemoria::ods(linha("2000000000", celula("5511")) + linha("2000000000", celula("5512")))},
        {"colunas-repetidas-1e9.ods", ZipNaMemoria::ods(linha("", celula("x", "1000000000")))},
        {"linhas-e-colunas-1e9.ods", ZipNaMemoria::ods(linha("1000000000", celula("x", "1000000000")))},
        {"linhas-e-colunas-no-limite.ods", ZipNaMemoria::ods(linha("1048576", celula("x", "16384")))},
        {"espacos-2e9.ods", ZipNaMemoria::ods(linha("", celula("a<text:s text:c=\"2000000000\"/>b")))},
        {"linha-99999999.xlsx", ZipNaMemoria::xlsx(R"(<row r="99999999"><c r="A99999999" t="inlineStr"><is><t>x</t></is></c></row>)")},
        {"celula-ZZZZZZZZZZZZZZ1.xlsx", ZipNaMemoria::xlsx(R"(<row r="1"><c r="ZZZZZZZZZZZZZZ1" t="inlineStr"><is><t>x</t></is></c></row>)")},
    };
    {
        // A sheet of 1 GiB of blanks: some hundreds of KB once deflated.
        QByteArray folha = "<row r=\"1\">" + QByteArray(1024 * mega, ' ') + "</row>";
        casos.append({"bomba-1GB.xlsx", ZipNaMemoria::xlsx(folha)});
        folha = "<row r=\"1\">" + QByteArray(60 * mega, ' ') + "</row>";
        casos.append({"tamanho-mentido.xlsx", ZipNaMemoria::comTamanhoDeclarado(ZipNaMemoria::xlsx(folha),
                                                                                 QStringLiteral("xl/worksheets/sheet1.xml"), 1000)});
    }
    MensagensGuardadas mensagens;
    ApoioBench::SeletoresMudos seletores;
    ProgressoMudo progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg(mensagens, seletores, progresso, area, Pastas{pasta.path(), pasta.path()});

    auto abrir = [&](const QString &nome, const QString &arquivo) {
        TabelaContatos t;
        t.substituirTudo(2, {{"nome", "whatsapp"}, {"Ana", "5511"}});
        mensagens.ultima.clear();
        ApoioBench::zerarPico();
        const double antes = ApoioBench::atualMiB();
        QElapsedTimer tempo;
        tempo.start();
        const CLNegGrid::ResultadoAbrir r = neg.abrirListas(t, {arquivo});
        const double segundos = tempo.nsecsElapsed() / 1e9;
        const bool manteve = t.RowCount() == 2 && t.linha(1) == QStringList{"Ana", "5511"};
        std::printf("%s ours=%.3f more_mib=%.0f refused=%d kept=%d\n", qPrintable(nome), segundos,
                    std::max(0.0, ApoioBench::picoMiB() - antes), r == CLNegGrid::ResultadoAbrir::Falhou ? 1 : 0, manteve ? 1 : 0);
        std::fprintf(stderr, "# %s: %s\n", qPrintable(nome), qPrintable(mensagens.ultima));
    };
    for (Caso &c : casos) {
        const QString arquivo = pasta.filePath(QString::fromLatin1(c.nome));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(c.bytes) != c.bytes.size())
            return 1;
        f.close();
        c.bytes = QByteArray();
        abrir(QString::fromLatin1(c.nome), arquivo);
    }
    // 2 GB of one line, sparse on the disk.
    const QString grande = pasta.filePath(QStringLiteral("uma-linha-2GB.csv"));
    QFile f(grande);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(2048 * mega))
        return 1;
    f.close();
    neg.setMemoriaDisponivel([]() { return std::optional<qint64>(qint64(4) << 30); });
    abrir(QStringLiteral("uma-linha-2GB.csv"), grande);
    return 0;
}

// pombalestro_bench_envio run <contatos> [contas]: a whole send run with the real engine against the
// practice client, with the operational pause at 0 and a pause between contacts drawn from 1 to
// 3 s (a fixed seed), served by `contas` accounts (1 by default; each its own browser window and
// profile folder, the same pace). Prints the campaign's time per contact next to the sum of the
// waits the run prescribes for one contact (its fixed waits, the pauses it drew and one 100-ms
// round per page read), shared by the accounts that run side by side:
//   ours=<seconds per contact> prescribed=<seconds per contact> peak_mib=<MiB>
// pombalestro_bench_envio replies <contatos>: the same send run, then the check of replies over
// the contacts it served (each conversation opened as the run opens it, read and judged):
//   ours=<seconds per contact> prescribed=<seconds per contact> overhead_s=<ours - prescribed> peak_mib=<MiB>
// where prescribed is what the run's own pacing makes a contact of the check wait (the opening's
// waits, the pause drawn after it, and one 100-ms round per page read).
// pombalestro_bench_envio preview <linhas>: the send preview over that many rows.
#include "ApoioBench.h"
#include "core/Alocador.h"
#include "app/ArgumentosMotor.h"
#include "browser/ClienteTreino.h"
#include "browser/TfrmNavegador.h"
#include "core/AbortoSilencioso.h"
#include "core/Navegador.h"
#include "core/Mensagens.h"
#include "core/Registro.h"
#include "core/RelogioQt.h"
#include "core/Seletores.h"
#include "dialogs/AreaTransferenciaQt.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/execucao/CLEnvioMensagens.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/LogGeral.h"
#include "messaging/execucao/PassoExclusivo.h"

#include "support/AleatorioGravado.h"
#include "support/NavegadorNulo.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {
using namespace ApoioBench;

// The shipped settings, read from the text the build turns into the configuration snapshot.
class RegistroBench : public Registro
{
public:
    explicit RegistroBench(const QString &arquivo)
    {
        QFile f(arquivo);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QString &linha : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
                const QStringList campos = linha.split(QLatin1Char('\t'));
                if (!linha.startsWith(QLatin1Char('#')) && campos.size() >= 3)
                    valores.insert(campos.at(0) + QLatin1Char('/') + campos.at(1), campos.at(2));
            }
        }
    }
    QString getConfig(const QString &categoria, const QString &nome) override
    {
        const auto it = valores.constFind(categoria + QLatin1Char('/') + nome);
        if (it == valores.constEnd())
            abortarSilenciosamente();
        return *it;
    }
    QHash<QString, QString> valores;
};

// The browser door as the run sees it, counting the page reads: each read of the page text or of a
// field waits
// at least one 100-ms round for the engine's answer, a wait the reading rule itself prescribes.
class NavegadorContado : public Navegador
{
public:
    explicit NavegadorContado(Navegador &n) : m(n) {}
    QCoro::Task<> navegar(QString url, bool calibrar) override { return m.navegar(std::move(url), calibrar); }
    QCoro::Task<QString> getTexto() override
    {
        ++leituras;
        return m.getTexto();
    }
    QCoro::Task<QString> getFonte(int alcance, int pausaExtra) override { return m.getFonte(alcance, pausaExtra); }
    QString urlAtual() const override { return m.urlAtual(); }
    bool carregando() const override { return m.carregando(); }
    bool paginaNovaConfirmada() const override { return m.paginaNovaConfirmada(); }
    QObject *getNavegadorHandle2() const override { return m.getNavegadorHandle2(); }
    QObject *handleNavegador() const override { return m.handleNavegador(); }
    void setHandleNavegador(QObject *handle) override { m.setHandleNavegador(handle); }
    QCoro::Task<> cliqueNavegador(int x, int y, int tempoSegs) override { return m.cliqueNavegador(x, y, tempoSegs); }
    void hitEsc() override { m.hitEsc(); }
    void navegadorTeclarEsc() override { m.navegadorTeclarEsc(); }
    void teclarEnter() override { m.teclarEnter(); }
    void teclarCtrlV() override { m.teclarCtrlV(); }
    void colarTexto(const QString &texto) override { m.colarTexto(texto); }
    void colarImagem(const QImage &imagem) override { m.colarImagem(imagem); }
    void apagarCampo() override { m.apagarCampo(); }
    QCoro::Task<CampoNaPagina> lerCampo(int x, int y) override
    {
        ++leiturasCampo;
        return m.lerCampo(x, y);
    }
    QCoro::Task<QString> lerConversa() override
    {
        ++leiturasConversa;
        return m.lerConversa();
    }
    void voltar() override { m.voltar(); }
    bool temJavascriptAlert() const override { return m.temJavascriptAlert(); }
    void setTemJavascriptAlert(bool valor) override { m.setTemJavascriptAlert(valor); }
    bool forcarSaidaJavaScript() const override { return m.forcarSaidaJavaScript(); }
    void setForcarSaidaJavaScript(bool valor) override { m.setForcarSaidaJavaScript(valor); }

    Navegador &m;
    int leituras = 0;
    int leiturasCampo = 0;
    int leiturasConversa = 0;
};

bool esperarAte(const std::function<bool()> &condicao, int limiteMs)
{
    QEventLoop laco;
    QTimer verificar;
    QElapsedTimer tempo;
    tempo.start();
    QObject::connect(&verificar, &QTimer::timeout, &laco, [&]() {
        if (condicao() || tempo.elapsed() > limiteMs)
            laco.quit();
    });
    verificar.start(5);
    if (!condicao())
        laco.exec();
    return condicao();
}

QCoro::Task<> rodar(QCoro::Task<> tarefa, bool *fim)
{
    try {
        co_await std::move(tarefa);
    } catch (...) {
    }
    *fim = true;
}

// The waits of one contact opened by number and sent one text block, with both pauses at 0:
// 2 s and 0.5 s before the opening, the 2 s of a new address, 1 s once the page is known, 1 s
// (the 1.5 s of the classification, whole seconds only), 1 s before sending, and the text
// action's 0.5 + 0.1 + 0.5 s with its two clicks of 0.1 s each. The first contact adds 5 s.
constexpr double esperasPorContato = 2 + 0.5 + 2 + 1 + 1 + 1 + 0.5 + 0.1 + 0.5 + 0.2;
constexpr double esperaPrimeiraAbertura = 5;
// A contact of the check of replies: the same opening (2 + 0.5 s, the 2 s of a new address, 1 s once
// the page is known, 1 s of the classification) and no send.
constexpr double esperasPorConferencia = 2 + 0.5 + 2 + 1 + 1;

} // namespace

// "Pré-visualizar envio" over a list of `linhas` rows (two text blocks, a variation and a
// placeholder): the seconds it takes, nothing opened. Prints "ours=<s> peak_mib=<MiB>".
int medirPrevisao(int linhas)
{
    RelogioQt relogio;
    MensagensMudas mensagens;
    SeletoresMudos seletores;
    AreaTransferenciaQt area;
    RegistroBench registro(QStringLiteral(POMBALESTRO_CONFIG_TEXTO));
    NavegadorNulo navegador;
    CLNegGrid negGrid(mensagens, seletores);
    TabelaContatos grid;
    QList<QStringList> tabela{{QStringLiteral("whatsapp"), QStringLiteral("nome")}};
    for (int i = 0; i < linhas; ++i)
        tabela << QStringList{QStringLiteral("55119%1").arg(70000000 + i, 8, 10, QLatin1Char('0')), QStringLiteral("Contato %1").arg(i)};
    grid.substituirTudo(2, tabela);
    LogGeral log(relogio);
    ConfigEnvio config;
    config.usarCodPais = false;
    CLEnvioMensagens envio(navegador, relogio, registro, mensagens, area, config, negGrid, grid, log);
    envio.documento = []() { return QStringLiteral("#mensagem\n{Olá|Oi} {nome}, tudo bem?\n\n#mensagem\nAté logo"); };
    QElapsedTimer tempo;
    tempo.start();
    const PrevisaoEnvio previsao = envio.preverEnvio();
    const double segundos = tempo.elapsed() / 1000.0;
    if (previsao.aEnviar() != linhas) {
        std::fprintf(stderr, "a previsão não conta todas as linhas\n");
        return 1;
    }
    std::printf("ours=%.3f peak_mib=%.0f\n", segundos, picoMiB());
    return 0;
}

int main(int argc, char **argv)
{
    // The program's own way of taking memory, so the figures are the program's.
    Alocador::devolverBlocosGrandes();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir pastas;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir(pastas.path()).mkdir(QStringLiteral("runtime"));
        QFile::setPermissions(pastas.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", pastas.filePath(QStringLiteral("runtime")).toLocal8Bit());
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ArgumentosMotor::switches(::geteuid() == 0).join(QLatin1Char(' ')).toLocal8Bit());
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("preview"))
        return medirPrevisao(args.at(2).toInt());
    const bool respostas = args.size() >= 3 && args.at(1) == QLatin1String("replies");
    if (args.size() < 3 || (args.at(1) != QLatin1String("run") && !respostas)) {
        std::fprintf(stderr, "uso: pombalestro_bench_envio run <contatos> [contas] | replies <contatos> | preview <linhas>\n");
        return 2;
    }
    const int contatos = args.at(2).toInt();
    const int numeroContas = std::max(1, args.size() >= 4 ? args.at(3).toInt() : 1);

    RelogioQt relogio;
    MensagensMudas mensagens;
    SeletoresMudos seletores;
    AreaTransferenciaQt area;
    RegistroBench registro(QStringLiteral(POMBALESTRO_CONFIG_TEXTO));
    registro.valores.insert(QStringLiteral("sistema/endereço web"), ClienteTreino::endereco);
    registro.valores.insert(QStringLiteral("sistema/host web"), QStringLiteral("treino"));

    // One browser window per account, each on a folder of its own.
    std::vector<std::unique_ptr<TfrmNavegador>> janelas;
    for (int c = 0; c < numeroContas; ++c) {
        const QString pasta = c == 0 ? QStringLiteral("cache") : QStringLiteral("contas/conta-%1/perfil").arg(c + 1);
        QDir(pastas.path()).mkpath(pasta);
        auto janela = std::make_unique<TfrmNavegador>(pastas.filePath(pasta), relogio, mensagens, area);
        janela->resize(910, 635);
        janela->show();
        bool carregou = false;
        QCoro::Task<> abrir = rodar(janela->navegar(ClienteTreino::endereco + QStringLiteral("/"), true), &carregou);
        if (!esperarAte([&]() { return carregou && !janela->gLoading; }, 30000)) {
            std::fprintf(stderr, "o cliente de treino não abriu\n");
            return 1;
        }
        janela->activateWindow();
        janelas.push_back(std::move(janela));
    }
    std::vector<std::unique_ptr<NavegadorContado>> contados;
    for (auto &janela : janelas)
        contados.push_back(std::make_unique<NavegadorContado>(janela->navegador()));
    const auto leiturasDeTodos = [&contados]() {
        int n = 0;
        for (const auto &c : contados)
            n += c->leituras + c->leiturasCampo + c->leiturasConversa;
        return n;
    };

    CLNegGrid negGrid(mensagens, seletores);
    TabelaContatos grid;
    QList<QStringList> linhas{{QStringLiteral("whatsapp"), QStringLiteral("nome")}};
    for (int i = 0; i < contatos; ++i)
        linhas << QStringList{QStringLiteral("55119%1").arg(70000000 + i, 8, 10, QLatin1Char('0')), QStringLiteral("Contato %1").arg(i)};
    grid.substituirTudo(2, linhas);
    LogGeral log(relogio);
    ConfigEnvio config;
    config.tipoEnvio = ConfigEnvio::Forcar;
    config.usarCodPais = false;
    config.pausa = QStringLiteral("1");
    config.pausaAte = QStringLiteral("3");
    config.pausaSistema = QStringLiteral("0");
    for (int c = 1; c < numeroContas; ++c) {
        ContaEnvio conta;
        conta.id = QStringLiteral("conta-%1").arg(c + 1);
        conta.nome = QStringLiteral("Conta %1").arg(c + 1);
        conta.pausa = config.pausa;
        conta.pausaAte = config.pausaAte;
        config.outrasContas << conta;
    }
    AleatorioGravado aleatorio(2026);
    CLEnvioMensagens envio(*contados.front(), relogio, registro, mensagens, area, config, negGrid, grid, log);
    envio.navegadorDaConta = [&contados](const ContaEnvio &conta) -> Navegador * {
        const int n = conta.id.section(QLatin1Char('-'), 1).toInt();
        return n >= 2 && n <= int(contados.size()) ? contados[size_t(n - 1)].get() : nullptr;
    };
    envio.documento = []() { return QStringLiteral("#mensagem\nOlá {nome}, esta é uma mensagem de teste."); };
    envio.aleatorio = &aleatorio;

    QElapsedTimer tempo;
    tempo.start();
    qint64 primeiro = -1, ultimo = -1;
    int leiturasAntes = 0, leiturasDepois = 0;
    int enviados = 0;
    bool conferindo = false;
    int conferidos = 0;
    QObject::connect(&log, &QAbstractItemModel::rowsInserted, [&]() {
        const QString texto = log.entradas().last().texto;
        if (conferindo) {
            if (primeiro < 0 && texto.contains(QStringLiteral("----- Contato: "))) {
                primeiro = tempo.elapsed();
                leiturasAntes = leiturasDeTodos();
            }
            for (const char *r : {" - Lida: ", " - Entregue: ", " - Enviada: ", " - Não encontrada: "}) {
                if (texto.contains(QString::fromUtf8(r))) {
                    ultimo = tempo.elapsed();
                    leiturasDepois = leiturasDeTodos();
                    ++conferidos;
                }
            }
            return;
        }
        if (primeiro < 0 && texto.contains(QStringLiteral("----- Contato: "))) {
            primeiro = tempo.elapsed();
            leiturasAntes = leiturasDeTodos();
        }
        if (texto.contains(QStringLiteral("Ciclo de envio efetuado!"))) {
            ultimo = tempo.elapsed();
            leiturasDepois = leiturasDeTodos();
            ++enviados;
        }
    });
    bool fim = false;
    QCoro::Task<> corrida = rodar(envio.iniciarEnvioMensagens(), &fim);
    esperarAte([&]() { return fim; }, contatos * 60000);
    if (respostas && enviados == contatos) {
        // The check of what was just sent: its own span, reads and drawn pauses.
        const qsizetype sorteiosAntes = aleatorio.sorteios.size();
        primeiro = ultimo = -1;
        conferindo = true;
        envio.gModoRespostas = true;
        fim = false;
        QCoro::Task<> conferencia = rodar(envio.iniciarEnvioMensagens(), &fim);
        esperarAte([&]() { return fim; }, contatos * 60000);
        janelas.clear();
        if (conferidos != contatos || primeiro < 0) {
            std::fprintf(stderr, "a verificação não terminou: %d de %d contatos\n", conferidos, contatos);
            return 1;
        }
        const double porContato = double(ultimo - primeiro) / 1000.0 / contatos;
        double pausas = 0;
        for (qsizetype i = sorteiosAntes; i + 1 < aleatorio.sorteios.size(); ++i)
            pausas += double(aleatorio.sorteios.at(i)) / 10.0;
        const int leituras = leiturasDepois - leiturasAntes;
        // The span runs from the first contact's line to the last one's result: that contact's
        // opening and every pause but the last.
        const double prescrito = (esperasPorConferencia * contatos + pausas + 0.1 * leituras) / contatos;
        std::printf("ours=%.3f prescribed=%.3f overhead_s=%.3f peak_mib=%.0f\n", porContato, prescrito, porContato - prescrito,
                    picoMiB());
        std::fprintf(stderr, "# replies: contatos=%d total_s=%.1f pausas_sorteadas_s=%.1f leituras_da_pagina=%d sobrecarga=%.1f%%\n",
                     contatos, double(ultimo - primeiro) / 1000.0, pausas, leituras, (porContato / prescrito - 1) * 100);
        return 0;
    }
    janelas.clear();
    if (enviados != contatos || primeiro < 0) {
        std::fprintf(stderr, "o envio não terminou: %d de %d contatos\n", enviados, contatos);
        return 1;
    }
    const double porContato = double(ultimo - primeiro) / 1000.0 / contatos;
    // The first contact's page read (before its "----- Contato:" line) falls outside the span. Reads
    // of the page's text and of the message field alike.
    const int leituras = leiturasDepois - leiturasAntes;
    // The pause after each account's last contact falls outside the span (it ends at the last
    // contact's last line). The accounts run side by side: what one would wait is shared by them.
    double pausas = 0;
    for (qsizetype i = 0; i + numeroContas < aleatorio.sorteios.size(); ++i)
        pausas += double(aleatorio.sorteios.at(i)) / 10.0;
    const double prescrito =
        (esperasPorContato * contatos + esperaPrimeiraAbertura * numeroContas + pausas + 0.1 * leituras) / contatos / numeroContas;
    std::printf("ours=%.3f prescribed=%.3f peak_mib=%.0f\n", porContato, prescrito, picoMiB());
    std::fprintf(stderr, "# run: contatos=%d contas=%d total_s=%.1f pausas_sorteadas_s=%.1f leituras_da_pagina=%d "
                         "esperas_exclusivas=%d sobrecarga=%.1f%%\n",
                 contatos, numeroContas, double(ultimo - primeiro) / 1000.0, pausas, leituras, envio.passoExclusivo().esperas(),
                 (porContato / prescrito - 1) * 100);
    return 0;
}

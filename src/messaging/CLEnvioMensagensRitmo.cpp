// The account-safety side of the send run: the pace between contacts, the daily limit and the
// do-not-contact list. Kept apart from the run's main walk so each reads on its own.
#include "messaging/CLEnvioMensagens.h"

#include "core/AleatorioQt.h"
#include "core/Mensagens.h"
#include "core/Relogio.h"
#include "messaging/ConfigEnvio.h"
#include "messaging/ContagemDiaria.h"
#include "messaging/ListaNaoContatar.h"
#include "messaging/LogGeral.h"
#include "messaging/RitmoEnvio.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString duracao(qint64 ms)
{
    const qint64 s = (ms + 999) / 1000;
    if (s >= 3600)
        return QStringLiteral("%1 h %2 min").arg(s / 3600).arg((s % 3600) / 60, 2, 10, QLatin1Char('0'));
    if (s >= 60)
        return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 s").arg(s);
}

QString descricaoRitmo(const RitmoEnvio::Regras &r)
{
    QString t = QStringLiteral("Ritmo do envio: pausa de %1 a %2 s entre contatos")
                    .arg(r.pausaDeMs / 1000)
                    .arg(r.pausaAteMs / 1000);
    if (r.temBreaks())
        t += QStringLiteral("; pausa programada de %1 a %2 min a cada %3 a %4 envios")
                 .arg(r.pausaProgramadaDeMs / 60000)
                 .arg(r.pausaProgramadaAteMs / 60000)
                 .arg(r.aCadaDe)
                 .arg(r.aCadaAte);
    if (r.limiteDiario > 0)
        t += QStringLiteral("; no máximo %1 envios por dia").arg(r.limiteDiario);
    return t;
}
} // namespace

QCoro::Task<bool> CLEnvioMensagens::prepararSeguranca()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    const ConfigEnvio &config = configDaExecucao();
    if (!aleatorio && !m_aleatorioProprio)
        m_aleatorioProprio = std::make_unique<AleatorioQt>();
    m_ritmo = std::make_unique<RitmoEnvio>(RitmoEnvio::Regras::de(config), aleatorio ? *aleatorio : *m_aleatorioProprio);
    const QDir pasta(pastaTrabalho);
    m_contagem = std::make_unique<ContagemDiaria>(pastaTrabalho.isEmpty() ? QString()
                                                                          : pasta.filePath(ContagemDiaria::nomeArquivo));
    m_naoContatar.clear();
    if (!gModoValidacao)
        log(descricaoRitmo(m_ritmo->regras()), CorLog::Progresso);
    if (pastaTrabalho.isEmpty())
        co_return true;

    const ListaNaoContatar lista(pasta.filePath(ListaNaoContatar::nomeArquivo));
    if (lista.ilegivel()) {
        // Going on as if the list were empty could message the very people who asked not to be.
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Não foi possível ler a lista de não contatar (%1). Corrija ou apague o arquivo e tente "
                           "novamente.")
                .arg(ListaNaoContatar::nomeArquivo));
        continuar(vivo, execucao);
        log(QStringLiteral("Erro fatal: A lista de não contatar não pôde ser lida"), CorLog::Erro);
        co_return false;
    }
    m_naoContatar = lista.chavesParaEnvio(config.usarCodPais, config.codPais);
    const QFileInfo info(pasta.filePath(ListaNaoContatar::nomeArquivo));
    m_naoContatarLidoEm = info.lastModified();
    m_naoContatarTamanho = info.exists() ? info.size() : -1;
    if (lista.tamanho() > 0)
        log(QStringLiteral("Lista de não contatar: %1 número(s)").arg(lista.tamanho()), CorLog::Progresso);
    if (lista.linhasIgnoradas() > 0)
        log(QStringLiteral("Lista de não contatar: %1 linha(s) que não são número de telefone foram ignoradas")
                .arg(lista.linhasIgnoradas()),
            CorLog::Erro);
    co_return true;
}

bool CLEnvioMensagens::naoContatar(const QString &valor)
{
    if (!pastaTrabalho.isEmpty()) {
        const QString caminho = QDir(pastaTrabalho).filePath(ListaNaoContatar::nomeArquivo);
        const QFileInfo info(caminho);
        const qint64 tamanho = info.exists() ? info.size() : -1;
        if (tamanho != m_naoContatarTamanho || info.lastModified() != m_naoContatarLidoEm) {
            const ListaNaoContatar lista(caminho);
            // A file made unreadable mid-run keeps what was read before: nobody leaves the list.
            if (!lista.ilegivel()) {
                const ConfigEnvio &config = configDaExecucao();
                m_naoContatar = lista.chavesParaEnvio(config.usarCodPais, config.codPais);
            }
            m_naoContatarTamanho = tamanho;
            m_naoContatarLidoEm = info.lastModified();
        }
    }
    return m_naoContatar.contains(valor);
}

QCoro::Task<> CLEnvioMensagens::esperarComAviso(qint64 ms, QString aviso)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    // Counted in steps, as every wait of the run: a clock that runs faster in a rehearsal runs
    // this faster too.
    for (qint64 falta = ms; falta > 0 && !gCancelou;) {
        if (!aviso.isEmpty() && janela.legendaProgresso)
            janela.legendaProgresso(aviso + QStringLiteral(" (faltam ") + duracao(falta) + QLatin1Char(')'));
        // A second at most: "Cancelar o envio" is seen within one.
        const qint64 passo = std::min<qint64>(falta, 1000);
        co_await m_relogio.esperar(passo);
        continuar(vivo, execucao);
        falta -= passo;
    }
}

QCoro::Task<> CLEnvioMensagens::pausaAposContato(bool enviado)
{
    qint64 pausaProgramada = 0;
    if (enviado && !gModoValidacao) {
        // A check of replies keeps the pace and its breaks, but sends nothing to count for the day.
        if (!gModoRespostas && !m_contagem->somar(m_relogio.agora().date()))
            log(QStringLiteral("Não foi possível gravar a contagem de envios do dia (%1)").arg(ContagemDiaria::nomeArquivo),
                CorLog::Erro);
        pausaProgramada = m_ritmo->contarEnvio();
    }
    if (pausaProgramada > 0) {
        const QString aviso =
            QStringLiteral("Pausa programada: retoma às ") + m_relogio.agora().addMSecs(pausaProgramada).toString(QStringLiteral("HH:mm"));
        log(aviso + QStringLiteral(" (pausa de ") + duracao(pausaProgramada) + QLatin1Char(')'), CorLog::Progresso);
        co_await esperarComAviso(pausaProgramada, aviso);
        co_return;
    }
    co_await esperarComAviso(m_ritmo->sortearPausaMs(), QString());
}

QCoro::Task<bool> CLEnvioMensagens::respeitarLimiteDiario()
{
    const RitmoEnvio::Regras &regras = m_ritmo->regras();
    if (regras.limiteDiario <= 0)
        co_return true;
    const ConfigEnvio &config = configDaExecucao();
    for (;;) {
        const QDateTime agora = m_relogio.agora();
        if (m_contagem->envios(agora.date()) < regras.limiteDiario)
            co_return true;
        if (regras.limiteEncerra) {
            log(QStringLiteral("Limite diário de %1 envios atingido. O envio foi encerrado; os contatos que faltam "
                               "continuam com o status vazio")
                    .arg(regras.limiteDiario),
                CorLog::Progresso);
            co_return false;
        }
        const auto permitida = [&config](int hora) { return config.podeEnviarHora(hora); };
        const QDateTime retomada = RitmoEnvio::retomadaAposLimite(agora, permitida);
        const QString aviso = QStringLiteral("Limite diário de %1 envios atingido: retoma em %2 às %3")
                                  .arg(regras.limiteDiario)
                                  .arg(retomada.toString(QStringLiteral("dd/MM")), retomada.toString(QStringLiteral("HH:mm")));
        log(aviso, CorLog::Progresso);
        co_await esperarComAviso(agora.msecsTo(retomada), aviso);
        // The row in hand was not opened: a cancel leaves it as it was.
        verificarCancelamento();
    }
}

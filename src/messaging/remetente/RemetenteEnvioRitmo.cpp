// One account's pace: the pause after each contact, its breaks and its daily limit, counted on
// its own day count.
#include "messaging/remetente/RemetenteEnvio.h"

#include "core/Relogio.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/remetente/ContagemDiaria.h"
#include "messaging/LogGeral.h"
#include "messaging/remetente/RitmoEnvio.h"

#include <QDir>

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
} // namespace

void RemetenteEnvio::prepararRitmo(Aleatorio &aleatorio, const QString &pastaTrabalho)
{
    const RitmoEnvio::Regras regras = m_conta.primeira() ? RitmoEnvio::Regras::de(config()) : RitmoEnvio::Regras::de(m_conta);
    m_ritmo = std::make_unique<RitmoEnvio>(regras, aleatorio);
    m_contagem = std::make_unique<ContagemDiaria>(
        pastaTrabalho.isEmpty() ? QString() : QDir(pastaTrabalho).filePath(ContagemDiaria::nomeArquivoDaConta(m_conta.id)));
}

QString RemetenteEnvio::descricaoRitmo() const
{
    const RitmoEnvio::Regras &r = m_ritmo->regras();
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

QCoro::Task<> RemetenteEnvio::esperarComAviso(qint64 ms, QString aviso)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = execucaoAtual();
    // Counted in steps, as every wait of the run: a clock that runs faster in a rehearsal runs
    // this faster too.
    for (qint64 falta = ms; falta > 0 && !*m_campanha.cancelou;) {
        if (!aviso.isEmpty())
            mostrarEstado(aviso + QStringLiteral(" (faltam ") + duracao(falta) + QLatin1Char(')'));
        else if (m_nomearNoLog)
            mostrarEstado(QStringLiteral("pausa até ") + m_relogio.agora().addMSecs(falta).toString(QStringLiteral("HH:mm:ss")));
        // A second at most: "Cancelar o envio" is seen within one.
        const qint64 passo = std::min<qint64>(falta, 1000);
        co_await m_relogio.esperar(passo);
        continuar(vivo, execucao);
        falta -= passo;
    }
}

QCoro::Task<> RemetenteEnvio::pausaAposContato(bool enviado)
{
    qint64 pausaProgramada = 0;
    if (enviado && !validacao()) {
        // A check of replies keeps the pace and its breaks, but sends nothing to count for the day.
        if (!*m_campanha.respostas && !m_contagem->somar(m_relogio.agora().date()))
            log(QStringLiteral("Não foi possível gravar a contagem de envios do dia (%1)")
                    .arg(ContagemDiaria::nomeArquivoDaConta(m_conta.id)),
                CorLog::Erro);
        pausaProgramada = m_ritmo->contarEnvio();
    }
    if (pausaProgramada > 0) {
        const QString aviso =
            QStringLiteral("Pausa programada: retoma às ") + m_relogio.agora().addMSecs(pausaProgramada).toString(QStringLiteral("HH:mm"));
        log(aviso + QStringLiteral(" (pausa de ") + duracao(pausaProgramada) + QLatin1Char(')'), CorLog::Progresso);
        m_situacao = Situacao::PausaProgramada;
        co_await esperarComAviso(pausaProgramada, aviso);
        co_return;
    }
    m_situacao = Situacao::Pausa;
    co_await esperarComAviso(m_ritmo->sortearPausaMs(), QString());
}

QCoro::Task<bool> RemetenteEnvio::respeitarLimiteDiario()
{
    const RitmoEnvio::Regras &regras = m_ritmo->regras();
    if (regras.limiteDiario <= 0)
        co_return true;
    const ConfigEnvio &config = this->config();
    for (;;) {
        const QDateTime agora = m_relogio.agora();
        if (m_contagem->envios(agora.date()) < regras.limiteDiario)
            co_return true;
        m_situacao = Situacao::LimiteDiario;
        if (regras.limiteEncerra && m_nomearNoLog) {
            log(QStringLiteral("Limite diário de %1 envios atingido. Esta conta saiu do envio; as outras continuam")
                    .arg(regras.limiteDiario),
                CorLog::Progresso);
            co_return false;
        }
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


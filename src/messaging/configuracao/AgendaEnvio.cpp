#include "messaging/configuracao/AgendaEnvio.h"

#include "core/Falhas.h"
#include "core/Texto.h"
#include "messaging/documento/CamposEnvio.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/LogGeral.h"


namespace {
// A field's number when the field's rule takes its text; otherwise the rule's message goes to `erro`.
std::optional<int> numeroDoCampo(CamposEnvio::Campo campo, const QString &texto, QString &erro)
{
    const CamposEnvio::Conferencia c = CamposEnvio::conferir(campo, texto);
    if (!c.aceito) {
        erro = c.erro;
        return std::nullopt;
    }
    return c.texto.toInt();
}
} // namespace

AgendaEnvio::AgendaEnvio(Relogio &relogio, ConfigEnvio &config, QObject *parent)
    : QObject(parent), m_relogio(relogio), m_config(config)
{
}

AgendaEnvio::~AgendaEnvio()
{
    setTimerAtivo(false);
}

void AgendaEnvio::setTimerAtivo(bool ativo)
{
    m_timerAtivo = ativo;
    if (!ativo && m_idTimer) {
        m_relogio.cancelar(m_idTimer);
        m_idTimer = 0;
    }
    if (ativo && !m_idTimer)
        armar();
}

void AgendaEnvio::armar()
{
    m_idTimer = m_relogio.agendar(1000, [this]() {
        m_idTimer = 0;
        tmAvancadasTimer();
        if (m_timerAtivo && !m_idTimer)
            armar();
    });
}

void AgendaEnvio::img2Click()
{
    if (gEnviando)
        return;
    gQtdRepeticoes = 0;
    gEnviouAgendado = false;
    gAgendado = true;
    gHoraEnviar = m_relogio.agora();
    Q_EMIT botaoIniciarVisivel(false);
    if (m_config.agendar || m_config.repetir)
        Q_EMIT botaoCancelarVisivel(true);
    setTimerAtivo(true);
}

void AgendaEnvio::cancelarAgendamentos()
{
    m_config.setAgendar(false);
    m_config.setRepetir(false);
    Q_EMIT paginaPedida(paginaPrincipal);
    setTimerAtivo(false);
    if (!gEnviando)
        Q_EMIT botaoIniciarVisivel(true);
    gQtdRepeticoes = 0;
    gAgendado = false;
    gEnviouAgendado = false;
    Q_EMIT botaoCancelarVisivel(false);
    showStatus(QString());
}

void AgendaEnvio::showStatus(const QString &texto)
{
    Q_EMIT statusMudou(texto);
    if (!texto.isEmpty())
        Q_EMIT log(texto, CorLog::Preto);
}

void AgendaEnvio::parar(const QString &erro)
{
    // Nothing starts on a field that cannot be read; the user corrects it and starts again.
    setTimerAtivo(false);
    gAgendado = false;
    gEnviouAgendado = false;
    showStatus(QString());
    Q_EMIT botaoCancelarVisivel(false);
    Q_EMIT botaoIniciarVisivel(true);
    Q_EMIT paginaPedida(paginaAvancadas);
    Q_EMIT erroAgendamento(erro);
}

void AgendaEnvio::tmAvancadasTimer()
{
    const QDateTime agora = m_relogio.agora();
    if (gEnviando) {
        if (m_config.podeEnviarHora(agora.time().hour()))
            showStatus(QString());
        return;
    }

    if (gAgendado && m_config.agendar && !gEnviouAgendado) {
        if (!m_config.dataAgendada.isValid()) {
            parar(QStringLiteral("A data do agendamento não é válida"));
            return;
        }
        QString erro;
        const std::optional<int> hora = numeroDoCampo(CamposEnvio::Campo::Hora, m_config.horaAgendada, erro);
        const std::optional<int> minutos = hora ? numeroDoCampo(CamposEnvio::Campo::Minutos, m_config.minutosAgendados, erro)
                                                : std::nullopt;
        if (!hora || !minutos) {
            parar(erro);
            return;
        }
        gHoraEnviar = QDateTime(m_config.dataAgendada, QTime(*hora, *minutos, 0));
        gEnviouAgendado = true;
        Q_EMIT botaoIniciarVisivel(false);
        showStatus(QStringLiteral("O início está agendado para ")
                   + m_config.dataAgendada.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ")
                   + m_config.horaAgendada + QLatin1Char(':') + m_config.minutosAgendados);
        Q_EMIT paginaPedida(paginaAvancadas);
        // The moment just set is looked at from the next tick on.
        return;
    }

    std::optional<int> vezes;
    if (!gAgendado && m_config.repetir) {
        QString erro;
        vezes = numeroDoCampo(CamposEnvio::Campo::Repeticoes, m_config.repeticoes, erro);
        const std::optional<int> intervalo =
            vezes ? numeroDoCampo(CamposEnvio::Campo::Intervalo, m_config.intervaloMinutos, erro) : std::nullopt;
        if (!vezes || !intervalo) {
            parar(erro);
            return;
        }
        if (gQtdRepeticoes < *vezes) {
            ++gQtdRepeticoes;
            gHoraEnviar = agora.addSecs(qint64(*intervalo) * 60);
            gAgendado = true;
            if (resetarEnvio)
                resetarEnvio();
            showStatus(QStringLiteral("A repetição de envio %1 de %2 iniciará em %3")
                           .arg(gQtdRepeticoes)
                           .arg(*vezes)
                           .arg(gHoraEnviar.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
            Q_EMIT botaoIniciarVisivel(false);
            Q_EMIT paginaPedida(paginaAvancadas);
        } else {
            m_config.setRepetir(false);
        }
    }

    if (!gAgendado) {
        if (!m_config.repetir || (vezes && gQtdRepeticoes >= *vezes)) {
            Q_EMIT paginaPedida(paginaPrincipal);
            setTimerAtivo(false);
            Q_EMIT botaoCancelarVisivel(false);
            return;
        }
    }

    if (gAgendado && agora > gHoraEnviar) {
        gAgendado = false;
        gEnviando = true;
        m_config.setAgendar(false);
        Falhas::iniciarDesacoplado(iniciarEnvio());
    }
}

QCoro::Task<> AgendaEnvio::iniciarEnvio()
{
    Q_EMIT botaoIniciarVisivel(false);
    if (Texto::aparar(m_config.pausa).isEmpty()) {
        m_config.pausa = QStringLiteral("0");
        m_config.avisarMudanca();
    }
    if (antesDoEnvio)
        antesDoEnvio();
    gEnviando = true;
    Q_EMIT envioIniciado();
    std::exception_ptr falha;
    try {
        if (executarEnvio)
            co_await executarEnvio();
    } catch (...) {
        falha = std::current_exception();
    }
    if (depoisDoEnvio)
        depoisDoEnvio();
    Q_EMIT botaoIniciarVisivel(true);
    gEnviando = false;
    Q_EMIT envioTerminado();
    if (falha)
        std::rethrow_exception(falha);
}

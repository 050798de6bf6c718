#pragma once

#include "core/Relogio.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class ConfigEnvio;

// The start of a send run: the start button, the one-second timer that starts delayed runs and
// repetitions, and iniciarEnvio around the run itself. Windows only show what it signals.
class AgendaEnvio : public QObject
{
    Q_OBJECT

public:
    // Pages of the settings window that the schedule brings to the front.
    static constexpr int paginaPrincipal = 0;
    static constexpr int paginaAvancadas = 2;

    AgendaEnvio(Relogio &relogio, ConfigEnvio &config, QObject *parent = nullptr);
    ~AgendaEnvio() override;

    // The send run itself (the send loop). Until one is connected, a run sends nothing.
    std::function<QCoro::Task<>()> executarEnvio;
    // The sender window's steps before and after every run (run strip, cancel request, arranging).
    std::function<void()> antesDoEnvio;
    std::function<void()> depoisDoEnvio;
    // Empties "status" and "envio" before a repetition.
    std::function<void()> resetarEnvio;

    // The start button (img2).
    void img2Click();
    // "Cancelar agendamentos e repetições", after the user said yes.
    void cancelarAgendamentos();
    // Shows (non-empty) or hides (empty) the pause notice, writing it to the log.
    void showStatus(const QString &texto);

    // One tick of tmAvancadas; the timer calls it every second while enabled.
    void tmAvancadasTimer();
    bool timerAtivo() const { return m_timerAtivo; }

    // One run, whatever way it ends.
    QCoro::Task<> iniciarEnvio();

    QDateTime gHoraEnviar;
    bool gAgendado = false;
    bool gEnviouAgendado = false;
    bool gEnviando = false;
    int gQtdRepeticoes = 0;

Q_SIGNALS:
    void paginaPedida(int pagina);
    void botaoIniciarVisivel(bool visivel);
    void botaoCancelarVisivel(bool visivel);
    // The pause notice; empty hides it.
    void statusMudou(const QString &texto);
    // A line for the run log.
    void log(const QString &mensagem, int cor);
    // A field of the delayed start or of the repetition cannot be used; no run starts.
    void erroAgendamento(const QString &texto);
    void envioIniciado();
    void envioTerminado();

private:
    void setTimerAtivo(bool ativo);
    void armar();
    void parar(const QString &erro);

    Relogio &m_relogio;
    ConfigEnvio &m_config;
    bool m_timerAtivo = false;
    Relogio::Id m_idTimer = 0;
};

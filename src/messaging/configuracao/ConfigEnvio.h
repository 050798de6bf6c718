#pragma once

#include "messaging/configuracao/ContaEnvio.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <optional>

// The values of the send settings, apart from the object that tells when they change: a run
// takes a copy of them at its start and reads only that copy.
struct DadosConfigEnvio
{
    // How a conversation is opened.
    enum TipoEnvio {
        Nenhum = 0,
        TentarLocalizar = 1, // search the saved contact, then open by number
        SeContatoExistir = 2, // "[Modo normal]": search the saved contact only
        Forcar = 3,           // "[Modo bruto]": open by number
    };

    bool usarCodPais = true;
    QString codPais = QStringLiteral("55");
    int tipoEnvio = Forcar;
    // Pause after each contact: from `pausa` to `pausaAte` whole seconds, drawn per contact in
    // tenths of a second. An empty `pausaAte` is the same as `pausa` (settings files of before).
    QString pausa = QStringLiteral("1");
    QString pausaAte;
    QString pausaSistema = QStringLiteral("2");
    // How long a run waits for a disconnected web client before it ends, in minutes.
    QString minutosReconexao = QStringLiteral("30");
    // "Verificar respostas N minutos depois do fim do envio": a send run that reaches its end starts
    // the check of replies on the same list that long after.
    bool verificarRespostas = false;
    QString minutosRespostas = QStringLiteral("60");
    // A validation run tries a Brazilian mobile without an account once more in its other form
    // (with or without the ninth digit).
    bool testarNonoDigito = true;

    // "A cada N envios, pausa de X a Y minutos": N and the length drawn anew for every break.
    bool pausaProgramada = false;
    QString pausaProgramadaACadaDe = QStringLiteral("20");
    QString pausaProgramadaACadaAte = QStringLiteral("35");
    QString pausaProgramadaMinutosDe = QStringLiteral("5");
    QString pausaProgramadaMinutosAte = QStringLiteral("12");
    // "No máximo N envios por dia"; empty or "0" for no limit. When reached the run waits for the
    // next day, or ends when `limiteDiarioEncerra` is on.
    QString limiteDiario;
    bool limiteDiarioEncerra = false;

    bool condicionar = false;
    // Index into the table's columns, -1 while none is chosen; the name is for the notice.
    int colunaCondicao = -1;
    QString nomeColunaCondicao;
    QString valorCondicao;
    bool forcarCondicao = false;

    // Delayed start and repetitions; hour, minute, count and interval as typed.
    bool agendar = false;
    QDate dataAgendada;
    QString horaAgendada;
    QString minutosAgendados;
    bool repetir = false;
    QString repeticoes = QStringLiteral("2");
    QString intervaloMinutos = QStringLiteral("2");
    std::array<bool, 24> horasBloqueadas{};

    // The first account is made of the fields above (pause, breaks, daily limit) and these two;
    // the other accounts keep their values whole.
    QString nomePrimeiraConta = QStringLiteral("Conta 1");
    bool primeiraContaAtiva = true;
    QList<ContaEnvio> outrasContas;
    // The number the next account's identifier takes ("conta-N"): identifiers are never given twice.
    int proximoIdConta = 2;
    // Every account, the first one first; and those a run sends from (the first alone while there
    // is no other, whatever its switch says).
    QList<ContaEnvio> contas() const;
    QList<ContaEnvio> contasAtivas() const;
};

// The send settings. The settings window edits them; a run reads the copy it took at its start
// (copia()), so a change made during a run takes effect at the next run.
class ConfigEnvio : public QObject, public DadosConfigEnvio
{
    Q_OBJECT

public:
    explicit ConfigEnvio(QObject *parent = nullptr);

    // The same values in an object of their own, which later edits of this one do not reach.
    std::unique_ptr<ConfigEnvio> copia() const;

    // Switches turned by the schedule; the window follows them.
    void setAgendar(bool valor);
    void setRepetir(bool valor);
    // Tells watchers that fields were edited by someone other than the window.
    void avisarMudanca() { Q_EMIT mudou(); }

    // False when `hora` (0 to 23) is an hour in which nothing is sent.
    bool podeEnviarHora(int hora) const;

    // Whole seconds of pause after each contact; 0 for none, no value when not a whole number.
    std::optional<int> pausaEntreEnvios() const;
    // The pace a careful user would pick, for an installation without a settings file: 25 to 60 s
    // between contacts, a break of 5 to 12 minutes every 20 to 35 messages, no daily limit.
    void aplicarRitmoCuidadoso();
    // Seconds before critical steps; "0,4" and "0.4" both read as 0.4. No value when not a number.
    std::optional<double> pausaOperacional() const;
    // Whole minutes of the reconnection wait, at least 1; the default 30 when not a whole number.
    int esperaReconexaoMinutos() const;
    // How long after a send's end its replies are checked; none when the option is off.
    std::optional<int> minutosAteVerificarRespostas() const;
    // What leaving the operational pause field does to it.
    static QString normalizarPausaSistema(const QString &texto);

    bool condicaoAtiva() const;
    // "Envio condicional. nome precisa ter "valor""
    QString textoCondicao() const;
    bool atendeCondicao(const QString &celula) const;
    // Whether a row is sent to: an empty status and, with the condition on, a cell that meets it.
    // "Forçar o envio" also sends again to rows that meet the condition although their status is filled.
    bool deveEnviar(const QString &status, const QString &celulaCondicao) const;

    // "fconfigenvio.txt"
    QString textoArquivo() const;
    void aplicarArquivo(const QString &texto);
    // A missing or unreadable file leaves the settings as they are.
    void loadConfig(const QString &caminho);
    bool saveConfig(const QString &caminho) const;

    static std::optional<bool> paraBooleano(const QString &texto);

Q_SIGNALS:
    void mudou();
};

#pragma once

#include "messaging/diario/DiarioEnvio.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <optional>
#include <utility>

// How one send or validation run went, read back from its list's journal: what each contact's
// outcome was (grouped into a few kinds the user reads at a glance), when the run began and
// ended, and its pace.
struct ResumoExecucao
{
    // The kinds of outcome, in the order the summary shows them.
    enum class Categoria {
        Enviado,
        Valido,
        Invalido,
        Bloqueado,
        ArquivoAusente,
        Falha,
        NaoLocalizado,
        Vazio,
        Indefinido,
        NaoContatar,
        Interrompido,
        NaoConfirmado,
        // A check of replies counts its contacts as a funnel: the messages found in their
        // conversations (sent), those delivered (read ones included), read, answered, and the
        // contacts who asked to stop; and the conversations where our message was not found.
        ConferidaEnviada,
        ConferidaEntregue,
        ConferidaLida,
        Respondeu,
        PediuParaSair,
        ConferidaNaoEncontrada,
        Outro,
    };
    static constexpr int numeroCategorias = int(Categoria::Outro) + 1;

    static Categoria categoriaDoStatus(const QString &status);
    static QString nomeDaCategoria(Categoria categoria);

    bool validacao = false;
    // A check of replies ("Verificar respostas"): its counts are the funnel's.
    bool respostas = false;
    static bool daConferencia(Categoria c) { return c >= Categoria::ConferidaEnviada && c <= Categoria::ConferidaNaoEncontrada; }
    QString lista;
    QString documento;
    QDateTime inicio;
    // The end record's time, or the last record's when the run left none (a crash or a kill).
    QDateTime fim;
    bool terminou = false;
    // How the run ended, as its summary record says ("concluido", "cancelado", "erro"); empty
    // for a run summarised from its outcomes.
    QString comoTerminou;
    int contagens[numeroCategorias] = {};
    // A run shared by several accounts: the contacts each account served (sent, or validated),
    // in the order they first served one. The journal's outcomes name the account by its
    // identifier ("" the first); the run's summary record by its name. Empty for one account.
    QList<QPair<QString, int>> porConta;
    // "Loja 120 · Vendas 98"; empty for a run of one account.
    QString textoContas() const;

    int contagem(Categoria c) const { return contagens[int(c)]; }
    // Contacts with an outcome (of a check: the conversations looked at).
    int total() const;
    qint64 duracaoSegundos() const;
    // Contacts with an outcome per hour of the run; 0 for a run shorter than a second.
    double contatosPorHora() const;
    // "1 h 02 min 05 s", "3 min 10 s", "8 s".
    QString textoDuracao() const;
    // "Processado 120 · Falha 3": the kinds that occurred, in order.
    QString textoContagens() const;

    // Every run the journal holds, oldest first. A run goes from its start record to its end
    // record, or to the next start or the journal's end when it has none. A contact whose send had
    // begun and has no outcome in its run counts as interrupted.
    // A run's summary record, when present, stands for the run's outcomes.
    static QList<ResumoExecucao> execucoes(const DiarioEnvio::Leitura &leitura);
    // The same straight from the journal's file (from byte `aPartirDe` on, as DiarioEnvio::ler):
    // a run with its summary record costs the reading of two lines, not of its outcomes.
    // `cancelado`, when given, is looked at as it goes: set, the answer is incomplete.
    static QList<ResumoExecucao> execucoesDoDiario(const QString &caminho, qint64 aPartirDe = 0,
                                                   const std::atomic_bool *cancelado = nullptr);
    // The runs of every journal in `pastaEnvios`, newest first. Each journal's runs are kept for
    // the session, keyed by its size and time of change: a journal is read again only when it
    // changed. Reads files: call it off the window's thread.
    static QList<ResumoExecucao> historico(const QString &pastaEnvios, const std::atomic_bool *cancelado = nullptr);

    // The stable key of a kind in a summary record ("enviado", "arquivo-ausente"...).
    static QString chaveDaCategoria(Categoria categoria);
    // The summary record of a run.
    DiarioEnvio::Registro registroDeResumo() const;
    // A journal's "dd/MM/yyyy HH:mm:ss", read by hand; none when it is not such a date.
    static std::optional<std::pair<QDate, QTime>> lerQuando(QStringView texto);

    // Gathers the runs record by record, in the journal's order, holding no record.
    class Acumulador;
};

class ResumoExecucao::Acumulador
{
public:
    void tratar(const DiarioEnvio::Registro &registro);
    // Closes the run still open and gives every run seen.
    QList<ResumoExecucao> terminar();

private:
    void fechar();
    QList<ResumoExecucao> m_lista;
    std::optional<ResumoExecucao> m_atual;
    QDate m_fimData;
    QTime m_fimHora;
    // Each account's contact whose send had begun with no outcome yet (by account identifier).
    QHash<QString, DiarioEnvio::Identidade> m_envioSemResultado;
    bool m_ultimaFechadaPeloFim = false;
    // The kind of each status met: a run repeats a few statuses many times.
    QHash<QString, Categoria> m_categorias;
};

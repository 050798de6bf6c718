#pragma once

#include "messaging/DiarioEnvio.h"

#include <QDateTime>
#include <QList>
#include <QString>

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
        Outro,
    };
    static constexpr int numeroCategorias = int(Categoria::Outro) + 1;

    static Categoria categoriaDoStatus(const QString &status);
    static QString nomeDaCategoria(Categoria categoria);

    bool validacao = false;
    QString lista;
    QString documento;
    QDateTime inicio;
    // The end record's time, or the last record's when the run left none (a crash or a kill).
    QDateTime fim;
    bool terminou = false;
    int contagens[numeroCategorias] = {};

    int contagem(Categoria c) const { return contagens[int(c)]; }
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
    static QList<ResumoExecucao> execucoes(const DiarioEnvio::Leitura &leitura);
    // The runs of every journal in `pastaEnvios`, newest first.
    static QList<ResumoExecucao> historico(const QString &pastaEnvios);
};

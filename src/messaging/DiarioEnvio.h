#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class CLNegGrid;
class TabelaContatos;

// The run journal of one list file: every outcome a run writes into a row, and the start of every
// send, appended as one line and forced to disk before the run goes on, so that a crash or a kill
// never loses who was already served. One journal per list file, under "dados/envios", the user's
// alone. Lines are JSON objects; a line cut by a crash or damaged otherwise is skipped on reading.
class DiarioEnvio
{
public:
    // What identifies a row again after the list was sorted, filtered or edited: the contact's
    // value and the row's other cells by column name ("status" and "envio" left out).
    struct Identidade
    {
        QString contato;
        QList<QPair<QString, QString>> celulas;
    };
    static Identidade identidadeDe(const CLNegGrid &negGrid, const TabelaContatos &grid, int linha);

    struct Registro
    {
        enum class Tipo { InicioExecucao, FimExecucao, InicioEnvio, Resultado, Reset };
        Tipo tipo = Tipo::Resultado;
        Identidade linha;
        QString status;
        QString envio;
        QString quando; // dd/MM/yyyy HH:mm:ss
        // Of a run's start: the list's file and the message document's file (either may be empty),
        // and whether it was a validation run.
        QString lista;
        QString documento;
        bool validacao = false;
    };

    // The journal of the list kept in `arquivoLista` (any path; only its absolute form counts).
    static QString caminhoPara(const QString &pastaEnvios, const QString &arquivoLista);

    explicit DiarioEnvio(QString caminho);
    const QString &caminho() const { return m_caminho; }

    // Appends one record and waits until it is on the disk. False (with falha() saying why) when
    // it could not be written: the run must not go on without its record.
    bool registrar(const Registro &registro);
    const QString &falha() const { return m_falha; }

    struct Leitura
    {
        QList<Registro> registros;
        int ignoradas = 0; // lines that could not be read (cut or damaged)
    };
    // From byte `aPartirDe` on (the journal's size before a run: that run's records only); the
    // whole journal when it is shorter than that (it was replaced meanwhile).
    // A list saved under another name takes its journal along: `de` becomes `para`, or is added at
    // the end of an existing `para` (and then removed). False when nothing could be moved.
    static bool mover(const QString &de, const QString &para);
    static Leitura ler(const QString &caminho, qint64 aPartirDe = 0);

private:
    QString m_caminho;
    QString m_falha;
};

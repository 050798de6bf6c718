#pragma once

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class CLNegGrid;
class TabelaContatos;

// The run journal of one list file: every outcome a run writes into a row, and the start of every
// send, appended as one line and forced to disk before the run goes on, so that a crash or a kill
// never loses who was already served. One journal per list file, under "dados/envios", the user's
// alone. Lines are JSON objects; a line cut by a crash or damaged otherwise is skipped on reading,
// and the next record always starts a line of its own.
class DiarioEnvio
{
public:
    // What identifies a row again after the list was sorted, filtered or edited: the contact's
    // value and a mark of each of the row's other cells (the outcome columns "status", "envio", "entrega" and
    // "resposta" left out). A mark is
    // three characters drawn from the cell's column name (case aside) and its value: enough to
    // tell the rows of one contact apart and to see how many cells still hold what they held,
    // without the journal keeping the cells themselves. Older journals kept every cell by name
    // (`celulas`); they are read as they are and compared by the same marks.
    struct Identidade
    {
        QString contato;
        QList<QPair<QString, QString>> celulas;
        QByteArray marcas; // three characters a cell, in the list's column order
    };
    static Identidade identidadeDe(const CLNegGrid &negGrid, const TabelaContatos &grid, int linha);
    // The marks of an identity: its own, or those of the cells it holds.
    static QByteArray marcasDe(const Identidade &id);
    static QByteArray marcaDaCelula(QStringView nome, QStringView valor);
    // One text for an identity, the same whichever way it was kept and whatever the order of the
    // list's columns: two rows with the same key are the same row.
    static QString chaveDe(const Identidade &id);
    // How many of the cells `registrada` marks `atual` still holds.
    static int celulasIguais(const Identidade &registrada, const Identidade &atual);

    struct Registro
    {
        // Resumo: a run's summary, written once as the run ends, after its end record; readers that
        // know it need not read the run's outcomes again.
        enum class Tipo { InicioExecucao, FimExecucao, InicioEnvio, Resultado, Reset, Resumo };
        Tipo tipo = Tipo::Resultado;
        Identidade linha;
        QString status;
        QString envio;
        QString quando; // dd/MM/yyyy HH:mm:ss
        // Of the start of a send and of an outcome: the account that took the row (its
        // identifier, "conta-2"...); empty, and absent from the line, for the first account.
        QString conta;
        // Of a run's start: the list's file and the message document's file (either may be empty),
        // and whether it was a validation run.
        QString lista;
        QString documento;
        bool validacao = false;
        // Of a run's start and summary: a check of replies (written only when true).
        bool respostas = false;
        // Of a run's summary (also lista, documento and validacao; `quando` is when it ended):
        // when it began, whether it reached its end record, how it ended ("concluido",
        // "cancelado", "erro") and how many outcomes of each kind it wrote.
        QString inicio;
        bool terminou = false;
        QString comoTerminou;
        QList<QPair<QString, int>> contagens;
        // Of a run shared by several accounts: each account's name and the contacts it served.
        QList<QPair<QString, int>> contas;
        // Of a run's summary: how many bytes of the journal its run takes before it, from the start
        // of its start record (-1: not known). Lets a reader find the run's start from the
        // summary without reading its outcomes. registrar() fills it in for the run it saw start.
        qint64 bytesDaExecucao = -1;
    };

    // The journal of the list kept in `arquivoLista`: named by its canonical path (symbolic links
    // and ".." resolved), so every way of reaching one file finds one journal.
    static QString caminhoPara(const QString &pastaEnvios, const QString &arquivoLista);
    // The canonical form of a file's path; for a file not there yet, its folder's canonical form
    // and its name; the absolute path when the folder is not there either.
    static QString caminhoCanonico(const QString &arquivo);

    explicit DiarioEnvio(QString caminho);
    const QString &caminho() const { return m_caminho; }

    // Appends one record and waits until it is on the disk. False (with falha() saying why) when
    // it could not be written: the run must not go on without its record. A journal whose last
    // line was cut (a crash) gets its line break first; a record the disk took only in part is
    // taken back, so it never joins the next one.
    // An outcome records its "envio" only when it differs from its time: a reader takes the time
    // for it when it is absent.
    bool registrar(const Registro &registro);
    // The line a record is written as (its line break included).
    static QByteArray linhaDe(const Registro &registro);
    const QString &falha() const { return m_falha; }

    struct Leitura
    {
        QList<Registro> registros;
        int ignoradas = 0; // lines that could not be read (cut or damaged)
        // Not empty when the journal is there but could not be read (rights, a folder in its
        // place, a read error): why. Its records are then unknown, not absent.
        QString falha;
    };
    // A list saved under another name takes its journal along: `de` becomes `para`, or is added at
    // the end of an existing `para` (and then removed). False when nothing could be moved.
    static bool mover(const QString &de, const QString &para);
    // The same, keeping `de`: a list copied outside the program takes a copy of its history.
    static bool copiar(const QString &de, const QString &para);
    // From byte `aPartirDe` on (the journal's size before a run: that run's records only); the
    // whole journal when it is shorter than that (it was replaced meanwhile). A line that
    // `aPartirDe` cuts in two is passed over.
    static Leitura ler(const QString &caminho, qint64 aPartirDe = 0);
    // Empty when the journal is not there or can be read; else why it cannot.
    static QString falhaDeLeitura(const QString &caminho);
    // The records of one journal line; none for a blank, cut or damaged line (`danificada` set
    // for the last two).
    static std::optional<Registro> lerLinha(QByteArrayView linha, bool &danificada);
    // The kind of a journal line as written by this program, found without reading the line
    // whole; none when it is not there as written (the line may still be whole: ask lerLinha).
    static std::optional<Registro::Tipo> tipoDaLinha(QByteArrayView linha);

private:
    QString m_caminho;
    QString m_falha;
    // Where the run this object saw start begins in the journal, and the journal's size then.
    qint64 m_inicioDaExecucao = -1;
};

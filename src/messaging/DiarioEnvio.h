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
    // value and the row's other cells by column name (the outcome columns "status", "envio",
    // "entrega" and "resposta" left out).
    struct Identidade
    {
        QString contato;
        QList<QPair<QString, QString>> celulas;
    };
    static Identidade identidadeDe(const CLNegGrid &negGrid, const TabelaContatos &grid, int linha);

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
    bool registrar(const Registro &registro);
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
};

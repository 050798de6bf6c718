#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <vector>

#include "lists/LinhaCompacta.h"
#include "lists/TextoDaLista.h"

class Progresso;
class TabelaContatos;

// The list reader: one walk over a delimited text, character by character, with the rules our
// users' files rely on (RFC 4180 quotes with doubled quotes, "[enter]" for line breaks inside
// quotes, trimming, NUL skipping).
// It reads the text as if every line ended with CR LF, whatever breaks the file used, without
// building that second copy of a text that may hold a million lines.
class LeitorCSV
{
public:
    enum class Resultado { Lido, Cancelado };

    // Tab if the line has one, else ";" if it has one, else ",".
    static QChar detectarDelimitador(QStringView linha);
    // Pieces of the line split at every delimiter; a delimiter at the very end adds none and an
    // empty line counts as one.
    static int contarColunas(QStringView linha, QChar delimitador);

    LeitorCSV(QChar delimitador, int colunas) : m_delimitador(delimitador), m_colunas(colunas) {}

    // Reads `texto` into `tabela` from row `linhaInicial` on: rows from there are replaced by
    // the file's lines and one blank row after them. The table's ColCount must already hold
    // the columns. `progresso` may be null. Rows read before a cancel stay.
    // A big text is read in pieces on every core; the table is the same as one walk gives.
    Resultado ler(TabelaContatos &tabela, const QString &texto, int linhaInicial, Progresso *progresso);
    // The same over a file's text; one kept as bytes is decoded one piece at a time.
    Resultado ler(TabelaContatos &tabela, const TextoDaLista &texto, int linhaInicial, Progresso *progresso);

    // Pieces of at least this many characters (bytes, for a text kept as bytes) (0: chosen from the text and the cores; a text
    // shorter than two pieces is read in one walk). Lets tests cut small texts into many pieces.
    void setTamanhoPedaco(qsizetype caracteres) { m_tamanhoPedaco = caracteres; }

private:
    // Where a walk over part of the text stands: the row being read and the rows read.
    struct Andamento
    {
        // The cells of the row being read, reused from row to row (no string is made per cell);
        // `usadas` of them hold this row's values, the rest are empty.
        std::vector<QString> celulas;
        int usadas = 0;
        int coluna = 0;
        QString buffer;
        bool emAspas = false;
        bool interrompido = false;
        std::vector<LinhaCompacta> linhas;
        // Where the line after each row read begins (kept by the pieces after the first).
        std::vector<qsizetype> fins;
    };
    // What a walk does besides reading: steps the progress window (the one-walk read), keeps
    // row ends, stops on a flag, or stops where another piece's walk ended a row.
    struct Conducao
    {
        Progresso *progresso = nullptr;
        bool guardarFins = false;
        const std::atomic<bool> *parar = nullptr;
        std::atomic<qsizetype> *andados = nullptr;
        const std::vector<qsizetype> *encontro = nullptr;
        qsizetype desvio = 0; // where the part walked begins in the piece whose row ends *encontro holds
        qsizetype encontrouEm = -1; // index in *encontro where the walk met it
    };

    // Walks `trecho`, a part of the text that ends just after a LF or, when `fimDoTexto`, at the
    // text's end, going on from `a`. Positions (row ends, meeting points) are counted from the
    // part's start. False when stopped by a cancel.
    bool andar(Andamento &a, QStringView trecho, bool fimDoTexto, Conducao &conducao) const;
    // The rows read go to `partes`, in order, but for those of `final`'s last row and after.
    Resultado lerEmPedacos(Andamento &final, std::vector<std::vector<LinhaCompacta>> &partes, const TextoDaLista &texto,
                           qsizetype tamanhoPedaco, Progresso *progresso) const;
    void guardar(Andamento &a) const;
    void novaLinha(Andamento &a) const;

    QChar m_delimitador;
    int m_colunas;
    qsizetype m_tamanhoPedaco = 0;
};

#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

#include "lists/LinhaCompacta.h"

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

    // Up to the first CR or LF.
    static QStringView primeiraLinha(const QString &texto);
    // Tab if the line has one, else ";" if it has one, else ",".
    static QChar detectarDelimitador(QStringView linha);
    // Pieces of the line split at every delimiter; a delimiter at the very end adds none and an
    // empty line counts as one.
    static int contarColunas(QStringView linha, QChar delimitador);
    // Length of the text once every line ends with CR LF (the last one included).
    static qsizetype tamanhoNormalizado(const QString &texto);

    LeitorCSV(QChar delimitador, int colunas) : m_delimitador(delimitador), m_colunas(colunas) {}

    // Reads `texto` into `tabela` from row `linhaInicial` on: rows from there are replaced by
    // the file's lines and one blank row after them. The table's ColCount must already hold
    // the columns. `progresso` may be null. Rows read before a cancel stay.
    Resultado ler(TabelaContatos &tabela, const QString &texto, int linhaInicial, Progresso *progresso);

private:
    void guardar(const QString &buffer);
    void novaLinha();

    QChar m_delimitador;
    int m_colunas;
    int m_coluna = 0;
    // The cells of the row being read, reused from row to row (no string is made per cell);
    // m_usadas of them hold this row's values, the rest are empty.
    std::vector<QString> m_celulas;
    int m_usadas = 0;
    std::vector<LinhaCompacta> m_linhas;
};

#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The people who asked not to be contacted: "dados/nao-contatar.txt" under the working folder,
// one number a line, optionally followed by a tab and a note (when and with which words the person
// asked out, as the check of replies writes it; older files have the number alone). A run never sends to (nor validates) a number on it, whatever the list says.
// Numbers compare by their digits (RegrasTelefone::digitosComparaveis), with the run's country code put
// in front of both sides the way contacts get it, so "+55 (11) 98765-4321", "5511987654321" and
// "11987654321" (code 55 on) are one number.
class TabelaContatos;

class ListaNaoContatar
{
public:
    static inline const QString nomeArquivo = QStringLiteral("dados/nao-contatar.txt");
    // A line with fewer or more digits than a phone number holds is no number.
    static constexpr int menorNumero = 8;
    static constexpr int maiorNumero = 15;

    // Reads the file; a missing one is an empty list. Lines that are no number are skipped and
    // counted (blank lines are not counted).
    explicit ListaNaoContatar(QString caminho);

    qsizetype tamanho() const { return m_numeros.size(); }
    int linhasIgnoradas() const { return m_ignoradas; }
    // The file exists but could not be read (too big, not text): a run must not go on as if it were empty.
    bool ilegivel() const { return m_ilegivel; }

    // The numbers as the run compares them (see above).
    QSet<QString> chavesParaEnvio(bool usarCodPais, const QString &codPais) const;

    // For each data row of `grid` (row 1 onward), whether its cell in `coluna` is on the list,
    // compared as a run with that country-code setting compares it.
    QList<bool> marcarNaLista(const TabelaContatos &grid, int coluna, bool usarCodPais, const QString &codPais) const;

    // The numbers a text shows (a log line, a pasted cell): every run of digits and the signs a
    // number is written with that makes a phone number.
    static QStringList numerosDoTexto(const QString &texto);

    // The digits a line stands for, or empty when it is no number.
    static QString numeroDaLinha(const QString &linha);

    struct Acrescimo
    {
        int adicionados = 0;
        int jaNaLista = 0;
        int invalidos = 0; // values that are no number (names, empty cells)
        bool gravou = true;
    };
    // Adds the numbers of `valores` that are not on the list yet, each with `nota` after a tab when
    // given, and writes the file (0600).
    Acrescimo adicionar(const QStringList &valores, const QString &nota = QString());
    // What the user is told after adicionar.
    static QString textoAcrescimo(const Acrescimo &a);

private:
    QString m_caminho;
    QStringList m_ordem; // the numbers in file order (with their notes), as written back
    QSet<QString> m_numeros;
    int m_ignoradas = 0;
    bool m_ilegivel = false;
};

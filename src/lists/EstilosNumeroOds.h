#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamAttributes>

// The number styles of an OpenDocument spreadsheet, each turned into the format code that
// FormatoNumeroPlanilha shows, and the cell styles that name them. A cell of a number, date or
// time is shown from its value and its style, in the reader's locale, not from the text the
// writing program left in it under its own.
class EstilosNumeroOds
{
public:
    // Reads the number and cell styles of styles.xml or content.xml (both, one after the other);
    // stops at the document's body.
    void ler(const QByteArray &xml);

    // The code of a cell style ("General" when it has no number style).
    QString codigoDoEstilo(const QString &estiloDaCelula) const;

    // A cell's shown text: from its value and the code of its style (or of its column's default
    // style) when it holds a number, a date, a time or a truth value; the text it holds otherwise.
    QString textoDaCelula(const QXmlStreamAttributes &celula, const QString &estiloDaColuna, const QString &texto) const;

private:
    QHash<QString, QString> m_codigos;       // number style → code
    QHash<QString, QString> m_dadosDoEstilo; // cell style → number style
    QHash<QString, QString> m_pai;           // cell style → the style it inherits from
};

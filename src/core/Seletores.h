#pragma once

#include <QString>
#include <QStringList>

// The choosers that operations open to ask the user for something.
class Seletores
{
public:
    virtual ~Seletores() = default;

    // The column chooser: the chosen entry's index, or -1 (cancelled or nothing chosen).
    virtual int selecionarColuna(const QString &titulo, const QStringList &opcoes, int indiceDefault) = 0;
};

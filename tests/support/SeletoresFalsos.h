#pragma once

#include "core/Seletores.h"

#include <QQueue>

// Choosers for tests: answers come from a script; what was offered is kept.
class SeletoresFalsos : public Seletores
{
public:
    int selecionarColuna(const QString &titulo, const QStringList &opcoes, int indiceDefault) override
    {
        ultimoTitulo = titulo;
        ultimasOpcoes = opcoes;
        ultimoDefault = indiceDefault;
        return colunas.isEmpty() ? -1 : colunas.dequeue();
    }

    QQueue<int> colunas;
    QString ultimoTitulo;
    QStringList ultimasOpcoes;
    int ultimoDefault = -2;
};

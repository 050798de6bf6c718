#pragma once

#include "core/Seletores.h"

class TfrmGetColuna;

class SeletoresQt : public Seletores
{
public:
    explicit SeletoresQt(TfrmGetColuna &coluna) : m_coluna(coluna) {}
    int selecionarColuna(const QString &titulo, const QStringList &opcoes, int indiceDefault) override;

private:
    TfrmGetColuna &m_coluna;
};

#pragma once

#include <QString>
#include <functional>

class CLNegGrid;
class Mensagens;
class Progresso;
class TabelaContatos;

// The seven commands of "Ajuste nos números": each applies one number rule to the "whatsapp"
// cell of every row from the top to the bottom of the table's selection.
class CLAjusteNumeros
{
public:
    CLAjusteNumeros(CLNegGrid &negGrid, Mensagens &mensagens, Progresso &progresso);

    // "Formatar número"
    void formatarNumeros(TabelaContatos &aGrid);
    // "Deixar só números"
    void deixarSoNumeros(TabelaContatos &aGrid);
    // "Máscara personalizada"
    void mascaraPersonalizada(TabelaContatos &aGrid);
    // "Adicionar cód. +55"
    void adicionarCodigo55(TabelaContatos &aGrid);
    // "Adicionar cód. país"
    void adicionarCodigoPais(TabelaContatos &aGrid);
    // "Adicionar digito 9"
    void adicionarDigito9(TabelaContatos &aGrid);
    // "Retirar digito 9"
    void retirarDigito9(TabelaContatos &aGrid);
    // "Usar forma validada": rows a validation run found only in the number's other form ("Validado -
    // com/sem nono dígito") get that form in "whatsapp", over the whole list.
    void usarFormaValidada(TabelaContatos &aGrid);

    // Walks the selected rows with `regra`; false when no number column was found.
    bool aplicar(TabelaContatos &aGrid, const QString &operacao, const std::function<QString(const QString &)> &regra);

private:
    CLNegGrid &m_negGrid;
    Mensagens &m_mensagens;
    Progresso &m_progresso;
};

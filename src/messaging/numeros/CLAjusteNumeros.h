#pragma once

#include <QString>
#include <functional>

class CLNegGrid;
class Mensagens;
class Progresso;
class TabelaContatos;

// The seven commands of "Ajuste nos números": each applies one number rule to the "whatsapp"
// cells of the selected rows, or of the whole column when nothing is selected in it, and says how
// many numbers it changed.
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

    // The rows a command works on: those of the selection when it takes in more than one cell of the
    // number column, otherwise the whole column.
    struct Alcance
    {
        int primeira = 1;
        int ultima = 0;
        bool colunaInteira = true;
    };
    static Alcance alcance(const TabelaContatos &aGrid, int coluna);
    // What a command tells at its end: `feito` with %n for "N números" and %s for the plural ending.
    static QString resumo(int mudados, const QString &feito, bool colunaInteira);

    // Walks the rows of `alcance` with `regra` and tells what changed (`feito`, see resumo; nothing
    // is told when it is empty); false when no number column was found.
    bool aplicar(TabelaContatos &aGrid, const QString &operacao, const std::function<QString(const QString &)> &regra,
                 const QString &feito = QString());

private:
    CLNegGrid &m_negGrid;
    Mensagens &m_mensagens;
    Progresso &m_progresso;
};

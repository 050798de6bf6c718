#pragma once

class Progresso;
class TabelaContatos;

// Sorting a contact table by one column: locale-aware and case-insensitive, comparing the cell
// followed by "%" and the whole row text, so rows with equal cells follow their other cells.
// The header row stays in place and every row moves whole.
class OrdenacaoTabela
{
public:
    // With a progress door, the three stages are reported on it (there is no cancel); without
    // one, the table is sorted silently.
    static void ordenar(TabelaContatos &tabela, int coluna, bool desc, Progresso *progresso);
};

#pragma once

#include "core/Pastas.h"

#include <QString>
#include <functional>

class Mensagens;
class Progresso;
class TabelaContatos;

// Spreadsheet export: a new workbook (.xlsx) in "dados/arquivos" holding every cell of a table,
// opened afterwards with the desktop's spreadsheet program.
class CLNegOffice
{
public:
    // Excel keeps at most this many characters in a cell, and this many rows in a sheet.
    static constexpr int limiteCelula = 32767;
    static constexpr int limiteLinhas = 1048576;

    CLNegOffice(Mensagens &mensagens, Progresso &progresso, Pastas pastas);

    // Opens the written workbook; false when no program could open it.
    std::function<bool(const QString &arquivo)> abrir;

    // The workbook written, or empty when none could be written. After a cancel the rows written
    // so far are saved and opened.
    QString exportGridToExcel(TabelaContatos &grid);

private:
    Mensagens &m_mensagens;
    Progresso &m_progresso;
    Pastas m_pastas;
};

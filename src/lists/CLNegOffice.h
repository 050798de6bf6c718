#pragma once

#include "core/Pastas.h"

#include <QString>
#include <functional>

class Mensagens;
class Progresso;
class TabelaContatos;

// Spreadsheet export: a new workbook (.xlsx) holding every cell of a table, under the name and in
// the folder the user chooses, opened afterwards with the desktop's spreadsheet program.
class CLNegOffice
{
public:
    // Excel keeps at most this many characters in a cell, and this many rows in a sheet.
    static constexpr int limiteCelula = 32767;
    static constexpr int limiteLinhas = 1048576;

    CLNegOffice(Mensagens &mensagens, Progresso &progresso, Pastas pastas);

    // The save window, started at `proposto` (a folder and a name) in `pasta`: the chosen path, or
    // empty when cancelled. Without it the workbook goes to the proposed path.
    std::function<QString(const QString &pasta, const QString &proposto)> pedirArquivo;
    // Opens the written workbook; false when no program could open it.
    std::function<bool(const QString &arquivo)> abrir;
    // Shows a folder in the desktop's file manager.
    std::function<void(const QString &pasta)> abrirPasta;

    // The workbook's only sheet.
    static inline const char *const nomePlanilha = "Planilha1";

    // The workbook written, or empty when none was (cancelled in the save window, or it could not
    // be written). After a cancel during the export the rows written so far are saved and opened.
    QString exportGridToExcel(TabelaContatos &grid);

private:
    Mensagens &m_mensagens;
    Progresso &m_progresso;
    Pastas m_pastas;
};

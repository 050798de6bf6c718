#pragma once

#include <QString>

#include <optional>

// A spreadsheet cell's number as the spreadsheet shows it: the value and its cell's number-format
// code in, the shown text out. Nothing here reads a file; the workbook readers hand over the code.
namespace FormatoNumeroPlanilha {

// The code of a built-in number format of .xlsx by its id ("General" for an id it does not know).
QString codigoEmbutido(int id);

// A number as a cell of the given format code shows it (the codes of .xlsx: "General", "0.00",
// "#,##0", "0%", "dd/mm/yyyy", "hh:mm" …). `data1904` for workbooks that count days from 1904.
QString textoMostrado(double valor, const QString &codigo, bool data1904 = false);

// Days from 30/12/1899 of an ISO date as workbooks write it ("2024-08-15",
// "2024-12-31T23:59:00.5"); no value when it is none.
std::optional<double> diasDaData(const QString &texto);

} // namespace FormatoNumeroPlanilha

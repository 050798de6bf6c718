#pragma once

#include <QStringList>
#include <functional>

// What to do with files dropped on the main window, in the drop's order.
struct PlanoSoltura
{
    // Files to import, in order (each import replaces the list, so the last one wins).
    QStringList importar;
    // The one file worth reading: the others would be replaced by it at once.
    QString arquivoFinal() const { return importar.isEmpty() ? QString() : importar.last(); }
    // True when a spreadsheet ended the drop: its error is shown after the imports before it.
    bool planilhaEncontrada = false;
};

namespace ArquivosSoltos {

inline const QString mensagemPlanilha = QStringLiteral(
    "Opa, opa opa... Por favor primeiro abra a planilha no seu programa de planilhas (o LibreOffice Calc, por exemplo) "
    "e copie os dados. Depois basta você colar aqui usando CTRL + V ou então pelo menu \"Editar /  Colar\"");

// True for a regular file (or a link to one). A folder, a pipe, a socket or a device is no list:
// reading a pipe would wait for a writer that never comes.
bool ehArquivoComum(const QString &caminho);

// Paths are trimmed; missing files are skipped; a path containing ".xls" (exact case, so also
// ".xlsx") stops the drop there. `existe` answers whether a path is a file.
PlanoSoltura planejar(const QStringList &caminhos, const std::function<bool(const QString &)> &existe);

} // namespace ArquivosSoltos

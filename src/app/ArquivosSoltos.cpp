#include "app/ArquivosSoltos.h"

#include "core/Texto.h"

#include <QFileInfo>

namespace ArquivosSoltos {

bool ehArquivoComum(const QString &caminho)
{
    return QFileInfo(caminho).isFile();
}

PlanoSoltura planejar(const QStringList &caminhos, const std::function<bool(const QString &)> &existe)
{
    PlanoSoltura plano;
    for (const QString &bruto : caminhos) {
        const QString caminho = Texto::aparar(bruto);
        if (caminho.isEmpty() || !existe(caminho))
            continue;
        // Workbooks of the old binary kinds cannot be read; .xlsx and .ods go to the import.
        const QString tipo = QFileInfo(caminho).suffix().toLower();
        if (tipo == QLatin1String("xls") || tipo == QLatin1String("xlsb")) {
            plano.planilhaEncontrada = true;
            break;
        }
        plano.importar.append(caminho);
    }
    return plano;
}

} // namespace ArquivosSoltos

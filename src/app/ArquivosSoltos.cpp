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
        if (caminho.contains(QLatin1String(".xls"))) {
            plano.planilhaEncontrada = true;
            break;
        }
        plano.importar.append(caminho);
    }
    return plano;
}

} // namespace ArquivosSoltos

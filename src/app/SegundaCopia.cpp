#include "app/SegundaCopia.h"

#include "app/CopiaUnica.h"
#include "core/Mensagens.h"
#include "core/RelogioQt.h"
#include "dialogs/MensagensQt.h"
#include "dialogs/TfrmMsg.h"

#include <QDebug>

namespace SegundaCopia {

namespace {
// The open copy may still be starting (its window comes a moment after its lock).
constexpr int esperaEntregaMs = 15000;
constexpr int segundosErro = 60;
} // namespace

int executar(const QString &servidor, const QStringList &arquivos)
{
    RelogioQt relogio;
    // No tip file: nothing of this start is kept.
    TfrmMsg janela(relogio, QString());
    MensagensQt mensagens(janela, relogio);
    const QString aviso = CopiaUnica::avisoJaAberta(arquivos);
    // Said on the console too, for whoever started it from a terminal (and for the tests).
    qInfo().noquote() << aviso;
    mensagens.mostrarInformacao(aviso, segundosAviso);
    if (CopiaUnica::entregar(servidor, arquivos, esperaEntregaMs) == CopiaUnica::Entrega::Entregue)
        return 0;
    qWarning().noquote() << CopiaUnica::avisoSemResposta;
    mensagens.mostrarErro(CopiaUnica::avisoSemResposta, segundosErro);
    return 1;
}

} // namespace SegundaCopia

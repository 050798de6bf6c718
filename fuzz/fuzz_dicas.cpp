// "tipfile.txt" as found on disk: asked about, updated, and asked again. The last tip asked
// about is named by the input's last line when it holds no "=" and no break.
#include "ApoioFuzz.h"
#include "core/AbortoSilencioso.h"
#include "dialogs/ArquivoDicas.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QString caminho = ApoioFuzz::gravarEntrada(dados, tamanho, "tipfile.txt");
    const ArquivoDicas dicas(caminho);
    QStringList ids{QStringLiteral("dica_envio"), QStringLiteral("DICA_ENVIO"), QStringLiteral("x")};
    const QString texto = ApoioFuzz::utf8(dados, tamanho);
    const QString ultima = texto.section(QLatin1Char('\n'), -1);
    if (!ultima.isEmpty() && !ultima.contains(QLatin1Char('=')) && !ultima.contains(QLatin1Char('\r'))
        && QString::fromUtf8(ultima.toUtf8()) == ultima)
        ids << ultima;
    try {
        for (const QString &id : ids)
            dicas.oculta(id);
        bool naoexibir = false;
        for (const QString &id : ids) {
            dicas.updateTip(id, naoexibir);
            // The check box passes the negation of its state: "false" asks to hide the tip.
            FUZZ_EXIGIR(dicas.oculta(id) == !naoexibir, id);
            naoexibir = !naoexibir;
        }
    } catch (const Falha &) {
        // A file that cannot be read or written is a failure the window reports; never a crash.
    }
    return 0;
}

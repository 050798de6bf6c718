// "tipfile.txt" as found on disk: asked about, updated, and asked again. The last tip asked
// about is named by the input's last line when it holds no "=" and no break.
#include "ApoioFuzz.h"
#include "core/AbortoSilencioso.h"
#include "core/ArquivoTexto.h"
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
        // Alternating, so that the last tip (the input's own) is always the one hidden.
        bool naoexibir = ids.size() % 2 == 0;
        for (const QString &id : ids) {
            dicas.updateTip(id, naoexibir);
            // The check box passes the negation of its state: "false" asks to hide the tip.
            FUZZ_EXIGIR(dicas.oculta(id) == !naoexibir, id);
            naoexibir = !naoexibir;
        }
        // Lines that name no tip are the user's and stay as they were.
        const QStringList depois = ArquivoTexto::ler(caminho).value_or(QString()).split(QLatin1Char('\n'));
        const QString original = ArquivoTexto::decodificar(
            QByteArray::fromRawData(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho)));
        for (QString linha : original.split(QLatin1Char('\n'))) {
            if (linha.endsWith(QLatin1Char('\r')))
                linha.chop(1);
            if (linha.isEmpty() || linha.contains(QLatin1Char('=')) || QString::fromUtf8(linha.toUtf8()) != linha)
                continue;
            FUZZ_EXIGIR(depois.contains(linha) || depois.contains(linha + QLatin1Char('\r')), linha);
        }
    } catch (const Falha &) {
        // A file that cannot be read or written is a failure the window reports; never a crash.
    }
    return 0;
}

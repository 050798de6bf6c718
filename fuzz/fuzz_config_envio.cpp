// "fconfigenvio.txt" as users leave it: read, written back and read again gives the same file.
#include "ApoioFuzz.h"
#include "core/ArquivoTexto.h"
#include "messaging/configuracao/ConfigEnvio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QString caminho = ApoioFuzz::gravarEntrada(dados, tamanho, "fconfigenvio.txt");
    ConfigEnvio config;
    config.loadConfig(caminho);
    config.aplicarArquivo(ArquivoTexto::decodificar(
        QByteArray::fromRawData(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho))));

    const QString escrito = config.textoArquivo();
    ConfigEnvio relida;
    relida.aplicarArquivo(escrito);
    FUZZ_EXIGIR(relida.textoArquivo() == escrito, escrito);

    config.pausaEntreEnvios();
    config.pausaOperacional();
    const QString normal = ConfigEnvio::normalizarPausaSistema(config.pausaSistema);
    FUZZ_EXIGIR(ConfigEnvio::normalizarPausaSistema(normal) == normal, config.pausaSistema);
    ConfigEnvio::paraBooleano(config.codPais);
    for (int h = 0; h < 24; ++h)
        config.podeEnviarHora(h);
    config.textoCondicao();
    config.deveEnviar(config.pausa, config.codPais);

    FUZZ_EXIGIR(config.saveConfig(caminho), caminho);
    ConfigEnvio gravada;
    gravada.loadConfig(caminho);
    // Lone surrogates (a broken UTF-16 file) cannot be stored as UTF-8; NUL marks a file not ours.
    const bool guardavel = QString::fromUtf8(escrito.toUtf8()) == escrito && !escrito.contains(QChar(0));
    FUZZ_EXIGIR(!guardavel || gravada.textoArquivo() == escrito, escrito);
    return 0;
}

// A run journal from anywhere (cut by a crash, damaged, not a journal at all) read as the
// program reads it at every opening of its list: never more records from a later byte than
// from the start, and a record appended to it is read back after every record it held, with
// the same damaged lines, whatever its last line was.
#include "ApoioFuzz.h"
#include "messaging/diario/DiarioEnvio.h"

#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QString caminho = ApoioFuzz::gravarEntrada(dados, tamanho, "lista.diario");
    const DiarioEnvio::Leitura antes = DiarioEnvio::ler(caminho);
    FUZZ_EXIGIR(antes.falha.isEmpty(), antes.falha);
    FUZZ_EXIGIR(antes.ignoradas >= 0, QString::number(antes.ignoradas));
    const qint64 meio = qint64(tamanho / 2);
    const DiarioEnvio::Leitura metade = DiarioEnvio::ler(caminho, meio);
    FUZZ_EXIGIR(metade.registros.size() <= antes.registros.size(), QString::number(metade.registros.size()));

    DiarioEnvio diario(caminho);
    DiarioEnvio::Registro r;
    r.tipo = DiarioEnvio::Registro::Tipo::Resultado;
    r.linha.contato = QStringLiteral("5511987654321");
    r.linha.celulas = {{QStringLiteral("nome"), QStringLiteral("Zoë \"Z\"\n😀")}};
    r.status = QStringLiteral("Processado");
    r.envio = r.quando = QStringLiteral("05/01/2026 09:00:00");
    FUZZ_EXIGIR(diario.registrar(r), diario.falha());
    const DiarioEnvio::Leitura depois = DiarioEnvio::ler(caminho);
    FUZZ_EXIGIR(depois.registros.size() == antes.registros.size() + 1, QString::number(depois.registros.size()));
    FUZZ_EXIGIR(depois.ignoradas == antes.ignoradas, QString::number(depois.ignoradas));
    const DiarioEnvio::Registro &ultimo = depois.registros.last();
    FUZZ_EXIGIR(ultimo.linha.contato == r.linha.contato && ultimo.linha.celulas == r.linha.celulas && ultimo.status == r.status,
                ultimo.linha.contato);
    // The run's own records, read from where it began.
    const DiarioEnvio::Leitura daExecucao = DiarioEnvio::ler(caminho, qint64(tamanho));
    FUZZ_EXIGIR(daExecucao.registros.size() == 1 && daExecucao.ignoradas == 0, QString::number(daExecucao.registros.size()));
    return 0;
}

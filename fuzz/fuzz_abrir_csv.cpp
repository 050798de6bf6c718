// A list file from anywhere, read by the "Abrir" command: once into a reset table and once more
// after the rows it left, as when several files are opened together.
#include "ApoioFuzz.h"
#include "core/AreaTransferencia.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "support/MensagensFalsas.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QString caminho = ApoioFuzz::gravarEntrada(dados, tamanho, "lista.csv");
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg(mensagens, seletores, progresso, area, Pastas{ApoioFuzz::pasta(), ApoioFuzz::pasta()});
    TabelaContatos tabela;
    neg.zerarGrid(tabela);

    const CLNegGrid::ResultadoAbrir primeira = neg.abrirCSV(tabela, caminho, QString());
    FUZZ_EXIGIR(tabela.ColCount() >= 1, caminho);
    FUZZ_EXIGIR(tabela.RowCount() >= 1, caminho);
    const int linhasAntes = tabela.RowCount();
    if (primeira == CLNegGrid::ResultadoAbrir::Lido) {
        for (int r = 0; r < tabela.RowCount(); ++r)
            FUZZ_EXIGIR(tabela.linha(r).size() == tabela.ColCount(), QString::number(r));
        // A second file goes on after the first one's rows, which stay as they were.
        const QStringList primeiraLinha = tabela.linha(1);
        neg.abrirCSV(tabela, caminho, QStringLiteral(";"));
        FUZZ_EXIGIR(tabela.RowCount() >= linhasAntes - 1, QString::number(tabela.RowCount()));
        if (linhasAntes > 2 && !Texto::aparar(primeiraLinha.join(QString())).isEmpty())
            FUZZ_EXIGIR(tabela.linha(1).mid(0, primeiraLinha.size()) == primeiraLinha, caminho);
    }
    return 0;
}

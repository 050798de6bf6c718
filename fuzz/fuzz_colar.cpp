// Text pasted into a list, from a spreadsheet or from anywhere: into an empty list and into one
// that holds rows, with the separator detected and with one given.
#include "ApoioFuzz.h"
#include "core/AreaTransferencia.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "lists/TextoColado.h"
#include "support/MensagensFalsas.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QString texto = ApoioFuzz::utf8(dados, tamanho);

    const QStringList linhas = TextoColado::linhas(texto);
    for (const QString &l : linhas) {
        FUZZ_EXIGIR(!l.contains(QLatin1Char('\n')) && !l.contains(QLatin1Char('\r')), l);
        for (const QString &c : TextoColado::celulas(l, TextoColado::detectarSeparador(l)))
            FUZZ_EXIGIR(!c.contains(QLatin1Char('"')), c);
    }

    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    AreaTransferenciaMemoria area;
    CLNegGrid neg(mensagens, seletores, progresso, area, Pastas{ApoioFuzz::pasta(), ApoioFuzz::pasta()});

    TabelaContatos vazia;
    neg.zerarGrid(vazia);
    neg.executarColar(vazia, texto, true, QString());
    FUZZ_EXIGIR(vazia.ColCount() >= 1 && vazia.RowCount() >= 2, texto);
    for (int r = 0; r < vazia.RowCount(); ++r)
        FUZZ_EXIGIR(vazia.linha(r).size() == vazia.ColCount(), QString::number(r));

    // Pasting over a list that holds rows: with the progress window and a given separator.
    TabelaContatos cheia;
    cheia.substituirTudo(2, {{QStringLiteral("nome"), QStringLiteral("whatsapp")},
                             {QStringLiteral("Ana"), QStringLiteral("5511999990000")}});
    neg.executarColar(cheia, texto, false, QStringLiteral(";"));
    FUZZ_EXIGIR(cheia.RowCount() >= 2, texto);
    FUZZ_EXIGIR(!progresso.visivel, texto);

    // And copied back out: the selected cells come out as lines of tab-separated cells.
    neg.selecionarTudo(vazia);
    const QString copiado = neg.copiarSelecionados(vazia, true);
    FUZZ_EXIGIR(copiado.isEmpty() || copiado.endsWith(QLatin1String("\r\n")), copiado);
    return 0;
}

// A page's source as the extraction scan sees it: the numbers it accepts, added to a table.
#include "ApoioFuzz.h"
#include "extraction/TdtmExtrator.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/numeros/RegrasTelefone.h"
#include "support/MensagensFalsas.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <QDate>

// Feeds the input to the scan as page source, then passes the numbers it lists, one per line, to
// the step that adds them to a reset table, checking the shape of the list and the counts
// returned.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QString fonte = ApoioFuzz::utf8(dados, tamanho);
    MensagensFalsas mensagens;
    ProgressoFalso progresso;
    TdtmExtrator extrator(progresso, mensagens);
    extrator.setVerificarTelefone(&RegrasTelefone::verificarTelefone);

    // The parity of the input's length picks the flag, so no byte of the page is spent on it.
    const QString lista = extrator.getTelefones2(fonte, tamanho % 2 == 0);
    FUZZ_EXIGIR(lista.isEmpty() || lista.endsWith(QLatin1Char('\n')), lista);
    QStringList linhas = lista.split(QLatin1Char('\n'));
    // The last piece is empty by the check above: "a\nb\n" splits into "a", "b" and "", and an
    // empty text into one empty piece.
    linhas.removeLast();
    for (const QString &l : linhas)
        FUZZ_EXIGIR(!l.isEmpty(), lista);
    TdtmExtrator::ehNumero(fonte.left(40));

    SeletoresFalsos seletores;
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos tabela;
    neg.zerarGrid(tabela);
    const TdtmExtrator::Contagem c =
        extrator.adicionarTelefones(linhas, QStringLiteral("grupo"), QDate(2026, 1, 2), tabela, neg);
    FUZZ_EXIGIR(c.adicionados <= c.encontrados, lista);
    FUZZ_EXIGIR(c.adicionados <= tabela.RowCount(), lista);
    return 0;
}

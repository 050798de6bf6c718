// A message document as the send loop walks it for one contact: every block read, and every text
// with its "{column}" placeholders filled from a row. The first line of the input names the
// columns (tab-separated), the second holds the row, the rest is the document.
#include "ApoioFuzz.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/documento/DocumentoMensagem.h"
#include "messaging/documento/LeitorMensagem.h"
#include "support/MensagensFalsas.h"
#include "support/SeletoresFalsos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QString entrada = ApoioFuzz::utf8(dados, tamanho);
    const qsizetype fim1 = entrada.indexOf(QLatin1Char('\n'));
    const qsizetype fim2 = fim1 < 0 ? -1 : entrada.indexOf(QLatin1Char('\n'), fim1 + 1);
    const QString documento = fim2 < 0 ? entrada : entrada.mid(fim2 + 1);

    TabelaContatos tabela;
    if (fim2 >= 0) {
        const QStringList cabecalho = entrada.left(fim1).split(QLatin1Char('\t'));
        const QStringList linha = entrada.mid(fim1 + 1, fim2 - fim1 - 1).split(QLatin1Char('\t'));
        tabela.substituirTudo(static_cast<int>(cabecalho.size()), {cabecalho, linha});
        tabela.setCelulaAtual(0, 1);
    }
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid neg(mensagens, seletores);

    DocumentoMensagem::temTag(documento);
    const QStringList linhas = DocumentoMensagem::linhas(documento);
    for (const QString &l : linhas)
        FUZZ_EXIGIR(!l.contains(QLatin1Char('\n')) && !l.contains(QLatin1Char('\r')), l);
    const QString crlf = DocumentoMensagem::normalizarQuebras(documento);
    FUZZ_EXIGIR(DocumentoMensagem::linhas(crlf) == linhas, documento);

    LeitorMensagem leitor(documento);
    // Files named by odd-length paths exist, the others do not.
    leitor.setExisteArquivo([](const QString &caminho) { return caminho.size() % 2 == 1; });
    leitor.gMsgLine = 0;
    QString tipo, texto, arquivo;
    int anterior = -1;
    while (leitor.gMsgLine > anterior && leitor.gMsgLine < linhas.size()) {
        anterior = leitor.gMsgLine;
        const bool lido = leitor.msgReadNext(tipo, texto, arquivo);
        if (lido) {
            FUZZ_EXIGIR(tipo.startsWith(QLatin1Char('#')), tipo);
            const QString pronto = DocumentoMensagem::processParam(neg, tabela, texto, tabela.Row());
            // A text without braces has no placeholder to fill.
            if (!texto.contains(QLatin1Char('{')))
                FUZZ_EXIGIR(pronto == texto, texto);
        } else if (!leitor.ultimoErro().isEmpty()) {
            break;
        }
    }
    FUZZ_EXIGIR(leitor.gMsgLine <= linhas.size() + 1, QString::number(leitor.gMsgLine));

    // Blocks appended by the block dialog read back as blocks.
    const QString comBloco = DocumentoMensagem::inserirBloco(documento, DocumentoMensagem::TipoBloco::Mensagem,
                                                             QString(), QStringLiteral("Olá {nome}"));
    FUZZ_EXIGIR(DocumentoMensagem::temTag(comBloco), comBloco);
    return 0;
}

// The export writers over a random table: the text shown, the ";" text file and the HTML page.
// Each file has one line per row whatever the cells hold, and every cell of the page reads back
// as it was, its special characters written as entities.
#include "ApoioFuzz.h"
#include "core/ArquivoTexto.h"
#include "lists/CLExportacao.h"
#include "lists/TabelaContatos.h"
#include "support/MensagensFalsas.h"
#include "support/ProgressoFalso.h"

#include <QFile>

namespace {
QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    FUZZ_EXIGIR(f.open(QIODevice::ReadOnly), caminho);
    return ArquivoTexto::decodificar(f.readAll());
}

// A cell as a spreadsheet program expects it in a ";" file (RFC 4180): quoted, with its quotes
// doubled, when it holds ";", a quote or a line break ("[enter]" being one); a blank name quoted.
QString celulaDoArquivo(QString c, bool nome)
{
    c.replace(QLatin1String("[enter]"), QLatin1String("\r\n"));
    const bool aspas = c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\r'))
                    || c.contains(QLatin1Char('\n')) || (nome && c.isEmpty());
    if (!aspas)
        return c;
    c.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + c + QLatin1Char('"');
}

// The text of one cell of the page back as it was; a '<', a '>' or a stray '&' is a fault.
QString desfazerEntidades(const QString &html, const QString &detalhe)
{
    FUZZ_EXIGIR(!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('>')), detalhe);
    QString saida;
    for (qsizetype i = 0; i < html.size(); ++i) {
        if (html.at(i) != QLatin1Char('&')) {
            saida.append(html.at(i));
            continue;
        }
        const QStringView resto = QStringView(html).mid(i);
        if (resto.startsWith(QLatin1String("&amp;"))) {
            saida.append(QLatin1Char('&'));
            i += 4;
        } else if (resto.startsWith(QLatin1String("&lt;"))) {
            saida.append(QLatin1Char('<'));
            i += 3;
        } else if (resto.startsWith(QLatin1String("&gt;"))) {
            saida.append(QLatin1Char('>'));
            i += 3;
        } else {
            ApoioFuzz::quebrou("every '&' starts an entity", detalhe);
        }
    }
    return saida;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    if (tamanho < 1)
        return 0;
    const int colunas = 1 + dados[0] % 5;
    const QList<QStringList> linhas = ApoioFuzz::tabela(ApoioFuzz::utf8(dados + 1, tamanho - 1), colunas);
    TabelaContatos tabela;
    tabela.substituirTudo(colunas, linhas);
    const int total = tabela.RowCount();

    MensagensFalsas mensagens;
    ProgressoFalso progresso;
    CLExportacao exportacao(mensagens, progresso, Pastas{ApoioFuzz::pasta(), ApoioFuzz::pasta()});
    exportacao.abrirNoSistema = [](const QString &) {};

    const std::optional<QString> mostrado = exportacao.getGridText(tabela);
    FUZZ_EXIGIR(mostrado.has_value(), QString());
    qsizetype tabs = 0;
    for (int r = 0; r < total; ++r) {
        tabs += colunas - 1;
        for (const QString &c : tabela.linha(r))
            tabs += c.count(QLatin1Char('\t'));
    }
    FUZZ_EXIGIR(mostrado->count(QLatin1Char('\t')) == tabs, *mostrado);
    FUZZ_EXIGIR(!progresso.visivel && tabela.RowCount() == total, *mostrado);

    const QString arquivoTexto = ApoioFuzz::pasta() + QStringLiteral("/exportado.txt");
    FUZZ_EXIGIR(exportacao.saveToText(tabela, arquivoTexto, true), arquivoTexto);
    FUZZ_EXIGIR(exportacao.gArquivo == arquivoTexto, exportacao.gArquivo);
    const QString texto = lerArquivo(arquivoTexto);
    FUZZ_EXIGIR(texto.endsWith(QLatin1String("\r\n")), texto);
    QString esperado;
    for (int r = 0; r < total; ++r) {
        QStringList esperadas;
        const QStringList cels = tabela.linha(r);
        for (int c = 0; c < tabela.ColCount(); ++c)
            esperadas.append(celulaDoArquivo(cels.value(c), r == 0));
        esperado += esperadas.join(QLatin1Char(';')) + QLatin1String("\r\n");
    }
    FUZZ_EXIGIR(texto == esperado, texto);

    const QString arquivoHtml = ApoioFuzz::pasta() + QStringLiteral("/exportado.html");
    FUZZ_EXIGIR(exportacao.saveToHtml(tabela, arquivoHtml, true), arquivoHtml);
    const QString html = lerArquivo(arquivoHtml);
    const QString abertura = QStringLiteral("<html><head></head><body><table border=\"1\" cellspacing=\"2\" cellpadding=\"5\">\r\n");
    const QString fecho = QStringLiteral("</table></body></html>\r\n");
    FUZZ_EXIGIR(html.startsWith(abertura) && html.endsWith(fecho), html);
    const QString corpo = html.mid(abertura.size(), html.size() - abertura.size() - fecho.size());
    QStringList linhasHtml = corpo.split(QLatin1String("</tr>\r\n"));
    FUZZ_EXIGIR(linhasHtml.size() == total + 1 && linhasHtml.last().isEmpty(), html);
    for (int r = 0; r < total; ++r) {
        QString l = linhasHtml.at(r);
        FUZZ_EXIGIR(l.startsWith(QLatin1String("<tr><td>")) && l.endsWith(QLatin1String("</td>")), l);
        l = l.mid(8, l.size() - 8 - 5);
        const QStringList celulas = l.split(QLatin1String("</td><td>"));
        FUZZ_EXIGIR(celulas.size() == colunas, l);
        for (int c = 0; c < colunas; ++c)
            FUZZ_EXIGIR(desfazerEntidades(celulas.at(c), l) == tabela.celula(c, r), l);
    }
    return 0;
}

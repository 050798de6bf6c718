// A random table compared with a random exclusion file (one or more columns, quoted, empty or
// not text at all): only the rows the file names go, nothing else is lost, and the rebuilt table
// holds no two rows equal but for case.
#include "ApoioFuzz.h"
#include "core/ArquivoTexto.h"
#include "core/Texto.h"
#include "lists/CLListaExclusao.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "support/MensagensFalsas.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <cstring>

namespace {
QStringList minusculas(const QStringList &celulas)
{
    QStringList saida;
    for (const QString &c : celulas)
        saida.append(Texto::minusculas(c));
    return saida;
}

QStringList projetar(const QStringList &linha, const QList<int> &colunas)
{
    QStringList saida;
    for (int c : colunas)
        saida.append(linha.value(c));
    return saida;
}

QString mostrar(const QList<QStringList> &linhas)
{
    QStringList s;
    for (const QStringList &l : linhas)
        s.append(l.join(QLatin1String(" | ")));
    return s.join(QLatin1Char('\n'));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    if (tamanho < 2)
        return 0;
    const int colunas = 1 + dados[0] % 4;
    const int coluna = dados[1] % colunas;
    const uint8_t *resto = dados + 2;
    const size_t n = tamanho - 2;
    const uint8_t *zero = static_cast<const uint8_t *>(std::memchr(resto, 0, n));
    const size_t tamTabela = zero ? static_cast<size_t>(zero - resto) : n;
    const QList<QStringList> original = ApoioFuzz::tabela(ApoioFuzz::utf8(resto, tamTabela), colunas);
    const uint8_t *arquivo = zero ? zero + 1 : resto + n;
    const size_t tamArquivo = static_cast<size_t>(resto + n - arquivo);
    const QString caminho = ApoioFuzz::gravarEntrada(arquivo, tamArquivo, dados[0] & 0x80 ? "exclusao.csv" : "exclusao.txt");

    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    CLNegGrid neg(mensagens, seletores);
    CLListaExclusao exclusao(mensagens, seletores, progresso, neg, Pastas{ApoioFuzz::pasta(), ApoioFuzz::pasta()});
    TabelaContatos tabela;
    tabela.substituirTudo(colunas, original);
    seletores.arquivosEscolhidos.enqueue(caminho);
    exclusao.exclusaoAvancada(tabela, coluna);
    FUZZ_EXIGIR(exclusao.arquivosConsultados() == 1, caminho);
    FUZZ_EXIGIR(!progresso.visivel, caminho);

    // What the file names, worked out here on its own: its lines, and the smallest non-blank one
    // telling whether values are quoted and whether the file has several columns.
    const QByteArray bytes(reinterpret_cast<const char *>(arquivo), qsizetype(tamArquivo));
    const QString texto = ArquivoTexto::decodificar(bytes);
    if (!ArquivoTexto::pareceTexto(bytes)) {
        FUZZ_EXIGIR(tabela.RowCount() == original.size(), mostrar(original));
        for (int r = 0; r < original.size(); ++r)
            FUZZ_EXIGIR(tabela.linha(r) == original.at(r), mostrar(original));
        return 0;
    }
    QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // An empty file has no line at all, and a last line break starts none.
    if (texto.isEmpty() || texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r')))
        linhas.removeLast();
    QSet<QString> conjunto;
    QString primeira;
    for (const QString &l : linhas) {
        const QString m = Texto::minusculas(l);
        conjunto.insert(m);
        if (!Texto::aparar(m).isEmpty() && (primeira.isNull() || m < primeira))
            primeira = m;
    }
    const bool aspas = primeira.contains(QLatin1Char('"'));
    const bool lento = primeira.contains(QLatin1Char('\t')) || primeira.contains(QLatin1Char(';')) || primeira.contains(QLatin1Char(','));

    QList<QStringList> mantidas;
    qint64 eliminadas = 0;
    for (int r = 1; r < original.size(); ++r) {
        const QString valor = Texto::aparar(original.at(r).at(coluna));
        const QString chave = aspas ? QLatin1Char('"') + valor + QLatin1Char('"') : valor;
        const bool sai = lento ? !valor.isEmpty() && texto.contains(chave) : conjunto.contains(Texto::minusculas(chave));
        if (sai)
            ++eliminadas;
        else
            mantidas.append(original.at(r));
    }
    FUZZ_EXIGIR(exclusao.identificados() == eliminadas, mostrar(original));

    // Blank columns are removed at the end, as after a paste (one stays when all are blank).
    QList<int> ficam;
    for (int c = 0; c < colunas; ++c) {
        bool branca = Texto::emBranco(original.at(0).at(c));
        for (const QStringList &l : mantidas)
            branca = branca && Texto::emBranco(l.at(c));
        if (!branca)
            ficam.append(c);
    }
    if (ficam.isEmpty())
        ficam.append(colunas - 1);
    FUZZ_EXIGIR(tabela.ColCount() == ficam.size(), mostrar(original));
    FUZZ_EXIGIR(tabela.linha(0) == projetar(original.at(0), ficam), mostrar(original));

    // Rows equal but for case are one; the blank columns go afterwards, so rows that differed only
    // in a column of blanks (codes up to 32) may read alike at the end, one for each full row.
    QSet<QStringList> distintas;
    for (const QStringList &l : mantidas)
        distintas.insert(minusculas(l));
    QMap<QStringList, int> esperadas;
    for (const QStringList &l : distintas)
        ++esperadas[projetar(l, ficam)];
    QList<QStringList> resultado;
    QMap<QStringList, int> vistas;
    for (int r = 1; r < tabela.RowCount(); ++r) {
        resultado.append(tabela.linha(r));
        ++vistas[minusculas(tabela.linha(r))];
    }
    const QString detalhe = QStringLiteral("tabela:\n") + mostrar(original) + QStringLiteral("\nresultado:\n") + mostrar(resultado);
    if (mantidas.isEmpty()) {
        FUZZ_EXIGIR(tabela.RowCount() == 2 && tabela.linhaEmBranco(1), detalhe);
        return 0;
    }
    FUZZ_EXIGIR(vistas == esperadas, detalhe);
    return 0;
}

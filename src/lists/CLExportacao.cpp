#include "lists/CLExportacao.h"

#include "core/ArquivoTexto.h"
#include "core/Mensagens.h"
#include "core/Progresso.h"
#include "core/Texto.h"
#include "lists/CLEdicaoMassa.h"
#include "lists/EscritaCSV.h"
#include "lists/OrdenacaoTabela.h"
#include "lists/TabelaContatos.h"

#include <QAbstractItemModel>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
struct VisaoOculta
{
    explicit VisaoOculta(TabelaContatos &t) : tabela(t), estava(t.visivel()) { tabela.setVisivel(false); }
    ~VisaoOculta() { tabela.setVisivel(estava); }
    TabelaContatos &tabela;
    bool estava;
};

QString escaparHtml(QString texto)
{
    texto.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    texto.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    texto.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return texto;
}
} // namespace

CLExportacao::CLExportacao(Mensagens &mensagens, Progresso &progresso, Pastas pastas)
    : abrirNoSistema([](const QString &caminho) { QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); }),
      m_mensagens(mensagens), m_progresso(progresso), m_pastas(std::move(pastas))
{
}

QString CLExportacao::pastaArquivos() const
{
    const QString pasta = m_pastas.exportacoes();
    QDir().mkpath(pasta);
    return pasta;
}

void CLExportacao::carregarGrid(TabelaContatos &gridDados, const TabelaContatos &aGrid, bool selecionados)
{
    QList<QStringList> linhas;
    int colunas = aGrid.ColCount();
    if (selecionados) {
        const Selecao s = aGrid.selecao();
        const int topo = std::max(s.top, 1);
        const int fim = std::min(s.bottom, aGrid.RowCount() - 1);
        colunas = s.right - s.left + 1;
        linhas.reserve(std::max(fim - topo + 2, 1));
        for (int r = 0; r <= fim; r = r == 0 ? topo : r + 1)
            linhas.append(aGrid.linha(r).mid(s.left, colunas));
    } else {
        linhas.reserve(aGrid.RowCount());
        for (int r = 0; r < aGrid.RowCount(); ++r)
            linhas.append(aGrid.linha(r));
    }
    if (linhas.size() < 2)
        linhas.append(QStringList());
    gridDados.substituirTudo(colunas, std::move(linhas));
    gridDados.setCelulaAtual(0, 1);
    AutoSizeGrid(gridDados);
}

void CLExportacao::exibirDataset(TabelaContatos &gridDados, const QAbstractItemModel &aGrid)
{
    const VisaoOculta oculta(gridDados);
    const int registros = aGrid.rowCount();
    const int colunas = std::max(aGrid.columnCount(), 1);
    QStringList titulos;
    for (int c = 0; c < aGrid.columnCount(); ++c)
        titulos.append(aGrid.headerData(c, Qt::Horizontal).toString());
    QList<QStringList> linhas{titulos};
    linhas.resize(registros + 1);
    gridDados.substituirTudo(colunas, std::move(linhas));
    for (int r = 0; r < registros; ++r) {
        for (int c = 0; c < aGrid.columnCount(); ++c)
            inserirValor(gridDados, titulos.at(c), aGrid.index(r, c).data().toString(), r + 1);
    }
    gridDados.setCelulaAtual(0, 1);
    AutoSizeGrid(gridDados);
}

void CLExportacao::loadDados(TabelaContatos &gridDados, const QStringList &dados, const QString &separador, const QString &colunas)
{
    QList<QStringList> linhas;
    linhas.reserve(dados.size() + 1);
    QStringList nomes = colunas.split(separador, Qt::KeepEmptyParts, Qt::CaseInsensitive);
    for (QString &n : nomes)
        n = Texto::aparar(n);
    int largura = static_cast<int>(nomes.size());
    linhas.append(nomes);
    for (const QString &l : dados) {
        // Quotes stay: this reader shows a file as it is written.
        QStringList pedacos = Texto::aparar(l).split(separador, Qt::KeepEmptyParts, Qt::CaseInsensitive);
        largura = std::max(largura, static_cast<int>(pedacos.size()));
        linhas.append(std::move(pedacos));
    }
    if (linhas.size() < 2)
        linhas.append(QStringList());
    gridDados.substituirTudo(largura, std::move(linhas));
    AutoSizeGrid(gridDados);
}

bool CLExportacao::abrirTexto(TabelaContatos &gridDados, const QString &arquivo)
{
    const std::optional<QByteArray> bytes = ArquivoTexto::lerBytes(arquivo);
    if (!bytes) {
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível ler o arquivo ") + QFileInfo(arquivo).fileName());
        return false;
    }
    if (!ArquivoTexto::pareceTexto(*bytes)) {
        // Workbooks are not read: their cells come in by copy and paste.
        m_mensagens.mostrarErro(QStringLiteral("O arquivo ") + QFileInfo(arquivo).fileName()
                                + QStringLiteral(" não é um arquivo de texto. Para trazer os dados de uma planilha, copie as células "
                                                 "na planilha e cole-as na lista."));
        return false;
    }
    limparGrid(gridDados);
    QStringList linhas = ArquivoTexto::decodificar(*bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    if (linhas.isEmpty())
        return true;
    const QString nomes = linhas.takeFirst();
    // With no second line the line of names itself tells the separator.
    const QString amostra = linhas.isEmpty() ? nomes : linhas.first();
    const QString separador = amostra.contains(QLatin1Char('\t')) ? QStringLiteral("\t") : QStringLiteral(";");
    loadDados(gridDados, linhas, separador, nomes);
    return true;
}

int CLExportacao::temColuna(const TabelaContatos &gridDados, const QString &nomeColuna)
{
    const QString procurado = Texto::minusculas(Texto::aparar(nomeColuna));
    for (int c = 0; c < gridDados.ColCount(); ++c) {
        if (Texto::minusculas(Texto::aparar(gridDados.celula(c, 0))) == procurado)
            return c;
    }
    return -1;
}

int CLExportacao::inserirColuna(TabelaContatos &gridDados, const QString &nomeColuna)
{
    // Only a table that is still one nameless column takes the name in place; any other table
    // gets a column of its own, so no existing column is ever renamed.
    if (gridDados.ColCount() == 1 && Texto::aparar(gridDados.celula(0, 0)).isEmpty()) {
        gridDados.setCelula(0, 0, nomeColuna);
        return 0;
    }
    gridDados.setColCount(gridDados.ColCount() + 1);
    gridDados.setCelula(gridDados.ColCount() - 1, 0, nomeColuna);
    return gridDados.ColCount() - 1;
}

void CLExportacao::inserirValor(TabelaContatos &gridDados, const QString &nomeColuna, const QString &valor, int linha)
{
    int c = temColuna(gridDados, nomeColuna);
    if (c < 0)
        c = inserirColuna(gridDados, nomeColuna);
    if (linha >= gridDados.RowCount() - 1)
        gridDados.setRowCount(std::max(gridDados.RowCount() + 1, linha + 1));
    gridDados.setCelula(c, linha, valor);
}

QString CLExportacao::getColunas(const TabelaContatos &gridDados)
{
    return gridDados.linha(0).mid(0, gridDados.ColCount()).join(QLatin1Char('\n'));
}

void CLExportacao::limparGrid(TabelaContatos &gridDados)
{
    gridDados.substituirTudo(gridDados.ColCount(), QList<QStringList>{QStringList(), QStringList()});
}

void CLExportacao::AutoSizeGrid(TabelaContatos &Grid)
{
    for (int c = 0; c < Grid.ColCount(); ++c) {
        Grid.setLarguraColuna(c, std::clamp(Grid.maiorLarguraTexto(c, 400), 50, 400) + 10);
        // At least one data row always stays, blank or not.
        if (Grid.RowCount() > 2 && Grid.linhaEmBranco(Grid.RowCount() - 1))
            Grid.excluirLinha(Grid.RowCount() - 1);
    }
}

QString CLExportacao::textoColuna(const TabelaContatos &gridDados, int coluna)
{
    QStringList celulas = gridDados.coluna(coluna);
    return Texto::aparar(celulas.join(QLatin1Char('\n')));
}

void CLExportacao::excluirColunas(TabelaContatos &gridDados, const QStringList &nomes)
{
    for (const QString &nome : nomes) {
        const int c = temColuna(gridDados, nome);
        if (c >= 0)
            gridDados.excluirColuna(c);
    }
}

void CLExportacao::ordenarColuna(TabelaContatos &gridDados, int coluna)
{
    gOrdem = !gOrdem;
    OrdenacaoTabela::ordenar(gridDados, coluna, gOrdem, nullptr);
}

bool CLExportacao::aplicarUtilidade(TabelaContatos &gridDados, Utilidade utilidade, const QString &coluna, const QString &valorI,
                                    const QString &valorF)
{
    const int c = temColuna(gridDados, coluna);
    if (c < 0) {
        m_mensagens.mostrarErro(QStringLiteral("Houve uma inconsistência no processamento. Você precisa definir a coluna que servirá de "
                                               "base para essa operação"));
        return false;
    }
    CLEdicaoMassa edicao(m_mensagens, m_progresso);
    edicao.emTudo = true;
    edicao.legendaAPartirDeUm = true;
    switch (utilidade) {
    case Utilidade::ExcluirVazias: edicao.utilDeletarColunaVazia(gridDados, c); break;
    case Utilidade::EliminarRepetidos: edicao.utilDeletarColunaRepetida(gridDados, c); break;
    case Utilidade::Substituir: edicao.utilSubstituirColuna(gridDados, c, valorI, valorF); break;
    }
    return true;
}

QString CLExportacao::linhaTexto(const TabelaContatos &t, int linha)
{
    QString saida;
    for (int c = 0; c < t.ColCount(); ++c) {
        if (c > 0)
            saida.append(QLatin1Char(';'));
        // The list's "[enter]" leaves as the line break it stands for, inside the cell's quotes.
        const QString cel = t.celula(c, linha);
        // A blank name still counts as a column when the file is read back (a separator at the
        // very end of the names would not).
        EscritaCSV::acrescentarCelula(saida, Texto::quebrasDaCelula(cel), QLatin1Char(';'), linha == 0 && cel.isEmpty());
    }
    return saida;
}

QString CLExportacao::linhaHtml(const TabelaContatos &t, int linha)
{
    QString saida = QStringLiteral("<tr>");
    for (int c = 0; c < t.ColCount(); ++c)
        saida += QStringLiteral("<td>") + escaparHtml(t.celula(c, linha)) + QStringLiteral("</td>");
    return saida + QStringLiteral("</tr>");
}

std::optional<QStringList> CLExportacao::montarLinhas(TabelaContatos &t, const std::function<QString(int)> &linha, int passoCopiados)
{
    const int dados = t.RowCount() - 1;
    m_progresso.setProgress(QStringLiteral("Preparando dados..."), dados,
                            QStringLiteral("Total de registros: ") + Texto::formatarContador(dados));
    QStringList linhas;
    linhas.reserve(t.RowCount());
    for (int r = 0; r < t.RowCount(); ++r) {
        linhas.append(linha(r));
        const qsizetype copiados = linhas.size();
        m_progresso.stepProgress(QString(), QStringLiteral("Processados: ") + QString::number(r),
                                 copiados % passoCopiados == 0 ? QStringLiteral("Copiados: ") + QString::number(copiados) : QString());
        if (m_progresso.cancelou()) {
            m_progresso.ocultar();
            m_mensagens.mostrarInformacao(QStringLiteral("Procedimento cancelado"));
            return std::nullopt;
        }
    }
    m_progresso.stepProgress(QString(), QString(), QStringLiteral("Copiados: ") + QString::number(linhas.size()));
    m_progresso.ocultar();
    return linhas;
}

std::optional<QString> CLExportacao::getGridText(TabelaContatos &gridDados)
{
    VisaoOculta oculta(gridDados);
    const std::optional<QStringList> linhas = montarLinhas(
        gridDados,
        [&gridDados](int r) {
            QStringList cels = gridDados.linha(r);
            cels.resize(gridDados.ColCount());
            return cels.join(QLatin1Char('\t'));
        },
        10);
    if (!linhas)
        return std::nullopt;
    return linhas->join(QLatin1Char('\n'));
}

bool CLExportacao::gravar(const QString &caminho, const QString &texto, bool dado, bool silent)
{
    if (QFileInfo::exists(caminho) && !dado && !silent
        && !m_mensagens.confirmar(QStringLiteral("O arquivo já existe. Deseja sobrepor?")))
        return false;
    if (!ArquivoTexto::gravarAnsi(caminho, texto)) {
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível gravar o arquivo ") + caminho
                                + QStringLiteral(". Verifique se a pasta existe e se você pode gravar nela."));
        return false;
    }
    return true;
}

bool CLExportacao::saveToText(TabelaContatos &gridDados, const QString &arquivoDado, bool silent)
{
    // A copy: the caller may pass gArquivo itself, which this call changes.
    const QString arquivo = arquivoDado;
    const QString pasta = pastaArquivos();
    VisaoOculta oculta(gridDados);
    const std::optional<QStringList> linhas = montarLinhas(gridDados, [&gridDados](int r) { return linhaTexto(gridDados, r); }, 1);
    if (!linhas)
        return false;
    QString caminho = arquivo;
    if (caminho.isEmpty()) {
        caminho = pedirArquivoTexto ? pedirArquivoTexto(pasta) : QString();
        if (caminho.isEmpty())
            return false;
    }
    if (!gravar(caminho, linhas->join(QLatin1String("\r\n")) + QLatin1String("\r\n"), !arquivo.isEmpty(), silent))
        return false;
    gArquivo = caminho;
    if (arquivo.isEmpty() && abrirNoSistema)
        abrirNoSistema(pasta);
    return true;
}

bool CLExportacao::saveToHtml(TabelaContatos &gridDados, const QString &arquivoDado, bool silent)
{
    // A copy: the caller may pass gArquivo itself, which this call changes.
    const QString arquivo = arquivoDado;
    const QString pasta = pastaArquivos();
    VisaoOculta oculta(gridDados);
    std::optional<QStringList> linhas = montarLinhas(gridDados, [&gridDados](int r) { return linhaHtml(gridDados, r); }, 1);
    if (!linhas)
        return false;
    linhas->prepend(QStringLiteral("<html><head></head><body><table border=\"1\" cellspacing=\"2\" cellpadding=\"5\">"));
    linhas->append(QStringLiteral("</table></body></html>"));
    QString caminho = arquivo;
    if (caminho.isEmpty()) {
        caminho = saveHtml ? saveHtml(pasta) : QString();
        if (caminho.isEmpty())
            return false;
    }
    if (!gravar(caminho, linhas->join(QLatin1String("\r\n")) + QLatin1String("\r\n"), !arquivo.isEmpty(), silent))
        return false;
    if (arquivo.isEmpty() && abrirNoSistema)
        abrirNoSistema(caminho);
    return true;
}

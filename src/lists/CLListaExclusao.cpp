#include "lists/CLListaExclusao.h"

#include "core/ArquivoTexto.h"
#include "core/Mensagens.h"
#include "core/Progresso.h"
#include "core/Seletores.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <functional>

namespace {
struct VisaoOculta
{
    explicit VisaoOculta(TabelaContatos &t) : tabela(t), estava(t.visivel()) { tabela.setVisivel(false); }
    ~VisaoOculta() { tabela.setVisivel(estava); }
    TabelaContatos &tabela;
    bool estava;
};

// A stable sort of a million items in slices, merged pairwise, with `pulso` between the steps,
// so the window keeps handling events (and repainting) during the sort.
template<typename T, typename Menor>
void ordenarEmEtapas(std::vector<T> &itens, Menor menor, const std::function<void()> &pulso)
{
    constexpr size_t fatia = 32768;
    const size_t n = itens.size();
    for (size_t i = 0; i < n; i += fatia) {
        std::stable_sort(itens.begin() + i, itens.begin() + std::min(n, i + fatia), menor);
        pulso();
    }
    for (size_t largura = fatia; largura < n; largura *= 2) {
        for (size_t i = 0; i + largura < n; i += 2 * largura) {
            std::inplace_merge(itens.begin() + i, itens.begin() + i + largura, itens.begin() + std::min(n, i + 2 * largura), menor);
            pulso();
        }
    }
}
} // namespace

CLListaExclusao::Linhas::Linhas(const QString &texto, const std::function<void()> &pulso) : m_texto(texto)
{
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    while (inicio < n) {
        qsizetype fim = inicio;
        while (fim < n && texto.at(fim) != QLatin1Char('\n') && texto.at(fim) != QLatin1Char('\r'))
            ++fim;
        m_ordenadas.push_back(Texto::minusculas(texto.mid(inicio, fim - inicio)));
        if (m_ordenadas.size() % 65536 == 0)
            pulso();
        if (fim < n && texto.at(fim) == QLatin1Char('\r') && fim + 1 < n && texto.at(fim + 1) == QLatin1Char('\n'))
            ++fim;
        inicio = fim + 1;
    }
    ordenarEmEtapas(m_ordenadas, std::less<QString>(), pulso);
    m_ordenadas.erase(std::unique(m_ordenadas.begin(), m_ordenadas.end()), m_ordenadas.end());
    for (const QString &l : m_ordenadas) {
        if (!Texto::aparar(l).isEmpty()) {
            m_primeira = l;
            break;
        }
    }
}

bool CLListaExclusao::Linhas::contemLinha(const QString &valor) const
{
    return std::binary_search(m_ordenadas.begin(), m_ordenadas.end(), Texto::minusculas(valor));
}

bool CLListaExclusao::Linhas::textoContem(const QString &valor) const
{
    return !valor.isEmpty() && m_texto.contains(valor);
}

CLListaExclusao::CLListaExclusao(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, CLNegGrid &negGrid,
                                 Pastas pastas)
    : m_mensagens(mensagens), m_seletores(seletores), m_progresso(progresso), m_negGrid(negGrid), m_pastas(std::move(pastas))
{
}

void CLListaExclusao::exclusaoAvancada(TabelaContatos &gGrid, int coluna)
{
    m_arquivos = 0;
    m_identificados = 0;
    auto resultado = [this]() {
        m_mensagens.mostrarInformacao(QStringLiteral("Resultado: \\n\\nTotal de arquivos consultados: ") + QString::number(m_arquivos)
                                      + QStringLiteral("\\n") + QStringLiteral("Itens eliminados da lista: ")
                                      + QString::number(m_identificados));
    };
    try {
        QStringList arquivos;
        const QString escolha = m_seletores.getFileSelect(m_pastas.noExecutavel(QStringLiteral("dados")), QStringLiteral("*.*"),
                                                          QString(), true, false);
        for (const QString &a : escolha.split(QLatin1Char('\n'))) {
            if (!Texto::aparar(a).isEmpty())
                arquivos.append(Texto::aparar(a));
        }
        m_arquivos = static_cast<int>(arquivos.size());
        for (int i = 0; i < arquivos.size(); ++i) {
            if (!excluirComArquivo(gGrid, coluna, arquivos.at(i), i + 1, m_arquivos))
                break;
        }
        if (!arquivos.isEmpty())
            gGrid.setCelulaAtual(gGrid.Col(), 1);
    } catch (...) {
        m_progresso.ocultar();
        resultado();
        throw;
    }
    resultado();
}

bool CLListaExclusao::excluirComArquivo(TabelaContatos &gGrid, int coluna, const QString &arquivo, int numero, int total)
{
    if (!arquivo.contains(QLatin1String(".txt")) && !arquivo.contains(QLatin1String(".csv")))
        return true;
    const QString nome = QFileInfo(arquivo).fileName();
    m_progresso.setProgress(QStringLiteral("Preparando o arquivo ") + nome, 1,
                            QStringLiteral("Essa operação pode demorar um pouco. Aguarde..."));
    m_progresso.stepProgress();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        m_progresso.ocultar();
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível ler o arquivo de exclusão ") + nome
                                + QStringLiteral(". Ele foi ignorado e a lista não foi alterada por ele."));
        return true;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    const QString texto = ArquivoTexto::decodificar(bytes);
    if (!ArquivoTexto::pareceTexto(bytes)) {
        m_progresso.ocultar();
        m_mensagens.mostrarAviso(QStringLiteral("O arquivo de exclusão ") + nome
                                 + QStringLiteral(" não parece ser um arquivo de texto. Ele foi ignorado e a lista não foi alterada por ele."));
        return true;
    }
    const Linhas linhas(texto, [this]() { m_progresso.stepProgress(); });
    const QString primeira = linhas.primeira();
    const bool aspas = primeira.contains(QLatin1Char('"'));
    const bool lento = primeira.contains(QLatin1Char('\t')) || primeira.contains(QLatin1Char(';')) || primeira.contains(QLatin1Char(','));
    if (lento) {
        m_progresso.ocultar();
        m_mensagens.mostrarAviso(
            QStringLiteral("O arquivo de exclusão ") + nome
            + QStringLiteral(" tem mais de uma coluna de dados e isso faz a consulta ser muito mais lenta. Para obter velocidade máxima, os "
                             "arquivos usados como listas de exclusão devem ter uma única coluna de dados, contendo um e-mail em cada linha. ")
            + QStringLiteral("O procedimeno irá seguir normalmente agora, mas com um método mais lento de processamento"));
    }

    VisaoOculta oculta(gGrid);
    m_progresso.setProgress(QStringLiteral("Exclusão avançada via arquivo"), gGrid.RowCount() / 10,
                            QStringLiteral("Total de arquivos: ") + QString::number(numero) + QStringLiteral(" / ")
                                + Texto::formatarContador(total) + QStringLiteral(" -> ") + nome,
                            QStringLiteral("Processando: 0"), QStringLiteral("Identificados: ") + QString::number(m_identificados));
    QList<QStringList> mantidas;
    mantidas.reserve(gGrid.RowCount());
    qint64 eliminadas = 0;
    for (int r = 1; r < gGrid.RowCount(); ++r) {
        const QString valor = Texto::aparar(gGrid.celula(coluna, r));
        const QString chave = aspas ? QLatin1Char('"') + valor + QLatin1Char('"') : valor;
        const bool eliminar = lento ? !valor.isEmpty() && linhas.textoContem(chave) : linhas.contemLinha(chave);
        if (eliminar)
            ++eliminadas;
        else
            mantidas.append(gGrid.linha(r));
        if (r % 10 == 0) {
            m_progresso.stepProgress(QString(), QStringLiteral("Processando: ") + Texto::formatarContador(r + 1),
                                     QStringLiteral("Identificados: ") + Texto::formatarContador(m_identificados + eliminadas));
            // Nothing has been changed yet: a cancel here leaves the table as this file found it.
            if (m_progresso.cancelou()) {
                m_progresso.ocultar();
                return false;
            }
        }
    }
    m_identificados += eliminadas;
    reconstruir(gGrid, std::move(mantidas));
    return true;
}

void CLListaExclusao::reconstruir(TabelaContatos &gGrid, QList<QStringList> mantidas)
{
    const qsizetype total = mantidas.size();
    m_progresso.setProgress(QStringLiteral("Carregando dados..."), total / 10,
                            QStringLiteral("Total de registros: ") + Texto::formatarContador(total));
    // The kept rows come back in ascending order of their row text, rows equal in every cell
    // (ignoring case) once. The rows themselves are moved, never re-split, so a cell holding a
    // tab stays whole; the refill is not cancelled, so no kept row can be lost.
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Chave
    {
        QCollatorSortKey chave;
        int indice;
    };
    std::vector<Chave> chaves;
    chaves.reserve(static_cast<size_t>(total));
    for (qsizetype i = 0; i < total; ++i) {
        chaves.push_back(Chave{collator.sortKey(mantidas.at(i).join(QLatin1Char('\t'))), static_cast<int>(i)});
        if (i % 10 == 0)
            m_progresso.stepProgress(QString(), QStringLiteral("Processados: ") + Texto::formatarContador(i));
    }
    ordenarEmEtapas(chaves, [](const Chave &a, const Chave &b) { return a.chave.compare(b.chave) < 0; },
                    [this]() { m_progresso.stepProgress(); });
    // Equal sort keys only bring candidates together: the joined text cannot tell "a<tab>b" | "c"
    // from "a" | "b<tab>c". Within each run of equal keys a row goes only when its cells,
    // lower-cased one by one, equal a kept row's.
    QList<QStringList> nova;
    nova.reserve(total + 2);
    nova.append(gGrid.linha(0));
    QSet<QStringList> grupo;
    auto minusculas = [](const QStringList &celulas) {
        QStringList saida;
        saida.reserve(celulas.size());
        for (const QString &c : celulas)
            saida.append(Texto::minusculas(c));
        return saida;
    };
    for (size_t i = 0; i < chaves.size(); ++i) {
        if (i == 0 || chaves[i].chave.compare(chaves[i - 1].chave) != 0)
            grupo.clear();
        QStringList &linha = mantidas[chaves[i].indice];
        const bool sozinha = grupo.isEmpty() && (i + 1 == chaves.size() || chaves[i + 1].chave.compare(chaves[i].chave) != 0);
        if (!sozinha) {
            QStringList chave = minusculas(linha);
            if (grupo.contains(chave))
                continue;
            grupo.insert(std::move(chave));
        }
        nova.append(std::move(linha));
        if (i % 65536 == 0)
            m_progresso.stepProgress();
    }
    if (nova.size() < 2)
        nova.append(QStringList());
    gGrid.substituirTudo(gGrid.ColCount(), std::move(nova));
    m_progresso.setCancelou(false);
    m_progresso.ocultar();
    m_negGrid.eliminarColunasEmBranco(gGrid);
}

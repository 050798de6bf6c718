#include "lists/ChavesOrdenacao.h"

#include "core/Paralelo.h"

#include <QLocale>
#include <QMutex>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>
#include <unicode/ucol.h>

namespace {
// The same comparison as collator() below, built straight on the collation library so that a
// key is written into a buffer of ours instead of a new object per text: Portuguese (Brazil),
// canonical equivalence on, case ignored (secondary strength), digits compared as characters,
// punctuation compared as any other character. One per thread: a collator is not shared.
class Colacao
{
public:
    Colacao()
    {
        UErrorCode erro = U_ZERO_ERROR;
        m_colacao = ucol_open("pt_BR", &erro);
        if (U_FAILURE(erro)) {
            m_colacao = nullptr;
            return;
        }
        const std::pair<UColAttribute, UColAttributeValue> atributos[] = {
            {UCOL_NORMALIZATION_MODE, UCOL_ON},
            {UCOL_STRENGTH, UCOL_SECONDARY},
            {UCOL_NUMERIC_COLLATION, UCOL_OFF},
            {UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE},
        };
        // Each one on its own: one refused does not keep the others from being set.
        for (const auto &[atributo, valor] : atributos) {
            erro = U_ZERO_ERROR;
            ucol_setAttribute(m_colacao, atributo, valor, &erro);
        }
    }
    ~Colacao()
    {
        if (m_colacao)
            ucol_close(m_colacao);
    }
    Colacao(const Colacao &) = delete;
    Colacao &operator=(const Colacao &) = delete;

    // The whole key of `texto` (its closing zero byte included) into `chave`; its length. A text
    // the library cannot key (or no collator at all) has the empty key, as a QCollator gives it.
    qsizetype chave(const QString &texto, std::vector<std::uint8_t> &chave) const
    {
        if (!m_colacao)
            return 0;
        if (chave.size() < 256)
            chave.resize(256);
        const auto *u = reinterpret_cast<const UChar *>(texto.utf16());
        const auto tamanho = int32_t(texto.size());
        int32_t n = ucol_getSortKey(m_colacao, u, tamanho, chave.data(), int32_t(chave.size()));
        if (n > int32_t(chave.size())) {
            chave.resize(size_t(n));
            n = ucol_getSortKey(m_colacao, u, tamanho, chave.data(), int32_t(chave.size()));
        }
        return std::max<int32_t>(n, 0);
    }

private:
    UCollator *m_colacao = nullptr;
};

// The first window, when the budget allows more: most rows are told apart well before.
constexpr qsizetype larguraInicialMaxima = 64;
// Groups this large are sorted on every core; smaller ones are shared out whole.
constexpr qsizetype grupoGrande = 1 << 15;
} // namespace

QCollator ChavesOrdenacao::collator()
{
    QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
}

ChavesOrdenacao::ChavesOrdenacao(qsizetype n, Texto texto, std::function<void()> pulso,
                                 const std::function<void(qsizetype)> &aoFimDoLote, qsizetype orcamentoBytes)
    : m_n(std::max<qsizetype>(n, 0)), m_texto(std::move(texto)), m_pulso(std::move(pulso)), m_orcamento(orcamentoBytes)
{
    m_ordem.resize(size_t(m_n));
    std::iota(m_ordem.begin(), m_ordem.end(), 0);
    if (m_n == 0)
        return;
    m_pendentes = {Grupo{0, m_n}};
    m_largura = std::min<qsizetype>(larguraPara(m_n, m_orcamento), larguraInicialMaxima);
    calcularJanelas(m_pendentes, 0, m_largura, aoFimDoLote);
}

ChavesOrdenacao::~ChavesOrdenacao() = default;

qsizetype ChavesOrdenacao::larguraPara(qsizetype itens, qsizetype orcamento)
{
    // Whole multiples of 8 bytes, at least 16 (a row's first words) and at most 4 KiB (more keys
    // end sooner than that than are worth a larger window).
    const qsizetype largura = orcamento / std::max<qsizetype>(itens, 1);
    return std::clamp<qsizetype>(largura / 8 * 8, 16, 4096);
}

void ChavesOrdenacao::calcularJanelas(const std::vector<Grupo> &grupos, qsizetype profundidade, qsizetype largura,
                                      const std::function<void(qsizetype)> &aoFimDoLote)
{
    // Place s of the round is position grupos[g].inicio + (s - bases[g]) of the order.
    std::vector<qsizetype> bases(grupos.size() + 1, 0);
    for (size_t g = 0; g < grupos.size(); ++g)
        bases[g + 1] = bases[g] + (grupos[g].fim - grupos[g].inicio);
    const qsizetype total = bases.back();
    // Not cleared here: each window is written whole by the core that computes it, so the pages
    // of tens of megabytes are touched on every core instead of on this one.
    m_janelas = std::make_unique_for_overwrite<std::uint8_t[]>(size_t(total * largura));
    m_terminou.assign(size_t(total), 0);
    // In batches, so the progress can follow; each batch is spread over the cores.
    constexpr qsizetype lote = 1 << 17;
    for (qsizetype inicio = 0; inicio < total; inicio += lote) {
        const qsizetype fim = std::min(total, inicio + lote);
        Paralelo::paraCada(
            fim - inicio,
            [&](qsizetype a, qsizetype b) {
                const Colacao colacao;
                QString texto;
                std::vector<std::uint8_t> chave;
                size_t g = size_t(std::upper_bound(bases.begin(), bases.end(), inicio + a) - bases.begin() - 1);
                for (qsizetype s = inicio + a; s < inicio + b; ++s) {
                    while (s >= bases[g + 1])
                        ++g;
                    const int item = m_ordem[size_t(grupos[g].inicio + (s - bases[g]))];
                    texto.resize(0);
                    m_texto(item, texto);
                    const qsizetype tamanho = colacao.chave(texto, chave);
                    std::uint8_t *janela = m_janelas.get() + size_t(s * largura);
                    const qsizetype copiados = std::clamp<qsizetype>(tamanho - profundidade, 0, largura);
                    if (copiados > 0)
                        std::memcpy(janela, chave.data() + profundidade, size_t(copiados));
                    std::memset(janela + copiados, 0, size_t(largura - copiados));
                    m_terminou[size_t(s)] = tamanho <= profundidade + largura ? 1 : 0;
                }
            },
            m_pulso, 2048);
        if (aoFimDoLote)
            aoFimDoLote(fim);
    }
}

std::vector<ChavesOrdenacao::Grupo> ChavesOrdenacao::separar(const std::vector<Grupo> &grupos, qsizetype largura)
{
    std::vector<qsizetype> bases(grupos.size() + 1, 0);
    for (size_t g = 0; g < grupos.size(); ++g)
        bases[g + 1] = bases[g] + (grupos[g].fim - grupos[g].inicio);
    const std::uint8_t *janelas = m_janelas.get();
    auto janela = [janelas, largura](int lugar) { return janelas + size_t(lugar) * size_t(largura); };

    QMutex guarda;
    std::vector<Grupo> seguintes;
    // What sorting one group needs besides the windows; one per piece of work.
    struct Rascunho
    {
        std::vector<int> lugares;
        std::vector<std::uint8_t> igualJanela;
        std::vector<Grupo> continuam;
    };
    // A big group's passes go on every core too (a million rows on one would keep the window
    // from answering); a small one's run where it is.
    auto passar = [this](bool nosNucleos, qsizetype n, const std::function<void(qsizetype, qsizetype)> &corpo) {
        if (nosNucleos)
            Paralelo::paraCada(n, corpo, m_pulso, 16384);
        else
            corpo(0, n);
    };
    // Sorts group g by its windows (equal windows by item, so equal keys keep their items'
    // order), marks the runs of equal keys, keeps the runs that go on for the next round and
    // writes the group's new order.
    auto ordenarGrupo = [&](size_t g, bool nosNucleos, Rascunho &r) {
        const Grupo grupo = grupos[g];
        const qsizetype base = bases[g];
        const qsizetype m = grupo.fim - grupo.inicio;
        const int *ordem = m_ordem.data() + grupo.inicio;
        std::vector<int> &lugares = r.lugares;
        lugares.resize(size_t(m));
        std::iota(lugares.begin(), lugares.end(), int(base));
        auto menor = [&](int a, int b) {
            const int c = std::memcmp(janela(a), janela(b), size_t(largura));
            return c != 0 ? c < 0 : ordem[a - base] < ordem[b - base];
        };
        if (nosNucleos)
            Paralelo::ordenar(lugares, menor, m_pulso);
        else
            std::sort(lugares.begin(), lugares.end(), menor);
        r.igualJanela.resize(size_t(m));
        passar(nosNucleos, m, [&](qsizetype a, qsizetype b) {
            for (qsizetype j = a; j < b; ++j)
                r.igualJanela[size_t(j)] = j > 0 && std::memcmp(janela(lugares[size_t(j) - 1]), janela(lugares[size_t(j)]), size_t(largura)) == 0;
        });
        for (qsizetype j = 0; j < m;) {
            qsizetype k = j + 1;
            while (k < m && r.igualJanela[size_t(k)])
                ++k;
            if (k - j > 1) {
                // Equal windows either all end in them (equal keys) or all go on.
                if (m_terminou[size_t(lugares[size_t(j)])])
                    std::fill(m_igualAoAnterior.begin() + grupo.inicio + j + 1, m_igualAoAnterior.begin() + grupo.inicio + k, 1);
                else
                    r.continuam.push_back(Grupo{grupo.inicio + j, grupo.inicio + k});
            }
            j = k;
        }
        // The items first (reading the old order), then the old order overwritten.
        passar(nosNucleos, m, [&](qsizetype a, qsizetype b) {
            for (qsizetype j = a; j < b; ++j)
                lugares[size_t(j)] = ordem[lugares[size_t(j)] - base];
        });
        passar(nosNucleos, m, [&](qsizetype a, qsizetype b) {
            std::copy(lugares.begin() + a, lugares.begin() + b, m_ordem.begin() + grupo.inicio + a);
        });
    };

    std::vector<size_t> pequenos;
    {
        Rascunho r;
        for (size_t g = 0; g < grupos.size(); ++g) {
            if (grupos[g].fim - grupos[g].inicio >= grupoGrande)
                ordenarGrupo(g, true, r);
            else
                pequenos.push_back(g);
        }
        seguintes = std::move(r.continuam);
    }
    Paralelo::paraCada(
        qsizetype(pequenos.size()),
        [&](qsizetype a, qsizetype b) {
            Rascunho r;
            for (qsizetype i = a; i < b; ++i)
                ordenarGrupo(pequenos[size_t(i)], false, r);
            QMutexLocker trava(&guarda);
            seguintes.insert(seguintes.end(), r.continuam.begin(), r.continuam.end());
        },
        m_pulso, 64);
    return seguintes;
}

const std::vector<int> &ChavesOrdenacao::ordemCrescente()
{
    if (m_ordenada)
        return m_ordem;
    m_ordenada = true;
    m_igualAoAnterior.assign(size_t(m_n), 0);
    while (!m_pendentes.empty()) {
        std::vector<Grupo> seguintes = separar(m_pendentes, m_largura);
        m_profundidade += m_largura;
        m_pendentes = std::move(seguintes);
        if (m_pendentes.empty())
            break;
        qsizetype membros = 0;
        for (const Grupo &g : m_pendentes)
            membros += g.fim - g.inicio;
        m_largura = larguraPara(membros, m_orcamento);
        calcularJanelas(m_pendentes, m_profundidade, m_largura, {});
    }
    m_janelas.reset();
    m_terminou = {};
    return m_ordem;
}

void ChavesOrdenacao::liberar()
{
    m_ordem = {};
    m_igualAoAnterior = {};
    m_janelas.reset();
    m_terminou = {};
    m_pendentes = {};
}

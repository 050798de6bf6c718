#include "lists/ChavesOrdenacao.h"

#include "core/Paralelo.h"
#include "lists/OrdenacaoJanelas.h"

#include <QLocale>
#include <QMutex>
#include <QThreadPool>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>
#include <unicode/ucol.h>
#include <unicode/uset.h>

namespace {
// The characters after which a text cannot be cut without changing the key of what comes
// before: the later parts of contractions, combining marks that reorder, and the like. Read only
// once built, so every thread shares it.
class Inseguros
{
public:
    explicit Inseguros(const UCollator *colacao)
    {
        UErrorCode erro = U_ZERO_ERROR;
        m_conjunto = uset_openEmpty();
        if (colacao)
            ucol_getUnsafeSet(colacao, m_conjunto, &erro);
        m_valido = colacao && U_SUCCESS(erro);
        uset_freeze(m_conjunto);
        for (int c = 0; c < 256; ++c)
            m_latin1[size_t(c)] = !m_valido || uset_contains(m_conjunto, c);
    }
    ~Inseguros() { uset_close(m_conjunto); }
    Inseguros(const Inseguros &) = delete;
    Inseguros &operator=(const Inseguros &) = delete;

    bool valido() const { return m_valido; }
    // Whether a cut just before this character could change the key of what comes before it
    // (the low half of a surrogate pair always could).
    bool inseguro(char16_t c) const
    {
        if (c < 256)
            return m_latin1[c];
        return (c >= 0xDC00 && c <= 0xDFFF) || uset_contains(m_conjunto, c);
    }

private:
    USet *m_conjunto = nullptr;
    bool m_valido = false;
    std::array<bool, 256> m_latin1{};
};

class PesosLatin1;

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

    // The cuts the whole program's collator allows, worked out once.
    static const Inseguros &inseguros()
    {
        // Never freed: the tables may still be in the making on a pool thread while the process
        // ends (see prepararAoLado).
        static const Colacao &modelo = *new Colacao;
        static const Inseguros &conjunto = *new Inseguros(modelo.m_colacao);
        return conjunto;
    }
    // The first-level weights of the Latin-1 characters, worked out once.
    static const PesosLatin1 &pesos();

    // The first level of the key of the first `tamanho` characters of `u` (every byte before the
    // first 01).
    std::vector<std::uint8_t> primeiroNivel(const char16_t *u, qsizetype tamanho) const
    {
        std::vector<std::uint8_t> chave;
        const qsizetype n = this->chave(u, tamanho, chave);
        const auto fim = std::find(chave.begin(), chave.begin() + n, std::uint8_t(1));
        return std::vector<std::uint8_t>(chave.begin(), fim);
    }

    // The whole key of the first `tamanho` characters of `u` (its closing zero byte included) into
    // `chave`; its length. A text the library cannot key (or no collator at all) has the empty
    // key, as a QCollator gives it.
    qsizetype chave(const char16_t *u, qsizetype tamanho, std::vector<std::uint8_t> &chave) const
    {
        if (!m_colacao)
            return 0;
        if (chave.size() < 256)
            chave.resize(256);
        const auto *texto = reinterpret_cast<const UChar *>(u);
        int32_t n = ucol_getSortKey(m_colacao, texto, int32_t(tamanho), chave.data(), int32_t(chave.size()));
        if (n > int32_t(chave.size())) {
            chave.resize(size_t(n));
            n = ucol_getSortKey(m_colacao, texto, int32_t(tamanho), chave.data(), int32_t(chave.size()));
        }
        return std::max<int32_t>(n, 0);
    }

    // Bytes [0, precisos) of the key of `texto` into `chave`, from its beginning alone where
    // that is enough: the first level of a key (every byte before the first 01) grows character
    // by character, so the first level of a beginning cut where the next character cannot
    // change it is the start of the whole text's first level. Returns the length of the whole
    // key when it was computed, or -1 when only the beginning was (the whole key is longer than
    // `precisos`: its other levels follow).
    // `inteiro`: whether `texto` is the whole text or only its beginning; from a beginning that
    // is not enough, nothing is computed and precisaDoTodo returned.
    static constexpr qsizetype precisaDoTodo = -2;
    qsizetype comeco(const QString &texto, bool inteiro, qsizetype precisos, std::vector<std::uint8_t> &chave) const
    {
        const auto *u = reinterpret_cast<const char16_t *>(texto.utf16());
        const qsizetype total = texto.size();
        const Inseguros &inseguros = Colacao::inseguros();
        if (chave.size() < size_t(precisos) + 8)
            chave.resize(size_t(precisos) + 8);
        if (escreverLatin1(u, total, inteiro, precisos, chave.data()))
            return -1;
        // A character gives at least one byte of the first level or none (marks, controls); a
        // margin, so that a few of the latter do not force the whole text.
        qsizetype corte = precisos + 4;
        if (inseguros.valido() && corte < total) {
            while (corte > 0 && inseguros.inseguro(u[corte]))
                --corte;
            if (corte > 0) {
                const qsizetype n = this->chave(u, corte, chave);
                const auto *fim = static_cast<const std::uint8_t *>(std::memchr(chave.data(), 1, size_t(n)));
                // The last byte before the 01 is left out too, though the library writes no
                // compression terminator there: nothing is lost when it is exact.
                if (fim && fim - chave.data() - 1 >= precisos)
                    return -1;
            }
        }
        if (!inteiro)
            return precisaDoTodo;
        return this->chave(u, total, chave);
    }

    // Bytes [0, precisos) of the key of the Latin-1 text `texto` (or its beginning) into `chave`
    // from the table of weights alone; false when the table cannot give them (the text is then
    // keyed through comeco).
    bool comecoLatin1(const std::string &texto, bool inteiro, qsizetype precisos, std::vector<std::uint8_t> &chave) const
    {
        if (chave.size() < size_t(precisos) + 8)
            chave.resize(size_t(precisos) + 8);
        return escreverLatin1(reinterpret_cast<const unsigned char *>(texto.data()), qsizetype(texto.size()), inteiro, precisos,
                              chave.data());
    }

private:
    template<typename Caractere>
    bool escreverLatin1(const Caractere *u, qsizetype total, bool inteiro, qsizetype precisos, std::uint8_t *saida) const;

    UCollator *m_colacao = nullptr;
};

// The first level of a key is written weight by weight: each weight's first byte (its lead),
// unless it repeats the previous weight's lead and that lead is one whose repeats are left out;
// before a new lead that follows such a one, a byte telling whether the new one is lower (03) or
// higher (FF); then the weight's other bytes. A Latin-1 character whose weights this describes
// has its bytes taken from a table, so a row of such characters needs the library only for the
// table. Latin-1 has no combining marks, so no two of its characters are reordered; what could
// still join two of them (the library's contractions, as l and a middle dot) is a pair left to
// the library. Every entry is checked against the library's keys of the character alone,
// doubled, and beside every other entry; a pair that does not match is left to the library too.
class PesosLatin1
{
public:
    explicit PesosLatin1(const Colacao &colacao, const UCollator *ucol)
    {
        if (!ucol)
            return;
        for (int c = 0; c < 256; ++c) {
            Peso &p = m_pesos[size_t(c)];
            const char16_t um[1] = {char16_t(c)};
            const std::vector<std::uint8_t> primeiro = colacao.primeiroNivel(um, 1);
            if (primeiro.empty() || primeiro.size() > 4)
                continue;
            p.lider = primeiro[0];
            p.resto = std::uint8_t(primeiro.size() - 1);
            std::copy(primeiro.begin() + 1, primeiro.end(), p.bytes.begin());
            const char16_t dois[2] = {char16_t(c), char16_t(c)};
            const std::vector<std::uint8_t> dobrado = colacao.primeiroNivel(dois, 2);
            std::vector<std::uint8_t> comprimido = primeiro;
            comprimido.insert(comprimido.end(), primeiro.begin() + 1, primeiro.end());
            std::vector<std::uint8_t> inteiro = primeiro;
            inteiro.insert(inteiro.end(), primeiro.begin(), primeiro.end());
            if (dobrado == comprimido && p.resto > 0)
                p.comprimivel = true;
            else if (dobrado != inteiro)
                continue;
            p.simples = true;
        }
        // The pairs inside the library's contractions (and the texts before a character that
        // looks back), in any Latin-1 run.
        UErrorCode erro = U_ZERO_ERROR;
        USet *contracoes = uset_openEmpty();
        ucol_getContractionsAndExpansions(ucol, contracoes, nullptr, true, &erro);
        if (U_FAILURE(erro)) {
            uset_close(contracoes);
            m_pesos = {};
            return;
        }
        UChar texto[64];
        for (int32_t k = 0; k < uset_getItemCount(contracoes); ++k) {
            UChar32 inicio = 0, fim = 0;
            erro = U_ZERO_ERROR;
            const int32_t n = uset_getItem(contracoes, k, &inicio, &fim, texto, 64, &erro);
            if (U_FAILURE(erro)) {
                uset_close(contracoes);
                m_pesos = {};
                return;
            }
            // A range holds single characters: no pair. A string marks each of its pairs.
            for (int32_t i = 1; i < n; ++i) {
                if (texto[i - 1] < 256 && texto[i] < 256)
                    marcarRuim(texto[i - 1], texto[i]);
            }
        }
        uset_close(contracoes);
        // Every pair, as the library writes it.
        std::uint8_t escrito[16];
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256 && m_pesos[size_t(a)].simples; ++b) {
                if (!m_pesos[size_t(b)].simples || ruim(char16_t(a), char16_t(b)))
                    continue;
                const char16_t par[2] = {char16_t(a), char16_t(b)};
                const std::vector<std::uint8_t> esperado = colacao.primeiroNivel(par, 2);
                const qsizetype n = escreverTudo(par, 2, escrito);
                if (esperado.size() != size_t(n) || !std::equal(esperado.begin(), esperado.end(), escrito))
                    marcarRuim(char16_t(a), char16_t(b));
            }
        }
    }

    // Writes the first level of u[0, total) into `saida` until at least `precisos` bytes are
    // written (`saida` holds precisos + 8); false as soon as a character is not in the table.
    template<typename Caractere>
    bool escrever(const Caractere *u, qsizetype total, qsizetype precisos, std::uint8_t *saida, qsizetype &usados) const
    {
        qsizetype k = 0;
        std::uint8_t anterior = 0;
        qsizetype i = 0;
        for (; i < total && k < precisos; ++i) {
            if ((sizeof(Caractere) > 1 && u[i] >= 256) || (i > 0 && ruim(u[i - 1], u[i])))
                return false;
            const Peso &p = m_pesos[u[i]];
            if (!p.simples)
                return false;
            escreverPeso(p, anterior, saida, k);
        }
        usados = i;
        return k >= precisos;
    }

private:
    struct Peso
    {
        std::uint8_t lider = 0;
        std::uint8_t resto = 0;
        std::array<std::uint8_t, 3> bytes{};
        bool comprimivel = false;
        bool simples = false;
    };
    // The whole first level of a short text of table characters (for the check); its length.
    qsizetype escreverTudo(const char16_t *u, qsizetype total, std::uint8_t *saida) const
    {
        qsizetype k = 0;
        std::uint8_t anterior = 0;
        for (qsizetype i = 0; i < total; ++i)
            escreverPeso(m_pesos[u[i]], anterior, saida, k);
        return k;
    }
    // One character's bytes at saida[k] (up to three bytes past them may be overwritten): the
    // checked writer and the sort's writer are the same.
    static void escreverPeso(const Peso &p, std::uint8_t &anterior, std::uint8_t *saida, qsizetype &k)
    {
        if (!p.comprimivel || p.lider != anterior) {
            if (anterior != 0)
                saida[k++] = p.lider < anterior ? 0x03 : 0xFF;
            saida[k++] = p.lider;
            anterior = p.comprimivel ? p.lider : 0;
        }
        // Three bytes written whatever the count (the output has room past its end): no loop
        // whose length changes from one character to the next.
        std::memcpy(saida + k, p.bytes.data(), 3);
        k += p.resto;
    }

    // Whether the pair a b (both Latin-1) is left to the library.
    bool ruim(char16_t a, char16_t b) const { return (m_ruins[size_t(a) * 4 + (b >> 6)] >> (b & 63)) & 1; }
    void marcarRuim(char16_t a, char16_t b) { m_ruins[size_t(a) * 4 + (b >> 6)] |= std::uint64_t(1) << (b & 63); }

    std::array<Peso, 256> m_pesos{};
    std::array<std::uint64_t, 256 * 4> m_ruins{};
};

const PesosLatin1 &Colacao::pesos()
{
    static const Colacao &modelo = *new Colacao;
    static const PesosLatin1 &tabela = *new PesosLatin1(modelo, inseguros().valido() ? modelo.m_colacao : nullptr);
    return tabela;
}

template<typename Caractere>
bool Colacao::escreverLatin1(const Caractere *u, qsizetype total, bool inteiro, qsizetype precisos, std::uint8_t *saida) const
{
    qsizetype usados = 0;
    if (!pesos().escrever(u, total, precisos, saida, usados))
        return false;
    // The character after the last one written must not change the ones before it (of a
    // beginning, it must be there to be seen).
    if (usados >= total)
        return inteiro;
    return !inseguros().inseguro(u[usados]);
}

// Characters asked for beyond the bytes a window needs: a table character gives at least one
// byte, and a cut for the library's own key is looked for a few characters past them.
constexpr qsizetype folgaComeco = 8;

// The first window, when the budget allows more: most rows are told apart well before.
constexpr qsizetype larguraInicialMaxima = 64;
// Groups this large are sorted on every core; smaller ones are shared out whole.
constexpr qsizetype grupoGrande = 1 << 15;
} // namespace

void ChavesOrdenacao::prepararAoLado()
{
    static std::atomic<bool> pedido = false;
    if (pedido.exchange(true))
        return;
    QThreadPool::globalInstance()->start([]() { Colacao::pesos(); });
}

QCollator ChavesOrdenacao::collator()
{
    QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
}

ChavesOrdenacao::ChavesOrdenacao(qsizetype n, Texto texto, std::function<void()> pulso,
                                 const std::function<void(qsizetype)> &aoFimDoLote, qsizetype bytesPorItem)
    : ChavesOrdenacao(
          n,
          [texto = std::move(texto)](qsizetype i, QString &saida, qsizetype) {
              texto(i, saida);
              return true;
          },
          std::move(pulso), aoFimDoLote, bytesPorItem)
{
}

ChavesOrdenacao::ChavesOrdenacao(qsizetype n, Comeco comeco, std::function<void()> pulso,
                                 const std::function<void(qsizetype)> &aoFimDoLote, qsizetype bytesPorItem)
    : ChavesOrdenacao(n, std::move(comeco), ComecoLatin1(), std::move(pulso), aoFimDoLote, bytesPorItem)
{
}

ChavesOrdenacao::ChavesOrdenacao(qsizetype n, Comeco comeco, ComecoLatin1 latin1, std::function<void()> pulso,
                                 const std::function<void(qsizetype)> &aoFimDoLote, qsizetype bytesPorItem)
    : m_n(std::max<qsizetype>(n, 0)), m_texto(std::move(comeco)), m_latin1(std::move(latin1)), m_pulso(std::move(pulso)),
      m_orcamento(std::max<qsizetype>(bytesPorItem, 0) * std::max<qsizetype>(n, 1))
{
    // Tens of megabytes for a big list, touched once: in large pages (see BlocoGrande).
    m_ordem.reserve(size_t(m_n));
    pedirPaginasGrandes(m_ordem.data(), size_t(m_n) * sizeof(int));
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
    m_janelas = BlocoGrande<std::uint8_t>(size_t(total * largura));
    m_terminou.clear();
    m_terminou.reserve(size_t(total));
    pedirPaginasGrandes(m_terminou.data(), size_t(total));
    m_terminou.assign(size_t(total), 0);
    // One pass over every core (batches, each waiting for its slowest piece, left cores idle);
    // the progress follows a count the pieces keep, read where the calling thread keeps its
    // events going.
    std::atomic<qsizetype> feitos = 0;
    std::function<void()> pulso = m_pulso;
    if (aoFimDoLote) {
        pulso = [&]() {
            if (m_pulso)
                m_pulso();
            aoFimDoLote(feitos.load(std::memory_order_relaxed));
        };
    }
    Paralelo::paraCada(
        total,
        [&](qsizetype a, qsizetype b) {
            // One per pool thread, kept: opening a collator costs more than keying many rows.
            thread_local const Colacao colacao;
            QString texto;
            std::string bytes;
            std::vector<std::uint8_t> chave;
            qsizetype contados = a;
            size_t g = size_t(std::upper_bound(bases.begin(), bases.end(), a) - bases.begin() - 1);
            for (qsizetype s = a; s < b; ++s) {
                if (s - contados == 1024) {
                    feitos.fetch_add(s - contados, std::memory_order_relaxed);
                    contados = s;
                }
                while (s >= bases[g + 1])
                    ++g;
                const int item = m_ordem[size_t(grupos[g].inicio + (s - bases[g]))];
                std::uint8_t *janela = m_janelas.get() + size_t(s * largura);
                if (m_latin1) {
                    bytes.clear();
                    bool inteiro = false;
                    if (m_latin1(item, bytes, profundidade + largura + folgaComeco, inteiro)
                        && colacao.comecoLatin1(bytes, inteiro, profundidade + largura, chave)) {
                        std::memcpy(janela, chave.data() + profundidade, size_t(largura));
                        continue;
                    }
                }
                texto.resize(0);
                qsizetype tamanho = colacao.comeco(texto, m_texto(item, texto, profundidade + largura + folgaComeco),
                                                   profundidade + largura, chave);
                if (tamanho == Colacao::precisaDoTodo) {
                    texto.resize(0);
                    m_texto(item, texto, -1);
                    tamanho = colacao.comeco(texto, true, profundidade + largura, chave);
                }
                if (tamanho < 0) {
                    std::memcpy(janela, chave.data() + profundidade, size_t(largura));
                    continue;
                }
                const qsizetype copiados = std::clamp<qsizetype>(tamanho - profundidade, 0, largura);
                if (copiados > 0)
                    std::memcpy(janela, chave.data() + profundidade, size_t(copiados));
                std::memset(janela + copiados, 0, size_t(largura - copiados));
                m_terminou[size_t(s)] = tamanho <= profundidade + largura ? 1 : 0;
            }
        },
        pulso, 2048);
    if (aoFimDoLote)
        aoFimDoLote(total);
}

std::vector<ChavesOrdenacao::Grupo> ChavesOrdenacao::separar(const std::vector<Grupo> &grupos, qsizetype largura)
{
    std::vector<qsizetype> bases(grupos.size() + 1, 0);
    for (size_t g = 0; g < grupos.size(); ++g)
        bases[g + 1] = bases[g] + (grupos[g].fim - grupos[g].inicio);
    const std::uint8_t *janelas = m_janelas.get();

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
        // A big group's scratch comes in large pages (see BlocoGrande); a small one's is reused.
        BlocoGrande<int> lugaresGrandes;
        BlocoGrande<std::uint8_t> igualGrandes;
        int *lugares;
        std::uint8_t *igual;
        if (nosNucleos) {
            lugaresGrandes = BlocoGrande<int>(size_t(m));
            igualGrandes = BlocoGrande<std::uint8_t>(size_t(m));
            lugares = lugaresGrandes.get();
            igual = igualGrandes.get();
        } else {
            r.lugares.resize(size_t(m));
            r.igualJanela.resize(size_t(m));
            lugares = r.lugares.data();
            igual = r.igualJanela.data();
        }
        OrdenacaoJanelas::ordenar({janelas, largura}, base, m, ordem, nosNucleos, m_pulso, lugares, igual);
        // Runs of equal windows are looked for one by one only where there is any (a list's rows
        // usually differ within their first window): a big group is looked over on every core.
        std::atomic<bool> algumIgual = !nosNucleos;
        if (nosNucleos) {
            passar(true, m, [&](qsizetype a, qsizetype b) {
                if (std::find(igual + a, igual + b, std::uint8_t(1)) != igual + b)
                    algumIgual = true;
            });
        }
        for (qsizetype j = 0; j < m && algumIgual;) {
            qsizetype k = j + 1;
            while (k < m && igual[k])
                ++k;
            if (k - j > 1) {
                // Equal windows either all end in them (equal keys) or all go on.
                if (m_terminou[size_t(lugares[j])])
                    std::fill(m_igualAoAnterior.begin() + grupo.inicio + j + 1, m_igualAoAnterior.begin() + grupo.inicio + k, 1);
                else
                    r.continuam.push_back(Grupo{grupo.inicio + j, grupo.inicio + k});
            }
            j = k;
        }
        // The items first (reading the old order), then the old order overwritten.
        passar(nosNucleos, m, [&](qsizetype a, qsizetype b) {
            for (qsizetype j = a; j < b; ++j)
                lugares[j] = ordem[lugares[j] - base];
        });
        passar(nosNucleos, m, [&](qsizetype a, qsizetype b) {
            std::copy(lugares + a, lugares + b, m_ordem.begin() + grupo.inicio + a);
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
    m_igualAoAnterior.reserve(size_t(m_n));
    pedirPaginasGrandes(m_igualAoAnterior.data(), size_t(m_n));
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

std::vector<int> ChavesOrdenacao::tomarOrdem()
{
    ordemCrescente();
    std::vector<int> ordem = std::move(m_ordem);
    liberar();
    return ordem;
}

void ChavesOrdenacao::liberar()
{
    m_ordem = {};
    m_igualAoAnterior = {};
    m_janelas.reset();
    m_terminou = {};
    m_pendentes = {};
}

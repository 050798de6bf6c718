/*
 * Builds a trie of all patterns once, then walks a text through it. Nodes are plain indices into
 * m_falha, m_saida and m_padraoNoNo, with 0 as the root. The constructor must insert every pattern
 * before it computes failure links, since a link may point into another pattern's branch.
 * ocorrencias changes no member and keeps its marks locally.
 */
#include "lists/BuscaSubstrings.h"

#include <algorithm>

namespace {
// Node in the high bits, character in the low 16: node 3 with 'a' (0x61) gives 0x30061. The
// constructor takes keys apart the same way.
std::uint64_t chave(int no, char16_t c)
{
    return (std::uint64_t(std::uint32_t(no)) << 16) | c;
}
} // namespace

BuscaSubstrings::BuscaSubstrings(const std::vector<QString> &padroes)
    : m_raiz(65536, -1), m_falha(1, 0), m_saida(1, -1), m_padraoNoNo(1, -1), m_proximoIgual(padroes.size(), -1),
      m_padroes(qsizetype(padroes.size()))
{
    qsizetype total = 0;
    for (const QString &p : padroes)
        total += p.size();
    m_filhos.reserve(size_t(std::min<qsizetype>(total, 1 << 20)));
    for (size_t i = 0; i < padroes.size(); ++i) {
        const QString &p = padroes[i];
        if (p.isEmpty())
            continue;
        int no = 0;
        for (QChar c : p) {
            const int f = filho(no, c.unicode());
            no = f >= 0 ? f : criarFilho(no, c.unicode());
        }
        // Equal patterns form a list, newest first: with "ab" at indices 0 and 2, the node holds
        // 2, m_proximoIgual[2] is 0 and m_proximoIgual[0] is -1.
        m_proximoIgual[i] = m_padraoNoNo[size_t(no)];
        m_padraoNoNo[size_t(no)] = std::int32_t(i);
    }
    // Failure links, breadth first: a node's link is the longest proper suffix of its text that
    // is also a node.
    std::vector<std::int32_t> fila;
    fila.reserve(m_falha.size());
    for (std::int32_t f : m_raiz) {
        if (f >= 0)
            fila.push_back(f);
    }
    // Children of each node, gathered once from the map.
    std::vector<std::vector<std::pair<char16_t, std::int32_t>>> filhos(m_falha.size());
    for (const auto &[k, f] : m_filhos)
        filhos[size_t(k >> 16)].push_back({char16_t(k & 0xFFFF), f});
    // The queue grows inside the loop, hence the index. Shorter nodes come first, so the m_saida
    // of a node's failure link is already final when it is read.
    for (size_t i = 0; i < fila.size(); ++i) {
        const std::int32_t u = fila[i];
        m_saida[size_t(u)] = m_padraoNoNo[size_t(u)] >= 0 ? u : m_saida[size_t(m_falha[size_t(u)])];
        for (const auto &[c, v] : filhos[size_t(u)]) {
            int f = m_falha[size_t(u)];
            int destino;
            // With "she" and "he", the child 'e' of "sh" starts from the link "h", finds "he"
            // there and links "she" to it.
            while ((destino = filho(f, c)) < 0 && f != 0)
                f = m_falha[size_t(f)];
            m_falha[size_t(v)] = destino >= 0 && destino != v ? destino : 0;
            fila.push_back(v);
        }
    }
}

int BuscaSubstrings::filho(int no, char16_t c) const
{
    if (no == 0)
        return m_raiz[c];
    const auto it = m_filhos.find(chave(no, c));
    return it == m_filhos.end() ? -1 : it->second;
}

int BuscaSubstrings::criarFilho(int no, char16_t c)
{
    // The three vectors grow together, so that one index fits them all.
    const auto novo = std::int32_t(m_falha.size());
    m_falha.push_back(0);
    m_saida.push_back(-1);
    m_padraoNoNo.push_back(-1);
    if (no == 0)
        m_raiz[c] = novo;
    else
        m_filhos.emplace(chave(no, c), novo);
    return novo;
}

std::vector<bool> BuscaSubstrings::ocorrencias(QStringView texto) const
{
    std::vector<bool> achados(size_t(m_padroes), false);
    // A node whose patterns were all reported never needs its chain walked again.
    std::vector<bool> visto(m_falha.size(), false);
    int estado = 0;
    for (QChar ch : texto) {
        const char16_t c = ch.unicode();
        int proximo;
        // On a mismatch only the state falls back to shorter suffixes; the text is never reread.
        while ((proximo = filho(estado, c)) < 0 && estado != 0)
            estado = m_falha[size_t(estado)];
        estado = proximo >= 0 ? proximo : 0;
        // Visits only nodes where a pattern ends: reaching "she" reports it and then "he".
        for (int u = m_saida[size_t(estado)]; u >= 0 && !visto[size_t(u)]; u = m_saida[size_t(m_falha[size_t(u)])]) {
            visto[size_t(u)] = true;
            for (int p = m_padraoNoNo[size_t(u)]; p >= 0; p = m_proximoIgual[size_t(p)])
                achados[size_t(p)] = true;
            if (u == 0)
                break;
        }
    }
    return achados;
}

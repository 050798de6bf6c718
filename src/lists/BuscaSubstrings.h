#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Which of many texts occur anywhere in one long text, found in a single walk over it
// (Aho–Corasick): the time grows with the lengths of the text and of the patterns, not with
// their product. Comparison is exact (case-sensitive, code unit by code unit), as QString::contains.
class BuscaSubstrings
{
public:
    // An empty pattern never occurs.
    explicit BuscaSubstrings(const std::vector<QString> &padroes);

    // For each pattern, in the order given, whether it occurs in `texto`.
    std::vector<bool> ocorrencias(QStringView texto) const;

private:
    int filho(int no, char16_t c) const;
    int criarFilho(int no, char16_t c);

    // Children of the root by character; every other node's children by (node, character).
    std::vector<std::int32_t> m_raiz;
    std::unordered_map<std::uint64_t, std::int32_t> m_filhos;
    std::vector<std::int32_t> m_falha;
    // The nearest node down the failure chain (itself included) where a pattern ends, or -1.
    std::vector<std::int32_t> m_saida;
    // The first pattern ending at a node, and the next pattern equal to a given one.
    std::vector<std::int32_t> m_padraoNoNo;
    std::vector<std::int32_t> m_proximoIgual;
    qsizetype m_padroes = 0;
};

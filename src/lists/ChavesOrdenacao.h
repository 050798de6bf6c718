#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The locale-aware, case-insensitive order of many texts (pt_BR, case ignored): each text's sort
// key is computed once, on every core, and the keys are then only compared. Sorting a million
// rows this way costs a million key computations instead of twenty million comparisons.
class ChavesOrdenacao
{
public:
    // The comparison every list order uses.
    static QCollator collator();

    // Writes the text of item i into `saida` (cleared before the call); called from several
    // threads at once, so it may only read.
    using Texto = std::function<void(qsizetype i, QString &saida)>;
    // `pulso` keeps the calling thread's events going while the keys are computed (may be null);
    // `aoFimDoLote(fim)` is called on the calling thread once the keys of items up to `fim` exist.
    ChavesOrdenacao(qsizetype n, const Texto &texto, const std::function<void()> &pulso,
                    const std::function<void(qsizetype fim)> &aoFimDoLote = {});
    ~ChavesOrdenacao();
    ChavesOrdenacao(const ChavesOrdenacao &) = delete;
    ChavesOrdenacao &operator=(const ChavesOrdenacao &) = delete;

    // The items in ascending order; equal keys keep the order of their indices.
    std::vector<int> ordemCrescente() const;
    bool iguais(int a, int b) const { return m_chaves[size_t(a)]->compare(*m_chaves[size_t(b)]) == 0; }
    // Frees the keys across the cores (a million of them take a while to free on one).
    void liberar();

private:
    std::vector<std::optional<QCollatorSortKey>> m_chaves;
    std::function<void()> m_pulso;
};

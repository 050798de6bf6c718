#include "lists/ChavesOrdenacao.h"

#include "core/Paralelo.h"

#include <QLocale>
#include <numeric>

QCollator ChavesOrdenacao::collator()
{
    QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
}

ChavesOrdenacao::ChavesOrdenacao(qsizetype n, const Texto &texto, const std::function<void()> &pulso,
                                 const std::function<void(qsizetype)> &aoFimDoLote)
    : m_chaves(size_t(std::max<qsizetype>(n, 0))), m_pulso(pulso)
{
    // In batches, so the progress can follow; each batch is spread over the cores, every piece
    // with a collator of its own (a collator is not to be shared between threads).
    constexpr qsizetype lote = 1 << 17;
    for (qsizetype inicio = 0; inicio < n; inicio += lote) {
        const qsizetype fim = std::min(n, inicio + lote);
        Paralelo::paraCada(
            fim - inicio,
            [&](qsizetype a, qsizetype b) {
                const QCollator c = collator();
                QString t;
                for (qsizetype k = inicio + a; k < inicio + b; ++k) {
                    t.resize(0);
                    texto(k, t);
                    m_chaves[size_t(k)].emplace(c.sortKey(t));
                }
            },
            m_pulso, 2048);
        if (aoFimDoLote)
            aoFimDoLote(fim);
    }
}

ChavesOrdenacao::~ChavesOrdenacao()
{
    liberar();
}

std::vector<int> ChavesOrdenacao::ordemCrescente() const
{
    std::vector<int> ordem(m_chaves.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    Paralelo::ordenar(
        ordem,
        [this](int a, int b) {
            const int c = m_chaves[size_t(a)]->compare(*m_chaves[size_t(b)]);
            return c != 0 ? c < 0 : a < b;
        },
        m_pulso);
    return ordem;
}

void ChavesOrdenacao::liberar()
{
    Paralelo::paraCada(
        qsizetype(m_chaves.size()),
        [this](qsizetype a, qsizetype b) {
            for (qsizetype k = a; k < b; ++k)
                m_chaves[size_t(k)].reset();
        },
        m_pulso, 16384);
    m_chaves = {};
}

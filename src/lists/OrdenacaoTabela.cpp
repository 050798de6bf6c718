#include "lists/OrdenacaoTabela.h"

#include "core/Progresso.h"
#include "lists/TabelaContatos.h"

#include <QCollator>
#include <QCoreApplication>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace {
// Closes the progress window and shows the table again, also when a failure interrupts the sort.
struct Fechamento
{
    TabelaContatos &tabela;
    Progresso *progresso;
    bool estavaVisivel;
    ~Fechamento()
    {
        if (progresso)
            progresso->ocultar();
        tabela.setVisivel(estavaVisivel);
    }
};
} // namespace

void OrdenacaoTabela::ordenar(TabelaContatos &tabela, int coluna, bool desc, Progresso *progresso)
{
    const int linhas = tabela.RowCount();
    if (coluna < 0 || coluna >= tabela.ColCount() || linhas < 3)
        return;
    Fechamento fechar{tabela, progresso, tabela.visivel()};
    // Hidden from the start: nothing can touch the rows while their new order is worked out.
    tabela.setVisivel(false);
    if (progresso)
        progresso->setProgress(QStringLiteral("Ordenando coluna..."), qint64(linhas) * 3 / 10, QStringLiteral("Aguarde..."));

    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);

    struct Chave
    {
        QCollatorSortKey chave;
        int linha;
    };
    std::vector<Chave> chaves;
    chaves.reserve(static_cast<size_t>(linhas - 1));
    const QString etapa1 = QStringLiteral("Etapa 1/3");
    for (int r = 1; r < linhas; ++r) {
        if (progresso && r % 10 == 0)
            progresso->stepProgress(QString(), etapa1);
        const QString texto = tabela.celula(coluna, r) + QLatin1Char('%') + tabela.textoLinha(r);
        chaves.push_back(Chave{collator.sortKey(texto), r});
    }

    // Sorted in blocks that are then merged, letting events through between them: one sort of a
    // million keys would hold the window for about a second.
    auto menor = [](const Chave &a, const Chave &b) {
        const int c = a.chave.compare(b.chave);
        return c != 0 ? c < 0 : a.linha < b.linha;
    };
    const size_t n = chaves.size();
    constexpr size_t bloco = 65536;
    for (size_t inicio = 0; inicio < n; inicio += bloco) {
        std::sort(chaves.begin() + static_cast<std::ptrdiff_t>(inicio),
                  chaves.begin() + static_cast<std::ptrdiff_t>(std::min(n, inicio + bloco)), menor);
        if (progresso)
            QCoreApplication::processEvents();
    }
    for (size_t largura = bloco; largura < n; largura *= 2) {
        for (size_t inicio = 0; inicio + largura < n; inicio += 2 * largura) {
            const auto meio = chaves.begin() + static_cast<std::ptrdiff_t>(inicio + largura);
            std::inplace_merge(chaves.begin() + static_cast<std::ptrdiff_t>(inicio), meio,
                               chaves.begin() + static_cast<std::ptrdiff_t>(std::min(n, inicio + 2 * largura)), menor);
            if (progresso)
                QCoreApplication::processEvents();
        }
    }

    QList<int> ordem(linhas - 1);
    const QString etapa2 = QStringLiteral("Etapa 2/3");
    for (int k = 0; k < linhas - 1; ++k) {
        if (progresso && k % 10 == 0)
            progresso->stepProgress(QString(), etapa2);
        // Descending puts the largest key's row first.
        ordem[k] = desc ? chaves[static_cast<size_t>(linhas - 2 - k)].linha : chaves[static_cast<size_t>(k)].linha;
    }
    // Freeing a million keys at once also holds the window; they go a block at a time.
    while (!chaves.empty()) {
        chaves.erase(chaves.begin() + static_cast<std::ptrdiff_t>(chaves.size() > bloco ? chaves.size() - bloco : 0),
                     chaves.end());
        if (progresso)
            QCoreApplication::processEvents();
    }

    if (progresso) {
        for (int r = 100; r < linhas; r += 100)
            progresso->stepProgress(QString(), QStringLiteral("Etapa 3/3 %1 de %2").arg(r).arg(linhas));
    }
    tabela.reordenarLinhas(ordem);
}

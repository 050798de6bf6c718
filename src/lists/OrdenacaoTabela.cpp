#include "lists/OrdenacaoTabela.h"

#include "core/Progresso.h"
#include "lists/TabelaContatos.h"

#include <QCollator>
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

    std::sort(chaves.begin(), chaves.end(), [](const Chave &a, const Chave &b) {
        const int c = a.chave.compare(b.chave);
        return c != 0 ? c < 0 : a.linha < b.linha;
    });

    QList<int> ordem(linhas - 1);
    const QString etapa2 = QStringLiteral("Etapa 2/3");
    for (int k = 0; k < linhas - 1; ++k) {
        if (progresso && k % 10 == 0)
            progresso->stepProgress(QString(), etapa2);
        // Descending puts the largest key's row first.
        ordem[k] = desc ? chaves[static_cast<size_t>(linhas - 2 - k)].linha : chaves[static_cast<size_t>(k)].linha;
    }
    chaves = std::vector<Chave>();

    tabela.setVisivel(false);
    if (progresso) {
        for (int r = 100; r < linhas; r += 100)
            progresso->stepProgress(QString(), QStringLiteral("Etapa 3/3 %1 de %2").arg(r).arg(linhas));
    }
    tabela.reordenarLinhas(ordem);
}

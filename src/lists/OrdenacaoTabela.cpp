#include "lists/OrdenacaoTabela.h"

#include "core/Paralelo.h"
#include "core/Progresso.h"
#include "lists/ChavesOrdenacao.h"
#include "lists/OperacaoNaTabela.h"
#include "lists/TabelaContatos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <vector>

namespace {
// Closes the progress window, also when a failure interrupts the sort.
struct Fechamento
{
    Progresso *progresso;
    ~Fechamento()
    {
        if (progresso)
            progresso->ocultar();
    }
};

// The stage's steps for rows [de, ate): one every ten rows, counted from the stage's start, as
// a step per ten rows would show them (steps the window would not show its legend for are
// taken at once). Returns `ate`.
int avancar(Progresso *progresso, int de, qsizetype ate, const QString &etapa)
{
    if (!progresso || ate <= de)
        return int(ate);
    for (qint64 passos = ate / 10 - de / 10; passos > 0;) {
        if (progresso->mostraLegendasAgora()) {
            progresso->stepProgress(QString(), etapa);
            --passos;
        } else {
            progresso->avancar(passos);
            passos = 0;
        }
    }
    return int(ate);
}
} // namespace

void OrdenacaoTabela::ordenar(TabelaContatos &tabela, int coluna, bool desc, Progresso *progresso)
{
    const int linhas = tabela.RowCount();
    if (coluna < 0 || coluna >= tabela.ColCount() || linhas < 3)
        return;
    // The blank row the table keeps at its end for typing stays there; the rows before it are
    // sorted (blank ones among them too).
    const int ordenadas = tabela.linhaCompacta(linhas - 1).todaEmBranco() ? linhas - 2 : linhas - 1;
    if (ordenadas < 2)
        return;
    // Hidden and in use from the start: nothing can touch the rows while their new order is worked out.
    const OperacaoNaTabela operacao(tabela);
    Fechamento fechar{progresso};
    if (progresso)
        progresso->setProgress(QStringLiteral("Ordenando coluna..."), qint64(linhas) * 3 / 10, QStringLiteral("Aguarde..."));

    // Events keep flowing while the cores work; without a progress window nothing is pumped.
    std::function<void()> pulso;
    if (progresso)
        pulso = []() { QCoreApplication::processEvents(); };
    const int colunas = tabela.ColCount();
    const QString etapa1 = QStringLiteral("Etapa 1/3");
    int passados = 0;
    // The row's text as the keys see it: the sort column, "%", then every cell, cells after those
    // the window needs left out. Into a QString or, for a row of one byte per character, bytes.
    auto montar = [&tabela, coluna, colunas](qsizetype k, auto &texto, qsizetype bastam, auto &&anexar) {
        const LinhaCompacta &l = tabela.linhaCompacta(int(k) + 1);
        anexar(l, coluna);
        texto.push_back('%');
        for (int c = 0; c < colunas; ++c) {
            if (bastam >= 0 && qsizetype(texto.size()) >= bastam)
                return false;
            if (c > 0)
                texto.append("\r\n");
            anexar(l, c);
        }
        return true;
    };
    ChavesOrdenacao chaves(
        ordenadas,
        [&montar](qsizetype k, QString &texto, qsizetype bastam) {
            return montar(k, texto, bastam, [&texto](const LinhaCompacta &l, int c) { l.anexar(c, texto); });
        },
        [&tabela, &montar](qsizetype k, std::string &bytes, qsizetype bastam, bool &inteiro) {
            if (!tabela.linhaCompacta(int(k) + 1).latin1())
                return false;
            inteiro = montar(k, bytes, bastam, [&bytes](const LinhaCompacta &l, int c) { l.anexarLatin1(c, bytes); });
            return true;
        },
        pulso,
        [&](qsizetype fim) { passados = avancar(progresso, passados, fim, etapa1); });
    // The blank row kept at the end is counted as the others are.
    passados = avancar(progresso, passados, linhas - 1, etapa1);
    // The sorted rows' numbers, in place; rows past them (the blank one kept at the end) stay.
    std::vector<int> ordem = chaves.tomarOrdem();
    Paralelo::paraCada(
        ordenadas,
        [&](qsizetype a, qsizetype b) {
            for (qsizetype k = a; k < b; ++k)
                ordem[size_t(k)] += 1;
        },
        nullptr, 65536);
    // Descending puts the largest key's row first.
    if (desc) {
        Paralelo::paraCada(
            ordenadas / 2,
            [&](qsizetype a, qsizetype b) {
                for (qsizetype k = a; k < b; ++k)
                    std::swap(ordem[size_t(k)], ordem[size_t(ordenadas - 1 - k)]);
            },
            nullptr, 65536);
    }
    // A step at row 0 and every tenth row after it (rows counted from 9 on fall the same way).
    avancar(progresso, 9, qsizetype(linhas) - 1 + 9, QStringLiteral("Etapa 2/3"));

    if (progresso) {
        for (int r = 100; r < linhas; r += 100) {
            if (progresso->mostraLegendasAgora())
                progresso->stepProgress(QString(), QStringLiteral("Etapa 3/3 %1 de %2").arg(r).arg(linhas));
            else
                progresso->avancar(1);
        }
    }
    tabela.reordenarLinhas(ordem);
}

// A random list and a random journal through the restore the program offers when a list is
// opened: every item names a row of the list once, applying the plan writes what it says, and
// once applied there is nothing left to offer.
// Input: one byte (column count in the low bits; bit 3 names column 0 "whatsapp", bit 4 gives
// another column "status"; the top bits choose when the list's file was saved), the table (rows
// split by the code 30, cells by 31), a zero byte, the journal's bytes.
#include "ApoioFuzz.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/diario/RestauracaoEnvio.h"
#include "support/MensagensFalsas.h"
#include "support/SeletoresFalsos.h"

#include <QSet>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    if (tamanho < 1)
        return 0;
    const uint8_t escolha = dados[0];
    const uint8_t *resto = dados + 1;
    const size_t n = tamanho - 1;
    const auto *zero = static_cast<const uint8_t *>(std::memchr(resto, 0, n));
    const size_t tamTabela = zero ? size_t(zero - resto) : n;
    const int colunas = 1 + (escolha & 7);
    QList<QStringList> linhas = ApoioFuzz::tabela(ApoioFuzz::utf8(resto, tamTabela), colunas);
    if (escolha & 8)
        linhas[0][0] = QStringLiteral("whatsapp");
    if ((escolha & 16) && colunas > 1)
        linhas[0][colunas - 1] = QStringLiteral("status");
    const QString caminho = zero ? ApoioFuzz::gravarEntrada(zero + 1, n - tamTabela - 1, "lista.diario")
                                 : ApoioFuzz::gravarEntrada(nullptr, 0, "lista.diario");
    const DiarioEnvio::Leitura leitura = DiarioEnvio::ler(caminho);
    std::optional<QDateTime> salvaEm;
    switch (escolha >> 5) {
    case 0: break;
    case 1: salvaEm = QDateTime(QDate(2026, 1, 5), QTime(9, 0)); break;
    case 2: salvaEm = QDateTime(QDate(2000, 1, 1), QTime(0, 0)); break;
    case 3: salvaEm = QDateTime(); break;
    default: salvaEm = QDateTime(QDate(2026, 1, 5), QTime(9, 0, 0, 500)); break;
    }

    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos t;
    t.substituirTudo(colunas, linhas);
    const RestauracaoEnvio::Plano plano = RestauracaoEnvio::planejar(leitura, neg, t, salvaEm);
    FUZZ_EXIGIR(plano.ignoradas == leitura.ignoradas, QString::number(plano.ignoradas));
    FUZZ_EXIGIR(plano.esvaziadas <= plano.itens.size() && plano.substituidas <= plano.itens.size(), QString::number(plano.esvaziadas));
    QSet<int> vistas;
    for (const RestauracaoEnvio::Item &item : plano.itens) {
        FUZZ_EXIGIR(item.linha >= 1 && item.linha < t.RowCount(), QString::number(item.linha));
        FUZZ_EXIGIR(!vistas.contains(item.linha), QString::number(item.linha));
        vistas.insert(item.linha);
    }
    const int linhasAntes = t.RowCount();
    RestauracaoEnvio::aplicar(plano, neg, t);
    FUZZ_EXIGIR(t.RowCount() == linhasAntes, QString::number(t.RowCount()));
    for (const RestauracaoEnvio::Item &item : plano.itens)
        FUZZ_EXIGIR(neg.colunaByNameGetValue(t, QStringLiteral("status"), item.linha) == item.status, item.status);
    const RestauracaoEnvio::Plano denovo = RestauracaoEnvio::planejar(leitura, neg, t, salvaEm);
    FUZZ_EXIGIR(denovo.itens.isEmpty(), QString::number(denovo.itens.size()) + QStringLiteral(" item(s) after applying"));
    return 0;
}

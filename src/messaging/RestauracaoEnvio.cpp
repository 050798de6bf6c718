#include "messaging/RestauracaoEnvio.h"

#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"

#include <QHash>
#include <QSet>

namespace RestauracaoEnvio {

QString statusInterrompido()
{
    return QStringLiteral("Verificar - envio interrompido");
}

namespace {
QString chave(const DiarioEnvio::Identidade &id)
{
    QString k = id.contato;
    for (const auto &[nome, valor] : id.celulas)
        k += QChar(0x1f) + Texto::minusculas(nome) + QChar(0x1e) + valor;
    return k;
}

int semelhanca(const DiarioEnvio::Identidade &registrada, const DiarioEnvio::Identidade &atual)
{
    int iguais = 0;
    for (const auto &[nome, valor] : registrada.celulas) {
        for (const auto &[nomeAtual, valorAtual] : atual.celulas) {
            if (Texto::minusculas(nome) == Texto::minusculas(nomeAtual)) {
                iguais += valor == valorAtual ? 1 : 0;
                break;
            }
        }
    }
    return iguais;
}
} // namespace

Plano planejar(const DiarioEnvio::Leitura &leitura, const CLNegGrid &negGrid, const TabelaContatos &grid)
{
    using Tipo = DiarioEnvio::Registro::Tipo;
    Plano plano;
    plano.ignoradas = leitura.ignoradas;

    // The last word on each row the journal names, in the order the rows were first named.
    struct Estado
    {
        DiarioEnvio::Identidade linha;
        Item item;
    };
    QList<Estado> estados;
    QHash<QString, qsizetype> indice;
    for (const DiarioEnvio::Registro &r : leitura.registros) {
        if (r.tipo == Tipo::Reset) {
            estados.clear();
            indice.clear();
            continue;
        }
        if (r.tipo != Tipo::InicioEnvio && r.tipo != Tipo::Resultado)
            continue;
        const QString k = chave(r.linha);
        qsizetype i = indice.value(k, -1);
        if (i < 0) {
            i = estados.size();
            indice.insert(k, i);
            estados.append({r.linha, {}});
        }
        Item &item = estados[i].item;
        if (r.tipo == Tipo::InicioEnvio) {
            item = {0, statusInterrompido(), r.quando, true};
        } else {
            item = {0, r.status, r.envio, false};
        }
    }
    if (estados.isEmpty())
        return plano;

    // The list's rows by contact.
    QHash<QString, QList<int>> porContato;
    const int colContato = negGrid.colunabyNameGetIndice(grid, QStringLiteral("whatsapp"));
    if (colContato < 0) {
        plano.semLinha = int(estados.size());
        return plano;
    }
    for (int linha = 1; linha < grid.RowCount(); ++linha)
        porContato[Texto::aparar(grid.celula(colContato, linha))].append(linha);

    QSet<int> usadas;
    for (const Estado &e : std::as_const(estados)) {
        int melhor = -1;
        int pontos = -1;
        for (int linha : porContato.value(e.linha.contato)) {
            if (usadas.contains(linha))
                continue;
            const int p = semelhanca(e.linha, DiarioEnvio::identidadeDe(negGrid, grid, linha));
            if (p > pontos) {
                pontos = p;
                melhor = linha;
            }
        }
        if (melhor < 0) {
            ++plano.semLinha;
            continue;
        }
        usadas.insert(melhor);
        const QString atual = Texto::aparar(negGrid.colunaByNameGetValue(grid, QStringLiteral("status"), melhor));
        if (!atual.isEmpty())
            continue;
        Item item = e.item;
        item.linha = melhor;
        plano.itens.append(item);
    }
    return plano;
}

void aplicar(const Plano &plano, CLNegGrid &negGrid, TabelaContatos &grid)
{
    if (plano.itens.isEmpty())
        return;
    negGrid.ColunaCriarSeNaoExistir(grid, QStringLiteral("status"), 100);
    negGrid.ColunaCriarSeNaoExistir(grid, QStringLiteral("envio"), 100);
    for (const Item &item : plano.itens) {
        negGrid.colunaSetValue(grid, item.linha, QStringLiteral("status"), item.status);
        if (!item.envio.isEmpty())
            negGrid.colunaSetValue(grid, item.linha, QStringLiteral("envio"), item.envio);
    }
    // The outcomes and their dates show whole, as after a run.
    negGrid.alargarColunaAoTexto(grid, QStringLiteral("status"));
    negGrid.alargarColunaAoTexto(grid, QStringLiteral("envio"));
    grid.setEditado(true);
}

} // namespace RestauracaoEnvio

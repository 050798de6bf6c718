/*
 * Works out which outcomes a journal holds and a list lacks, then writes them into the list.
 * planejar reduces the records to one last state per row, pairs each state with a row of the grid
 * and keeps what would change something; aplicar does the writing. The plan holds row numbers, so
 * rows must not be added, removed or moved between the two calls.
 */
#include "messaging/diario/RestauracaoEnvio.h"

#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace RestauracaoEnvio {

// ResumoExecucao::categoriaDoStatus recognizes interrupted rows by this text. Once it changes,
// rows already holding the old wording are counted as Outro.
QString statusInterrompido()
{
    return QStringLiteral("Verificar - envio interrompido");
}


QDateTime quandoDe(const DiarioEnvio::Registro &registro)
{
    return QDateTime::fromString(registro.quando, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString documentoDaUltimaExecucao(const DiarioEnvio::Leitura &leitura)
{
    for (qsizetype i = leitura.registros.size() - 1; i >= 0; --i) {
        if (leitura.registros.at(i).tipo == DiarioEnvio::Registro::Tipo::InicioExecucao)
            return leitura.registros.at(i).documento;
    }
    return QString();
}

Plano planejar(const DiarioEnvio::Leitura &leitura, const CLNegGrid &negGrid, const TabelaContatos &grid,
               const std::optional<QDateTime> &listaSalvaEm)
{
    using Tipo = DiarioEnvio::Registro::Tipo;
    Plano plano;
    plano.ignoradas = leitura.ignoradas;

    // A record of the same second as the save counts as after it: the file may not hold it, and
    // offering a state the list already has offers nothing.
    std::optional<QDateTime> salva;
    if (listaSalvaEm && listaSalvaEm->isValid()) {
        QDateTime s = *listaSalvaEm;
        // Journal times have whole seconds. A save at 10:00:05.700 becomes 10:00:05, so a record
        // of 10:00:05 passes the >= below; with the milliseconds kept it would count as older.
        s.setTime(QTime(s.time().hour(), s.time().minute(), s.time().second()));
        salva = s;
    }
    auto depoisDoArquivo = [&](const DiarioEnvio::Registro &r) {
        if (!salva)
            return false;
        // A record whose time cannot be read counts as older than the file, so it can fill an
        // empty status but never replace one.
        const QDateTime q = quandoDe(r);
        return q.isValid() && q >= *salva;
    };

    // The last word on each row the journal names, in the order the rows were first named.
    struct Estado
    {
        DiarioEnvio::Identidade linha;
        Item item;
        bool novo = false; // its last record came after the list's file
    };
    QList<Estado> estados;
    QHash<QString, qsizetype> indice;
    bool resetNovo = false;
    for (const DiarioEnvio::Registro &r : leitura.registros) {
        if (r.tipo == Tipo::Reset) {
            estados.clear();
            indice.clear();
            // Follows the last reset alone, while maisNovoQueALista stays set once a single reset
            // or outcome was newer.
            resetNovo = depoisDoArquivo(r);
            plano.maisNovoQueALista = plano.maisNovoQueALista || resetNovo;
            continue;
        }
        if (r.tipo != Tipo::InicioEnvio && r.tipo != Tipo::Resultado)
            continue;
        const QString k = DiarioEnvio::chaveDe(r.linha);
        qsizetype i = indice.value(k, -1);
        if (i < 0) {
            i = estados.size();
            indice.insert(k, i);
            estados.append({r.linha, {}, false});
        }
        // Taken after the append, which may move the elements.
        Estado &e = estados[i];
        // A start puts the row down as interrupted; the row's result, when it comes, overwrites
        // that. Only a start with no later record for its row keeps it.
        if (r.tipo == Tipo::InicioEnvio) {
            e.item = {0, statusInterrompido(), r.quando, true, false};
        } else {
            e.item = {0, r.status, r.envio, false, false};
        }
        e.novo = depoisDoArquivo(r);
        plano.maisNovoQueALista = plano.maisNovoQueALista || e.novo;
    }
    if (estados.isEmpty() && !resetNovo)
        return plano;

    const int colContato = negGrid.colunabyNameGetIndice(grid, QStringLiteral("whatsapp"));
    const int colStatus = negGrid.colunabyNameGetIndice(grid, QStringLiteral("status"));
    const int colEnvio = negGrid.colunabyNameGetIndice(grid, QStringLiteral("envio"));
    auto statusDe = [&](int linha) { return colStatus < 0 ? QString() : Texto::aparar(grid.celula(colStatus, linha)); };
    auto envioDe = [&](int linha) { return colEnvio < 0 ? QString() : Texto::aparar(grid.celula(colEnvio, linha)); };
    // Without a contact column no outcome can be paired, so each one counts as having no row.
    if (colContato < 0) {
        plano.semLinha = int(estados.size());
        return plano;
    }
    // The list's rows by contact.
    QHash<QString, QList<int>> porContato;
    for (int linha = 1; linha < grid.RowCount(); ++linha)
        porContato[Texto::aparar(grid.celula(colContato, linha))].append(linha);

    QSet<int> usadas;
    for (const Estado &e : std::as_const(estados)) {
        int melhor = -1;
        int pontos = -1;
        for (int linha : porContato.value(e.linha.contato)) {
            if (usadas.contains(linha))
                continue;
            const int p = DiarioEnvio::celulasIguais(e.linha, DiarioEnvio::identidadeDe(negGrid, grid, linha));
            // Starting from -1 lets a row with no equal cell win when it is the only one of its
            // contact. The strict comparison keeps the upper row on a tie. With scores of 1 and 3
            // the second row wins, and the first stays free for a later state.
            if (p > pontos) {
                pontos = p;
                melhor = linha;
            }
        }
        if (melhor < 0) {
            ++plano.semLinha;
            continue;
        }
        // Marked even if the item is dropped below: the journal spoke of this row after the reset,
        // so the reset's loop must not empty it.
        usadas.insert(melhor);
        const QString atual = statusDe(melhor);
        Item item = e.item;
        item.linha = melhor;
        // An empty status takes whatever outcome the journal has. A filled one gives way only to a
        // newer record that differs in status or in a date that is not empty.
        if (atual.isEmpty()) {
            if (Texto::aparar(item.status).isEmpty())
                continue;
        } else if (!e.novo
                   || (atual == Texto::aparar(item.status)
                       && (Texto::aparar(item.envio).isEmpty() || envioDe(melhor) == Texto::aparar(item.envio)))) {
            // An outcome written without a date ("Contato não definido") leaves "envio" as it is.
            continue;
        } else {
            item.substitui = true;
            ++plano.substituidas;
        }
        if (Texto::aparar(item.status).isEmpty())
            ++plano.esvaziadas;
        plano.itens.append(item);
    }
    // A reset the file does not know: the rows no record names since are to be sent again.
    if (resetNovo) {
        for (int linha = 1; linha < grid.RowCount(); ++linha) {
            if (usadas.contains(linha) || grid.linhaEmBranco(linha))
                continue;
            if (statusDe(linha).isEmpty() && envioDe(linha).isEmpty())
                continue;
            plano.itens.append({linha, QString(), QString(), false, true});
            ++plano.esvaziadas;
            ++plano.substituidas;
        }
        // The reset's rows were appended after the paired ones. No row is in the plan twice, so
        // the order is fully settled by the row number.
        std::sort(plano.itens.begin(), plano.itens.end(), [](const Item &a, const Item &b) { return a.linha < b.linha; });
    }
    return plano;
}

void aplicar(const Plano &plano, CLNegGrid &negGrid, TabelaContatos &grid)
{
    if (plano.itens.isEmpty())
        return;
    // Into the columns a run reads (names trimmed, as the plan read them), made when missing.
    auto coluna = [&](const QString &nome) {
        const int c = negGrid.colunabyNameGetIndice(grid, nome);
        return c >= 0 ? c : negGrid.ColunaCriarSeNaoExistir(grid, nome, 100);
    };
    const int colStatus = coluna(QStringLiteral("status"));
    const int colEnvio = coluna(QStringLiteral("envio"));
    for (const Item &item : plano.itens) {
        if (item.linha < 1 || item.linha >= grid.RowCount())
            continue;
        grid.setCelula(colStatus, item.linha, item.status);
        // An outcome without a date keeps the date already there; an emptied status takes its date
        // with it.
        if (!item.envio.isEmpty() || item.status.isEmpty())
            grid.setCelula(colEnvio, item.linha, item.envio);
    }
    // The outcomes and their dates show whole, as after a run.
    negGrid.alargarColunaAoTexto(grid, QStringLiteral("status"));
    negGrid.alargarColunaAoTexto(grid, QStringLiteral("envio"));
    grid.setEditado(true);
}

} // namespace RestauracaoEnvio

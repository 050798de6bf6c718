#include "messaging/diario/BuscaDiario.h"

#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/diario/DiarioEnvio.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace BuscaDiario {

namespace {
struct Candidato
{
    QString caminho;
    QString lista;
    QDateTime escrito;
    QList<QString> chaves; // distinct rows of its end, latest first
    int emComum = 0;
};
} // namespace

std::optional<Achado> procurar(const QString &pastaEnvios, const CLNegGrid &negGrid, const TabelaContatos &grid,
                               const QString &excluir)
{
    using Tipo = DiarioEnvio::Registro::Tipo;
    const int colContato = negGrid.colunabyNameGetIndice(grid, QStringLiteral("whatsapp"));
    if (colContato < 0)
        return std::nullopt;
    const QString excluido = excluir.isEmpty() ? QString() : QFileInfo(excluir).absoluteFilePath();

    QList<Candidato> candidatos;
    QSet<QString> contatos;
    const QFileInfoList arquivos =
        QDir(pastaEnvios).entryInfoList({QStringLiteral("*.diario")}, QDir::Files | QDir::Readable, QDir::Time);
    for (const QFileInfo &arquivo : arquivos) {
        if (arquivo.absoluteFilePath() == excluido)
            continue;
        const DiarioEnvio::Leitura fim =
            DiarioEnvio::ler(arquivo.absoluteFilePath(), std::max<qint64>(0, arquivo.size() - bytesDoFim));
        Candidato c;
        c.caminho = arquivo.absoluteFilePath();
        c.escrito = arquivo.lastModified();
        QSet<QString> vistas;
        for (qsizetype i = fim.registros.size() - 1; i >= 0; --i) {
            const DiarioEnvio::Registro &r = fim.registros.at(i);
            if (r.tipo == Tipo::InicioExecucao && c.lista.isEmpty())
                c.lista = r.lista;
            if ((r.tipo != Tipo::InicioEnvio && r.tipo != Tipo::Resultado) || c.chaves.size() >= linhasConferidas)
                continue;
            const QString k = DiarioEnvio::chaveDe(r.linha);
            if (vistas.contains(k))
                continue;
            vistas.insert(k);
            c.chaves.append(k);
            contatos.insert(r.linha.contato);
        }
        if (!c.chaves.isEmpty())
            candidatos.append(std::move(c));
    }
    if (candidatos.isEmpty())
        return std::nullopt;

    // One walk over the list: only rows whose contact some journal names are made identities.
    QSet<QString> daLista;
    for (int linha = 1; linha < grid.RowCount(); ++linha) {
        if (contatos.contains(Texto::aparar(grid.celula(colContato, linha))))
            daLista.insert(DiarioEnvio::chaveDe(DiarioEnvio::identidadeDe(negGrid, grid, linha)));
    }
    if (daLista.isEmpty())
        return std::nullopt;

    const Candidato *melhor = nullptr;
    int iguais = 0;
    for (Candidato &c : candidatos) {
        for (const QString &k : std::as_const(c.chaves))
            c.emComum += daLista.contains(k) ? 1 : 0;
        if (c.emComum == 0 || qint64(c.emComum) * 10 < qint64(c.chaves.size()) * 9)
            continue;
        ++iguais;
        if (!melhor) {
            melhor = &c;
            continue;
        }
        // The larger part shared (cross-multiplied), then more rows, then the latest written.
        const qint64 esta = qint64(c.emComum) * melhor->chaves.size();
        const qint64 aquela = qint64(melhor->emComum) * c.chaves.size();
        if (esta > aquela || (esta == aquela && (c.emComum > melhor->emComum
                                                 || (c.emComum == melhor->emComum && c.escrito > melhor->escrito))))
            melhor = &c;
    }
    if (!melhor)
        return std::nullopt;
    return Achado{melhor->caminho, melhor->lista, melhor->emComum, int(melhor->chaves.size()), iguais};
}

} // namespace BuscaDiario

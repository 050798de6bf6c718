#include "messaging/execucao/PrevisaoEnvio.h"

#include <QHash>
#include <algorithm>

int PrevisaoEnvio::aEnviar() const
{
    return int(std::count_if(linhas.cbegin(), linhas.cend(), [](const PrevisaoLinha &l) { return l.enviaria(); }));
}

int PrevisaoEnvio::comArquivoFaltando() const
{
    return int(std::count_if(linhas.cbegin(), linhas.cend(), [](const PrevisaoLinha &l) { return l.arquivoFaltando; }));
}

QStringList PrevisaoEnvio::totaisPorMotivo() const
{
    QHash<QString, int> contagem;
    QStringList ordem;
    for (const PrevisaoLinha &l : linhas) {
        if (l.enviaria())
            continue;
        // Statuses that name a file or a row are counted together.
        QString motivo = l.motivo.section(QLatin1Char(':'), 0, 0);
        if (motivo.startsWith(QStringLiteral("Falha - nome de arquivo inválido")))
            motivo = QStringLiteral("Falha - nome de arquivo inválido");
        if (!contagem.contains(motivo))
            ordem << motivo;
        ++contagem[motivo];
    }
    std::stable_sort(ordem.begin(), ordem.end(), [&contagem](const QString &a, const QString &b) { return contagem[a] > contagem[b]; });
    QStringList linhasTexto;
    for (const QString &m : ordem)
        linhasTexto << m + QStringLiteral(": ") + QString::number(contagem[m]);
    return linhasTexto;
}

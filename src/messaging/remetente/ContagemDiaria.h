#pragma once

#include <QDate>
#include <QMap>
#include <QString>

// How many messages went out on each day, across runs and restarts: "dados/envios-por-dia.txt"
// under the working folder, one "yyyy-MM-dd count" a line, private to the user. What the daily
// limit counts against. Written at once after every counted message, so a crash loses none.
class ContagemDiaria
{
public:
    static inline const QString nomeArquivo = QStringLiteral("dados/envios-por-dia.txt");
    // Each account counts its own day: the first keeps the file above, another account (its
    // identifier, "conta-2"...) "dados/envios-por-dia-conta-2.txt".
    static QString nomeArquivoDaConta(const QString &idConta);
    // Days older than this are dropped when the file is written.
    static constexpr int diasGuardados = 62;

    // An empty path keeps the counts in memory only. A missing or unreadable file starts at zero;
    // lines that are not "date count" are skipped.
    explicit ContagemDiaria(QString caminho);

    int envios(QDate dia) const { return m_porDia.value(dia, 0); }
    // Counts one message on `dia` and writes the file. False when it could not be written.
    bool somar(QDate dia);

private:
    bool gravar() const;

    QString m_caminho;
    QMap<QDate, int> m_porDia;
};

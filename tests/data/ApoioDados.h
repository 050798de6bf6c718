/*
 * Gives the data tests direct ways into the settings table and the snapshot files, going around
 * the classes under test. Rows are put in and read back as plain text joined by bars, in one
 * format for both the table and a snapshot, so expected values can be written as simple strings.
 * Failed setup ends the whole test program through qFatal, while a failed table read comes back as
 * text. A save file that fails midway is here too, for the tests of interrupted writes.
 */
#pragma once

#include "data/ArquivoConfig.h"
#include "data/TdtmPrincipal.h"

#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Rows straight into the open database of a data module, as another program session would leave them.
inline void inserirLinha(TdtmPrincipal &dtm, const QString &categoria, const QString &nome, const QString &valor)
{
    QSqlQuery q(dtm.fdConnection());
    // Values are bound, so names with quotes or wildcards, such as d'água or 100% certo, go in
    // unchanged.
    q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor) values (:c, :n, :v)"));
    q.bindValue(QStringLiteral(":c"), categoria);
    q.bindValue(QStringLiteral(":n"), nome);
    q.bindValue(QStringLiteral(":v"), valor);
    if (!q.exec())
        qFatal("insert: %s", qPrintable(q.lastError().text()));
}

// "categoria|nome|valor|tipo|descricao" of every row of tbconfig, in row order.
inline QStringList linhasDaTabela(TdtmPrincipal &dtm)
{
    QStringList linhas;
    QSqlQuery q(dtm.fdConnection());
    // A failed query returns its error as the only line, so the comparison in the test fails and
    // prints the reason.
    if (!q.exec(QStringLiteral("select categoria, nome, valor, tipo, descricao from tbconfig order by id_config")))
        return {QStringLiteral("erro: ") + q.lastError().text()};
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < 5; ++i)
            campos << q.value(i).toString();
        linhas << campos.join(QLatin1Char('|'));
    }
    return linhas;
}

// Reads a snapshot through ArquivoConfig::ler, so a bad file throws as it does there. A field the
// file lacks becomes empty text between the bars.
inline QStringList linhasDoSnapshot(const QString &caminho)
{
    QStringList linhas;
    for (const ArquivoConfig::LinhaConfig &l : ArquivoConfig::ler(caminho)) {
        QStringList campos;
        for (const QString &c : ArquivoConfig::campos())
            campos << l.value(c);
        linhas << campos.join(QLatin1Char('|'));
    }
    return linhas;
}

inline ArquivoConfig::LinhaConfig linhaConfig(const QString &categoria, const QString &nome, const QString &valor,
                                              const QString &tipo = QString(), const QString &descricao = QString())
{
    return {{QStringLiteral("categoria"), categoria}, {QStringLiteral("nome"), nome}, {QStringLiteral("valor"), valor},
            {QStringLiteral("tipo"), tipo}, {QStringLiteral("descricao"), descricao}};
}

// Runs statements on an SQLite file through a connection of its own (a hand-made snapshot or database).
inline void executarNoArquivo(const QString &caminho, const QStringList &comandos)
{
    // One fixed connection name serves each call, so calls must not overlap.
    const QString nome = QStringLiteral("teste-arquivo");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(caminho);
        if (!db.open())
            qFatal("open: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        for (const QString &c : comandos) {
            if (!q.exec(c))
                qFatal("%s: %s", qPrintable(c), qPrintable(q.lastError().text()));
        }
        // Releases the last statement, which could otherwise keep the file busy when the
        // connection closes.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// A disk that fills up halfway through the write.
class SaveFileQueFalha : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;

protected:
    // Passes on half of the bytes, 500 out of 1000, then reports failure with -1, so the temporary
    // file is left incomplete and the writer has to notice the result.
    qint64 writeData(const char *dados, qint64 tamanho) override
    {
        QSaveFile::writeData(dados, tamanho / 2);
        setErrorString(QStringLiteral("disco cheio"));
        return -1;
    }
};

/*
 * Gives a test its own config.db by copying the default database beside the executable and
 * updating rows of tbconfig. Settings are only updated, never inserted, so each name must already
 * exist in the default database.
 */
#include "support/ConfiguracaoTeste.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>

// A failed ASSERT leaves only this function, and the calling test goes on.
void instalarConfiguracao(const QString &pastaExecutavel, const QHash<QString, QString> &sistema,
                          const QHash<QString, QString> &whatsapp)
{
    const QString destino = QDir(pastaExecutavel).filePath(QStringLiteral("config.db"));
    // QFile::copy does not overwrite, so a file from an earlier call has to go first.
    QFile::remove(destino);
    ASSERT_TRUE(QFile::copy(QStringLiteral(POMBALESTRO_CONFIG_PADRAO), destino));
    // The copy takes over the permissions of its source, which may be read-only, and the updates
    // below need to write.
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Unless a test says otherwise, the web client is the practice one: no test reaches outside.
    QHash<QString, QString> sistemaFinal = sistema;
    if (!sistemaFinal.contains(QStringLiteral("endereço web")))
        sistemaFinal.insert(QStringLiteral("endereço web"), QStringLiteral("pombalestro://treino/"));
    if (!sistemaFinal.contains(QStringLiteral("servidor atualização")))
        sistemaFinal.insert(QStringLiteral("servidor atualização"), enderecoSemServidor);
    const QString conexao = QUuid::createUuid().toString();
    {
        // Both bd and q must be destroyed before removeDatabase, hence the inner block.
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexao);
        bd.setDatabaseName(destino);
        ASSERT_TRUE(bd.open());
        QSqlQuery q(bd);
        const QList<QPair<QString, const QHash<QString, QString> *>> grupos{{QStringLiteral("sistema"), &sistemaFinal},
                                                                           {QStringLiteral("whatsapp"), &whatsapp}};
        for (const auto &grupo : grupos) {
            for (auto it = grupo.second->begin(); it != grupo.second->end(); ++it) {
                ASSERT_TRUE(q.prepare(QStringLiteral("update tbconfig set valor = :valor where categoria = :categoria and nome = :nome")));
                q.bindValue(QStringLiteral(":valor"), it.value());
                q.bindValue(QStringLiteral(":categoria"), grupo.first);
                q.bindValue(QStringLiteral(":nome"), it.key());
                ASSERT_TRUE(q.exec());
                // Zero rows means an unknown name or category.
                ASSERT_EQ(q.numRowsAffected(), 1) << it.key().toStdString();
            }
        }
        bd.close();
    }
    QSqlDatabase::removeDatabase(conexao);
}

#pragma once

#include <QDir>
#include <QString>

// Where every file of the program lives. Two folders decide it (app/Disposicao chooses them at
// start; tests pass temporary ones):
//
// `executavel`: the program's own files, "beside the executable". In the portable layout (the
// executable's folder is writable) that is the executable's folder; in the installed layout it
// is the user's data folder (~/.local/share/Pombalestro), seeded from the installed files.
//   "korutils.bd"            banco()             the local database
//   "config.db"              snapshotConfig()    the configuration snapshot
//   "tipfile.txt"            arquivoDicas()      the tips the user asked not to see again
//   "preferencias.txt"       preferencias()      small choices remembered (data/Preferencias)
//   "97.txt", "emb.zip"      (ArquivosRuntime)   the runtime marker and package
//   "cache"                  perfilNavegador()   the browser's profile (keeps the web login)
//   "contas/<id>/perfil"     perfilConta(id)     the browser profile of each account after the
//                                                first ("conta-2"...), its own login
//   "pombalestro-setup.exe"  instalador()        the downloaded installer
//   "dados/arquivos"         exportacoes()       exports
//   "dados"                  exclusoes()         where the exclusion lists are chosen
//
// `atual`: the working folder (the current folder, or a folder of its own for a start from the
// desktop menu, see app/Disposicao).
//   "dados/listas"           listas()            contact lists
//   "dados/mensagens"        mensagens()         message documents
//   "dados/logs"             logs()              saved run logs
//   "dados/envios"           envios()            the send runs' own records
//   "dados/nao-contatar.txt" (ListaNaoContatar)  numbers a run never sends to
//   "dados/envios-por-dia.txt" (ContagemDiaria)  messages sent per day, for the daily limit
//   "fconfigenvio.txt"       (TfrmConfigEnvio)   the send settings
//
// `documentos`: the user's documents folder in the installed layout, where exports are first
// proposed (inicioExportacoes); empty in the portable layout, which proposes "dados/arquivos".
//
// Every file or folder made in either place is the user's alone (core/ArquivosPrivados).
struct Pastas
{
    QString executavel;
    QString atual;
    QString documentos = QString();

    QString noExecutavel(const QString &nome) const { return QDir(executavel).filePath(nome); }
    QString noAtual(const QString &nome) const { return QDir(atual).filePath(nome); }

    QString banco() const { return noExecutavel(QStringLiteral("korutils.bd")); }
    QString snapshotConfig() const { return noExecutavel(QStringLiteral("config.db")); }
    QString arquivoDicas() const { return noExecutavel(QStringLiteral("tipfile.txt")); }
    QString perfilNavegador() const { return noExecutavel(QStringLiteral("cache")); }
    // The folder of the accounts after the first; `id` is one of ContasEnvio's identifiers.
    QString contas() const { return noExecutavel(QStringLiteral("contas")); }
    QString perfilConta(const QString &id) const { return QDir(contas()).filePath(id + QStringLiteral("/perfil")); }
    QString instalador() const { return noExecutavel(QStringLiteral("pombalestro-setup.exe")); }
    QString exportacoes() const { return noExecutavel(QStringLiteral("dados/arquivos")); }
    QString exclusoes() const { return noExecutavel(QStringLiteral("dados")); }
    QString preferencias() const { return noExecutavel(QStringLiteral("preferencias.txt")); }
    // Where the save window of an export starts before the user has chosen a folder.
    QString inicioExportacoes() const { return documentos.isEmpty() ? exportacoes() : documentos; }

    QString listas() const { return noAtual(QStringLiteral("dados/listas")); }
    QString mensagens() const { return noAtual(QStringLiteral("dados/mensagens")); }
    QString logs() const { return noAtual(QStringLiteral("dados/logs")); }
    QString envios() const { return noAtual(QStringLiteral("dados/envios")); }
};

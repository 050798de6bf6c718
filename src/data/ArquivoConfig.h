#pragma once

#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The registry's snapshot "config.db" and the text source of the shipped configuration.
// The snapshot is an SQLite file with one table "tbconfig" holding the five text fields of the
// editor's rows, in row order.
namespace ArquivoConfig {

// categoria, nome, valor, tipo, descricao: the fields every registry row carries.
const QStringList &campos();

// One row: field name (lower case) to value. A field the file lacks is absent from the row.
using LinhaConfig = QHash<QString, QString>;

// Reads the rows of a snapshot in file order. Fails (Falha) when the file is missing, empty,
// damaged or holds no registry table; fields other than the five are left out.
QList<LinhaConfig> ler(const QString &caminho);

// Opens the file a snapshot is written through. Tests hand in one that fails on purpose.
using AbrirDestino = std::function<std::unique_ptr<QSaveFile>(const QString &caminho)>;

// Writes the rows as a new snapshot. The file is built apart and only replaces the previous
// one once it is complete, so a failure (Falha) leaves the previous snapshot whole.
void gravar(const QString &caminho, const QList<LinhaConfig> &linhas, const AbrirDestino &abrir = {});

// Reads the text source of the shipped configuration: one row per line, the five fields in the
// order of campos() separated by tabs; blank lines and lines starting with "#" are skipped.
// Fails (Falha, naming the line) on a line without exactly five fields, a name repeated within
// its category, or a click point that is not a point.
QList<LinhaConfig> lerTextoPadrao(const QString &texto);

// The kind written for click points in the shipped configuration.
inline const QString tipoPontoClique = QStringLiteral("Ponto de clique");

} // namespace ArquivoConfig

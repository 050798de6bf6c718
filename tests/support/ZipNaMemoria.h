#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Zip archives made in memory, for workbooks written by the tests and the fuzz targets.
namespace ZipNaMemoria {

using Entradas = QList<QPair<QString, QByteArray>>; // name, contents

// The archive holding the entries, deflated (`comprimir`) or stored; empty when libzip fails.
QByteArray criar(const Entradas &entradas, bool comprimir = true);
// The same archive with the uncompressed size of the entry `nome` written as `tamanho` in its
// local header and in the central directory: an entry that inflates to more than it says.
QByteArray comTamanhoDeclarado(QByteArray zip, const QString &nome, quint32 tamanho);

// The smallest .xlsx around a sheet (and shared strings when given), first sheet named "Plan1".
QByteArray xlsx(const QByteArray &folha, const QByteArray &compartilhados = QByteArray(), const QByteArray &estilos = QByteArray());
// The smallest .ods around the rows of its first sheet, named "Plan1" (the XML of the
// table:table-row elements).
QByteArray ods(const QByteArray &linhas);
// The contents of an .ods holding the rows of its first sheet, named "Plan1".
QByteArray conteudoOds(const QByteArray &linhas);

} // namespace ZipNaMemoria

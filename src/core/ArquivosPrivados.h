#pragma once

#include <QString>

// Files that hold the user's customers or settings are the user's alone: files 0600, folders
// 0700, whatever umask the program was started with.
namespace ArquivosPrivados {

// Called first thing at start: from then on every file and folder the process creates (ours,
// the database's, the browser's, the spreadsheet writer's) is born private. Returns the umask
// the program was started with.
unsigned usarMascaraPrivada();

// Makes a folder (and the missing ones above it) and leaves it 0700. False when it cannot be made.
bool criarPasta(const QString &caminho);

// Takes the group's and others' rights away from a file or folder that has them (files made by
// earlier versions). Missing paths are left alone.
void tornarPrivado(const QString &caminho);

} // namespace ArquivosPrivados

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

// What every fuzz target shares: one Qt application for the process, the input as text, a
// private folder for the files a reader opens, and the check that stops the run on a broken rule.
namespace ApoioFuzz {

// Creates the application on first use (Qt wants one before files and text codecs are used).
void iniciar();
QString utf8(const uint8_t *dados, size_t tamanho);
// Writes the bytes to a file in the process's own folder and returns its path.
QString gravarEntrada(const uint8_t *dados, size_t tamanho, const char *nome);
// A folder of its own for the process, removed at exit.
QString pasta();

// A table from random text: rows split by the code 30, cells by the code 31 (so a cell may hold
// tabs, line breaks and quotes), each row cut or padded to `colunas`; row 0 is the header and at
// least one data row follows.
QList<QStringList> tabela(const QString &texto, int colunas);

[[noreturn]] void quebrou(const char *regra, const QString &detalhe);

} // namespace ApoioFuzz

#define FUZZ_EXIGIR(condicao, detalhe)                                                                                \
    do {                                                                                                              \
        if (!(condicao))                                                                                              \
            ApoioFuzz::quebrou(#condicao, (detalhe));                                                                 \
    } while (0)

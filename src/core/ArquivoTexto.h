#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <optional>

// Reading and writing the program's small text files the way our users' Windows files are:
// Windows-1252 unless a byte-order mark says otherwise.
namespace ArquivoTexto {

QString decodificarCp1252(const QByteArray &bytes);
// Empty when the text has a character that Windows-1252 cannot hold.
std::optional<QByteArray> codificarCp1252(const QString &texto);
// The same two on every core for a big text, calling `pulso` meanwhile.
QString decodificarCp1252(const QByteArray &bytes, const std::function<void()> &pulso);
std::optional<QByteArray> codificarCp1252(const QString &texto, const std::function<void()> &pulso);

// A byte-order mark decides (UTF-8, UTF-16 LE/BE); without one, valid UTF-8 is read as UTF-8
// and anything else as Windows-1252.
QString decodificar(const QByteArray &bytes);
// The same, calling `pulso` now and then while a big file is decoded (the window keeps answering).
QString decodificar(const QByteArray &bytes, const std::function<void()> &pulso);

// What a big file without a UTF-16 mark is decoded as, one piece at a time.
enum class Codificacao { Utf8, Cp1252 };
// From this size on, texts are encoded and decoded on every core.
constexpr qsizetype bytesDeTextoGrande = qsizetype(8) << 20;
// The UTF-16 length of bytes[de, end) read as UTF-8, decoded on every core into scratch space
// only (while `pulso` is called); no value when they are not UTF-8, unless `comSubstituicoes`
// (then what is not UTF-8 counts as the replacement characters the decoder puts in).
std::optional<qsizetype> unidadesUtf8(const QByteArray &bytes, qsizetype de, const std::function<void()> &pulso,
                                      bool comSubstituicoes = false);
// Whole characters of a text in `codificacao` (a range cut just after a line feed is one):
// decoded as the whole text would decode them. A U+FEFF at its start is a character, not a mark.
QString decodificarTrecho(QByteArrayView bytes, Codificacao codificacao);
// The same into `saida`, whose room is used again (a reader decoding piece after piece takes no
// fresh memory for each).
void decodificarTrecho(QByteArrayView bytes, Codificacao codificacao, QString &saida);

// A file of text, not a picture, a workbook or a program. Refused are only files that are
// plainly something else: a NUL byte or a known binary signature in the first block, or, over a
// sample large enough to judge, more than one byte in ten a control byte other than tab and line
// breaks. A text declared by a byte-order mark (every list the program writes has one) is
// judged by the first block only.
bool pareceTexto(const QByteArray &bytes);

// No value when the file cannot be read.
std::optional<QString> ler(const QString &caminho);
// The file's bytes; no value when it cannot be read.
std::optional<QByteArray> lerBytes(const QString &caminho);
// Every byte of a file open for reading, from its start: a big file is read in pieces on every
// core while `pulso` is called. No value when it cannot be read.
std::optional<QByteArray> lerTudo(QFile &arquivo, const std::function<void()> &pulso);

// Windows-1252 when every character fits and the bytes read back as the same text, otherwise
// UTF-8 with a byte-order mark, so nothing is lost. The previous file stays whole if the write fails. Returns false on failure.
bool gravarAnsi(const QString &caminho, const QString &texto);
// The same, the text encoded and checked on every core while `pulso` is called (a big export).
bool gravarAnsi(const QString &caminho, const QString &texto, const std::function<void()> &pulso);
// UTF-8 with a byte-order mark, atomically.
bool gravarUtf8ComBom(const QString &caminho, const QString &texto);
// The same, a big text encoded and written off this thread while `pulso` is called.
bool gravarUtf8ComBom(const QString &caminho, const QString &texto, const std::function<void()> &pulso);
bool gravarBytes(const QString &caminho, const QByteArray &bytes);

} // namespace ArquivoTexto

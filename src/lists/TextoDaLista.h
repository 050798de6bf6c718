#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>

#include "core/ArquivoTexto.h"

// The text of a list file. A big file in UTF-8 (with or without its mark) or Windows-1252 is
// kept as its bytes and decoded piece by piece while it is read: its UTF-16 copy would take
// twice the file, beside the rows being made from it. Any other text is decoded at once.
// Both read the same: a piece cut just after a line feed byte is whole characters in either
// encoding, and decodes as the whole file would.
class TextoDaLista
{
public:
    TextoDaLista() = default;
    // A text already decoded.
    explicit TextoDaLista(QString texto);
    // A file's bytes, decoded as `ArquivoTexto::decodificar` decodes them (a mark decides; valid
    // UTF-8 is UTF-8; anything else Windows-1252). From `guardarBytesAPartirDe` bytes on they are
    // kept; the check for UTF-8 runs on every core while `pulso` is called.
    static TextoDaLista deBytes(QByteArray bytes, const std::function<void()> &pulso,
                                qsizetype guardarBytesAPartirDe = ArquivoTexto::bytesDeTextoGrande);

    bool guardaBytes() const { return m_guardaBytes; }
    // The UTF-16 length of the whole text.
    qsizetype unidades() const { return m_guardaBytes ? m_unidades : m_texto.size(); }
    // Nothing but blanks, line breaks, control characters and NUL.
    bool emBranco() const;
    // Up to the first CR or LF.
    QString primeiraLinha() const;
    // The first record: up to the first CR or LF outside quotes, so a name holding a line break
    // is one name. The first line when the quotes do not close (within `limite` characters or
    // bytes, or before the text ends).
    QString primeiroRegistro(qsizetype limite = qsizetype(4) << 20) const;
    // Length of the text once every line ends with CR LF (the last one included).
    qsizetype tamanhoNormalizado() const;

    // Pieces of the text, in positions of the source: bytes when it keeps bytes, characters
    // otherwise. The text runs over [inicio(), fim()).
    qsizetype inicio() const { return m_guardaBytes ? m_inicioBytes : 0; }
    qsizetype fim() const { return m_guardaBytes ? m_bytes.size() : m_texto.size(); }
    // Where the next line feed is, from `de` on; -1 when there is none.
    qsizetype proximaQuebra(qsizetype de) const;
    // The characters of [de, ate): a view of the text, or the bytes decoded into `dono`.
    QStringView trecho(qsizetype de, qsizetype ate, QString &dono) const;

private:
    QString m_texto;
    QByteArray m_bytes;
    bool m_guardaBytes = false;
    qsizetype m_inicioBytes = 0; // after the mark
    qsizetype m_unidades = 0;
    mutable qsizetype m_normalizado = -1; // tamanhoNormalizado, once worked out
    ArquivoTexto::Codificacao m_codificacao = ArquivoTexto::Codificacao::Utf8;
};

/*
 * Writes cells and whole rows as delimited text, by two routes that must give the same bytes. A
 * row held in one byte per character is encoded to UTF-8 directly in the output buffer, in space
 * reserved for its worst case; any other row is built as a QString through acrescentarCelula and
 * converted at the end. A change to the quoting, NUL or separator rules has to be made in both
 * routes.
 */
#include "lists/EscritaCSV.h"

#include "lists/LinhaCompacta.h"

#include <cstring>

namespace EscritaCSV {

void acrescentarCelula(QString &linha, const QString &celula, QChar separador, bool sempreAspas)
{
    bool aspas = sempreAspas;
    bool temAspa = false;
    for (const QChar c : celula) {
        if (c == u'"')
            temAspa = true;
        else if (c == separador || c == u'\r' || c == u'\n')
            aspas = true;
    }
    // A quote in the cell forces the quoted form even when nothing else asks for it: a"b becomes
    // "a""b".
    if (!aspas && !temAspa) {
        linha.append(celula);
        return;
    }
    linha.append(QLatin1Char('"'));
    if (temAspa) {
        for (const QChar c : celula) {
            if (c == u'"')
                linha.append(QLatin1Char('"'));
            linha.append(c);
        }
    } else {
        linha.append(celula);
    }
    linha.append(QLatin1Char('"'));
}

namespace {
// Room for `mais` bytes past the end of `saida`, grown by doubling; returns where they start.
char *abrirEspaco(QByteArray &saida, qsizetype mais)
{
    // The pointer returned is good until `saida` grows again, as growing may move its bytes.
    const qsizetype antes = saida.size();
    if (saida.capacity() < antes + mais)
        saida.reserve(std::max(antes + mais, 2 * saida.capacity()));
    saida.resize(antes + mais);
    return saida.data() + antes;
}

// The row through its text, as a row of any characters is written.
void acrescentarPeloTexto(QByteArray &saida, const LinhaCompacta &linha, int colunas, bool nomes, const QString &separador,
                          int &celulasComNul)
{
    QString texto;
    const QChar sep = separador.isEmpty() ? QChar(u';') : separador.at(0);
    for (int c = 0; c < colunas; ++c) {
        QString cel = linha.celula(c);
        if (cel.contains(QChar(0))) {
            cel.remove(QChar(0));
            ++celulasComNul;
        }
        // The NULs are gone by now, so a cell that held nothing else is counted above but written
        // as an empty one. Quotes are forced, so the separator's first character has no effect on
        // the result here.
        if (!cel.isEmpty() || nomes)
            acrescentarCelula(texto, cel, sep, true);
        if (c + 1 < colunas)
            texto.append(separador);
    }
    texto.append(QLatin1String("\r\n"));
    saida.append(texto.toUtf8());
}
} // namespace

void acrescentarLinha(QByteArray &saida, const LinhaCompacta &linha, int colunas, bool nomes, const QString &separador,
                      QByteArrayView separadorUtf8, int &celulasComNul)
{
    if (!linha.latin1()) {
        acrescentarPeloTexto(saida, linha, colunas, nomes, separador, celulasComNul);
        return;
    }
    // Room for the longest the row can take (a character past 127 takes two bytes, a quote is
    // doubled, two quotes and a separator per cell), then the row written in it and the rest given back.
    qsizetype caracteres = 0;
    for (int c = 0; c < colunas; ++c)
        caracteres += linha.comprimento(c);
    // Cells "ab" and "é" with ";" between them: 2*3 + 2*(2+1) + 2 = 14 bytes reserved. The row
    // takes 11 (4 + 1 + 4, then CR LF), so 3 are given back at the end.
    const qsizetype espaco = 2 * caracteres + qsizetype(colunas) * (2 + separadorUtf8.size()) + 2;
    char *const inicio = abrirEspaco(saida, espaco);
    char *p = inicio;
    for (int c = 0; c < colunas; ++c) {
        const QAnyStringView vista = linha.vista(c);
        const auto *de = static_cast<const unsigned char *>(vista.data());
        const qsizetype n = vista.size();
        bool escrita = nomes;
        if (n > 0) {
            if (std::memchr(de, 0, size_t(n)) != nullptr) {
                ++celulasComNul;
                // A cell made of NULs alone stays unwritten, unless the row is the names; one
                // other byte is enough to write it.
                for (qsizetype i = 0; i < n && !escrita; ++i)
                    escrita = de[i] != 0;
            } else {
                escrita = true;
            }
        }
        if (escrita) {
            *p++ = '"';
            for (qsizetype i = 0; i < n; ++i) {
                const unsigned char ch = de[i];
                // Taking 1 from an unsigned 0 wraps to a huge number, so this one comparison
                // admits 1 to 127 and turns away both NUL and the bytes that need two in UTF-8.
                // "é" (0xE9) goes out below as 0xC3 0xA9.
                if (ch - 1u < 0x7Fu && ch != '"') {
                    *p++ = char(ch);
                } else if (ch == '"') {
                    *p++ = '"';
                    *p++ = '"';
                } else if (ch >= 0x80) {
                    *p++ = char(0xC0 | (ch >> 6));
                    *p++ = char(0x80 | (ch & 0x3F));
                } // NUL: left out
            }
            *p++ = '"';
        }
        if (c + 1 < colunas && !separadorUtf8.isEmpty()) {
            std::memcpy(p, separadorUtf8.data(), size_t(separadorUtf8.size()));
            p += separadorUtf8.size();
        }
    }
    *p++ = '\r';
    *p++ = '\n';
    // `p - inicio` is what was really written; the unused tail of the reservation is cut off, so
    // the next row starts right after this one's CR LF.
    saida.resize(saida.size() - espaco + (p - inicio));
}

} // namespace EscritaCSV

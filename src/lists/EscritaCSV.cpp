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
    for (int c = 0; c < colunas; ++c) {
        const QAnyStringView vista = linha.vista(c);
        const auto *de = static_cast<const unsigned char *>(vista.data());
        const qsizetype n = vista.size();
        // A character past 127 takes two bytes, a quote is doubled; two more for the quotes.
        char *const inicio = abrirEspaco(saida, 2 * n + 2 + separadorUtf8.size());
        char *p = inicio;
        bool escrita = nomes;
        if (n > 0) {
            if (std::memchr(de, 0, size_t(n)) != nullptr) {
                ++celulasComNul;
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
                if (ch < 0x80) {
                    if (ch == 0)
                        continue;
                    if (ch == '"')
                        *p++ = '"';
                    *p++ = char(ch);
                } else {
                    *p++ = char(0xC0 | (ch >> 6));
                    *p++ = char(0x80 | (ch & 0x3F));
                }
            }
            *p++ = '"';
        }
        if (c + 1 < colunas) {
            std::memcpy(p, separadorUtf8.data(), size_t(separadorUtf8.size()));
            p += separadorUtf8.size();
        }
        saida.resize(saida.size() - (2 * n + 2 + separadorUtf8.size()) + (p - inicio));
    }
    saida.append("\r\n", 2);
}

} // namespace EscritaCSV

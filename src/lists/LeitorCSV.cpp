#include "lists/LeitorCSV.h"

#include "core/Progresso.h"
#include "core/Texto.h"
#include "lists/TabelaContatos.h"

#include <QVarLengthArray>
#include <algorithm>

namespace {
constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
constexpr char16_t ASPAS = u'"';
} // namespace

QStringView LeitorCSV::primeiraLinha(const QString &texto)
{
    QStringView v(texto);
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == CR || v[i] == LF)
            return v.first(i);
    }
    return v;
}

QChar LeitorCSV::detectarDelimitador(QStringView linha)
{
    bool tab = false, pontoVirgula = false;
    bool emAspas = false;
    for (const QChar c : linha) {
        if (c == ASPAS)
            emAspas = !emAspas;
        else if (!emAspas && c == u'\t')
            tab = true;
        else if (!emAspas && c == u';')
            pontoVirgula = true;
    }
    if (tab)
        return u'\t';
    if (pontoVirgula)
        return u';';
    return u',';
}

int LeitorCSV::contarColunas(QStringView linha, QChar delimitador)
{
    int pecas = 1;
    bool emAspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        if (linha[i] == ASPAS)
            emAspas = !emAspas;
        else if (linha[i] == delimitador && !emAspas && i + 1 < linha.size())
            ++pecas;
    }
    return pecas;
}

qsizetype LeitorCSV::tamanhoNormalizado(const QString &texto)
{
    const qsizetype n = texto.size();
    if (n == 0)
        return 0;
    const char16_t *d = reinterpret_cast<const char16_t *>(texto.constData());
    if (!texto.contains(QChar(CR))) {
        // The usual file (LF only): every LF becomes two characters.
        const qsizetype quebras = std::count(d, d + n, LF);
        return n + quebras + (d[n - 1] == LF ? 0 : 2);
    }
    qsizetype total = 0;
    bool quebraNoFim = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = texto[i].unicode();
        if (c == CR) {
            if (i + 1 < n && texto[i + 1] == LF)
                ++i;
            total += 2;
            quebraNoFim = true;
        } else if (c == LF) {
            total += 2;
            quebraNoFim = true;
        } else {
            ++total;
            quebraNoFim = false;
        }
    }
    if (n > 0 && !quebraNoFim)
        total += 2;
    return total;
}

void LeitorCSV::guardar(const QString &buffer)
{
    if (m_coluna >= m_colunas)
        return;
    QString comEnter;
    QStringView valor;
    if (buffer.contains(CR)) {
        comEnter = buffer;
        comEnter.replace(QLatin1String("\r\n"), Texto::marcaEnter);
        valor = Texto::apararTrecho(comEnter);
    } else {
        valor = Texto::apararTrecho(buffer);
    }
    if (m_coluna >= m_usadas) {
        if (valor.isEmpty())
            return;
        m_usadas = m_coluna + 1;
        if (m_celulas.size() < size_t(m_usadas))
            m_celulas.resize(size_t(m_usadas));
    }
    QString &celula = m_celulas[size_t(m_coluna)];
    celula.resize(0);
    celula.append(valor);
}

void LeitorCSV::novaLinha()
{
    QVarLengthArray<QAnyStringView, 16> vistas(m_usadas);
    for (int c = 0; c < m_usadas; ++c)
        vistas[c] = QAnyStringView(m_celulas[size_t(c)]);
    m_linhas.emplace_back(vistas.constData(), vistas.size());
    for (int c = 0; c < m_usadas; ++c)
        m_celulas[size_t(c)].resize(0);
    m_usadas = 0;
    m_coluna = 0;
}

LeitorCSV::Resultado LeitorCSV::ler(TabelaContatos &tabela, const QString &texto, int linhaInicial,
                                    Progresso *progresso)
{
    const qsizetype n = texto.size();
    const QChar *fonte = texto.constData();
    const qsizetype total = tamanhoNormalizado(texto);
    // The last character (always the final LF) is not walked.
    const qsizetype limite = total - 1;
    m_linhas.clear();
    m_usadas = 0;
    m_coluna = 0;
    m_linhas.reserve(size_t(total / 32 + 1));

    const char16_t delim = m_delimitador.unicode();
    QString buffer;
    buffer.reserve(256);
    bool emAspas = false;
    bool cancelado = false;

    // `pos` is the position, in the text read with CR LF after every line, of the last character
    // walked. Every position that is a multiple of 100 steps the progress window, and the cancel
    // flag is read there; runs of ordinary characters are walked in one go, stepping for every
    // multiple they cross (nothing is stored inside a run, so this changes nothing else).
    qsizetype pos = 0;
    qsizetype proximoPasso = 100;
    auto passarAte = [&](qsizetype ate) {
        while (proximoPasso <= ate) {
            if (progresso) {
                progresso->stepProgress(QString(), QStringLiteral("Processados: ") + Texto::formatarContador(proximoPasso));
                if (progresso->cancelou()) {
                    cancelado = true;
                    return false;
                }
            }
            proximoPasso += 100;
        }
        pos = ate;
        return true;
    };
    // The character after position i of the source, as the normalised text has it.
    auto seguinte = [&](qsizetype i) -> char16_t {
        if (i + 1 >= n)
            return CR; // the break of the last line
        const char16_t c = fonte[i + 1].unicode();
        return c == LF ? CR : c;
    };
    auto tratarCR = [&]() {
        if (emAspas) {
            buffer.append(QChar(CR));
        } else {
            if (!Texto::emBranco(buffer))
                guardar(buffer);
            novaLinha();
            buffer.resize(0);
        }
    };

    qsizetype i = 0;
    while (pos < limite && !cancelado) {
        if (i >= n) {
            // The break added after a last line that had none: its CR is walked, its LF is not.
            if (!passarAte(pos + 1))
                break;
            tratarCR();
            continue;
        }
        const char16_t c = fonte[i].unicode();
        if (c == CR || c == LF) {
            if (!passarAte(pos + 1))
                break;
            tratarCR();
            i += (c == CR && i + 1 < n && fonte[i + 1] == LF) ? 2 : 1;
            if (pos >= limite)
                break;
            if (!passarAte(pos + 1))
                break;
            buffer.append(QChar(LF)); // in quotes part of the field; outside, trimmed away later
            continue;
        }
        if (c == 0) {
            // Skipped: no step and no cancel check at its position.
            ++pos;
            if (pos >= proximoPasso)
                proximoPasso += 100;
            ++i;
            continue;
        }
        if (c == ASPAS || (c == delim && !emAspas)) {
            if (!passarAte(pos + 1))
                break;
            if (emAspas) {
                // RFC 4180: a doubled quote is one quote of the text; a quote before the
                // delimiter or the line's end closes the field. Any other quote is text, as
                // lists saved before quotes were doubled wrote them.
                const char16_t depois = seguinte(i);
                if (c == ASPAS && depois == ASPAS) {
                    buffer.append(QChar(ASPAS));
                    ++i;
                    if (!passarAte(pos + 1))
                        break;
                } else if (c == ASPAS && (depois == delim || depois == CR)) {
                    if (!buffer.isEmpty())
                        guardar(buffer);
                    buffer.resize(0);
                    emAspas = false;
                } else {
                    buffer.append(QChar(c));
                }
            } else if (c == ASPAS) {
                buffer.resize(0);
                emAspas = true;
            } else {
                if (!buffer.isEmpty())
                    guardar(buffer);
                buffer.resize(0);
                ++m_coluna;
            }
            ++i;
            continue;
        }
        // A run of ordinary characters (inside quotes, the delimiter is one of them).
        qsizetype j = i + 1;
        const qsizetype maximo = std::min(n, i + (limite - pos));
        while (j < maximo) {
            const char16_t d = fonte[j].unicode();
            if (d == CR || d == LF || d == 0 || d == ASPAS || (d == delim && !emAspas))
                break;
            ++j;
        }
        buffer.append(fonte + i, j - i);
        const qsizetype ate = pos + (j - i);
        i = j;
        if (!passarAte(ate))
            break;
    }

    // What was read replaces the rows from linhaInicial on; the row being read stays as the
    // last one (blank when the file ended with its line break).
    novaLinha();
    tabela.setRowCount(std::max(linhaInicial, 1));
    tabela.adicionarLinhas(std::move(m_linhas));
    m_linhas = std::vector<LinhaCompacta>();
    return cancelado ? Resultado::Cancelado : Resultado::Lido;
}

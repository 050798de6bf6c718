#include "lists/LeitorCSV.h"

#include "core/Paralelo.h"
#include "core/Progresso.h"
#include "core/Texto.h"
#include "lists/TabelaContatos.h"

#include <QVarLengthArray>
#include <algorithm>
#include <iterator>

namespace {
constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
constexpr char16_t ASPAS = u'"';
} // namespace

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

void LeitorCSV::guardar(Andamento &a) const
{
    if (a.coluna >= m_colunas)
        return;
    QString comEnter;
    QStringView valor;
    if (a.buffer.contains(CR)) {
        comEnter = a.buffer;
        comEnter.replace(QLatin1String("\r\n"), Texto::marcaEnter);
        valor = Texto::apararTrecho(comEnter);
    } else {
        valor = Texto::apararTrecho(a.buffer);
    }
    if (a.coluna >= a.usadas) {
        if (valor.isEmpty())
            return;
        a.usadas = a.coluna + 1;
        if (a.celulas.size() < size_t(a.usadas))
            a.celulas.resize(size_t(a.usadas));
    }
    QString &celula = a.celulas[size_t(a.coluna)];
    if (comEnter.isNull() && valor.size() == a.buffer.size()) {
        // Nothing to trim (the usual cell): the buffer becomes the cell, the cell's old string
        // the next buffer (every caller empties it).
        celula.swap(a.buffer);
        return;
    }
    celula.resize(0);
    celula.append(valor);
}

void LeitorCSV::novaLinha(Andamento &a) const
{
    QVarLengthArray<QAnyStringView, 16> vistas(a.usadas);
    for (int c = 0; c < a.usadas; ++c)
        vistas[c] = QAnyStringView(a.celulas[size_t(c)]);
    a.linhas.emplace_back(vistas.constData(), vistas.size());
    for (int c = 0; c < a.usadas; ++c)
        a.celulas[size_t(c)].resize(0);
    a.usadas = 0;
    a.coluna = 0;
}

bool LeitorCSV::andar(Andamento &a, QStringView trecho, bool fimDoTexto, Conducao &conducao) const
{
    // Reads never go past the part: it ends with a LF (or is the text's end), and only a CR,
    // a quote or a delimiter looks at the character after it.
    const QChar *fonte = trecho.data();
    const qsizetype n = trecho.size();
    const qsizetype ate = n;
    const char16_t delim = m_delimitador.unicode();
    QString &buffer = a.buffer;
    bool &emAspas = a.emAspas;
    Progresso *const progresso = conducao.progresso;
    bool cancelado = false;

    // `pos` is the position, in the text read with CR LF after every line, of the last character
    // walked (kept for the progress window only: it counts from the start of the text when the
    // walk is the whole text). Every position that is a multiple of 100 steps the progress
    // window, and the cancel flag is read there; runs of ordinary characters are walked in one
    // go, stepping for every multiple they cross (nothing is stored inside a run, so this
    // changes nothing else).
    qsizetype pos = 0;
    qsizetype proximoPasso = 100;
    auto passarAte = [&](qsizetype alvo) {
        while (progresso && proximoPasso <= alvo) {
            // The legend is built only when the window would show it (a million times otherwise).
            progresso->stepProgress(QString(), progresso->mostraLegendasAgora()
                                                   ? QStringLiteral("Processados: ") + Texto::formatarContador(proximoPasso)
                                                   : QString());
            if (progresso->cancelou()) {
                cancelado = true;
                return false;
            }
            proximoPasso += 100;
        }
        pos = alvo;
        return true;
    };
    // The character after position i of the source, as the normalised text has it.
    auto seguinte = [&](qsizetype i) -> char16_t {
        if (i + 1 >= n)
            return CR; // the break of the last line (only the text's end is reached here)
        const char16_t c = fonte[i + 1].unicode();
        return c == LF ? CR : c;
    };
    auto tratarCR = [&]() {
        if (emAspas) {
            buffer.append(QChar(CR));
        } else {
            if (!Texto::emBranco(buffer))
                guardar(a);
            novaLinha(a);
            buffer.resize(0);
        }
    };

    qsizetype i = 0;
    qsizetype relatado = 0;
    while (i < ate) {
        const char16_t c = fonte[i].unicode();
        if (c == CR || c == LF) {
            if (!passarAte(pos + 1))
                break;
            const bool fechaLinha = !emAspas;
            tratarCR();
            i += (c == CR && i + 1 < n && fonte[i + 1] == LF) ? 2 : 1;
            if (i >= n && fimDoTexto)
                break; // the last break: its LF is not walked
            if (!passarAte(pos + 1))
                break;
            buffer.append(QChar(LF)); // in quotes part of the field; outside, trimmed away later
            if (fechaLinha) {
                if (conducao.guardarFins)
                    a.fins.push_back(i);
                if (conducao.encontro) {
                    const qsizetype noPedaco = i + conducao.desvio;
                    const auto achado = std::lower_bound(conducao.encontro->begin(), conducao.encontro->end(), noPedaco);
                    if (achado != conducao.encontro->end() && *achado == noPedaco) {
                        conducao.encontrouEm = achado - conducao.encontro->begin();
                        return true;
                    }
                }
                if (conducao.parar && conducao.parar->load(std::memory_order_relaxed)) {
                    a.interrompido = true;
                    return false;
                }
                if (conducao.andados && i - relatado >= 65536) {
                    conducao.andados->fetch_add(i - relatado, std::memory_order_relaxed);
                    relatado = i;
                }
            }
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
                        guardar(a);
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
                    guardar(a);
                buffer.resize(0);
                ++a.coluna;
            }
            ++i;
            continue;
        }
        // A run of ordinary characters (inside quotes, the delimiter is one of them).
        qsizetype j = i + 1;
        while (j < ate) {
            const char16_t d = fonte[j].unicode();
            if (d == CR || d == LF || d == 0 || d == ASPAS || (d == delim && !emAspas))
                break;
            ++j;
        }
        buffer.append(fonte + i, j - i);
        const qsizetype alvo = pos + (j - i);
        i = j;
        if (!passarAte(alvo))
            break;
    }
    if (conducao.andados)
        conducao.andados->fetch_add(std::max<qsizetype>(i, relatado) - relatado, std::memory_order_relaxed);
    // The break added after a last line that had none: its CR is walked, its LF is not.
    if (!cancelado && i >= n && fimDoTexto && n > 0 && fonte[n - 1] != QChar(CR) && fonte[n - 1] != QChar(LF)) {
        if (passarAte(pos + 1))
            tratarCR();
    }
    a.interrompido = cancelado;
    return !cancelado;
}

LeitorCSV::Resultado LeitorCSV::lerEmPedacos(Andamento &final, std::vector<std::vector<LinhaCompacta>> &partes,
                                             const TextoDaLista &texto, qsizetype tamanhoPedaco, Progresso *progresso) const
{
    // Every piece starts just after a LF. A piece's walk supposes it starts a row outside
    // quotes; that holds when the walk before it ended outside quotes. When it did not (a quoted
    // cell holding a line break), the walk before it goes on into the piece until both walks
    // end a row at the same place: from there they are the same walk.
    // Positions here are the source's (bytes of a text kept as bytes); each walk counts its
    // own from its piece's start.
    const qsizetype fim = texto.fim();
    std::vector<qsizetype> inicios{texto.inicio()};
    for (qsizetype corte = inicios.back() + tamanhoPedaco; corte < fim; corte += tamanhoPedaco) {
        if (corte <= inicios.back())
            continue;
        const qsizetype lf = texto.proximaQuebra(corte);
        if (lf < 0 || lf + 1 >= fim)
            break;
        if (lf + 1 > inicios.back())
            inicios.push_back(lf + 1);
    }
    const qsizetype pedacos = qsizetype(inicios.size());
    inicios.push_back(fim);
    auto ultimo = [&](qsizetype k) { return k + 1 == pedacos; };
    std::vector<Andamento> estados(static_cast<size_t>(pedacos));

    const qsizetype n = std::max<qsizetype>(texto.unidades(), 1);
    const qsizetype total = texto.tamanhoNormalizado();
    const qsizetype passosTotal = std::max<qsizetype>(total - 1, 0) / 100;
    qsizetype passosDados = 0;
    std::atomic<bool> parar{false};
    std::atomic<qsizetype> andados{0};
    // The progress window steps as the pieces advance, as often as one walk would step it.
    auto passarAte = [&](qsizetype alvo) {
        while (progresso && passosDados < alvo && !parar.load()) {
            ++passosDados;
            progresso->stepProgress(QString(), progresso->mostraLegendasAgora()
                                                   ? QStringLiteral("Processados: ") + Texto::formatarContador(passosDados * 100)
                                                   : QString());
            if (progresso->cancelou())
                parar.store(true);
        }
    };
    Paralelo::paraCada(
        pedacos,
        [&](qsizetype primeiro, qsizetype ultimoDaFaixa) {
            // The pieces' characters of a text kept as bytes, one piece after the other in the same room.
            QString decodificado;
            for (qsizetype k = primeiro; k < ultimoDaFaixa; ++k) {
                Andamento &a = estados[size_t(k)];
                const QStringView trecho = texto.trecho(inicios[size_t(k)], inicios[size_t(k) + 1], decodificado);
                // A row ends at a line break: room for one row per LF (more come only from breaks
                // of a lone CR, and then the rows grow as they come).
                a.linhas.reserve(size_t(trecho.count(QChar(LF)) + 1));
                Conducao conducao;
                conducao.guardarFins = k > 0;
                conducao.parar = &parar;
                conducao.andados = &andados;
                andar(a, trecho, ultimo(k), conducao);
            }
        },
        [&]() { passarAte(std::min(passosTotal, qsizetype(double(andados.load()) * double(total) / double(n)) / 100)); }, 1);
    passarAte(passosTotal);
    const bool cancelado = parar.load();

    // The pieces joined in order; `final` goes on from the last row of the first piece. The rows
    // go to `partes` in the table's order: the rows `final` read, then the rows of the piece it
    // met, and so on; `final` keeps the rows after the last part.
    final = std::move(estados[0]);
    for (qsizetype k = 1; k < pedacos && !final.interrompido; ++k) {
        Andamento &pedaco = estados[size_t(k)];
        if (final.emAspas) {
            // The walk goes on in parts that double in size, each cut just after a line feed, so
            // that meeting the piece's walk a few rows in decodes a few rows, not the piece.
            Conducao conducao;
            conducao.encontro = &pedaco.fins;
            const qsizetype fimPedaco = inicios[size_t(k) + 1];
            qsizetype de = inicios[size_t(k)];
            qsizetype janela = 4096;
            while (de < fimPedaco && conducao.encontrouEm < 0 && !final.interrompido) {
                qsizetype ate = fimPedaco;
                if (de + janela < fimPedaco) {
                    const qsizetype lf = texto.proximaQuebra(de + janela);
                    if (lf >= 0 && lf + 1 < fimPedaco)
                        ate = lf + 1;
                }
                QString decodificado;
                const QStringView parte = texto.trecho(de, ate, decodificado);
                andar(final, parte, ultimo(k) && ate == fimPedaco, conducao);
                conducao.desvio += parte.size();
                de = ate;
                janela *= 2;
            }
            if (conducao.encontrouEm < 0)
                continue; // never met: the piece was read by this walk
            // Met after the row that ends at fins[encontrouEm]: the piece's rows after it stand.
            pedaco.linhas.erase(pedaco.linhas.begin(), pedaco.linhas.begin() + conducao.encontrouEm + 1);
        }
        final.celulas.swap(pedaco.celulas);
        final.usadas = pedaco.usadas;
        final.coluna = pedaco.coluna;
        final.buffer.swap(pedaco.buffer);
        final.emAspas = pedaco.emAspas;
        final.interrompido = pedaco.interrompido;
        partes.push_back(std::move(final.linhas));
        partes.push_back(std::move(pedaco.linhas));
        final.linhas = {};
        pedaco = Andamento{};
    }
    return cancelado ? Resultado::Cancelado : Resultado::Lido;
}

LeitorCSV::Resultado LeitorCSV::ler(TabelaContatos &tabela, const QString &texto, int linhaInicial,
                                    Progresso *progresso)
{
    return ler(tabela, TextoDaLista(texto), linhaInicial, progresso);
}

LeitorCSV::Resultado LeitorCSV::ler(TabelaContatos &tabela, const TextoDaLista &texto, int linhaInicial,
                                    Progresso *progresso)
{
    const qsizetype n = texto.fim() - texto.inicio();
    // Pieces of a text kept as bytes are small: every core holds its piece's characters at once.
    const qsizetype tamanhoPedaco = m_tamanhoPedaco > 0 ? m_tamanhoPedaco
                                    : texto.guardaBytes() ? qsizetype(1) << 18
                                                          : std::max<qsizetype>(qsizetype(1) << 20, n / (4 * Paralelo::nucleos()));
    Andamento a;
    std::vector<std::vector<LinhaCompacta>> partes;
    Resultado resultado = Resultado::Lido;
    if (n >= 2 * tamanhoPedaco && (m_tamanhoPedaco > 0 || Paralelo::nucleos() > 1)) {
        resultado = lerEmPedacos(a, partes, texto, tamanhoPedaco, progresso);
    } else {
        QString decodificado;
        const QStringView tudo = texto.trecho(texto.inicio(), texto.fim(), decodificado);
        a.linhas.reserve(size_t(tudo.count(QChar(LF)) + 1));
        Conducao conducao;
        conducao.progresso = progresso;
        if (!andar(a, tudo, true, conducao))
            resultado = Resultado::Cancelado;
    }

    // What was read replaces the rows from linhaInicial on; the row being read stays as the
    // last one (blank when the file ended with its line break).
    novaLinha(a);
    partes.push_back(std::move(a.linhas));
    tabela.setRowCount(std::max(linhaInicial, 1));
    tabela.adicionarLinhas(std::move(partes));
    return resultado;
}

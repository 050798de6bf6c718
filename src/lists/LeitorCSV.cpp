#include "lists/LeitorCSV.h"

#include "core/Progresso.h"
#include "core/Texto.h"
#include "lists/TabelaContatos.h"

namespace {
constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
constexpr char16_t ASPAS = u'"';
const QString marcaEnter = QStringLiteral("[enter]");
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
    if (linha.contains(u'\t'))
        return u'\t';
    if (linha.contains(u';'))
        return u';';
    return u',';
}

int LeitorCSV::contarColunas(QStringView linha, QChar delimitador)
{
    int pecas = 1;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        if (linha[i] == delimitador && i + 1 < linha.size())
            ++pecas;
    }
    return pecas;
}

qsizetype LeitorCSV::tamanhoNormalizado(const QString &texto)
{
    const qsizetype n = texto.size();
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

void LeitorCSV::guardar(QString valor)
{
    if (m_coluna >= m_colunas)
        return;
    if (valor.contains(CR))
        valor.replace(QLatin1String("\r\n"), marcaEnter);
    valor = Texto::aparar(valor);
    if (m_atual.size() <= m_coluna) {
        if (valor.isEmpty())
            return;
        if (m_atual.isEmpty())
            m_atual.reserve(m_colunas);
        m_atual.resize(m_coluna + 1);
    }
    m_atual[m_coluna] = std::move(valor);
}

void LeitorCSV::novaLinha()
{
    m_linhas.append(std::move(m_atual));
    m_atual = QStringList();
    m_coluna = 0;
}

LeitorCSV::Resultado LeitorCSV::ler(TabelaContatos &tabela, const QString &texto, int linhaInicial,
                                    Progresso *progresso)
{
    const qsizetype n = texto.size();
    const QChar *fonte = texto.constData();
    const qsizetype total = tamanhoNormalizado(texto);
    m_linhas.clear();
    m_atual.clear();
    m_coluna = 0;
    m_linhas.reserve(total / 32 + 1);

    // The normalised text is produced on the fly: every line break of the file is read as CR
    // then LF, and a last line without one gets it.
    qsizetype i = 0;
    bool lfPendente = false;
    auto proximoDaFonte = [&]() -> char16_t {
        if (lfPendente)
            return LF;
        if (i < n) {
            const char16_t c = fonte[i].unicode();
            return c == LF ? CR : c;
        }
        return CR; // the break added after a last line that had none
    };
    auto avancar = [&]() -> char16_t {
        if (lfPendente) {
            lfPendente = false;
            return LF;
        }
        if (i < n) {
            const char16_t c = fonte[i].unicode();
            if (c == CR) {
                i += (i + 1 < n && fonte[i + 1] == LF) ? 2 : 1;
                lfPendente = true;
                return CR;
            }
            ++i;
            if (c == LF) {
                lfPendente = true;
                return CR;
            }
            return c;
        }
        lfPendente = true;
        return CR;
    };

    const char16_t delim = m_delimitador.unicode();
    QString buffer;
    bool emAspas = false;
    char16_t anterior = 0;
    Resultado resultado = Resultado::Lido;

    // The last character (always the final LF) is not walked.
    for (qsizetype pos = 1; pos < total; ++pos) {
        const char16_t c = avancar();
        if (c == 0) {
            anterior = c;
            continue;
        }
        if (progresso && pos % 100 == 0) {
            progresso->stepProgress(QString(), QStringLiteral("Processados: ") + Texto::formatarContador(pos));
            if (progresso->cancelou()) {
                resultado = Resultado::Cancelado;
                break;
            }
        }
        if (emAspas) {
            if (c == ASPAS && anterior != ASPAS) {
                const char16_t seguinte = proximoDaFonte();
                if (seguinte == delim || seguinte == CR) {
                    if (!buffer.isEmpty())
                        guardar(buffer);
                    buffer.resize(0);
                    emAspas = false;
                    anterior = c;
                    continue;
                }
            }
            buffer.append(QChar(c));
        } else if (c == delim) {
            if (!buffer.isEmpty())
                guardar(buffer);
            buffer.resize(0);
            ++m_coluna;
        } else if (c == ASPAS) {
            buffer.resize(0);
            emAspas = true;
        } else if (c == CR) {
            if (!Texto::emBranco(buffer))
                guardar(buffer);
            novaLinha();
            buffer.resize(0);
        } else {
            buffer.append(QChar(c));
        }
        anterior = c;
    }

    // What was read replaces the rows from linhaInicial on; the row being read stays as the
    // last one (blank when the file ended with its line break).
    m_linhas.append(std::move(m_atual));
    m_atual = QStringList();
    tabela.setRowCount(std::max(linhaInicial, 1));
    if (tabela.RowCount() > linhaInicial)
        tabela.excluirLinhas(linhaInicial, tabela.RowCount() - linhaInicial);
    tabela.adicionarLinhas(std::move(m_linhas));
    m_linhas = QList<QStringList>();
    return resultado;
}

#include "lists/CLEdicaoMassa.h"

#include "core/Mensagens.h"
#include "core/Progresso.h"
#include "core/Texto.h"
#include "core/Paralelo.h"
#include "lists/OperacaoNaTabela.h"
#include "lists/TabelaContatos.h"
#include "messaging/numeros/RegrasTelefone.h"

#include <QCoreApplication>

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {
const QString erroSemColuna = QStringLiteral(
    "Houve uma inconsistência no processamento. Você precisa definir a coluna que servirá de base para essa operação");


QString nomeDaColuna(const TabelaContatos &t, int c)
{
    const QString nome = t.celula(c, 0);
    return Texto::aparar(nome).isEmpty() ? QStringLiteral("Coluna %1").arg(c + 1) : nome;
}

QString maiusculas(const QString &texto)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(texto);
}

QString processadas(int linha)
{
    return QStringLiteral("Processadas: ") + Texto::formatarContador(linha);
}

// Every change of a cell marks the list edited, so that nothing is lost by closing it unsaved.
void gravar(TabelaContatos &t, int coluna, int linha, const QString &valor)
{
    // A write that would not change the cell stops here, so a pass that alters nothing leaves the
    // edited mark as it was.
    if (t.celula(coluna, linha) == valor)
        return;
    t.setCelula(coluna, linha, valor);
    t.setEditado(true);
}
} // namespace

CLEdicaoMassa::CLEdicaoMassa(Mensagens &mensagens, Progresso &progresso)
    : m_mensagens(mensagens), m_progresso(progresso)
{
}

bool CLEdicaoMassa::faixa(TabelaContatos &gGrid, int indiceColuna, Faixa &saida)
{
    // The selection itself is widened, so the change outlives the call and the lines below read
    // one source in both scopes. It comes before the column check, so it stays even when that
    // check fails.
    if (emTudo)
        gGrid.setSelecao(Selecao{0, 1, gGrid.ColCount() - 1, std::max(gGrid.RowCount() - 1, 1)});
    if (indiceColuna < 0 || indiceColuna >= gGrid.ColCount()) {
        m_mensagens.mostrarErro(erroSemColuna);
        return false;
    }
    const Selecao s = gGrid.selecao();
    // Row 0 is never edited, hence the floor of 1. In a table with nothing but the names RowCount
    // is 1, so fim is at most 0 while topo is at least 1; the range is empty and loops from topo
    // to fim do not run.
    saida.topo = std::max(s.top, 1);
    saida.fim = std::min(s.bottom, gGrid.RowCount() - 1);
    return true;
}

void CLEdicaoMassa::iniciar(TabelaContatos &gGrid, const QString &legenda, const QString &legenda3)
{
    const int dados = gGrid.RowCount() - 1;
    m_progresso.setProgress(legenda, dados, QStringLiteral("Total de linhas: ") + Texto::formatarContador(dados),
                            QStringLiteral("Processadas: 0"), legenda3);
}

// Applies regra to the trimmed text of the cells in the range. The rule answers with the new text,
// or with nullopt to leave the cell alone. It is called only before this method returns, which is
// why the callers' lambdas may capture their arguments by reference.
template<typename Regra>
void CLEdicaoMassa::porCelula(TabelaContatos &gGrid, int indiceColuna, const QString &titulo, bool pularVazias, Regra regra)
{
    Faixa f;
    if (!faixa(gGrid, indiceColuna, f))
        return;
    const OperacaoNaTabela operacao(gGrid);
    iniciar(gGrid, titulo);
    for (int r = f.topo; r <= f.fim; ++r) {
        const QString valor = Texto::aparar(gGrid.celula(indiceColuna, r));
        if (pularVazias && valor.isEmpty())
            continue;
        if (std::optional<QString> novo = regra(valor))
            gravar(gGrid, indiceColuna, r, *novo);
        m_progresso.stepProgress(QString(), processadas(legendaAPartirDeUm ? r + 1 : r));
        // A cancel stops the loop but undoes nothing: row r and those before it keep their new
        // text.
        if (m_progresso.cancelou()) {
            m_progresso.ocultar();
            return;
        }
    }
    m_progresso.setConcluido(QStringLiteral("Fim da operação"));
}

void CLEdicaoMassa::utilAdicionarComeco(TabelaContatos &gGrid, int indiceColuna, const QString &valor)
{
    const QString inicio = Texto::minusculas(valor);
    const bool seNaoExistir = ckbComecoExistir;
    porCelula(gGrid, indiceColuna, QStringLiteral("Substituindo valores na coluna ") + nomeDaColuna(gGrid, indiceColuna) + QStringLiteral("..."),
              false, [&](const QString &v) -> std::optional<QString> {
                  // Compares as many leading characters as valor has, ignoring case: with valor
                  // "Sr. " the cell "SR. Ana" stays as it is, while "Ana" becomes "Sr. Ana" and a
                  // blank cell becomes just valor.
                  if (seNaoExistir && Texto::minusculas(v.left(valor.size())) == inicio)
                      return std::nullopt;
                  return valor + v;
              });
}

void CLEdicaoMassa::utilAdicionarFim(TabelaContatos &gGrid, int indiceColuna, const QString &valor)
{
    const QString fim = Texto::minusculas(valor);
    const bool seNaoExistir = ckbFimExistir;
    porCelula(gGrid, indiceColuna, QStringLiteral("Substituindo valores na coluna ") + nomeDaColuna(gGrid, indiceColuna) + QStringLiteral("..."),
              false, [&](const QString &v) -> std::optional<QString> {
                  if (seNaoExistir && Texto::minusculas(v.right(valor.size())) == fim)
                      return std::nullopt;
                  return v + valor;
              });
}

void CLEdicaoMassa::utilSubstituirColuna(TabelaContatos &gGrid, int indiceColuna, const QString &valorI, const QString &valorF)
{
    porCelula(gGrid, indiceColuna, QStringLiteral("Substituindo valores na coluna ") + nomeDaColuna(gGrid, indiceColuna) + QStringLiteral("..."),
              true, [&](QString v) -> std::optional<QString> {
                  // Qt takes an empty search text as matching around every character and would
                  // insert valorF between all of them, so an empty valorI changes nothing here
                  // beyond the trim.
                  if (!valorI.isEmpty())
                      v.replace(valorI, valorF, Qt::CaseInsensitive);
                  return Texto::aparar(v);
              });
}

void CLEdicaoMassa::utilDefinirColuna(TabelaContatos &gGrid, int indiceColuna, const QString &valor)
{
    porCelula(gGrid, indiceColuna, QString(), false, [&](const QString &) -> std::optional<QString> { return valor; });
}

void CLEdicaoMassa::utilAlterarCase(TabelaContatos &gGrid, int indiceColuna, Caso operacao)
{
    porCelula(gGrid, indiceColuna, QStringLiteral("Alterando ") + nomeDaColuna(gGrid, indiceColuna) + QStringLiteral("..."), true,
              [&](const QString &v) -> std::optional<QString> {
                  switch (operacao) {
                  case Caso::Minusculas: return Texto::minusculas(v);
                  case Caso::Maiusculas: return maiusculas(v);
                  case Caso::NomeProprio: return nomeProprio(v);
                  }
                  return std::nullopt;
              });
}

// Splits at single spaces. Two spaces in a row produce an empty piece that is kept, so joining
// restores the spacing. "joão da SILVA" becomes "João da Silva".
QString CLEdicaoMassa::nomeProprio(const QString &valor)
{
    static const QSet<QString> preposicoes{QStringLiteral("de"), QStringLiteral("do"), QStringLiteral("di"), QStringLiteral("da")};
    QStringList palavras = valor.split(QLatin1Char(' '));
    for (QString &p : palavras) {
        // Empty pieces must be skipped because at(0) below needs a character. The four
        // prepositions are recognised in either case and kept as typed, even as the first word.
        if (p.isEmpty() || preposicoes.contains(Texto::minusculas(p)))
            continue;
        // A first character outside the basic plane is two code units; it is cased whole.
        const int primeiro = p.at(0).isHighSurrogate() && p.size() > 1 ? 2 : 1;
        p = maiusculas(p.left(primeiro)) + Texto::minusculas(p.mid(primeiro));
    }
    return palavras.join(QLatin1Char(' '));
}

QString CLEdicaoMassa::primeiroNome(const QString &valor)
{
    // A cell that begins with spaces keeps its first word: the leading spaces are not a name.
    const QString nome = Texto::aparar(valor).section(QLatin1Char(' '), 0, 0);
    if (nome.isEmpty())
        return nome;
    const int primeiro = nome.at(0).isHighSurrogate() && nome.size() > 1 ? 2 : 1;
    return maiusculas(nome.left(primeiro)) + Texto::minusculas(nome.mid(primeiro));
}

// Works on the whole table: neither emTudo nor the selection plays a part. A column outside the
// table ends the call without a message.
void CLEdicaoMassa::utilPrimeiroNome(TabelaContatos &gGrid, int indiceColuna)
{
    if (indiceColuna < 0 || indiceColuna >= gGrid.ColCount())
        return;
    const OperacaoNaTabela operacao(gGrid);
    const int dados = gGrid.RowCount() - 1;
    m_progresso.setProgress(QStringLiteral("Aguarde..."), dados, QStringLiteral("Total de registros: ") + QString::number(dados));
    for (int r = 1; r < gGrid.RowCount(); ++r) {
        m_progresso.stepProgress(QString(), QStringLiteral("Ajustados: ") + QString::number(r));
        if (m_progresso.cancelou()) {
            m_progresso.ocultar();
            m_mensagens.mostrarInformacao(QStringLiteral("Processamento interrompido"), 2);
            return;
        }
        const QString cel = gGrid.celula(indiceColuna, r);
        // Only cells with a space are rewritten: "MARIA" keeps its capitals, while "MARIA CLARA"
        // becomes "Maria". A cell made of nothing but spaces is left alone rather than emptied.
        if (cel.contains(QLatin1Char(' ')) && !Texto::aparar(cel).isEmpty())
            gravar(gGrid, indiceColuna, r, primeiroNome(cel));
    }
    m_progresso.ocultar();
}

QString CLEdicaoMassa::chaveRepetido(const TabelaContatos &gGrid, int indiceColuna, int linha)
{
    return chaveValor(gGrid.celula(indiceColuna, linha));
}

// Equal trimmed texts give equal keys, so blank cells count as repeats of one another. "Ana " and
// "ANA" both give "ana" when chaveNumero finds no number in them.
QString CLEdicaoMassa::chaveValor(const QString &valor)
{
    const QString aparado = Texto::aparar(valor);
    // A number's key has digits only and a text's key always holds a sign that is not a digit (or
    // fewer than 8 digits), so a text never takes a number for its repeat.
    QString numero = RegrasTelefone::chaveNumero(aparado);
    return numero.isEmpty() ? Texto::minusculas(aparado) : numero;
}

// Returns one mark per row of the range, index 0 being f.topo. The first row of a key stays false:
// cells "Ana", "Bia", "ana " give false, false, true.
QList<bool> CLEdicaoMassa::marcarRepetidos(const TabelaContatos &gGrid, int indiceColuna, const Faixa &f)
{
    const qsizetype n = std::max(f.fim - f.topo + 1, 0);
    // Only a hash of each key is kept (a key per row would be a string per row), computed on
    // every core. Then each core takes the rows whose hash falls in its share and keeps, in row
    // order, the first row of each key among them: a key lives in one share only, so "first in
    // its share" is "first in the range". Rows whose hashes meet are told apart by their keys,
    // computed again.
    std::vector<quint64> hashes(static_cast<size_t>(n));
    const auto pulso = []() { QCoreApplication::processEvents(); };
    auto chave = [&gGrid, indiceColuna, &f](qsizetype k) { return chaveRepetido(gGrid, indiceColuna, f.topo + int(k)); };
    Paralelo::paraCada(
        n,
        [&](qsizetype a, qsizetype b) {
            for (qsizetype k = a; k < b; ++k)
                hashes[size_t(k)] = Texto::hash64(QStringView(chave(k)));
        },
        pulso);
    QList<bool> remover(n, false);
    // Taken once, before the threads start, because data() may detach the list. Each mark is a
    // bool of its own and belongs to one share, so no two threads write the same one.
    bool *marcas = remover.data();
    // The floor of 1 keeps the remainders below from dividing by zero.
    const quint64 partes = quint64(std::max(Paralelo::nucleos(), 1));
    Paralelo::paraCada(
        qsizetype(partes),
        [&](qsizetype a, qsizetype b) {
            for (quint64 p = quint64(a); p < quint64(b); ++p) {
                qsizetype membros = 0;
                for (qsizetype k = 0; k < n; ++k)
                    membros += hashes[size_t(k)] % partes == p ? 1 : 0;
                // Open addressing, at most half full: each slot holds the first row of a key.
                int bits = 4;
                // The size is a power of two so that the mask can wrap the index: 100 rows need at
                // least 200 slots, giving bits = 8 and 256 slots. Half the slots stay free, so the
                // probe below always meets an empty one and ends. Starting above 0 also keeps the
                // shift by 64 - bits narrower than the hash.
                while ((qsizetype(1) << bits) < 2 * membros)
                    ++bits;
                constexpr quint32 vazio = ~quint32(0);
                std::vector<quint32> primeiras(size_t(1) << bits, vazio);
                const size_t mascara = primeiras.size() - 1;
                for (qsizetype k = 0; k < n; ++k) {
                    const quint64 h = hashes[size_t(k)];
                    if (h % partes != p)
                        continue;
                    std::optional<QString> minha;
                    // The top bits choose the slot because the remainder already ties the low
                    // ones: with 8 shares, the rows of one share agree in their last 3 bits and
                    // would crowd the same slots.
                    size_t i = size_t(h >> (64 - bits));
                    for (; primeiras[i] != vazio; i = (i + 1) & mascara) {
                        const quint32 outra = primeiras[i];
                        if (hashes[outra] != h)
                            continue;
                        if (!minha)
                            minha = chave(k);
                        if (*minha == chave(outra)) {
                            marcas[k] = true;
                            break;
                        }
                    }
                    // An unmarked row left the probe at an empty slot, so i is where it goes. Rows
                    // are visited in ascending order, which makes the stored row the earliest of
                    // its key.
                    if (!marcas[k])
                        primeiras[i] = quint32(k);
                }
            }
        },
        pulso, 1);
    return remover;
}

bool CLEdicaoMassa::percorrer(const Faixa &f, const QList<bool> &remover, bool contarRemovidas, const QString &prefixo3)
{
    qint64 contadas = 0;
    int r = f.topo;
    while (r <= f.fim) {
        if (m_progresso.mostraLegendasAgora()) {
            if (remover.at(r - f.topo) == contarRemovidas)
                ++contadas;
            m_progresso.stepProgress(QString(), processadas(r), prefixo3 + Texto::formatarContador(contadas));
            ++r;
        } else {
            // Until the window would show legends again, the steps go a block at a time.
            const int ate = std::min(f.fim, r + 1023);
            // ate is the last row of the block, so the end iterator goes one past it. From r = 1
            // with fim = 5000, ate is 1024 and the next block starts at 1025.
            contadas += std::count(remover.cbegin() + (r - f.topo), remover.cbegin() + (ate - f.topo) + 1, contarRemovidas);
            m_progresso.avancar(ate - r + 1);
            r = ate + 1;
        }
        if (m_progresso.cancelou()) {
            m_progresso.ocultar();
            return false;
        }
    }
    return true;
}

void CLEdicaoMassa::reescrever(TabelaContatos &gGrid, const Faixa &f, const QList<bool> &remover, const QString &legenda3)
{
    // Deciding is over; from here the rows are only moved, so the rewrite always runs to the end
    // (a cancel now would leave a half-written table).
    const qsizetype removidas = remover.count(true);
    const int restantes = gGrid.RowCount() - 1 - static_cast<int>(removidas);
    m_progresso.setProgress(QStringLiteral("Atualizando tabela de dados.."), restantes,
                            QStringLiteral("Total de linhas: ") + Texto::formatarContador(gGrid.RowCount() - 1), QString(), legenda3);
    m_progresso.avancar(restantes);
    gGrid.excluirLinhasMarcadas(f.topo, remover);
    if (removidas > 0)
        gGrid.setEditado(true);
    // Drops a cancel requested during the rewrite, which has already gone through.
    m_progresso.setCancelou(false);
}

// The marks are complete before percorrer starts, so a cancel during its steps leaves the table
// unchanged. Rows outside the range are not compared with those inside it.
void CLEdicaoMassa::utilDeletarColunaRepetida(TabelaContatos &gGrid, int indiceColuna)
{
    Faixa f;
    if (!faixa(gGrid, indiceColuna, f))
        return;
    const OperacaoNaTabela operacao(gGrid);
    iniciar(gGrid, QStringLiteral("Eliminando repetidos pela coluna ") + nomeDaColuna(gGrid, indiceColuna),
            QStringLiteral("Repetidos: 0"));
    const QList<bool> remover = marcarRepetidos(gGrid, indiceColuna, f);
    if (!percorrer(f, remover, true, QStringLiteral("Repetidos: ")))
        return;
    reescrever(gGrid, f, remover, QStringLiteral("Repetidos: ") + Texto::formatarContador(remover.count(true)));
    m_progresso.setConcluido(QStringLiteral("Fim da operação"));
}

// Same two stages as utilDeletarColunaRepetida, but each row is judged by itself and the legend
// counts the rows that stay, hence the false given to percorrer.
void CLEdicaoMassa::utilDeletarColunaVazia(TabelaContatos &gGrid, int indiceColuna)
{
    Faixa f;
    if (!faixa(gGrid, indiceColuna, f))
        return;
    const OperacaoNaTabela operacao(gGrid);
    iniciar(gGrid,
            QStringLiteral("Eliminando linhas quando a coluna ") + nomeDaColuna(gGrid, indiceColuna) + QStringLiteral(" estiver vazia"),
            QStringLiteral("Lista final: 0"));
    QList<bool> remover(std::max(f.fim - f.topo + 1, 0), false);
    bool *marcas = remover.data();
    Paralelo::paraCada(
        remover.size(),
        [&](qsizetype a, qsizetype b) {
            for (qsizetype k = a; k < b; ++k)
                marcas[k] = gGrid.linhaCompacta(f.topo + int(k)).emBranco(indiceColuna);
        },
        []() { QCoreApplication::processEvents(); }, 16384);
    if (!percorrer(f, remover, false, QStringLiteral("Lista final: ")))
        return;
    reescrever(gGrid, f, remover, QStringLiteral("Lista final: ") + Texto::formatarContador(remover.count(false)));
    m_progresso.setConcluido(QStringLiteral("Fim da operação"));
}

// Works on trimmed texts. False means a bad column or a cancel; after a cancel the rows already
// merged stay merged and the source column remains.
bool CLEdicaoMassa::fundirColunas(TabelaContatos &gGrid, int origem, int destino, Fusao modo, bool apagarOrigem)
{
    if (origem < 0 || destino < 0 || origem >= gGrid.ColCount() || destino >= gGrid.ColCount()) {
        m_mensagens.mostrarErro(QStringLiteral("A coluna de origem e de destino precisam ser definidas"));
        return false;
    }
    const OperacaoNaTabela operacao(gGrid);
    m_progresso.setProgress(QStringLiteral("Efetuando fusão..."), gGrid.RowCount(),
                            QStringLiteral("Total de linhas: ") + QString::number(gGrid.RowCount()));
    for (int r = 1; r < gGrid.RowCount(); ++r) {
        if (m_progresso.cancelou()) {
            m_mensagens.mostrarInformacao(QStringLiteral("Processamento cancelado"));
            m_progresso.ocultar();
            return false;
        }
        m_progresso.stepProgress(QString(), QStringLiteral("Processadas: ") + QString::number(r));
        const QString o = Texto::aparar(gGrid.celula(origem, r));
        if (o.isEmpty())
            continue;
        const QString d = Texto::aparar(gGrid.celula(destino, r));
        // A blank destination takes the source in each mode, NaoCopiar included. With both filled,
        // destination "Ana" and source "Silva" give "Ana" for NaoCopiar, "Silva" for Copiar and
        // "Ana Silva" for Juntar.
        if (d.isEmpty())
            gravar(gGrid, destino, r, o);
        else if (modo == Fusao::Copiar)
            gravar(gGrid, destino, r, o);
        else if (modo == Fusao::Juntar)
            gravar(gGrid, destino, r, d + QLatin1Char(' ') + o);
    }
    m_mensagens.mostrarInformacao(QStringLiteral("A fusão foi efetuada"));
    // The column goes only after the loop, because removing it shifts the columns to its right,
    // destino perhaps among them. The edited mark is set even if no cell was rewritten.
    if (apagarOrigem) {
        gGrid.excluirColuna(origem);
        gGrid.setEditado(true);
    }
    m_progresso.ocultar();
    return true;
}

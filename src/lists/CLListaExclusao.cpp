#include "lists/CLListaExclusao.h"

#include "core/ArquivoTexto.h"
#include "core/MemoriaDisponivel.h"
#include "core/Mensagens.h"
#include "core/Paralelo.h"
#include "core/Progresso.h"
#include "core/Seletores.h"
#include "core/Texto.h"
#include "lists/BuscaSubstrings.h"
#include "lists/ChavesOrdenacao.h"
#include "lists/CLNegGrid.h"
#include "lists/AlteracaoNaTabela.h"
#include "lists/OperacaoNaTabela.h"
#include "lists/TabelaContatos.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <optional>

namespace {
// Memory an exclusion file takes for each of its bytes: the bytes, its UTF-16 text, its lines
// and their sort keys.
constexpr int fatorMemoriaExclusao = 6;
// Files of at least this many characters are prepared off the window's thread, and so is a
// search for at least this many keys.
constexpr qsizetype arquivoGrande = 1 << 20;
constexpr size_t buscaGrande = 4096;

void pulsar()
{
    QCoreApplication::processEvents();
}

// The first place at or after `desde` (and after the text's first character) that ends a line
// of `texto`: after a line feed, or after a carriage return not followed by one (never between CR
// and LF); the text's end at the latest.
qsizetype fimDaLinha(const QString &texto, qsizetype desde)
{
    const qsizetype n = texto.size();
    const QChar *d = texto.constData();
    qsizetype fim = std::clamp<qsizetype>(desde, 1, std::max<qsizetype>(n, 1));
    while (fim < n && d[fim - 1] != QLatin1Char('\n') && !(d[fim - 1] == QLatin1Char('\r') && d[fim] != QLatin1Char('\n')))
        ++fim;
    return std::min(fim, n);
}
// The lower case of a Latin-1 character, as the whole text's lower case gives it.
char16_t minusculaLatin1(unsigned char c)
{
    static const std::array<char16_t, 256> tabela = []() {
        std::array<char16_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = QString(QChar(i)).toLower().at(0).unicode();
        return t;
    }();
    return tabela[c];
}

// Whether `achou` is true of any of the pieces `texto` is cut into, one per core (all of them
// are looked at).
bool algumEmPartes(const QString &texto, const std::function<bool(QStringView parte)> &achou)
{
    std::atomic<bool> algum = false;
    Paralelo::paraCada(
        texto.size(),
        [&](qsizetype a, qsizetype b) {
            if (achou(QStringView(texto).sliced(a, b - a)))
                algum = true;
        },
        nullptr, 1 << 18);
    return algum;
}
} // namespace

CLListaExclusao::Linhas::Linhas(QString texto)
{
    // Lower-cased a piece at a time (each piece ends after a line break, never between CR and
    // LF): lower-casing maps each character on its own, so the lines of a lower-cased piece are
    // the lower-cased lines, and no lower-cased copy of the whole file is ever held.
    constexpr qsizetype pedaco = 1 << 16;
    const qsizetype n = texto.size();
    auto percorrer = [&](const std::function<void(QStringView linha)> &aCadaLinha) {
        for (qsizetype inicioPedaco = 0; inicioPedaco < n;) {
            const qsizetype fimPedaco = fimDaLinha(texto, inicioPedaco + pedaco);
            const QString minusculo = Texto::minusculas(texto.sliced(inicioPedaco, fimPedaco - inicioPedaco));
            inicioPedaco = fimPedaco;
            const QStringView todo(minusculo);
            const qsizetype m = todo.size();
            qsizetype inicio = 0;
            while (inicio < m) {
                qsizetype fim = inicio;
                while (fim < m && todo[fim] != QLatin1Char('\n') && todo[fim] != QLatin1Char('\r'))
                    ++fim;
                aCadaLinha(todo.sliced(inicio, fim - inicio));
                if (fim < m && todo[fim] == QLatin1Char('\r') && fim + 1 < m && todo[fim + 1] == QLatin1Char('\n'))
                    ++fim;
                inicio = fim + 1;
            }
        }
    };
    bool temPrimeira = false;
    auto primeiraDe = [&](QStringView linha) {
        if ((!temPrimeira || linha < QStringView(m_primeira)) && !Texto::apararTrecho(linha).isEmpty()) {
            m_primeira = linha.toString();
            temPrimeira = true;
        }
    };
    // Which comparison the file asks for is known once its smallest line is: a text without any
    // separator can only be one column, so its lines go into the set in the same walk; any other
    // is walked once to find that line, and its set made only when one column it is.
    const bool semSeparador = !algumEmPartes(texto, [](QStringView parte) {
        return std::any_of(parte.cbegin(), parte.cend(), [](QChar c) {
            return c == QLatin1Char('\t') || c == QLatin1Char(';') || c == QLatin1Char(',');
        });
    });
    if (!semSeparador) {
        percorrer(primeiraDe);
        if (variasColunas()) {
            m_texto = std::move(texto);
            return;
        }
    }
    std::atomic<qsizetype> quebras = 0;
    algumEmPartes(texto, [&quebras](QStringView parte) {
        quebras += parte.count(QLatin1Char('\n'));
        return false;
    });
    const qsizetype linhasPrevistas = quebras + 1;
    // Each set's table made by the core that fills it.
    m_linhas.assign(partes, ConjuntoLinhas());
    Paralelo::paraCada(
        partes,
        [&](qsizetype a, qsizetype b) {
            for (qsizetype p = a; p < b; ++p)
                m_linhas[size_t(p)] = ConjuntoLinhas(linhasPrevistas / partes + 16, (texto.size() + 1) / partes + 64);
        },
        nullptr, 1);
    // The sets are built a few megabytes of text at a time: each stretch is cut into pieces, one
    // per core, that are lower-cased, split into lines and hashed at once; then every core puts
    // the stretch's lines of its own sets into them, in the file's order. Only a stretch is ever
    // held lower-cased.
    struct Pedaco
    {
        QString minusculo;
        // By the set each line goes to.
        std::array<std::vector<QStringView>, partes> linhas;
        std::array<std::vector<quint64>, partes> hashes;
        QStringView primeira;
        bool temPrimeira = false;
    };
    auto preparar = [&](Pedaco &p, qsizetype inicio, qsizetype fim) {
        p.minusculo = Texto::minusculas(texto.sliced(inicio, fim - inicio));
        const QStringView todo(p.minusculo);
        const qsizetype m = todo.size();
        for (qsizetype a = 0; a < m;) {
            qsizetype b = a;
            while (b < m && todo[b] != QLatin1Char('\n') && todo[b] != QLatin1Char('\r'))
                ++b;
            const QStringView linha = todo.sliced(a, b - a);
            const quint64 hash = Texto::hash64(linha);
            p.linhas[size_t(hash % partes)].push_back(linha);
            p.hashes[size_t(hash % partes)].push_back(hash);
            if (semSeparador && (!p.temPrimeira || linha < p.primeira) && !Texto::apararTrecho(linha).isEmpty()) {
                p.primeira = linha;
                p.temPrimeira = true;
            }
            if (b < m && todo[b] == QLatin1Char('\r') && b + 1 < m && todo[b + 1] == QLatin1Char('\n'))
                ++b;
            a = b + 1;
        }
    };
    constexpr qsizetype trecho = 1 << 22;
    constexpr qsizetype pedacoMinimo = 1 << 16;
    const qsizetype pedacosPorTrecho = std::max(1, Paralelo::nucleos());
    for (qsizetype inicioTrecho = 0; inicioTrecho < n;) {
        const qsizetype fimTrecho = fimDaLinha(texto, inicioTrecho + trecho);
        std::vector<qsizetype> cortes{inicioTrecho};
        const qsizetype passo = std::max(pedacoMinimo, (fimTrecho - inicioTrecho) / pedacosPorTrecho);
        while (cortes.back() + passo < fimTrecho) {
            const qsizetype corte = fimDaLinha(texto, cortes.back() + passo);
            if (corte >= fimTrecho)
                break;
            cortes.push_back(corte);
        }
        cortes.push_back(fimTrecho);
        std::vector<Pedaco> pedacos(cortes.size() - 1);
        Paralelo::paraCada(
            qsizetype(pedacos.size()),
            [&](qsizetype a, qsizetype b) {
                for (qsizetype i = a; i < b; ++i)
                    preparar(pedacos[size_t(i)], cortes[size_t(i)], cortes[size_t(i) + 1]);
            },
            nullptr, 2);
        Paralelo::paraCada(
            partes,
            [&](qsizetype a, qsizetype b) {
                std::vector<QStringView> linhas;
                std::vector<quint64> hashes;
                for (qsizetype parte = a; parte < b; ++parte) {
                    linhas.clear();
                    hashes.clear();
                    for (const Pedaco &p : pedacos) {
                        linhas.insert(linhas.end(), p.linhas[size_t(parte)].begin(), p.linhas[size_t(parte)].end());
                        hashes.insert(hashes.end(), p.hashes[size_t(parte)].begin(), p.hashes[size_t(parte)].end());
                    }
                    m_linhas[size_t(parte)].inserir(linhas, hashes);
                }
            },
            nullptr, 2);
        for (const Pedaco &p : pedacos) {
            if (p.temPrimeira)
                primeiraDe(p.primeira);
        }
        inicioTrecho = fimTrecho;
    }
}

bool CLListaExclusao::Linhas::variasColunas() const
{
    return m_primeira.contains(QLatin1Char('\t')) || m_primeira.contains(QLatin1Char(';')) || m_primeira.contains(QLatin1Char(','));
}

bool CLListaExclusao::Linhas::contemLinha(const QString &valor) const
{
    const QString minusculo = Texto::minusculas(valor);
    const quint64 hash = Texto::hash64(QStringView(minusculo));
    return m_linhas[size_t(hash % partes)].contem(QStringView(minusculo), hash);
}

void CLListaExclusao::Linhas::contemMinusculos(const std::vector<QStringView> &minusculos, char *achou) const
{
    constexpr size_t adiante = 8;
    const size_t n = minusculos.size();
    QVarLengthArray<quint64, 512> hashes(static_cast<qsizetype>(n));
    for (size_t k = 0; k < n; ++k)
        hashes[qsizetype(k)] = Texto::hash64(minusculos[k]);
    auto conjunto = [this](quint64 hash) -> const ConjuntoLinhas & { return m_linhas[size_t(hash % partes)]; };
    for (size_t k = 0; k < n; ++k) {
        if (k + 2 * adiante < n)
            conjunto(hashes[qsizetype(k + 2 * adiante)]).anteciparPosicao(hashes[qsizetype(k + 2 * adiante)]);
        if (k + adiante < n)
            conjunto(hashes[qsizetype(k + adiante)]).anteciparLinha(hashes[qsizetype(k + adiante)]);
        achou[k] = conjunto(hashes[qsizetype(k)]).contem(minusculos[k], hashes[qsizetype(k)]) ? 1 : 0;
    }
}

CLListaExclusao::CLListaExclusao(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, CLNegGrid &negGrid,
                                 Pastas pastas)
    : m_mensagens(mensagens), m_seletores(seletores), m_progresso(progresso), m_negGrid(negGrid), m_pastas(std::move(pastas))
{
}

void CLListaExclusao::exclusaoAvancada(TabelaContatos &gGrid, int coluna)
{
    m_arquivos = 0;
    m_identificados = 0;
    auto resultado = [this]() {
        m_mensagens.mostrarInformacao(QStringLiteral("Resultado: \\n\\nTotal de arquivos consultados: ") + QString::number(m_arquivos)
                                      + QStringLiteral("\\n") + QStringLiteral("Itens eliminados da lista: ")
                                      + QString::number(m_identificados));
    };
    try {
        QStringList arquivos;
        const QString escolha = m_seletores.getFileSelect(m_pastas.exclusoes(), QStringLiteral("*.*"),
                                                          QString(), true, false);
        for (const QString &a : escolha.split(QLatin1Char('\n'))) {
            if (!Texto::aparar(a).isEmpty())
                arquivos.append(Texto::aparar(a));
        }
        m_arquivos = static_cast<int>(arquivos.size());
        // All the files are one command: "Desfazer" brings back the list as the first found it.
        const AlteracaoNaTabela alteracao(gGrid);
        for (int i = 0; i < arquivos.size(); ++i) {
            if (!excluirComArquivo(gGrid, coluna, arquivos.at(i), i + 1, m_arquivos))
                break;
        }
        if (!arquivos.isEmpty())
            gGrid.setCelulaAtual(gGrid.Col(), 1);
    } catch (...) {
        m_progresso.ocultar();
        resultado();
        throw;
    }
    resultado();
}

bool CLListaExclusao::excluirComArquivo(TabelaContatos &gGrid, int coluna, const QString &arquivo, int numero, int total)
{
    if (!arquivo.contains(QLatin1String(".txt")) && !arquivo.contains(QLatin1String(".csv")))
        return true;
    const QString nome = QFileInfo(arquivo).fileName();
    m_progresso.setProgress(QStringLiteral("Preparando o arquivo ") + nome, 1,
                            QStringLiteral("Essa operação pode demorar um pouco. Aguarde..."));
    m_progresso.stepProgress();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        m_progresso.ocultar();
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível ler o arquivo de exclusão ") + nome
                                + QStringLiteral(". Ele foi ignorado e a lista não foi alterada por ele."));
        return true;
    }
    // Its text, its lines and their keys are held at once; a file they would not fit in is not read.
    const QString semMemoria = MemoriaDisponivel::recusa(nome, f.size(), fatorMemoriaExclusao, m_negGrid.memoriaDisponivel());
    if (!semMemoria.isEmpty()) {
        m_progresso.ocultar();
        m_mensagens.mostrarErro(QStringLiteral("Arquivo de exclusão ignorado. ") + semMemoria);
        return true;
    }
    std::optional<QByteArray> lidos = ArquivoTexto::lerTudo(f, pulsar);
    f.close();
    if (!lidos) {
        m_progresso.ocultar();
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível ler o arquivo de exclusão ") + nome
                                + QStringLiteral(". Ele foi ignorado e a lista não foi alterada por ele."));
        return true;
    }
    QByteArray bytes = std::move(*lidos);
    if (!ArquivoTexto::pareceTexto(bytes)) {
        m_progresso.ocultar();
        m_mensagens.mostrarAviso(QStringLiteral("O arquivo de exclusão ") + nome
                                 + QStringLiteral(" não parece ser um arquivo de texto. Ele foi ignorado e a lista não foi alterada por ele."));
        return true;
    }
    QString texto = ArquivoTexto::decodificar(bytes, pulsar);
    bytes = QByteArray();
    // The lines of a big file are gathered off this thread, which keeps the window answering.
    // They take the text over: nothing else holds it.
    std::optional<Linhas> lidas;
    if (texto.size() >= arquivoGrande)
        Paralelo::paraCada(1, [&](qsizetype, qsizetype) { lidas.emplace(std::move(texto)); }, pulsar, 1);
    else
        lidas.emplace(std::move(texto));
    if (lidas->variasColunas()) {
        m_progresso.ocultar();
        m_mensagens.mostrarAviso(
            QStringLiteral("O arquivo de exclusão ") + nome
            + QStringLiteral(" tem mais de uma coluna de dados e isso faz a consulta ser muito mais lenta. Para obter velocidade máxima, os "
                             "arquivos usados como listas de exclusão devem ter uma única coluna de dados, contendo um e-mail em cada linha. ")
            + QStringLiteral("O procedimeno irá seguir normalmente agora, mas com um método mais lento de processamento"));
    }

    const OperacaoNaTabela operacao(gGrid);
    m_progresso.setProgress(QStringLiteral("Exclusão avançada via arquivo"), gGrid.RowCount() / 10,
                            QStringLiteral("Total de arquivos: ") + QString::number(numero) + QStringLiteral(" / ")
                                + Texto::formatarContador(total) + QStringLiteral(" -> ") + nome,
                            QStringLiteral("Processando: 0"), QStringLiteral("Identificados: ") + QString::number(m_identificados));
    const std::vector<bool> eliminar = eliminadas(gGrid, coluna, *lidas);
    // The file is done with; the refill below sorts the rows and needs the room.
    lidas.reset();
    std::vector<int> mantidas;
    mantidas.reserve(size_t(gGrid.RowCount()));
    qint64 eliminadasAte = 0;
    for (int r = 1; r < gGrid.RowCount(); ++r) {
        if (eliminar[size_t(r)])
            ++eliminadasAte;
        else
            mantidas.push_back(r);
        if (r % 10 == 0) {
            if (m_progresso.mostraLegendasAgora())
                m_progresso.stepProgress(QString(), QStringLiteral("Processando: ") + Texto::formatarContador(r + 1),
                                         QStringLiteral("Identificados: ") + Texto::formatarContador(m_identificados + eliminadasAte));
            else
                m_progresso.stepProgress();
            // Nothing has been changed yet: a cancel here leaves the table as this file found it.
            if (m_progresso.cancelou()) {
                m_progresso.ocultar();
                return false;
            }
        }
    }
    m_identificados += eliminadasAte;
    // The refill puts the rows in order and joins equal ones: the list is changed even when no
    // row was in the file.
    reconstruir(gGrid, std::move(mantidas));
    gGrid.setEditado(true);
    return true;
}

std::vector<bool> CLListaExclusao::eliminadas(const TabelaContatos &gGrid, int coluna, const Linhas &linhas)
{
    const bool aspas = linhas.entreAspas();
    const bool lento = linhas.variasColunas();
    const int n = gGrid.RowCount();
    auto chaveDe = [&gGrid, coluna, aspas](int r) {
        const QString valor = Texto::aparar(gGrid.celula(coluna, r));
        return aspas && !valor.isEmpty() ? QLatin1Char('"') + valor + QLatin1Char('"') : valor;
    };
    std::vector<bool> saida(size_t(std::max(n, 1)), false);
    if (!lento) {
        // Each row looks its key up on its own: every core takes a share of the rows.
        std::vector<char> achou(size_t(std::max(n, 1)), 0);
        Paralelo::paraCada(
            n - 1,
            [&](qsizetype a, qsizetype b) {
                // A block of rows at a time: their keys made, then looked up together.
                constexpr qsizetype bloco = 256;
                std::vector<char16_t> texto;
                std::vector<qsizetype> fins;
                std::vector<QStringView> chaves;
                for (qsizetype inicioBloco = a; inicioBloco < b; inicioBloco += bloco) {
                    const qsizetype fimBloco = std::min(b, inicioBloco + bloco);
                    texto.clear();
                    fins.clear();
                    for (qsizetype k = inicioBloco; k < fimBloco; ++k) {
                        const int r = int(k) + 1;
                        const LinhaCompacta &linha = gGrid.linhaCompacta(r);
                        if (aspas)
                            texto.push_back(u'"');
                        if (linha.latin1()) {
                            // The usual row: its cell lower-cased from its bytes, with no text made.
                            const QAnyStringView vista = linha.vista(coluna);
                            const auto *u = static_cast<const unsigned char *>(vista.data());
                            qsizetype inicio = 0, fim = vista.size();
                            while (inicio < fim && u[inicio] <= 32)
                                ++inicio;
                            while (fim > inicio && u[fim - 1] <= 32)
                                --fim;
                            for (qsizetype i = inicio; i < fim; ++i)
                                texto.push_back(minusculaLatin1(u[i]));
                        } else {
                            const QString valor = Texto::minusculas(Texto::aparar(gGrid.celula(coluna, r)));
                            texto.insert(texto.end(), valor.utf16(), valor.utf16() + valor.size());
                        }
                        // An empty value wrapped in quotes is two quotes, which a quoted file may hold.
                        if (aspas)
                            texto.push_back(u'"');
                        fins.push_back(qsizetype(texto.size()));
                    }
                    chaves.clear();
                    for (size_t i = 0; i < fins.size(); ++i) {
                        const qsizetype inicio = i == 0 ? 0 : fins[i - 1];
                        chaves.emplace_back(texto.data() + inicio, fins[i] - inicio);
                    }
                    linhas.contemMinusculos(chaves, achou.data() + inicioBloco + 1);
                }
            },
            pulsar);
        for (int r = 1; r < n; ++r)
            saida[size_t(r)] = achou[size_t(r)] != 0;
        return saida;
    }
    // The slow comparison looks for every key anywhere in the file's text: all the keys are
    // searched for at once, in one walk over the text, instead of one walk per row.
    std::vector<QString> chaves(size_t(std::max(n - 1, 0)));
    for (int r = 1; r < n; ++r)
        chaves[size_t(r - 1)] = chaveDe(r);
    // A big search runs off this thread, which keeps the window answering.
    std::vector<bool> achados;
    auto buscar = [&]() { achados = BuscaSubstrings(chaves).ocorrencias(linhas.texto()); };
    if (chaves.size() >= buscaGrande || linhas.texto().size() >= arquivoGrande)
        Paralelo::paraCada(1, [&](qsizetype, qsizetype) { buscar(); }, pulsar, 1);
    else
        buscar();
    for (int r = 1; r < n; ++r)
        saida[size_t(r)] = achados[size_t(r - 1)];
    return saida;
}

void CLListaExclusao::reconstruir(TabelaContatos &gGrid, std::vector<int> mantidas)
{
    const qsizetype total = qsizetype(mantidas.size());
    m_progresso.setProgress(QStringLiteral("Carregando dados..."), total / 10,
                            QStringLiteral("Total de registros: ") + Texto::formatarContador(total));
    // The kept rows come back in ascending order of their row text, rows equal in every cell
    // (ignoring case) once. The rows themselves are moved, never re-split, so a cell holding a
    // tab stays whole; the refill is not cancelled, so no kept row can be lost.
    const int colunas = gGrid.ColCount();
    qsizetype passados = 0;
    // The row's cells joined by tabs, cells after those the window needs left out; into a
    // QString or, for a row of one byte per character, bytes.
    auto montar = [&gGrid, &mantidas, colunas](qsizetype i, auto &texto, qsizetype bastam, auto &&anexar) {
        const LinhaCompacta &l = gGrid.linhaCompacta(mantidas[size_t(i)]);
        for (int c = 0; c < colunas; ++c) {
            if (bastam >= 0 && qsizetype(texto.size()) >= bastam)
                return false;
            if (c > 0)
                texto.push_back('\t');
            anexar(l, c);
        }
        return true;
    };
    ChavesOrdenacao chaves(
        total,
        [&montar](qsizetype i, QString &texto, qsizetype bastam) {
            return montar(i, texto, bastam, [&texto](const LinhaCompacta &l, int c) { l.anexar(c, texto); });
        },
        [&gGrid, &mantidas, &montar](qsizetype i, std::string &bytes, qsizetype bastam, bool &inteiro) {
            if (!gGrid.linhaCompacta(mantidas[size_t(i)]).latin1())
                return false;
            inteiro = montar(i, bytes, bastam, [&bytes](const LinhaCompacta &l, int c) { l.anexarLatin1(c, bytes); });
            return true;
        },
        pulsar,
        [&](qsizetype fim) {
            for (; passados < fim; ++passados) {
                if (passados % 10 == 0 && m_progresso.mostraLegendasAgora())
                    m_progresso.stepProgress(QString(), QStringLiteral("Processados: ") + Texto::formatarContador(passados));
                else if (passados % 10 == 0)
                    m_progresso.stepProgress();
            }
        });
    const std::vector<int> &ordem = chaves.ordemCrescente();
    // Equal sort keys only bring candidates together: the joined text cannot tell "a<tab>b" | "c"
    // from "a" | "b<tab>c". Within each run of equal keys a row goes only when its cells,
    // lower-cased one by one, equal a kept row's.
    auto minusculas = [&gGrid](int linha) {
        QStringList saida = gGrid.linha(linha);
        for (QString &c : saida)
            c = Texto::minusculas(c);
        return saida;
    };
    std::vector<int> linhas;
    linhas.reserve(size_t(total));
    QSet<QStringList> grupo;
    for (size_t i = 0; i < ordem.size(); ++i) {
        if (!chaves.igualAoAnterior(qsizetype(i)))
            grupo.clear();
        const int linha = mantidas[size_t(ordem[i])];
        const bool sozinha = grupo.isEmpty() && (i + 1 == ordem.size() || !chaves.igualAoAnterior(qsizetype(i + 1)));
        if (!sozinha) {
            QStringList chave = minusculas(linha);
            if (grupo.contains(chave))
                continue;
            grupo.insert(std::move(chave));
        }
        linhas.push_back(linha);
        if (i % 65536 == 0)
            m_progresso.stepProgress();
    }
    chaves.liberar();
    gGrid.manterLinhasDados(linhas);
    m_progresso.setCancelou(false);
    m_progresso.ocultar();
    m_negGrid.eliminarColunasEmBranco(gGrid);
}

#include "lists/CLNegGrid.h"

#include "lists/ChavesOrdenacao.h"

#include "core/AreaTransferencia.h"
#include "core/ArquivoTexto.h"
#include "core/Mensagens.h"
#include "core/MemoriaDisponivel.h"
#include "core/Paralelo.h"
#include "core/Progresso.h"
#include "core/Seletores.h"
#include "core/Texto.h"
#include "lists/AlteracaoNaTabela.h"
#include "lists/EscritaCSV.h"
#include "lists/LeitorCSV.h"
#include "lists/OperacaoNaTabela.h"
#include "lists/LeitorPlanilha.h"
#include "lists/OrdenacaoTabela.h"
#include "lists/TabelaContatos.h"
#include "lists/TextoColado.h"

#include <algorithm>
#include <atomic>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>

namespace {
// A paste of at least this many characters is made rows on every core.
constexpr qsizetype colagemGrande = 1 << 20;

// For tables that no window shows: long operations report nowhere and are never cancelled.
class ProgressoSilencioso : public Progresso
{
public:
    void setProgress(const QString &, qint64, const QString &, const QString &, const QString &) override {}
    void stepProgress(const QString &, const QString &, const QString &) override {}
    void avancar(qint64) override {}
    void setConcluido(const QString &) override {}
    void zerarLegendas() override {}
    void ocultar() override {}
    // A constant false keeps the cancel branches of the methods below from being taken when this
    // progress is in use.
    bool cancelou() const override { return false; }
    void setCancelou(bool) override {}
};

// The operation, with the hidden and the shown view painted at once; the table is shown again
// and free on the way out, whatever ends the operation.
struct VisaoOculta
{
    // The member is built before the constructor's body runs, so the events handled here already
    // find the operation in place on the table.
    explicit VisaoOculta(TabelaContatos &t) : operacao(t) { QCoreApplication::processEvents(); }
    ~VisaoOculta() { QCoreApplication::processEvents(); }
    OperacaoNaTabela operacao;
};

// A list opened is never taken back: what "Desfazer" kept belongs to the list it replaced, and the
// steps of the opening keep nothing (the whole list, a pointer per row, for each of them).
class ListaNova
{
public:
    explicit ListaNova(TabelaContatos &tabela) : m_tabela(tabela), m_ativo(tabela.desfazerAtivo())
    {
        m_tabela.setDesfazerAtivo(false);
    }
    ~ListaNova() { m_tabela.setDesfazerAtivo(m_ativo); }
    ListaNova(const ListaNova &) = delete;
    ListaNova &operator=(const ListaNova &) = delete;

private:
    TabelaContatos &m_tabela;
    bool m_ativo;
};
} // namespace

CLNegGrid::CLNegGrid(Mensagens &mensagens, Seletores &seletores)
    : m_mensagens(mensagens), m_seletores(seletores),
      m_progressoProprio(std::make_unique<ProgressoSilencioso>()),
      m_areaPropria(std::make_unique<AreaTransferenciaMemoria>())
{
    m_progresso = m_progressoProprio.get();
    m_areaTransferencia = m_areaPropria.get();
    ChavesOrdenacao::prepararAoLado();
}

CLNegGrid::CLNegGrid(Mensagens &mensagens, Seletores &seletores, Progresso &progresso,
                     AreaTransferencia &areaTransferencia, Pastas pastas)
    : m_mensagens(mensagens), m_seletores(seletores), m_progresso(&progresso),
      m_areaTransferencia(&areaTransferencia), m_pastas(std::move(pastas))
{
    // A list is about to be handled: its sorts' tables are made meanwhile.
    ChavesOrdenacao::prepararAoLado();
}

// Defaulted in this file, where the included headers make the owned types complete, as unique_ptr
// needs in order to delete them.
CLNegGrid::~CLNegGrid() = default;

std::optional<CLNegGrid::ConteudoLista> CLNegGrid::carregarLista(const QString &filename)
{
    const QString naoAbriu = QStringLiteral("Não foi possível abrir o arquivo: ") + filename;
    QFile arquivo(filename);
    if (!QFileInfo(filename).isFile() || !arquivo.open(QIODevice::ReadOnly)) {
        m_mensagens.mostrarErro(naoAbriu);
        return std::nullopt;
    }
    // Nothing is read (and the list on screen is not touched) when the rows would not fit.
    const QString semMemoria = MemoriaDisponivel::recusa(filename, arquivo.size(), fatorMemoriaLista, m_memoriaDisponivel);
    if (!semMemoria.isEmpty()) {
        m_mensagens.mostrarErro(semMemoria);
        return std::nullopt;
    }
    std::optional<QByteArray> lido = ArquivoTexto::lerTudo(arquivo, []() { QCoreApplication::processEvents(); });
    if (!lido) {
        m_mensagens.mostrarErro(naoAbriu);
        return std::nullopt;
    }
    QByteArray bytes = std::move(*lido);
    lido.reset();
    arquivo.close();

    const bool planilha = LeitorPlanilha::formatoDe(bytes) != LeitorPlanilha::Formato::Nenhum;
    if (!planilha) {
        // The first line is decoded apart (separator, column count): one long line, a text
        // without line breaks, takes its UTF-16 copy more.
        const qsizetype quebra = bytes.indexOf('\n');
        const qint64 primeira = quebra < 0 ? bytes.size() : quebra;
        const QString semMemoriaParaLinha
            = MemoriaDisponivel::recusa(filename, bytes.size(), fatorMemoriaLista, m_memoriaDisponivel, 2 * primeira);
        if (!semMemoriaParaLinha.isEmpty()) {
            m_mensagens.mostrarErro(semMemoriaParaLinha);
            return std::nullopt;
        }
        // The columns come from the first line: one of more columns than a sheet holds would make
        // a table of millions of columns out of a few megabytes, and is no list.
        QByteArrayView linha = QByteArrayView(bytes).first(primeira);
        if (linha.endsWith('\r'))
            linha.chop(1);
        const char separador = linha.contains('\t') ? '\t' : linha.contains(';') ? ';' : ',';
        const qint64 colunas = std::count(linha.begin(), linha.end(), separador) + (linha.endsWith(separador) ? 0 : 1);
        if (colunas > LeitorPlanilha::colunasDaFolha) {
            m_mensagens.mostrarErro(QStringLiteral("O arquivo %1 tem %2 colunas na primeira linha, mais do que uma lista pode ter (%3). "
                                                   "A lista atual não foi alterada.")
                                        .arg(filename, Texto::formatarContador(colunas), Texto::formatarContador(LeitorPlanilha::colunasDaFolha)));
            return std::nullopt;
        }
    }
    if (planilha) {
        // The workbook's bytes stay in memory while its parts are read.
        LeitorPlanilha::Limites limites;
        if (m_memoriaDisponivel) {
            if (const std::optional<qint64> livre = m_memoriaDisponivel())
                limites.memoriaLivre = std::max<qint64>(0, *livre - bytes.size());
        }
        LeitorPlanilha::Leitura leitura = LeitorPlanilha::ler(bytes, limites);
        if (!leitura.linhas) {
            m_mensagens.mostrarErro(QStringLiteral("Não foi possível abrir a planilha %1: %2").arg(filename, leitura.erro));
            return std::nullopt;
        }
        if (leitura.linhas->isEmpty()) {
            m_mensagens.mostrarAviso(QStringLiteral("A primeira folha da planilha %1 está vazia: não há dados para carregar.").arg(filename));
            return std::nullopt;
        }
        return ConteudoLista{TextoDaLista(), std::move(leitura.linhas)};
    }

    const bool ehTexto = ArquivoTexto::pareceTexto(bytes);
    TextoDaLista texto = TextoDaLista::deBytes(std::move(bytes), []() { QCoreApplication::processEvents(); });
    // NUL counts as blank: a file of NULs and blanks has no data either.
    if (texto.emBranco()) {
        m_mensagens.mostrarAviso(QStringLiteral("O arquivo %1 está vazio: não há dados para carregar.").arg(filename));
        return std::nullopt;
    }
    if (!ehTexto) {
        m_mensagens.mostrarErro(QStringLiteral("O arquivo %1 não é uma lista de texto (separada por ponto e vírgula, "
                                               "vírgula ou tabulação) nem uma planilha .xlsx ou .ods, e não pode ser aberto.")
                                    .arg(filename));
        return std::nullopt;
    }
    return ConteudoLista{std::move(texto), std::nullopt};
}

CLNegGrid::ResultadoAbrir CLNegGrid::importarLista(TabelaContatos &gGrid, const ConteudoLista &conteudo,
                                                   const QString &delimitador)
{
    const TextoDaLista &texto = conteudo.texto;
    // The first record, not the first line: a saved name may hold a line break inside quotes.
    const QString primeira = texto.primeiroRegistro();
    m_primeiroRegistroEscrito = primeira.contains(QLatin1Char('"'));
    const QChar delim = delimitador.isEmpty() ? LeitorCSV::detectarDelimitador(primeira) : delimitador.at(0);
    int colunas = LeitorCSV::contarColunas(primeira, delim);
    if (conteudo.planilha) {
        colunas = 1;
        for (const QStringList &l : *conteudo.planilha)
            colunas = std::max(colunas, static_cast<int>(l.size()));
    }

    // Rows of a file follow the rows already read: a reset table starts at row 1; a table that
    // holds rows goes on in its blank last row, or after its last row.
    int linhaInicial = gGrid.RowCount();
    if (linhaInicial >= 2 && gGrid.linhaEmBranco(linhaInicial - 1))
        linhaInicial -= 1;
    bool temDados = false;
    for (int r = 1; r < gGrid.RowCount() && !temDados; ++r)
        temDados = !gGrid.linhaEmBranco(r);
    gGrid.setColCount(temDados ? std::max(gGrid.ColCount(), colunas) : colunas);

    VisaoOculta oculta(gGrid);
    if (conteudo.planilha) {
        // A sheet's rows, trimmed as the text reader trims, then the blank row after them.
        const QList<QStringList> &origem = *conteudo.planilha;
        const qsizetype total = origem.size();
        m_progresso->setProgress(QStringLiteral("Carregando dados..."), total / 100,
                                 QStringLiteral("Total de linhas: ") + Texto::formatarContador(total),
                                 QStringLiteral("Processados: 0"));
        QList<QStringList> linhas;
        linhas.reserve(total + 1);
        bool cancelado = false;
        for (qsizetype r = 0; r < total; ++r) {
            QStringList l = origem.at(r);
            for (QString &c : l)
                c = Texto::aparar(c);
            linhas.append(std::move(l));
            if ((r + 1) % 100 == 0) {
                m_progresso->stepProgress(QString(), QStringLiteral("Processados: ") + Texto::formatarContador(r + 1));
                if (m_progresso->cancelou()) {
                    cancelado = true;
                    break;
                }
            }
        }
        linhas.append(QStringList());
        gGrid.setRowCount(std::max(linhaInicial, 1));
        gGrid.adicionarLinhas(std::move(linhas));
        m_progresso->ocultar();
        if (cancelado) {
            m_mensagens.mostrarInformacao(QStringLiteral("Processamento parado por solicitação"));
            return ResultadoAbrir::Cancelado;
        }
        return ResultadoAbrir::Lido;
    }
    const qsizetype total = texto.tamanhoNormalizado();
    m_progresso->setProgress(QStringLiteral("Carregando dados..."), total / 100,
                             QStringLiteral("Total de caracteres: ") + Texto::formatarContador(total),
                             QStringLiteral("Processados: 0"));
    LeitorCSV leitor(delim, colunas);
    const LeitorCSV::Resultado r = leitor.ler(gGrid, texto, linhaInicial, m_progresso);
    m_progresso->ocultar();
    if (r == LeitorCSV::Resultado::Cancelado) {
        m_mensagens.mostrarInformacao(QStringLiteral("Processamento parado por solicitação"));
        return ResultadoAbrir::Cancelado;
    }
    return ResultadoAbrir::Lido;
}

QString CLNegGrid::avisoListaTravada()
{
    return QStringLiteral("Aguarde o fim do envio para alterar a lista.");
}

QString CLNegGrid::avisoListaEmOperacao()
{
    return QStringLiteral("Aguarde o fim da operação em andamento na lista.");
}

// A guard to ask before changing the list: it shows the reason itself, so the caller just stops on
// false. The lock is tested first, so a list that is both locked and in an operation gets the
// warning about the sending.
bool CLNegGrid::listaLivre(const TabelaContatos &aGrid)
{
    if (aGrid.travada()) {
        m_mensagens.mostrarAviso(avisoListaTravada(), 3);
        return false;
    }
    if (aGrid.emOperacao()) {
        m_mensagens.mostrarAviso(avisoListaEmOperacao(), 3);
        return false;
    }
    return true;
}

bool CLNegGrid::desfazer(TabelaContatos &aGrid)
{
    if (!listaLivre(aGrid))
        return false;
    return aGrid.desfazer();
}

// Adds the file to what the table already holds; unlike abrirSolto, it does not reset the table
// first.
CLNegGrid::ResultadoAbrir CLNegGrid::abrirCSV(TabelaContatos &gGrid, const QString &filename, const QString &delimitador)
{
    const std::optional<ConteudoLista> conteudo = carregarLista(filename);
    if (!conteudo)
        return ResultadoAbrir::Falhou;
    return importarLista(gGrid, *conteudo, delimitador);
}

CLNegGrid::ResultadoAbrir CLNegGrid::abrirListas(TabelaContatos &gGrid, const QStringList &arquivos)
{
    // Every file is read before the list on screen is touched: a file that cannot be opened
    // leaves the list as it was.
    QList<ConteudoLista> conteudos;
    for (const QString &arquivo : arquivos) {
        std::optional<ConteudoLista> c = carregarLista(arquivo);
        if (!c)
            return ResultadoAbrir::Falhou;
        conteudos.append(std::move(*c));
    }
    const ListaNova nova(gGrid);
    zerarGrid(gGrid);
    bool primeiroRegistroEscrito = false;
    for (const ConteudoLista &conteudo : conteudos) {
        const ResultadoAbrir r = importarLista(gGrid, conteudo, QString());
        if (&conteudo == &conteudos.first())
            primeiroRegistroEscrito = m_primeiroRegistroEscrito && !conteudo.planilha;
        QCoreApplication::processEvents();
        if (r == ResultadoAbrir::Cancelado) {
            m_mensagens.mostrarInformacao(QStringLiteral("Processamento cancelado"));
            return ResultadoAbrir::Cancelado;
        }
    }
    gGrid.setCelulaAtual(0, 1);
    AutoSizeGrid(gGrid);
    {
        VisaoOculta oculta(gGrid);
        // Blank lines the file begins with go; a first line of blank names written between
        // quotes (a saved list whose columns all lack a name) is no blank line.
        int brancas = 0;
        while (!primeiroRegistroEscrito && 1 + brancas < gGrid.RowCount() - 1 && gGrid.linhaEmBranco(1 + brancas))
            ++brancas;
        gGrid.excluirLinhas(1, brancas);
        if (gGrid.RowCount() < 2)
            gGrid.setRowCount(2);
        if (gGrid.ColCount() == 1 && Texto::aparar(gGrid.celula(0, 0)).isEmpty())
            gGrid.setCelula(0, 0, QStringLiteral("whatsapp"));
        NomearColunasVazias(gGrid);
    }
    gGrid.setCelulaAtual(0, 1);
    if (m_mensagens.confirmar(QStringLiteral("A primeira linha tem o nome das colunas?")))
        setColunaPrimeiraLinha(gGrid);
    gGrid.setEditado(false);
    return ResultadoAbrir::Lido;
}

bool CLNegGrid::salvarComo(TabelaContatos &ggrid, const QString &arquivo, bool silent, const QString &separador)
{
    m_falhaGravacao.clear();
    m_celulasComNul = 0;
    // Asked before anything is hidden or written: the list stays in view while the user decides.
    if (QFileInfo::exists(arquivo) && !silent && !m_mensagens.confirmar(QStringLiteral("O arquivo já existe. Deseja sobrepor?")))
        return false;
    QDir().mkpath(m_pastas.noAtual(QStringLiteral("dados")));
    VisaoOculta oculta(ggrid);
    const int linhas = ggrid.RowCount();
    m_progresso->setProgress(QStringLiteral("Preparando dados..."), (linhas - 1) / 100,
                             QStringLiteral("Total de registros: ") + Texto::formatarContador(linhas - 1));

    // The lines go straight into the save file, which only replaces the list on commit: a
    // cancel, a "no", a full disk or a killed process leave the previous file whole.
    QSaveFile saida(arquivo);
    // Unbuffered, so that a full disk fails the write itself and never a commit that reports success.
    bool ok = saida.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ok && saida.write("\xEF\xBB\xBF", 3) != 3)
        ok = false;
    // Rounds of blocks of rows: one core writes the blocks of the round before, in order, while
    // every other formats one block of this round (the writing is the first piece started, so it
    // never waits for a core). Two rounds of blocks are all the memory it takes.
    const int colunas = ggrid.ColCount();
    const QByteArray separadorUtf8 = separador.toUtf8();
    const int porBloco = m_linhasPorBlocoGravacao > 0 ? m_linhasPorBlocoGravacao : 4096;
    const int blocosPorRodada = std::max(Paralelo::nucleos() - 1, 1);
    struct Bloco
    {
        QByteArray bytes;
        int copiados = 0;
        int comNul = 0;
    };
    std::vector<Bloco> formando(static_cast<size_t>(blocosPorRodada));
    std::vector<Bloco> gravando(static_cast<size_t>(blocosPorRodada));
    qsizetype aGravar = 0; // blocks of `gravando` that hold this round's writing
    int copiados = 0;
    int proximaLinha = 0;
    int passos = 0;
    const int passosTotal = (linhas + 99) / 100;
    while (ok && (proximaLinha < linhas || aGravar > 0)) {
        const int inicio = proximaLinha;
        const qsizetype blocos = std::min<qsizetype>(blocosPorRodada, (qsizetype(linhas) - inicio + porBloco - 1) / porBloco);
        bool gravou = true;
        Paralelo::paraCada(
            blocos + 1,
            [&](qsizetype a, qsizetype b) {
                for (qsizetype t = a; t < b; ++t) {
                    if (t == 0) {
                        for (qsizetype g = 0; g < aGravar && gravou; ++g) {
                            const QByteArray &bytes = gravando[size_t(g)].bytes;
                            gravou = saida.write(bytes) == bytes.size();
                        }
                        // The disk starts on what was written while the rest is formatted: the
                        // commit's flush then waits for the last rounds only.
                        if (gravou && aGravar > 0 && saida.handle() >= 0)
                            ::sync_file_range(saida.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
                        continue;
                    }
                    const qsizetype k = t - 1;
                    Bloco &bloco = formando[size_t(k)];
                    bloco.bytes.resize(0);
                    bloco.copiados = 0;
                    bloco.comNul = 0;
                    const int de = inicio + int(k) * porBloco;
                    const int ate = std::min(linhas, de + porBloco);
                    for (int r = de; r < ate; ++r) {
                        // The names always: they tell the reader the separator and how many columns there are.
                        if (r > 0 && ggrid.linhaEmBranco(r))
                            continue;
                        // NUL is no character of a list: the reader skips it, and a file holding it is
                        // taken for a binary one. It is left out, and the cells it was in are counted.
                        EscritaCSV::acrescentarLinha(bloco.bytes, ggrid.linhaCompacta(r), colunas, r == 0, separador,
                                                     separadorUtf8, bloco.comNul);
                        ++bloco.copiados;
                    }
                }
            },
            nullptr, 1);
        ok = gravou;
        proximaLinha = std::min<qsizetype>(linhas, inicio + blocos * porBloco);
        for (qsizetype k = 0; k < blocos; ++k) {
            copiados += formando[size_t(k)].copiados;
            m_celulasComNul += formando[size_t(k)].comNul;
        }
        formando.swap(gravando);
        aGravar = blocos;
        // The window steps once for every hundred rows, as far as this round went.
        const int passosAte = proximaLinha >= linhas ? passosTotal : proximaLinha / 100;
        while (ok && passos < passosAte) {
            m_progresso->stepProgress(QString(),
                                      m_progresso->mostraLegendasAgora() ? QStringLiteral("Processados: ") + Texto::formatarContador(qsizetype(passos) * 100)
                                                                         : QString(),
                                      copiados >= 100 && m_progresso->mostraLegendasAgora()
                                          ? QStringLiteral("Copiados: ") + Texto::formatarContador(copiados / 100 * 100)
                                          : QString());
            ++passos;
            if (m_progresso->cancelou()) {
                saida.cancelWriting();
                m_progresso->ocultar();
                m_mensagens.mostrarInformacao(QStringLiteral("Procedimento cancelado"));
                return false;
            }
        }
    }
    m_progresso->stepProgress(QString(), QString(), QStringLiteral("Copiados: ") + Texto::formatarContador(copiados));
    QCoreApplication::processEvents();
    if (!ok) {
        m_falhaGravacao = saida.errorString();
        saida.cancelWriting();
        m_progresso->ocultar();
        return false;
    }
    // The commit waits for the disk to hold the file (a few hundred milliseconds for a big
    // list): off this thread, which keeps the window answering meanwhile.
    bool gravado = false;
    Paralelo::paraCada(
        1, [&](qsizetype, qsizetype) { gravado = saida.commit(); }, []() { QCoreApplication::processEvents(); }, 1);
    if (!gravado) {
        m_falhaGravacao = saida.errorString();
        m_progresso->ocultar();
        return false;
    }
    m_progresso->ocultar();
    return true;
}

void CLNegGrid::executarColar(TabelaContatos &gGrid, const QString &texto, bool silent, const QString &separador)
{
    const AlteracaoNaTabela alteracao(gGrid);
    {
        VisaoOculta oculta(gGrid);
        bool cancelado = false;
        if (!Texto::emBranco(texto) && texto.size() >= colagemGrande) {
            cancelado = !colarEmPedacos(gGrid, texto, silent, separador);
        } else if (!Texto::emBranco(texto)) {
            const QStringList linhas = TextoColado::linhas(texto);
            const std::optional<QChar> sep = separador.isEmpty()
                                                 ? TextoColado::detectarSeparador(linhas.value(0))
                                                 : std::optional<QChar>(separador.at(0));
            const int total = static_cast<int>(linhas.size());
            if (!silent)
                m_progresso->setProgress(QStringLiteral("Carregando dados..."), total / 10,
                                         QStringLiteral("Total de registros: ") + Texto::formatarContador(total));
            QList<QStringList> novas;
            novas.reserve(total);
            int largura = gGrid.ColCount();
            for (int i = 0; i < total; ++i) {
                QStringList cels = TextoColado::celulas(linhas.at(i), sep);
                largura = std::max(largura, static_cast<int>(cels.size()));
                novas.append(std::move(cels));
                if (!silent && i % 10 == 0)
                    m_progresso->stepProgress(QString(), QStringLiteral("Processados: ") + Texto::formatarContador(i));
                if (!silent && m_progresso->cancelou()) {
                    cancelado = true;
                    break;
                }
            }
            // Rows pasted before a cancel stay.
            gGrid.setColCount(largura);
            gGrid.adicionarLinhas(std::move(novas));
        }
        if (cancelado) {
            m_progresso->ocultar();
            m_mensagens.mostrarInformacao(QStringLiteral("Operação cancelada"));
            m_progresso->setCancelou(false);
        } else if (!Texto::emBranco(texto)) {
            if (gGrid.linhaEmBranco(1) && gGrid.RowCount() > 2)
                gGrid.excluirLinha(1);
            gGrid.setCelulaAtual(gGrid.Col(), 1);
        }
        if (!silent)
            m_progresso->ocultar();
    }
    eliminarColunasEmBranco(gGrid);
}

// Returns false on a cancel. Workers fill preassigned slots, so the rows keep the order of the
// text without a lock. The views in linhas point into texto, which must stay unchanged until the
// rows are made.
bool CLNegGrid::colarEmPedacos(TabelaContatos &gGrid, const QString &texto, bool silent, const QString &separador)
{
    // The same rows as one line at a time, each line made a row on every core; the window
    // steps every ten lines done, and a cancel keeps the lines done before the first one left.
    const std::vector<QStringView> linhas = TextoColado::vistasDasLinhas(texto);
    const std::optional<QChar> sep = separador.isEmpty()
                                         ? TextoColado::detectarSeparador(linhas.empty() ? QString() : linhas.front().toString())
                                         : std::optional<QChar>(separador.at(0));
    const qsizetype total = qsizetype(linhas.size());
    if (!silent)
        m_progresso->setProgress(QStringLiteral("Carregando dados..."), total / 10,
                                 QStringLiteral("Total de registros: ") + Texto::formatarContador(total));
    std::vector<LinhaCompacta> novas(static_cast<size_t>(total));
    // One char per line and not vector<bool>, which packs neighbours into shared bits that two
    // threads could not write independently.
    std::vector<char> feitas(static_cast<size_t>(total), 0);
    std::atomic<qsizetype> prontas{0};
    std::atomic<int> largura{gGrid.ColCount()};
    std::atomic<bool> parar{false};
    qsizetype passos = 0;
    auto passarAte = [&](qsizetype linhasProntas) {
        // Step k is the one taken, line by line, at line 10k.
        while (!silent && passos * 10 < linhasProntas && !parar.load()) {
            m_progresso->stepProgress(QString(), m_progresso->mostraLegendasAgora()
                                                     ? QStringLiteral("Processados: ") + Texto::formatarContador(passos * 10)
                                                     : QString());
            ++passos;
            // The workers test this flag before each line, so they stop soon after it is raised.
            if (m_progresso->cancelou())
                parar.store(true);
        }
    };
    Paralelo::paraCada(
        total,
        [&](qsizetype a, qsizetype b) {
            // The widest row is tracked locally and merged once at the end of the share, which
            // spares the threads from contending for the shared width at every line.
            int maior = 0;
            for (qsizetype i = a; i < b && !parar.load(std::memory_order_relaxed); ++i) {
                const QStringList cels = TextoColado::celulas(linhas[size_t(i)].toString(), sep);
                maior = std::max(maior, static_cast<int>(cels.size()));
                novas[size_t(i)] = LinhaCompacta(cels);
                feitas[size_t(i)] = 1;
                // Progress is published in lots of 4096 to keep the atomic cheap. A share of
                // 10,000 lines reports 8,192; the other 1,808 are made up by the final
                // passarAte(total).
                if ((i - a) % 4096 == 4095)
                    prontas.fetch_add(4096, std::memory_order_relaxed);
            }
            // Raises the shared width to this share's maximum. A failed exchange reloads atual
            // with the current value, so the loop ends once the value is stored or another thread
            // has stored one at least as large. Shares of 5 and 6 cells give 6 in either order.
            for (int atual = largura.load(); maior > atual && !largura.compare_exchange_weak(atual, maior);) {
            }
        },
        [&]() { passarAte(prontas.load()); }, 4096);
    // Takes the steps that the lots of 4096 left out. It can still notice a cancel, which is why
    // the flag is read after it.
    passarAte(total);
    const bool cancelado = parar.load();
    // Cuts at the first line not done, so the table receives an unbroken start of the text: done
    // flags 1, 1, 0, 1 keep two rows, and the finished fourth is discarded.
    if (cancelado)
        novas.resize(size_t(std::find(feitas.begin(), feitas.end(), 0) - feitas.begin()));
    gGrid.setColCount(largura.load());
    gGrid.adicionarLinhas(std::move(novas));
    return !cancelado;
}

// Builds tab-separated cells with one line per row. The text is either returned, leaving the
// clipboard alone, or put on the clipboard with an empty string as the result.
QString CLNegGrid::copiarSelecionados(TabelaContatos &aGrid, bool retornarValor)
{
    const Selecao s = aGrid.selecao();
    QString texto;
    // Starting at row 1 at the earliest leaves the column names out, even when the selection
    // includes them.
    for (int r = std::max(s.top, 1); r <= s.bottom; ++r) {
        for (int c = s.left; c <= s.right; ++c) {
            if (c > s.left)
                texto.append(QLatin1Char('\t'));
            texto.append(aGrid.celula(c, r));
        }
        texto.append(QLatin1String("\r\n"));
    }
    if (retornarValor)
        return texto;
    m_areaTransferencia->setTexto(texto);
    return QString();
}

void CLNegGrid::colarDaAreaTransferencia(TabelaContatos &gGrid)
{
    executarColar(gGrid, m_areaTransferencia->texto(), false, QString());
}

void CLNegGrid::deletarConteudoSelecionado(TabelaContatos &gGrid)
{
    const AlteracaoNaTabela alteracao(gGrid);
    const Selecao s = gGrid.selecao();
    if (s.left == 0 && s.right == gGrid.ColCount() - 1) {
        deletarLinhasSelecionados(gGrid);
        return;
    }
    const int top = std::max(s.top, 1);
    const qint64 celulas = qint64(s.bottom - top + 1) * (s.right - s.left + 1);
    // A large selection is cleared with the view hidden: one refresh instead of one per cell.
    std::optional<VisaoOculta> oculta;
    if (celulas > 1000)
        oculta.emplace(gGrid);
    for (int r = top; r <= s.bottom; ++r) {
        for (int c = s.left; c <= s.right; ++c)
            gGrid.setCelula(c, r, QString());
    }
}

void CLNegGrid::deletarLinhasSelecionados(TabelaContatos &gGrid)
{
    const AlteracaoNaTabela alteracao(gGrid);
    const Selecao s = gGrid.selecao();
    const int top = std::max(s.top, 1);
    const int quantidade = s.bottom - top + 1;
    if (quantidade <= 0)
        return;
    // One row at a time would move a million rows a million times; this is the same outcome:
    // the selected rows go, and a table that would lose its last data row keeps one blank row.
    if (gGrid.RowCount() - quantidade >= 2) {
        gGrid.excluirLinhas(top, quantidade);
    } else {
        gGrid.excluirLinhas(1, gGrid.RowCount() - 2);
        gGrid.setLinha(1, QStringList());
    }
    int atual = top - 1 < 1 ? 1 : top - 1;
    if (atual > gGrid.RowCount() - 1)
        atual = std::min(top, gGrid.RowCount() - 1);
    gGrid.setCelulaAtual(gGrid.Col(), atual);
}

void CLNegGrid::SortStringGrid(TabelaContatos &GenStrGrid, int ThatCol, bool desc)
{
    OrdenacaoTabela::ordenar(GenStrGrid, ThatCol, desc, m_progresso);
}

void CLNegGrid::copiarColuna(TabelaContatos &aGrid)
{
    const int c = colunaSelecionar(aGrid, QStringLiteral("Copiar coluna:"), aGrid.Col());
    if (c < 0)
        return;
    QString texto;
    // Starts at row 0, so the column's name is copied along with its values, unlike in
    // copiarSelecionados.
    for (int r = 0; r < aGrid.RowCount(); ++r) {
        texto.append(aGrid.celula(c, r));
        texto.append(QLatin1String("\r\n"));
    }
    m_areaTransferencia->setTexto(texto);
    m_mensagens.mostrarInformacao(QStringLiteral("Os dados da coluna foram copiados para a área de transferência. "
                                                 "Use CTRL + V para colar em qualquer editor de texto"));
}

void CLNegGrid::excluirColunaEscolhida(TabelaContatos &aGrid)
{
    const int c = colunaSelecionar(aGrid, QStringLiteral("Coluna a ser excluída:"), aGrid.Col());
    if (c >= 0) {
        const AlteracaoNaTabela alteracao(aGrid);
        colunaExcluir(aGrid, c);
    }
    aGrid.setEditado(true);
}

void CLNegGrid::trocarPosicao(TabelaContatos &aGrid)
{
    const Selecao s = aGrid.selecao();
    // The swap is defined only for two adjacent columns, such as 2 and 3; one column or three are
    // refused before anything changes.
    if (s.right != s.left + 1) {
        m_mensagens.mostrarErro(QStringLiteral(
            "É necessário selecionar dados de apenas duas colunas (que precisam estar uma do lado da outra). "
            "Se for preciso, mova as colunas inteiras para posicionar corretamente os dados e poder fazer a seleção"));
        return;
    }
    const int top = std::max(s.top, 1);
    VisaoOculta oculta(aGrid);
    m_progresso->setProgress(QStringLiteral("Alterando posição dos dados..."), s.bottom - top, QString());
    for (int r = top; r <= s.bottom; ++r) {
        m_progresso->stepProgress(QString(), QStringLiteral("Processados: ") + QString::number(r));
        // Asked before the row is swapped, so a cancel never leaves a row half done; the rows
        // already swapped stay swapped.
        if (m_progresso->cancelou()) {
            m_progresso->ocultar();
            m_mensagens.mostrarInformacao(QStringLiteral("Processamento interrompido"));
            return;
        }
        const QString esquerda = aGrid.celula(s.left, r);
        aGrid.setCelula(s.left, r, aGrid.celula(s.right, r));
        aGrid.setCelula(s.right, r, esquerda);
    }
    m_progresso->ocultar();
}

void CLNegGrid::duplicarColuna(TabelaContatos &aGrid)
{
    const int c = colunaSelecionar(aGrid, QStringLiteral("Coluna a ser duplicada:"), aGrid.Col());
    if (c >= 0) {
        QString nome = aGrid.celula(c, 0);
        // A nameless column is given the same numbered name that the selection list shows for it,
        // so the copy's name matches what the user picked.
        if (Texto::aparar(nome).isEmpty())
            nome = QStringLiteral("Coluna %1").arg(c + 1);
        VisaoOculta oculta(aGrid);
        // If a column with this name already exists, its index is returned and its values are the
        // ones replaced below.
        const int copia = ColunaCriarSeNaoExistir(aGrid, nome + QStringLiteral(" (cópia)"), 100);
        QStringList valores = aGrid.coluna(c);
        // Element 0 is the name, not data; without this the copy would take the original's name
        // and the two could not be told apart.
        valores[0] = aGrid.celula(copia, 0);
        aGrid.setColuna(copia, valores);
    }
    aGrid.setEditado(true);
}

void CLNegGrid::zerarGrid(TabelaContatos &aGrid)
{
    aGrid.esquecerDesfazer();
    aGrid.substituirTudo(1, {QStringList{QStringLiteral("whatsapp")}, QStringList()});
    aGrid.setCelulaAtual(0, 1);
    aGrid.setEditado(false);
}

// Compares names trimmed and without regard to case, so " Nome " finds "nome". The leftmost match
// wins when names repeat, and -1 means none.
int CLNegGrid::colunabyNameGetIndice(const TabelaContatos &aGrid, const QString &nomeColuna) const
{
    const QString procurado = Texto::minusculas(Texto::aparar(nomeColuna));
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        if (Texto::minusculas(Texto::aparar(aGrid.celula(c, 0))) == procurado)
            return c;
    }
    return -1;
}

// A missing column gives an empty string, the same result as an empty cell; callers that must tell
// them apart need colunabyNameGetIndice.
QString CLNegGrid::colunaByNameGetValue(const TabelaContatos &aGrid, const QString &nomeColuna, int linha) const
{
    const int c = colunabyNameGetIndice(aGrid, nomeColuna);
    return c < 0 ? QString() : aGrid.celula(c, linha);
}

QString CLNegGrid::colunaByInciceGetValue(const TabelaContatos &aGrid, int indice, int linha) const
{
    return aGrid.celula(indice, linha);
}

void CLNegGrid::esvaziarColunas(TabelaContatos &aGrid, const QStringList &nomes) const
{
    const AlteracaoNaTabela alteracao(aGrid);
    for (const QString &nome : nomes) {
        const int c = colunabyNameGetIndice(aGrid, nome);
        if (c >= 0)
            aGrid.esvaziarColuna(c);
    }
}

// Returns the index of the named column, adding it when absent. The width is applied only when the
// name is newly given; a column found by name keeps its own.
int CLNegGrid::ColunaCriarSeNaoExistir(TabelaContatos &aGrid, const QString &nomeColuna, int largura)
{
    // Untrimmed on purpose: a header " status" is not this column, and a new one is made.
    const QString procurado = Texto::minusculas(nomeColuna);
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        if (Texto::minusculas(aGrid.celula(c, 0)) == procurado)
            return c;
    }
    // A lone blank column takes the name; otherwise a new column is appended, so an existing
    // column (even a blank one among others) never loses its place or its name.
    const bool reaproveitar = aGrid.ColCount() == 1 && aGrid.colunaEmBranco(0);
    if (!reaproveitar)
        aGrid.setColCount(aGrid.ColCount() + 1);
    const int ultima = aGrid.ColCount() - 1;
    aGrid.setCelula(ultima, 0, nomeColuna);
    aGrid.setLarguraColuna(ultima, largura);
    return ultima;
}

void CLNegGrid::colunaSetValue(TabelaContatos &aGrid, int linha, const QString &nomeColuna, const QString &valor)
{
    // Tested before the column is looked up, so a row out of range does not leave a new column
    // behind. Row 0 is accepted and writes to the line of names.
    if (linha > aGrid.RowCount() - 1 || linha < 0)
        return;
    const int c = ColunaCriarSeNaoExistir(aGrid, nomeColuna, 100);
    aGrid.setCelula(c, linha, valor);
}

bool CLNegGrid::registroAdicionar(TabelaContatos &aGrid, const QList<Par> &aLista, const QString &colunaPk)
{
    if (!colunaPk.isEmpty()) {
        QString chave;
        for (const Par &p : aLista) {
            if (p.first == colunaPk) {
                chave = p.second;
                break;
            }
        }
        // A result of 0 is the line of names and -1 is no match, so just a match in a data row
        // counts as a duplicate.
        if (valorLocalizar(aGrid, chave, colunaPk) > 0)
            return false;
    }
    const int linha = newLine(aGrid);
    for (const Par &p : aLista)
        colunaSetValue(aGrid, linha, p.first, p.second);
    return !aLista.isEmpty();
}

// Returns the row to fill: the lone blank row of a reset table when there is one, otherwise a row
// added at the end.
int CLNegGrid::newLine(TabelaContatos &aGrid)
{
    if (aGrid.RowCount() == 2 && aGrid.linhaEmBranco(1))
        return 1;
    aGrid.setRowCount(aGrid.RowCount() + 1);
    return aGrid.RowCount() - 1;
}

int CLNegGrid::novalinha(TabelaContatos &aGrid, bool irColuna1)
{
    if (aGrid.RowCount() == 2 && aGrid.linhaEmBranco(1))
        return 0;
    const AlteracaoNaTabela alteracao(aGrid);
    aGrid.setRowCount(aGrid.RowCount() + 1);
    const int nova = aGrid.RowCount() - 1;
    aGrid.setLinha(nova, QStringList());
    aGrid.setCelulaAtual(irColuna1 ? 0 : aGrid.Col(), nova);
    aGrid.pedirFoco();
    return nova;
}

void CLNegGrid::novaColuna(TabelaContatos &aGrid)
{
    const AlteracaoNaTabela alteracao(aGrid);
    aGrid.setColCount(aGrid.ColCount() + 1);
    aGrid.setCelulaAtual(aGrid.ColCount() - 1, aGrid.Row());
}

void CLNegGrid::colunaExcluir(TabelaContatos &aGrid, int coluna)
{
    aGrid.excluirColuna(coluna);
}

void CLNegGrid::colunaRenomear(TabelaContatos &aGrid, int coluna)
{
    const std::optional<QString> nome = m_mensagens.caixaEntrada(
        QStringLiteral("Renomear coluna"), QStringLiteral("Defina o nome desta coluna"), QString());
    if (nome && !nome->isEmpty()) {
        const AlteracaoNaTabela alteracao(aGrid);
        aGrid.setCelula(coluna, 0, *nome);
    }
}

// povoaColunas makes one option per column in table order, so the chosen position is also the
// column's index. Callers here treat a negative result as no choice.
int CLNegGrid::colunaSelecionar(const TabelaContatos &aGrid, const QString &titulo, int indiceDefault)
{
    return m_seletores.selecionarColuna(titulo, povoaColunas(aGrid), indiceDefault);
}

QStringList CLNegGrid::povoaColunas(const TabelaContatos &aGrid) const
{
    QStringList opcoes;
    opcoes.reserve(aGrid.ColCount());
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        const QString nome = aGrid.celula(c, 0);
        opcoes.append(Texto::aparar(nome).isEmpty() ? QStringLiteral("Coluna %1").arg(c + 1) : nome);
    }
    return opcoes;
}

void CLNegGrid::NomearColunasVazias(TabelaContatos &aGrid)
{
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        // The name must be truly empty: one made of spaces is left alone, although povoaColunas
        // shows such a column by its number.
        if (aGrid.celula(c, 0).isEmpty())
            aGrid.setCelula(c, 0, QStringLiteral("Coluna %1").arg(c + 1));
    }
}

void CLNegGrid::setColunaPrimeiraLinha(TabelaContatos &aGrid)
{
    if (aGrid.RowCount() < 2)
        return;
    const AlteracaoNaTabela alteracao(aGrid);
    aGrid.setLinha(0, aGrid.linha(1));
    aGrid.excluirLinha(1);
    if (aGrid.RowCount() < 2)
        aGrid.setRowCount(2);
    aGrid.setCelulaAtual(aGrid.Col(), 1);
}

void CLNegGrid::eliminarColunasEmBranco(TabelaContatos &aGrid)
{
    int c = 0;
    while (c < aGrid.ColCount() && aGrid.ColCount() > 1) {
        // Deleting shifts the next column into position c, so c advances only when a column stays.
        // With the second and third of four columns blank, c remains 1 for both deletions. The
        // last remaining column is kept even when blank.
        if (aGrid.colunaEmBranco(c))
            aGrid.excluirColuna(c);
        else
            ++c;
    }
}

void CLNegGrid::selecionarTudo(TabelaContatos &aGrid)
{
    // The names are left out of the selection, and the maximum keeps the bottom row at 1 when the
    // table holds nothing but names.
    aGrid.setSelecao(Selecao{0, 1, aGrid.ColCount() - 1, std::max(aGrid.RowCount() - 1, 1)});
}

void CLNegGrid::AutoSizeGrid(TabelaContatos &aGrid)
{
    const std::vector<int> maiores = aGrid.maioresLargurasTexto(400);
    for (int c = 0; c < aGrid.ColCount(); ++c) {
        int largura = std::clamp(maiores[size_t(c)], 60, 400) + 10;
        if ((c == 2 || c == 3) && largura < 100)
            largura = 100;
        aGrid.setLarguraColuna(c, largura);
    }
}

void CLNegGrid::alargarColunaAoTexto(TabelaContatos &aGrid, const QString &nome) const
{
    const int c = colunabyNameGetIndice(aGrid, nome);
    if (c < 0)
        return;
    const int largura = std::min(aGrid.maiorLarguraTexto(c, 400), 400) + 10;
    if (largura > aGrid.larguraColuna(c))
        aGrid.setLarguraColuna(c, largura);
}

// Searches in two ways, ignoring case in both. With a column, the whole cell must be equal and the
// search includes row 0; without one, the value may occur anywhere in the text of a data row. Both
// return the first matching row or -1.
int CLNegGrid::valorLocalizar(const TabelaContatos &aGrid, const QString &valor, const QString &coluna) const
{
    const QString procurado = Texto::minusculas(valor);
    if (!coluna.isEmpty()) {
        const int c = colunabyNameGetIndice(aGrid, coluna);
        if (c < 0)
            return -1;
        for (int r = 0; r < aGrid.RowCount(); ++r) {
            const QString cel = aGrid.celula(c, r);
            if (Texto::minusculas(cel) == procurado)
                return r;
        }
        return -1;
    }
    for (int r = 1; r < aGrid.RowCount(); ++r) {
        // An empty valor is contained in any text, so here it matches the first data row.
        if (Texto::minusculas(aGrid.textoLinha(r)).contains(procurado))
            return r;
    }
    return -1;
}

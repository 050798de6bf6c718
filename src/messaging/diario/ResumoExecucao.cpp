/*
 * Rebuilds the summaries of runs from send journals. Acumulador takes records in journal order: a
 * start opens a run, results are counted into it, and an end, a reset, the next start or terminar
 * closes it, while a summary record takes the run's place. execucoesDoDiario first collects
 * summarized runs from the file's end backwards and leaves the part before them to execucoesLidas,
 * which feeds an Acumulador. historico joins the journals of a folder, newest run first, and keeps
 * what it read in a cache behind a mutex.
 */
#include "messaging/diario/ResumoExecucao.h"

#include "core/Texto.h"
#include "messaging/diario/RestauracaoEnvio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cstring>
#include <vector>
#include <algorithm>
#include <optional>
#include <string_view>

using Categoria = ResumoExecucao::Categoria;

Categoria ResumoExecucao::categoriaDoStatus(const QString &status)
{
    const QString s = Texto::minusculas(Texto::aparar(status));
    const auto comeca = [&s](const char *inicio) { return s.startsWith(QString::fromUtf8(inicio)); };
    if (s == QLatin1String("processado"))
        return Categoria::Enviado;
    if (s == QString::fromUtf8("número válido") || comeca("validado"))
        return Categoria::Valido;
    if (s == QString::fromUtf8("inválido") || comeca("falha - número whatsapp inválido"))
        return Categoria::Invalido;
    if (s == QLatin1String("contato bloqueado"))
        return Categoria::Bloqueado;
    if (comeca("falha - arquivo não encontrado") || comeca("falha - nome de arquivo inválido"))
        return Categoria::ArquivoAusente;
    // Has to stay after the longer "falha - ..." tests above, which it would swallow: a missing
    // file would then count as a plain failure.
    if (comeca("falha"))
        return Categoria::Falha;
    if (s == QString::fromUtf8("o contato não foi localizado") || comeca("nesta configuração o contato precisa ser"))
        return Categoria::NaoLocalizado;
    if (comeca("contato não definido"))
        return Categoria::Vazio;
    if (comeca("indefinido"))
        return Categoria::Indefinido;
    if (comeca("não contatar"))
        return Categoria::NaoContatar;
    if (s == QLatin1String("pediu para sair"))
        return Categoria::PediuParaSair;
    if (s == Texto::minusculas(RestauracaoEnvio::statusInterrompido()))
        return Categoria::Interrompido;
    if (comeca("verificar - a mensagem pode não ter saído") || comeca("verificar - a imagem pode não ter saído")
        || comeca("verificar - o arquivo pode não ter saído"))
        return Categoria::NaoConfirmado;
    // An empty status ends here too, as no test above matches it.
    return Categoria::Outro;
}

QString ResumoExecucao::nomeDaCategoria(Categoria categoria)
{
    switch (categoria) {
    case Categoria::Enviado: return QStringLiteral("Enviado");
    case Categoria::Valido: return QStringLiteral("Número válido");
    case Categoria::Invalido: return QStringLiteral("Número inválido");
    case Categoria::Bloqueado: return QStringLiteral("Contato bloqueado");
    case Categoria::ArquivoAusente: return QStringLiteral("Arquivo da mensagem ausente");
    case Categoria::Falha: return QStringLiteral("Falha");
    case Categoria::NaoLocalizado: return QStringLiteral("Contato não localizado");
    case Categoria::Vazio: return QStringLiteral("Contato vazio");
    case Categoria::Indefinido: return QStringLiteral("Indefinido");
    case Categoria::NaoContatar: return QStringLiteral("Não contatar");
    case Categoria::Interrompido: return QStringLiteral("Verificar - envio interrompido");
    case Categoria::NaoConfirmado: return QStringLiteral("Verificar - pode não ter saído");
    case Categoria::ConferidaEnviada: return QStringLiteral("Enviadas");
    case Categoria::ConferidaEntregue: return QStringLiteral("Entregues");
    case Categoria::ConferidaLida: return QStringLiteral("Lidas");
    case Categoria::Respondeu: return QStringLiteral("Responderam");
    case Categoria::PediuParaSair: return QStringLiteral("Pediram para sair");
    case Categoria::ConferidaNaoEncontrada: return QStringLiteral("Mensagem não encontrada");
    case Categoria::Outro: return QStringLiteral("Outro");
    }
    return QString();
}

int ResumoExecucao::total() const
{
    // A check's steps form a funnel in which one contact can stand at several steps, so just the
    // first step and the messages not found are added. With 100 sent, 80 delivered, 30 read and 5
    // not found the total is 105, not 215.
    if (respostas)
        return contagem(Categoria::ConferidaEnviada) + contagem(Categoria::ConferidaNaoEncontrada);
    int t = 0;
    for (int c : contagens)
        t += c;
    return t;
}

qint64 ResumoExecucao::duracaoSegundos() const
{
    if (!inicio.isValid() || !fim.isValid())
        return 0;
    // A clock set back during the run would give a negative length; it becomes 0, which
    // contatosPorHora and the picture treat as no pace.
    return std::max<qint64>(0, inicio.secsTo(fim));
}

double ResumoExecucao::contatosPorHora() const
{
    const qint64 s = duracaoSegundos();
    // 45 contacts in 90 seconds give 45 * 3600 / 90 = 1800 an hour. The floating 3600.0 also keeps
    // the product out of integer range limits.
    return s > 0 ? total() * 3600.0 / double(s) : 0.0;
}

QString ResumoExecucao::textoDuracao() const
{
    const qint64 s = duracaoSegundos();
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 seg = s % 60;
    // Parts after the first are padded to two digits: 3725 seconds read "1 h 02 min 05 s", 65 read
    // "1 min 05 s" and 59 read "59 s".
    if (h > 0)
        return QStringLiteral("%1 h %2 min %3 s").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(seg, 2, 10, QLatin1Char('0'));
    if (m > 0)
        return QStringLiteral("%1 min %2 s").arg(m).arg(seg, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 s").arg(seg);
}

QString ResumoExecucao::textoContagens() const
{
    QStringList partes;
    for (int c = 0; c < numeroCategorias; ++c) {
        if (contagens[c] > 0)
            partes << QStringLiteral("%1 %2").arg(nomeDaCategoria(Categoria(c))).arg(contagens[c]);
    }
    return partes.join(QStringLiteral(" · "));
}

QString ResumoExecucao::textoContas() const
{
    QStringList partes;
    for (const auto &[conta, n] : porConta)
        partes << QStringLiteral("%1 %2").arg(conta.isEmpty() ? QStringLiteral("primeira conta") : conta).arg(n);
    return partes.join(QStringLiteral(" · "));
}

// The names registroDeResumo writes into the journal and doRegistroDeResumo matches on the way
// back. Changing one sends the counts of summaries already written to Outro, whereas the texts of
// nomeDaCategoria can be reworded freely.
QString ResumoExecucao::chaveDaCategoria(Categoria categoria)
{
    switch (categoria) {
    case Categoria::Enviado: return QStringLiteral("enviado");
    case Categoria::Valido: return QStringLiteral("valido");
    case Categoria::Invalido: return QStringLiteral("invalido");
    case Categoria::Bloqueado: return QStringLiteral("bloqueado");
    case Categoria::ArquivoAusente: return QStringLiteral("arquivo-ausente");
    case Categoria::Falha: return QStringLiteral("falha");
    case Categoria::NaoLocalizado: return QStringLiteral("nao-localizado");
    case Categoria::Vazio: return QStringLiteral("vazio");
    case Categoria::Indefinido: return QStringLiteral("indefinido");
    case Categoria::NaoContatar: return QStringLiteral("nao-contatar");
    case Categoria::Interrompido: return QStringLiteral("interrompido");
    case Categoria::NaoConfirmado: return QStringLiteral("nao-confirmado");
    case Categoria::ConferidaEnviada: return QStringLiteral("conferida-enviada");
    case Categoria::ConferidaEntregue: return QStringLiteral("conferida-entregue");
    case Categoria::ConferidaLida: return QStringLiteral("conferida-lida");
    case Categoria::Respondeu: return QStringLiteral("respondeu");
    case Categoria::PediuParaSair: return QStringLiteral("pediu-para-sair");
    case Categoria::ConferidaNaoEncontrada: return QStringLiteral("conferida-nao-encontrada");
    case Categoria::Outro: return QStringLiteral("outro");
    }
    return QString();
}

namespace {
const QString formatoQuando = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// Gives -1 at the first character that is not an ASCII digit. It does not check the range, so the
// caller makes sure that de + n lies within the text, as lerQuando does by testing the length
// first.
int digitos(QStringView t, qsizetype de, qsizetype n)
{
    int v = 0;
    for (qsizetype i = de; i < de + n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + int(c - u'0');
    }
    return v;
}

// A run's time as a date and time of the local clock: the time zone is looked up once per run,
// never per record.
QDateTime horaLocal(const std::optional<std::pair<QDate, QTime>> &q)
{
    return q ? QDateTime(q->first, q->second) : QDateTime();
}

// Compares the whole identity and not just the contact, so two rows of the same contact are told
// apart.
bool mesmaLinha(const DiarioEnvio::Identidade &a, const DiarioEnvio::Identidade &b)
{
    return a.contato == b.contato && a.celulas == b.celulas && a.marcas == b.marcas;
}

ResumoExecucao doRegistroDeResumo(const DiarioEnvio::Registro &r)
{
    ResumoExecucao e;
    e.validacao = r.validacao;
    e.respostas = r.respostas;
    e.lista = r.lista;
    e.documento = r.documento;
    e.inicio = horaLocal(ResumoExecucao::lerQuando(r.inicio));
    e.fim = horaLocal(ResumoExecucao::lerQuando(r.quando));
    // With an unreadable end the run gets a length of 0 instead of an invalid date.
    if (!e.fim.isValid())
        e.fim = e.inicio;
    e.terminou = r.terminou;
    e.comoTerminou = r.comoTerminou;
    for (const auto &[chave, n] : r.contagens) {
        // A key this build does not know is counted as Outro, so the total still holds it.
        int c = int(Categoria::Outro);
        for (int k = 0; k < ResumoExecucao::numeroCategorias; ++k) {
            if (ResumoExecucao::chaveDaCategoria(Categoria(k)) == chave) {
                c = k;
                break;
            }
        }
        // Added and not assigned, because several unknown keys can meet in Outro; a negative count
        // adds nothing.
        e.contagens[c] += std::max(0, n);
    }
    e.porConta = r.contas;
    return e;
}
} // namespace

std::optional<std::pair<QDate, QTime>> ResumoExecucao::lerQuando(QStringView t)
{
    // The length comes first, so the fixed positions tested after it, and those digitos reads
    // below, exist.
    if (t.size() != 19 || t[2] != u'/' || t[5] != u'/' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    const QDate data(digitos(t, 6, 4), digitos(t, 3, 2), digitos(t, 0, 2));
    const int h = digitos(t, 11, 2), m = digitos(t, 14, 2), s = digitos(t, 17, 2);
    if (!data.isValid() || h < 0 || m < 0 || s < 0 || !QTime::isValid(h, m, s, 0))
        return std::nullopt;
    return std::pair{data, QTime(h, m, s)};
}

// The reverse of doRegistroDeResumo, with zero counts left out. bytesDaExecucao is not set here;
// execucoesDoFim needs it positive to pass over the run's lines, and otherwise the journal is read
// the longer way.
DiarioEnvio::Registro ResumoExecucao::registroDeResumo() const
{
    DiarioEnvio::Registro r;
    r.tipo = DiarioEnvio::Registro::Tipo::Resumo;
    r.quando = fim.toString(formatoQuando);
    r.inicio = inicio.toString(formatoQuando);
    r.lista = lista;
    r.documento = documento;
    r.validacao = validacao;
    r.respostas = respostas;
    r.terminou = terminou;
    r.comoTerminou = comoTerminou;
    for (int c = 0; c < numeroCategorias; ++c) {
        if (contagens[c] > 0)
            r.contagens.append({chaveDaCategoria(Categoria(c)), contagens[c]});
    }
    r.contas = porConta;
    return r;
}

namespace {
Categoria categoriaEmCache(QHash<QString, Categoria> &cache, const QString &status)
{
    // Some statuses carry the contact's number: those are not kept past a few hundred.
    const auto c = cache.constFind(status);
    if (c != cache.cend())
        return *c;
    const Categoria categoria = ResumoExecucao::categoriaDoStatus(status);
    if (cache.size() < 512)
        cache.insert(status, categoria);
    return categoria;
}
} // namespace

void ResumoExecucao::Acumulador::fechar()
{
    // With no open run this does nothing, so tratar and terminar call it without asking.
    if (!m_atual)
        return;
    // Sends that began and never got their result are counted as interrupted when the run closes.
    m_atual->contagens[int(Categoria::Interrompido)] += int(m_envioSemResultado.size());
    // One account alone says nothing per account.
    if (m_atual->porConta.size() == 1 && m_atual->porConta.constFirst().first.isEmpty())
        m_atual->porConta.clear();
    // The end is carried as a bare date and time and becomes a QDateTime once, here. If no time
    // could be read, the end set at the run's start stays.
    if (m_fimData.isValid())
        m_atual->fim = QDateTime(m_fimData, m_fimHora);
    m_lista.append(std::move(*m_atual));
    m_atual.reset();
    m_envioSemResultado.clear();
}

void ResumoExecucao::Acumulador::tratar(const DiarioEnvio::Registro &r)
{
    using Tipo = DiarioEnvio::Registro::Tipo;
    // The flag lives for exactly one record: it is taken and cleared here, and set again by an end
    // record. A summary therefore removes a closed run only when it comes right after that run's
    // end.
    const bool fechadaPeloFim = m_ultimaFechadaPeloFim;
    m_ultimaFechadaPeloFim = false;
    if (r.tipo == Tipo::Resumo) {
        // The summary stands for the run it ends: the one still open, or the one its end record
        // has just closed.
        if (m_atual) {
            // Dropped without fechar: closing it would list the run once from its records and once
            // from its summary.
            m_atual.reset();
            m_envioSemResultado.clear();
        } else if (fechadaPeloFim && !m_lista.isEmpty()) {
            m_lista.removeLast();
        }
        m_lista.append(doRegistroDeResumo(r));
        return;
    }
    if (r.tipo == Tipo::InicioExecucao) {
        // A run still open here never got its end record; it is listed with terminou left as it
        // was.
        fechar();
        m_atual.emplace();
        m_atual->validacao = r.validacao;
        m_atual->respostas = r.respostas;
        m_atual->lista = r.lista;
        m_atual->documento = r.documento;
        const auto q = lerQuando(r.quando);
        m_atual->inicio = horaLocal(q);
        m_atual->fim = m_atual->inicio;
        m_fimData = q ? q->first : QDate();
        m_fimHora = q ? q->second : QTime();
        return;
    }
    // A reset happens only while no run goes: a run still open ended before it.
    if (r.tipo == Tipo::Reset)
        fechar();
    // Results and ends outside a run, such as those after a reset and before the next start, are
    // passed over.
    if (!m_atual)
        return;
    // Each record of the run moves its end forward, so a run that crashed ends at its last
    // readable time. An unreadable time keeps the one before.
    if (const auto q = lerQuando(r.quando)) {
        m_fimData = q->first;
        m_fimHora = q->second;
    }
    switch (r.tipo) {
    case Tipo::InicioEnvio:
        m_envioSemResultado.insert(r.conta, r.linha);
        break;
    case Tipo::Resultado: {
        const Categoria categoria = categoriaEmCache(m_categorias, r.status);
        ++m_atual->contagens[int(categoria)];
        // A result settles the pending send of its own account, and only if it names the same row;
        // otherwise that send stays pending and fechar counts it as interrupted.
        const auto pendente = m_envioSemResultado.constFind(r.conta);
        if (pendente != m_envioSemResultado.cend() && mesmaLinha(*pendente, r.linha))
            m_envioSemResultado.erase(pendente);
        // Per account only successes are counted, so these numbers can add up to less than the
        // total.
        if (categoria == Categoria::Enviado || categoria == Categoria::Valido) {
            auto conta = std::find_if(m_atual->porConta.begin(), m_atual->porConta.end(),
                                      [&](const QPair<QString, int> &p) { return p.first == r.conta; });
            if (conta == m_atual->porConta.end())
                m_atual->porConta.append({r.conta, 1});
            else
                ++conta->second;
        }
        break;
    }
    case Tipo::FimExecucao:
        m_atual->terminou = true;
        // terminou is set before this call, which moves the run away, and the flag after it, for
        // the record that follows.
        fechar();
        m_ultimaFechadaPeloFim = true;
        break;
    case Tipo::Reset:
    case Tipo::InicioExecucao:
    case Tipo::Resumo:
        break;
    }
}

QList<ResumoExecucao> ResumoExecucao::Acumulador::terminar()
{
    // The journal may stop in the middle of a run; that run is listed too. The exchange below
    // leaves the accumulator empty for another use.
    fechar();
    m_ultimaFechadaPeloFim = false;
    return std::exchange(m_lista, {});
}

QList<ResumoExecucao> ResumoExecucao::execucoes(const DiarioEnvio::Leitura &leitura)
{
    Acumulador a;
    for (const DiarioEnvio::Registro &r : leitura.registros)
        a.tratar(r);
    return a.terminar();
}

namespace {
// Takes from the journal's end back the runs whose summary says where they begin, newest first;
// gives where the part they do not cover ends.
qint64 execucoesDoFim(QFile &f, qint64 aPartirDe, QList<ResumoExecucao> &resumidas, const std::atomic_bool *cancelado)
{
    using Tipo = DiarioEnvio::Registro::Tipo;
    // A summary line is short: a last line longer than this is no summary.
    constexpr qint64 linhaMaxima = 64 * 1024;
    // From `ate` to the file's end everything is covered by `resumidas`. Each doubt below returns
    // the current `ate`, which is always a correct answer: the lines before it are then read one
    // by one.
    qint64 ate = f.size();
    QByteArray bloco;
    const auto lerEm = [&f, &bloco](qint64 de, qint64 n) {
        bloco.resize(qsizetype(n));
        return f.seek(de) && f.read(bloco.data(), n) == n;
    };
    while (ate > aPartirDe) {
        if (cancelado && cancelado->load(std::memory_order_relaxed))
            return ate;
        // The journal's last line before `ate`, found from its end.
        const qint64 janela = std::min<qint64>(ate - aPartirDe, linhaMaxima);
        const qint64 janelaDe = ate - janela;
        if (!lerEm(janelaDe, janela))
            return ate;
        const qint64 fimLinha = bloco.endsWith('\n') ? ate - 1 : ate;
        if (fimLinha == ate)
            return ate; // a last line without its break: cut, read it as such
        const qsizetype desde = qsizetype(fimLinha - janelaDe) - 1;
        // A negative position makes lastIndexOf count from the array's end, where it would find
        // the closing break itself. A window holding only that break therefore skips the search.
        const qsizetype quebra = desde < 0 ? -1 : bloco.lastIndexOf('\n', desde);
        // No break in the window and more journal before it: the line is longer than linhaMaxima
        // and so no summary.
        if (quebra < 0 && janelaDe > aPartirDe)
            return ate;
        const qint64 inicioLinha = quebra < 0 ? janelaDe : janelaDe + quebra + 1;
        if (quebra < 0 && aPartirDe > 0) {
            // The range starts in the middle of a line unless a break comes just before it.
            char antes = '\n';
            if (!f.seek(aPartirDe - 1) || !f.getChar(&antes) || antes != '\n')
                return ate;
        }
        // A view into bloco, which the next lerEm overwrites: it must not be used past that read.
        // The record is read from it before.
        const QByteArrayView linha = QByteArrayView(bloco).sliced(qsizetype(inicioLinha - janelaDe),
                                                                  qsizetype(fimLinha - inicioLinha));
        if (linha.trimmed().isEmpty()) {
            ate = inicioLinha;
            continue;
        }
        // The kind is looked up before the full reading, so a last line of another kind ends the
        // walk cheaply.
        if (DiarioEnvio::tipoDaLinha(linha) != Tipo::Resumo)
            return ate;
        bool danificada = false;
        const std::optional<DiarioEnvio::Registro> r = DiarioEnvio::lerLinha(linha, danificada);
        if (!r || r->tipo != Tipo::Resumo || r->bytesDaExecucao <= 0)
            return ate;
        // Where it says its run begins there must be that run's start, at the start of a line.
        const qint64 inicioExecucao = inicioLinha - r->bytesDaExecucao;
        if (inicioExecucao < aPartirDe)
            return ate;
        // with the time the summary gives for it.
        const qint64 antesDoInicio = inicioExecucao > 0 ? 1 : 0;
        constexpr qint64 inicioMaximo = 8 * 1024;
        // One byte more is read in front, when there is one, to see the break that must precede
        // the run's start. A start line longer than inicioMaximo shows no break and ends the walk.
        if (!lerEm(inicioExecucao - antesDoInicio, std::min<qint64>(inicioMaximo, inicioLinha - inicioExecucao) + antesDoInicio))
            return ate;
        if (antesDoInicio && bloco.at(0) != '\n')
            return ate;
        const QByteArrayView comeco = QByteArrayView(bloco).sliced(antesDoInicio);
        const qsizetype fimDoInicio = comeco.indexOf('\n');
        if (fimDoInicio < 0)
            return ate;
        const std::optional<DiarioEnvio::Registro> inicio = DiarioEnvio::lerLinha(comeco.first(fimDoInicio), danificada);
        if (!inicio || inicio->tipo != Tipo::InicioExecucao || inicio->quando != r->inicio)
            return ate;
        resumidas.append(doRegistroDeResumo(*r));
        // A summary line at byte 9800 with bytesDaExecucao 3000 moves `ate` to 6800, and the next
        // round looks at the line that ends there.
        ate = inicioExecucao;
    }
    return ate;
}

// The runs of the journal's bytes from `aPartirDe` to `ate` (a line's start), line by line.
QList<ResumoExecucao> execucoesLidas(QFile &f, qint64 aPartirDe, qint64 ate, const std::atomic_bool *cancelado)
{
    using Tipo = DiarioEnvio::Registro::Tipo;
    const qint64 tamanho = ate;
    // Mapped from 0 and not from aPartirDe, so an index into `bytes` is a position in the file.
    // The caller passes an `ate` above aPartirDe, hence never an empty range.
    uchar *mapa = f.map(0, tamanho);
    // A file system that cannot map it: the part read into memory.
    QByteArray copia;
    if (!mapa) {
        if (!f.seek(0))
            return {};
        copia = f.read(tamanho);
        if (copia.size() != tamanho)
            return {};
    }
    const char *bytes = mapa ? reinterpret_cast<const char *>(mapa) : copia.constData();
    // Called on each way out from here on. The views given to lerLinha look into the map, so none
    // may be used afterwards.
    const auto soltar = [&]() {
        if (mapa)
            f.unmap(mapa);
    };

    // No summary in this part (a crash, a journal of a build before summaries): every line is
    // read once, in order.
    constexpr std::string_view nomeDoResumo = "\"resumo-execucao\"";
    // The search only picks the way: the same text by chance in another line leads to the longer
    // path below, which also copes with a part that has no summary.
    if (!::memmem(bytes + aPartirDe, size_t(tamanho - aPartirDe), nomeDoResumo.data(), nomeDoResumo.size())) {
        ResumoExecucao::Acumulador a;
        qint64 de = aPartirDe;
        // Started in the middle of a line: that line is not whole here.
        if (aPartirDe > 0 && bytes[aPartirDe - 1] != '\n') {
            const void *quebra = std::memchr(bytes + de, '\n', size_t(tamanho - de));
            de = quebra ? qint64(static_cast<const char *>(quebra) - bytes) + 1 : tamanho;
        }
        for (qint64 n = 0; de < tamanho; ++n) {
            // Looked at on the first line and then every 4096 lines. The empty list returned is
            // told from an empty journal by the caller, which tests the flag again.
            if ((n & 4095) == 0 && cancelado && cancelado->load(std::memory_order_relaxed)) {
                soltar();
                return {};
            }
            const void *quebra = std::memchr(bytes + de, '\n', size_t(tamanho - de));
            const qint64 fim = quebra ? qint64(static_cast<const char *>(quebra) - bytes) : tamanho;
            bool danificada = false;
            if (const std::optional<DiarioEnvio::Registro> r = DiarioEnvio::lerLinha(QByteArrayView(bytes + de, fim - de), danificada))
                a.tratar(*r);
            // For a last line without a break this goes one past `tamanho` and ends the loop.
            de = fim + 1;
        }
        soltar();
        return a.terminar();
    }

    // First the kind of every line, found without reading it; the summaries read whole.
    struct Linha
    {
        qint64 de;
        qint64 tamanho;
        int tipo; // -1: blank, cut or damaged
        bool coberta = false;
    };
    std::vector<Linha> linhas;
    QHash<qsizetype, DiarioEnvio::Registro> resumos;
    qint64 de = aPartirDe;
    // Started in the middle of a line: that line is not whole here.
    if (aPartirDe > 0 && bytes[aPartirDe - 1] != '\n') {
        const void *quebra = std::memchr(bytes + de, '\n', size_t(tamanho - de));
        de = quebra ? qint64(static_cast<const char *>(quebra) - bytes) + 1 : tamanho;
    }
    while (de < tamanho) {
        const void *quebra = std::memchr(bytes + de, '\n', size_t(tamanho - de));
        const qint64 fim = quebra ? qint64(static_cast<const char *>(quebra) - bytes) : tamanho;
        const QByteArrayView texto(bytes + de, fim - de);
        int tipo = -1;
        std::optional<Tipo> t = DiarioEnvio::tipoDaLinha(texto);
        std::optional<DiarioEnvio::Registro> lido;
        bool danificada = false;
        // Summaries, and lines whose kind the quick look cannot tell, are read whole, and that
        // reading decides. A damaged summary thus ends as -1 and covers no lines, so its run is
        // still counted from its own records.
        if (!t || *t == Tipo::Resumo) {
            lido = DiarioEnvio::lerLinha(texto, danificada);
            t = lido ? std::optional<Tipo>(lido->tipo) : std::nullopt;
        }
        if (t)
            tipo = int(*t);
        // Keyed by the index the line is about to get, so this has to come before the push_back.
        if (t && *t == Tipo::Resumo)
            resumos.insert(qsizetype(linhas.size()), std::move(*lido));
        linhas.push_back({de, fim - de, tipo});
        de = fim + 1;
    }
    // The outcomes of a run whose summary is there are not read: from the summary back to its
    // run's start, every line but the start is covered.
    bool coberta = false;
    // For start, send, result, end, summary, the walk back meets the summary first, covers end,
    // result and send, and stops at the start. The accumulator then sees start and summary: it
    // opens the run and puts the summary in its place. A reset also stops the covering.
    for (qsizetype i = qsizetype(linhas.size()) - 1; i >= 0; --i) {
        Linha &l = linhas[size_t(i)];
        if (l.tipo == int(Tipo::Resumo)) {
            coberta = true;
            continue;
        }
        if (l.tipo == int(Tipo::InicioExecucao) || l.tipo == int(Tipo::Reset)) {
            coberta = false;
            continue;
        }
        l.coberta = coberta;
    }
    ResumoExecucao::Acumulador a;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const Linha &l = linhas[i];
        if (l.tipo < 0 || l.coberta)
            continue;
        if ((i & 4095) == 0 && cancelado && cancelado->load(std::memory_order_relaxed)) {
            soltar();
            return {};
        }
        if (l.tipo == int(Tipo::Resumo)) {
            a.tratar(resumos.value(qsizetype(i)));
            continue;
        }
        bool danificada = false;
        if (const std::optional<DiarioEnvio::Registro> r =
                DiarioEnvio::lerLinha(QByteArrayView(bytes + l.de, l.tamanho), danificada))
            a.tratar(*r);
    }
    soltar();
    return a.terminar();
}

} // namespace

QList<ResumoExecucao> ResumoExecucao::execucoesDoDiario(const QString &caminho, qint64 aPartirDe,
                                                       const std::atomic_bool *cancelado)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
        return {};
    const qint64 tamanho = f.size();
    // A position outside the file, for instance past the end of a journal that is now shorter,
    // means the whole journal.
    if (aPartirDe < 0 || aPartirDe > tamanho)
        aPartirDe = 0;
    // From the end back: a run whose summary says where it begins is its summary alone, and what
    // is before it is looked at next. Only what no such summary stands for is read line by line.
    QList<ResumoExecucao> resumidas; // newest first
    const qint64 ate = execucoesDoFim(f, aPartirDe, resumidas, cancelado);
    // When cancelled the walk stops early and `ate` says nothing about what was found, so the runs
    // collected so far are given up.
    if (cancelado && cancelado->load(std::memory_order_relaxed))
        return {};
    QList<ResumoExecucao> todas;
    if (ate > aPartirDe)
        todas = execucoesLidas(f, aPartirDe, ate, cancelado);
    if (cancelado && cancelado->load(std::memory_order_relaxed))
        return {};
    // Turned round to journal order, after the older runs read line by line. If A has no summary
    // and B and C do, resumidas holds C, B and the result is A, B, C.
    for (qsizetype i = resumidas.size() - 1; i >= 0; --i)
        todas.append(std::move(resumidas[i]));
    return todas;
}

namespace {
struct DiarioGuardado
{
    // Size and modification time together tell whether the stored runs still match the file.
    qint64 tamanho = -1;
    QDateTime modificado;
    QList<ResumoExecucao> execucoes;
};
QMutex guardaTrava;
// Hands out a reference to the shared map, so it is called, and its result used, with guardaTrava
// held.
QHash<QString, DiarioGuardado> &guardados()
{
    static QHash<QString, DiarioGuardado> g;
    return g;
}
} // namespace

QList<ResumoExecucao> ResumoExecucao::historico(const QString &pastaEnvios, const std::atomic_bool *cancelado)
{
    QList<ResumoExecucao> todas;
    const QDir pasta(pastaEnvios);
    for (const QFileInfo &info : pasta.entryInfoList({QStringLiteral("*.diario")}, QDir::Files)) {
        if (cancelado && cancelado->load())
            return {};
        const QString caminho = info.absoluteFilePath();
        // Both are noted before the journal is read. If a run appends to it meanwhile, the entry
        // is stored under the older size and the next call reads the file again.
        const qint64 tamanho = info.size();
        const QDateTime modificado = info.lastModified();
        {
            // Held for the lookup only; the journal is read without it, so a slow file does not
            // hold up other threads. Two of them may read the same journal, and the later insert
            // replaces the earlier.
            const QMutexLocker trava(&guardaTrava);
            const auto g = guardados().constFind(caminho);
            if (g != guardados().cend() && g->tamanho == tamanho && g->modificado == modificado) {
                todas += g->execucoes;
                continue;
            }
        }
        const QList<ResumoExecucao> deste = execucoesDoDiario(caminho, 0, cancelado);
        // A cancelled reading gives an empty list; stored, it would pass for the journal's true
        // content until the file changed.
        if (cancelado && cancelado->load())
            return {};
        {
            const QMutexLocker trava(&guardaTrava);
            guardados().insert(caminho, {tamanho, modificado, deste});
        }
        todas += deste;
    }
    // Stable, so runs with the same start keep the order in which the folder and the journal gave
    // them.
    std::stable_sort(todas.begin(), todas.end(),
                     [](const ResumoExecucao &a, const ResumoExecucao &b) { return a.inicio > b.inicio; });
    return todas;
}

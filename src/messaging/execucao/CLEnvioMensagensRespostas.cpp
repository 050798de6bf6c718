// The check of replies ("Verificar respostas"): a kind of run, like the validation, over the
// contacts an earlier run served. The run opens each conversation as a send does; here it is read
// (LeituraConversa), judged (PalavrasSaida) and written into the row.
#include "messaging/execucao/CLEnvioMensagens.h"

#include "core/Navegador.h"
#include "core/Registro.h"
#include "core/Relogio.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/documento/BlocosMensagem.h"
#include "messaging/diario/DiarioEnvio.h"
#include "messaging/execucao/ListaNaoContatar.h"
#include "messaging/LogGeral.h"
#include "messaging/execucao/PalavrasSaida.h"
#include "messaging/documento/VariacoesMensagem.h"

#include <QDir>

namespace {
// The column index is not kept: gravarConferencia asks colunaDoResultado for it by these titles at
// each write.
const QString colunaEntrega = QStringLiteral("entrega");
const QString colunaResposta = QStringLiteral("resposta");

// Joins the contact and its identifying cells into one text key, so a journal entry can be matched
// to a row of the present list. The control characters keep name and value apart: a="bc" and
// ab="c" would otherwise both give "abc". Rows with equal identities share one key, and so one
// outcome.
QString chaveDa(const DiarioEnvio::Identidade &id)
{
    QString chave = id.contato;
    for (const auto &[nome, valor] : id.celulas)
        chave += QChar(0x1f) + nome + QChar(0x1e) + valor;
    return chave;
}

// There is no default label: a delivery state without a case of its own ends in the error colour,
// as NaoEncontrada does.
int corDaEntrega(LeituraConversa::Entrega e)
{
    switch (e) {
    case LeituraConversa::Entrega::Lida: return CorLog::Sucesso;
    case LeituraConversa::Entrega::Entregue: return CorLog::Progresso;
    case LeituraConversa::Entrega::Enviada: return CorLog::Preto;
    case LeituraConversa::Entrega::NaoEncontrada: break;
    }
    return CorLog::Erro;
}
} // namespace

// Works only on its arguments and touches no member of the campaign, so it needs no check of its
// own after each wait; conferirContato makes that check once it resumes.
QCoro::Task<CLEnvioMensagens::Conferencia> CLEnvioMensagens::conferirConversa(Navegador &navegador, Registro &registro,
                                                                              Relogio &relogio, ContatoConferido contato)
{
    const LeituraConversa::Sinais sinais = LeituraConversa::Sinais::doRegistro(registro);
    Conferencia c;
    // A conversation still drawing its messages answers with little: read again, a second apart.
    QString texto;
    // Stops at the first reading in which a message is recognised. Otherwise it makes three
    // readings with a pause after each, about 3 seconds of waiting, and goes on with the last
    // text.
    for (int leitura = 0; leitura < 3; ++leitura) {
        texto = co_await navegador.lerConversa();
        if (!LeituraConversa::mensagens(texto, sinais).isEmpty())
            break;
        co_await relogio.esperar(1000);
    }
    // Tells a page that gave no text at all from one whose text held no recognisable message.
    c.lida = !Texto::aparar(texto).isEmpty();
    c.leitura = LeituraConversa::ler(texto, sinais, contato.textoEnviado);
    const PalavrasSaida palavras =
        PalavrasSaida::doTexto(registro.getConfig(QStringLiteral("respostas"), QStringLiteral("palavras para sair")));
    // The loop does not stop at the first match: when several received messages ask to leave, the
    // last one in the list supplies both the word and the quoted message.
    for (const QString &m : std::as_const(c.leitura.recebidas)) {
        const QString palavra = palavras.pedidoDeSaida(m);
        if (!palavra.isEmpty()) {
            c.palavraSaida = palavra;
            c.mensagemSaida = m;
        }
    }
    co_return c;
}

// Gives the text to look for in the conversation: the first block with a non-blank text, rendered
// with the row's present cells. Later text blocks are not looked for, and a message made only of
// files gives an empty string.
QString CLEnvioMensagens::textoEnviadoA(int linha) const
{
    for (const BlocosMensagem::Bloco &b : m_blocos) {
        if (b.tag == QLatin1String("#mensagem") || b.tag == QLatin1String("#imagem/mensagem")) {
            if (!Texto::aparar(b.texto).isEmpty())
                return VariacoesMensagem::textoDoContato(m_negGrid, m_grid, b.texto, linha);
        }
    }
    return QString();
}

// Decides which rows were served and when, and zeroes the counters. It has to run before
// conferirContato, which takes the send time from m_servidos and adds to m_conferencia.
void CLEnvioMensagens::prepararConferencia()
{
    m_servidos.clear();
    m_conferencia = ResumoExecucao{};
    m_conferencia.respostas = true;
    // The journal says who was served and when: each row's latest outcome since the last reset.
    QHash<QString, std::pair<QString, QString>> ultimo; // row → status, when
    if (diario) {
        const DiarioEnvio::Leitura leitura = DiarioEnvio::ler(diario->caminho());
        // Replayed in the order read: a reset forgets all before it and a later result replaces an
        // earlier one. A row with "Processado" and then a failure therefore ends as not served.
        for (const DiarioEnvio::Registro &r : leitura.registros) {
            if (r.tipo == DiarioEnvio::Registro::Tipo::Reset)
                ultimo.clear();
            else if (r.tipo == DiarioEnvio::Registro::Tipo::Resultado)
                ultimo.insert(chaveDa(r.linha), {Texto::aparar(r.status), r.quando});
        }
    }
    const QString processado = QStringLiteral("Processado");
    for (int linha = 1; linha < m_grid.RowCount(); ++linha) {
        if (m_grid.linhaEmBranco(linha))
            continue;
        const auto it = ultimo.constFind(chaveDa(DiarioEnvio::identidadeDe(m_negGrid, m_grid, linha)));
        if (it != ultimo.constEnd()) {
            // The journal's word is final for a row it knows: with any other outcome the row is
            // left out, even if its status cell says "Processado".
            if (it->first == processado)
                m_servidos.insert(linha, it->second);
            continue;
        }
        // A list whose journal does not know the row (edited since, or no journal): its own
        // status and send time.
        if (Texto::aparar(m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("status"), linha)) == processado)
            m_servidos.insert(linha, Texto::aparar(m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("envio"), linha)));
    }
    colunaDoResultado(colunaEntrega);
    colunaDoResultado(colunaResposta);
    log(QStringLiteral("Verificação de respostas: %1 contato(s) servido(s) por envios desta lista").arg(m_servidos.size()),
        CorLog::Progresso);
}

// Writes one row's result and counts it. The counters are cumulative: a read message adds one to
// ConferidaEnviada, ConferidaEntregue and ConferidaLida, so they must not be summed as separate
// groups. One not found adds only to its own counter. Row 0, the titles, and rows beyond the list
// are ignored.
void CLEnvioMensagens::gravarConferencia(int linha, LeituraConversa::Entrega entrega, const QString &resposta)
{
    if (linha < 1 || linha >= m_grid.RowCount())
        return;
    m_grid.setCelula(colunaDoResultado(colunaEntrega), linha, LeituraConversa::textoDaEntrega(entrega));
    m_grid.setCelula(colunaDoResultado(colunaResposta), linha, resposta);
    m_grid.setEditado(true);
    using C = ResumoExecucao::Categoria;
    if (entrega == LeituraConversa::Entrega::NaoEncontrada) {
        ++m_conferencia.contagens[int(C::ConferidaNaoEncontrada)];
        return;
    }
    ++m_conferencia.contagens[int(C::ConferidaEnviada)];
    // Compares by the order of the enumerators: Entregue and whatever is declared after it count
    // as delivered, so reordering Entrega would change this total.
    if (entrega >= LeituraConversa::Entrega::Entregue)
        ++m_conferencia.contagens[int(C::ConferidaEntregue)];
    if (entrega == LeituraConversa::Entrega::Lida)
        ++m_conferencia.contagens[int(C::ConferidaLida)];
    if (!resposta.isEmpty())
        ++m_conferencia.contagens[int(C::Respondeu)];
}

QCoro::Task<> CLEnvioMensagens::conferirContato(int linha, QString valor, bool aberta, RemetenteEnvio &remetente)
{
    // Taken before the wait and handed to continuar right after it, before any member is touched:
    // the campaign may be gone, or on another run, by the time the conversation has been read.
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    if (!aberta) {
        gravarConferencia(linha, LeituraConversa::Entrega::NaoEncontrada, QString());
        remetente.log(QStringLiteral("Não encontrada: a conversa de ") + valor + QStringLiteral(" não abriu"), CorLog::Erro);
        co_return;
    }
    ContatoConferido contato{valor, textoEnviadoA(linha), m_servidos.value(linha)};
    const Conferencia c = co_await conferirConversa(remetente.navegador(), m_registro, m_relogio, contato);
    continuar(vivo, execucao);
    gravarConferencia(linha, c.leitura.entrega, c.leitura.resposta);
    const QString entrega = LeituraConversa::textoDaEntrega(c.leitura.entrega);
    // The check ends here for such a contact, so a request to leave is acted on only when the sent
    // message was found.
    if (c.leitura.entrega == LeituraConversa::Entrega::NaoEncontrada) {
        remetente.log(QStringLiteral("Não encontrada: a mensagem enviada em %1 não está na conversa de %2")
                .arg(contato.enviadoEm.isEmpty() ? QStringLiteral("-") : contato.enviadoEm, valor),
            CorLog::Erro);
        co_return;
    }
    // A reply is shown in the success colour whatever the delivery state; without one, the colour
    // follows the state.
    remetente.log(entrega + QStringLiteral(": ") + valor
            + (c.leitura.resposta.isEmpty() ? QStringLiteral(" (sem resposta)") : QStringLiteral(" respondeu: ") + c.leitura.resposta),
        c.leitura.resposta.isEmpty() ? corDaEntrega(c.leitura.entrega) : CorLog::Sucesso);
    if (c.palavraSaida.isEmpty())
        co_return;

    // Asked to stop: on the do-not-contact list with when and with which words, never messaged again.
    ++m_conferencia.contagens[int(ResumoExecucao::Categoria::PediuParaSair)];
    // Entered in memory before the file is tried, so naoContatar refuses the contact even with no
    // working folder or after a failed write. The entry lasts until naoContatar sees the file
    // changed and reloads the set.
    m_naoContatar.insert(valor);
    gravarStatus(linha, statusPediuParaSair, true, &remetente);
    if (pastaTrabalho.isEmpty()) {
        remetente.log(QStringLiteral("Pediu para sair: ") + valor + QStringLiteral(" (\"") + c.mensagemSaida + QStringLiteral("\")"),
            CorLog::Desconectado);
        co_return;
    }
    // Read from disk again at this moment, because adicionar rewrites the whole file: numbers
    // added to it during the run are kept.
    ListaNaoContatar lista(QDir(pastaTrabalho).filePath(ListaNaoContatar::nomeArquivo));
    // The line in the file becomes number, tab, date and time, tab, message; adicionar turns line
    // breaks in the message into spaces.
    const QString nota = m_relogio.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QLatin1Char('\t')
                       + c.mensagemSaida;
    const ListaNaoContatar::Acrescimo a = lista.adicionar({valor}, nota);
    if (!a.gravou) {
        remetente.log(QStringLiteral("Erro: ") + valor + QStringLiteral(" pediu para sair, mas a lista de não contatar (%1) não pôde ser "
                                                              "gravada: acrescente o número à mão")
                                               .arg(ListaNaoContatar::nomeArquivo),
            CorLog::Erro);
        co_return;
    }
    remetente.log(QStringLiteral("Pediu para sair: ") + valor + QStringLiteral(" (\"") + c.mensagemSaida
            + QStringLiteral("\") foi acrescentado à lista de não contatar"),
        CorLog::Desconectado);
}

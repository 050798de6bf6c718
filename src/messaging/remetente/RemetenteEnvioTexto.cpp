// The text block of the send run and how the page confirms it, by what the message field holds:
// empty before the paste, the text after it, and after the send click the text standing in the
// conversation once more. A text the page does not show going both ways is never written
// "Processado", and a field that holds something is never pasted into.
#include "messaging/remetente/RemetenteEnvio.h"

#include "browser/PontoClique.h"
#include "core/Navegador.h"
#include "core/Registro.h"
#include "core/Texto.h"
#include "messaging/remetente/ConteudoCampo.h"
#include "messaging/LogGeral.h"
#include "messaging/execucao/PassoExclusivo.h"
#include "messaging/documento/VariacoesMensagem.h"

#include <algorithm>

namespace {

// A field's content as the log quotes it.
QString citado(const QString &conteudo)
{
    const QString curto = Texto::aparar(conteudo).simplified();
    return QStringLiteral("«") + (curto.size() > 60 ? curto.left(60) + QStringLiteral("…") : curto) + QStringLiteral("»");
}
} // namespace

QCoro::Task<DicaCampoMensagem::Contagem> RemetenteEnvio::contarDica(DicaCampoMensagem dica)
{
    co_await navegadorTemTexto(QString(), false, false); // a fresh read into gTemTexto
    co_return dica.contar(gTemTexto);
}

QCoro::Task<int> RemetenteEnvio::contarNaPagina(QString texto)
{
    co_await navegadorTemTexto(QString(), false, false); // a fresh read into gTemTexto
    co_return ConteudoCampo::contar(gTemTexto, ConteudoCampo::assinatura(texto));
}

QCoro::Task<CampoNaPagina> RemetenteEnvio::lerCampo(QString ponto)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = execucaoAtual();
    QPoint p;
    PontoClique::setPoint(p, m_registro.getConfig(QStringLiteral("whatsapp"), ponto));
    CampoNaPagina campo = co_await m_navegador.lerCampo(p.x(), p.y());
    continuar(vivo, execucao);
    co_return campo;
}

QCoro::Task<bool> RemetenteEnvio::apagarCampo(QString ponto)
{
    // The cut goes through the clipboard the senders share.
    const PassoExclusivo::Vez vez = co_await m_campanha.exclusivo->entrar(this);
    co_await clicar(ponto);
    co_await esperar(0.1);
    m_navegador.apagarCampo();
    co_await esperar(0.3);
    const CampoNaPagina campo = co_await lerCampo(ponto);
    co_return campo.encontrado && ConteudoCampo::vazio(campo.conteudo);
}

QCoro::Task<RemetenteEnvio::Preparo> RemetenteEnvio::esvaziarCampo(QString ponto)
{
    CampoNaPagina campo = co_await lerCampo(ponto);
    for (int leitura = 1; !campo.encontrado; ++leitura) {
        if (leitura == leiturasCampo)
            co_return Preparo::Ausente;
        co_await esperar(0.5);
        campo = co_await lerCampo(ponto);
    }
    if (ConteudoCampo::vazio(campo.conteudo))
        co_return Preparo::Vazio;
    // A draft the client kept for this conversation, or what an earlier attempt left: the text
    // would join it.
    log(QStringLiteral("O campo \"%1\" tinha um texto (%2); apagando antes de colar").arg(ponto, citado(campo.conteudo)),
        CorLog::Progresso);
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        const bool vazio = co_await apagarCampo(ponto);
        if (vazio)
            co_return Preparo::Vazio;
    }
    co_return Preparo::Ocupado;
}

QCoro::Task<bool> RemetenteEnvio::colarNoCampo(QString ponto, QString texto)
{
    // The paste and the reads that confirm it, one sender at a time: the clipboard is shared.
    const PassoExclusivo::Vez vez = co_await m_campanha.exclusivo->entrar(this);
    for (int colagem = 0; colagem < 2; ++colagem) {
        if (colagem > 0)
            log(QStringLiteral("O texto não entrou no campo \"%1\"; colando de novo").arg(ponto), CorLog::Progresso);
        // Another account's window may have taken the keyboard focus since this field was clicked:
        // with several, the field is clicked again inside the shared step.
        if (colagem > 0 || m_nomearNoLog) {
            co_await clicar(ponto);
            co_await esperar(0.1);
        }
        m_navegador.colarTexto(texto);
        co_await esperar(0.5);
        CampoNaPagina campo;
        for (int leitura = 1;; ++leitura) {
            campo = co_await lerCampo(ponto);
            if (campo.encontrado && ConteudoCampo::mesmoTexto(campo.conteudo, texto))
                co_return true;
            if (leitura == leiturasCampo)
                break;
            co_await esperar(0.5);
        }
        if (!campo.encontrado)
            co_return false;
        if (!ConteudoCampo::vazio(campo.conteudo)) {
            // Something else came in (an old clipboard, a paste that arrived twice, a client that
            // changed the text): it is never sent, and never pasted onto.
            log(QStringLiteral("O campo \"%1\" mostrou outro texto depois da colagem (%2); apagando")
                    .arg(ponto, citado(campo.conteudo)),
                CorLog::Progresso);
            const bool vazio = co_await apagarCampo(ponto);
            if (!vazio)
                co_return false;
        }
    }
    co_return false;
}

QCoro::Task<bool> RemetenteEnvio::confirmarSaida(QString ponto, QString texto, int antes, int noCampo)
{
    const QString assinatura = ConteudoCampo::assinatura(texto);
    bool comTexto = false;
    for (int leitura = 1;; ++leitura) {
        const CampoNaPagina campo = co_await lerCampo(ponto);
        comTexto = campo.encontrado && !ConteudoCampo::vazio(campo.conteudo);
        co_await navegadorTemTexto(QString(), false, false); // a fresh read into gTemTexto
        // Without a letter or a digit to look for, the field's emptying is the only sign.
        const bool naConversa = assinatura.isEmpty()
                                  ? !comTexto
                                  : ConteudoCampo::contar(gTemTexto, assinatura) - antes - (comTexto ? noCampo : 0) >= 1;
        if (naConversa)
            break;
        if (leitura == leiturasEnvio) {
            // Whatever stays in the field would go out with the next text typed there.
            if (comTexto) {
                const bool vazio = co_await apagarCampo(ponto);
                log(vazio ? QStringLiteral("O texto que ficou no campo \"%1\" foi apagado").arg(ponto)
                          : QStringLiteral("O texto que ficou no campo \"%1\" não pôde ser apagado").arg(ponto),
                    CorLog::Erro);
            }
            co_return false;
        }
        co_await esperar(0.2);
    }
    if (comTexto) {
        // The client sent the text and left it in the field besides.
        const bool vazio = co_await apagarCampo(ponto);
        log(vazio ? QStringLiteral("O texto enviado continuou no campo \"%1\" e foi apagado").arg(ponto)
                  : QStringLiteral("O texto enviado continuou no campo \"%1\" e não pôde ser apagado").arg(ponto),
            vazio ? CorLog::Progresso : CorLog::Erro);
    }
    co_return true;
}

QCoro::Task<RemetenteEnvio::ResultadoTexto> RemetenteEnvio::wEnviarTexto(QString texto, ContatoEnvio contato)
{
    if (Texto::aparar(texto).isEmpty())
        co_return ResultadoTexto::Vazio;
    co_await esperar(0.5);
    m_navegador.hitEsc();
    texto = VariacoesMensagem::textoDoContato(contato, texto);
    const QString campo = QStringLiteral("campo de mensagem");
    co_await clicar(campo);
    co_await esperar(0.1);

    const Preparo preparo = co_await esvaziarCampo(campo);
    if (preparo == Preparo::Ausente)
        co_return ResultadoTexto::CampoAusente;
    if (preparo == Preparo::Ocupado)
        co_return ResultadoTexto::CampoOcupado;
    // Counted with the field empty: the same words may stand in earlier messages or a chat's name.
    const int antes = co_await contarNaPagina(texto);
    const bool entrou = co_await colarNoCampo(campo, texto);
    if (!entrou)
        co_return ResultadoTexto::NaoEntrou;
    co_await pausaOperacional();
    const int comTexto = co_await contarNaPagina(texto);
    co_await clicar(QStringLiteral("botão enviar mensagem"));
    const bool saiu = co_await confirmarSaida(campo, texto, antes, std::max(0, comTexto - antes));
    co_return saiu ? ResultadoTexto::Enviado : ResultadoTexto::SaidaNaoConfirmada;
}


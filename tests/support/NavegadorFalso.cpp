#include "support/NavegadorFalso.h"

#include "browser/PontoClique.h"
#include "core/AreaTransferencia.h"
#include "support/RegistroFalso.h"
#include "core/Relogio.h"
#include "core/Texto.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace {
const QString telaInicial = QStringLiteral("Envie e receba mensagens sem precisar manter seu celular conectado");
// These names are both the configuration keys that hold the click points and the values seen in
// "clique" events, so they must match the strings compared in cliqueNavegador.
const QStringList nomesPontos{
    QStringLiteral("campo de pesquisa"),   QStringLiteral("botão cancelar pesquisa"), QStringLiteral("primeiro resultado"),
    QStringLiteral("campo de mensagem"),   QStringLiteral("botão enviar mensagem"),   QStringLiteral("botão anexar"),
    QStringLiteral("anexar vídeo"),        QStringLiteral("anexar documento"),        QStringLiteral("campo legenda imagem"),
    QStringLiteral("botão enviar imagem"), QStringLiteral("botão enviar arquivo"),
};
} // namespace

NavegadorFalso::NavegadorFalso(Relogio &relogio, RegistroFalso &registro, AreaTransferencia &areaTransferencia)
    : m_relogio(relogio), m_registro(registro), m_area(areaTransferencia)
{
}

NavegadorFalso::~NavegadorFalso()
{
    if (m_resposta)
        m_relogio.cancelar(m_resposta);
    for (const quint64 id : std::as_const(m_colagens))
        m_relogio.cancelar(id);
}

QString NavegadorFalso::cfg(const QString &nome) const
{
    // A wording the configuration lacks is shown nowhere on the page.
    return m_registro.valores.value(QStringLiteral("whatsapp/") + nome);
}

QString NavegadorFalso::dicaMensagem() const
{
    return cfg(dicaNaOutraForma ? QStringLiteral("texto campo mensagem 2") : QStringLiteral("texto campo mensagem"));
}

bool NavegadorFalso::campoMensagemVisivel() const
{
    if (!carregado || m_numero.isEmpty() || m_invalido || !m_previa.isEmpty() || campoForaDoPonto)
        return false;
    const Conta conta = contas.value(m_numero, Conta::Valida);
    if (conta == Conta::Carregando && m_relogio.msDecorridos() - m_abertaMs < carregandoMs)
        return false;
    return conta == Conta::Valida || conta == Conta::Carregando;
}

void NavegadorFalso::anotar(const QString &tipo, const QString &valor)
{
    eventos.append({m_relogio.msDecorridos(), tipo, valor});
}

int NavegadorFalso::contar(const QString &tipo) const
{
    return int(eventosDo(tipo).size());
}

QList<NavegadorFalso::Evento> NavegadorFalso::eventosDo(const QString &tipo) const
{
    QList<Evento> l;
    for (const Evento &e : eventos)
        if (e.tipo == tipo)
            l.append(e);
    return l;
}

qint64 NavegadorFalso::ultimoMs(const QString &tipo, const QString &valor) const
{
    // Walks backwards to find the newest match. An empty valor accepts any event of the type,
    // otherwise a part of the value is enough. The result is -1 when nothing matches, since 0 is a
    // valid time.
    for (auto it = eventos.crbegin(); it != eventos.crend(); ++it)
        if (it->tipo == tipo && (valor.isEmpty() || it->valor.contains(valor)))
            return it->ms;
    return -1;
}

qint64 NavegadorFalso::primeiroMs(const QString &tipo, const QString &valor) const
{
    for (const Evento &e : eventos)
        if (e.tipo == tipo && (valor.isEmpty() || e.valor.contains(valor)))
            return e.ms;
    return -1;
}

QStringList NavegadorFalso::pontosEm(int x, int y) const
{
    QStringList nomes;
    for (const QString &nome : nomesPontos) {
        QPoint p;
        PontoClique::setPoint(p, cfg(nome));
        // The match is exact, without tolerance. Points configured with the same coordinates all
        // come back, in the order of nomesPontos, and one click then acts on each of them.
        if (p == QPoint(x, y))
            nomes << nome;
    }
    return nomes;
}

QString NavegadorFalso::textoPagina() const
{
    if (!carregado)
        return QStringLiteral("Carregando suas conversas");
    const Conta conta = m_numero.isEmpty() ? Conta::Valida : contas.value(m_numero, Conta::Valida);
    if (!m_numero.isEmpty() && conta == Conta::Vazia)
        return QString();
    QStringList partes{QStringLiteral("Lista de conversas")};
    if (desconectado)
        partes << cfg(QStringLiteral("texto desconectado"));
    if (m_termo.isEmpty()) {
        partes << cfg(QStringLiteral("texto campo pesquisa"));
    } else {
        partes << m_termo;
        const QString numero = salvos.value(Texto::minusculas(m_termo));
        if (procurandoSempre.contains(m_termo) || m_relogio.msDecorridos() - m_pesquisaMs < pesquisaMs)
            partes << cfg(QStringLiteral("texto procurando"));
        else if (!numero.isEmpty())
            partes << cfg(QStringLiteral("texto contatos")) << m_termo;
        else
            partes << cfg(QStringLiteral("texto falha pesquisa"));
    }
    if (m_invalido) {
        partes << cfg(QStringLiteral("texto número inválido"));
    } else if (m_numero.isEmpty()) {
        partes << telaInicial;
    } else {
        partes << QStringLiteral("+") + m_numero;
        switch (conta) {
        case Conta::Bloqueada:
            partes << cfg(QStringLiteral("texto contato bloqueado"));
            break;
        case Conta::Inicio:
            partes << telaInicial;
            break;
        case Conta::Nada:
            partes << QStringLiteral("Iniciando conversa");
            break;
        case Conta::Carregando:
            if (m_relogio.msDecorridos() - m_abertaMs < carregandoMs) {
                partes << QStringLiteral("Carregando conversa");
                break;
            }
            [[fallthrough]];
        default:
            // A preview covers the message field. A field's hint shows only while the field is
            // empty (unless this client keeps it, or draws it from the field's attributes); what it
            // holds shows instead.
            if (!m_previa.isEmpty()) {
                const QString sinal = m_previa.startsWith(QStringLiteral("imagem")) ? QStringLiteral("texto legenda imagem")
                                                                                    : QStringLiteral("texto prévia arquivo");
                partes << (m_legenda.isEmpty() ? cfg(sinal) : m_legenda);
            } else {
                if ((m_rascunho.isEmpty() || dicaFica) && !dicaSoNoAtributo)
                    partes << dicaMensagem();
                if (!m_rascunho.isEmpty())
                    partes << m_rascunho;
            }
        }
        for (const QString &r : recebidos.value(m_numero))
            partes << r;
    }
    return partes.join(QLatin1Char('\n'));
}

void NavegadorFalso::abrirConversa(const QString &numero)
{
    m_numero = numero;
    m_invalido = false;
    m_abertaMs = m_relogio.msDecorridos();
    m_rascunho = rascunhos.value(numero);
    m_previa.clear();
    m_menu = false;
    m_foco = Foco::Mensagem;
}

QCoro::Task<> NavegadorFalso::navegar(QString endereco, bool calibrar)
{
    Q_UNUSED(calibrar);
    anotar(QStringLiteral("navegar"), endereco);
    const bool rascunho = !m_rascunho.isEmpty() || !m_previa.isEmpty();
    // A blocked load returns before m_confirmada and m_pedido change, so the page shown stays as
    // it was. With alertasPendentes at 2 and no draft, two calls are stopped and the third loads.
    // A draft or preview stops each call until it is gone or m_forcar is set, which lets a single
    // load through.
    if ((alertasPendentes > 0 || rascunho) && !m_forcar) {
        if (alertasPendentes > 0)
            --alertasPendentes;
        m_alerta = true;
        anotar(QStringLiteral("alerta"), endereco);
        co_return;
    }
    m_forcar = false;
    m_confirmada = false;
    // Taken before the wait, so a navegar that starts in the meantime makes the late answer of
    // this one out of date.
    const quint64 pedido = ++m_pedido;
    if (navegarMs > 0)
        co_await m_relogio.esperar(navegarMs);
    const qsizetype envio = endereco.indexOf(QStringLiteral("/send?"));
    // The 6 skips "/send?" itself: an address ending in "/send?phone=5511999990000&text=oi" gives
    // 5511999990000. Addresses without that part give an empty number.
    const QString numero =
        envio < 0 ? QString() : QUrlQuery(endereco.mid(envio + 6)).queryItemValue(QStringLiteral("phone"));
    const qint64 atraso = respostaPorNumeroMs.value(numero, respostaMs);
    if (atraso <= 0) {
        mostrarPagina(endereco);
        co_return;
    }
    // Just one late answer is kept pending; a newer one replaces it.
    if (m_resposta)
        m_relogio.cancelar(m_resposta);
    m_resposta = m_relogio.agendar(atraso, [this, endereco, pedido]() {
        // The id is spent once the clock calls back, so it is cleared to keep the destructor from
        // cancelling it.
        m_resposta = 0;
        if (pedido == m_pedido)
            mostrarPagina(endereco);
    });
}

void NavegadorFalso::mostrarPagina(const QString &endereco)
{
    anotar(QStringLiteral("pagina"), endereco);
    m_confirmada = true;
    url = endereco;
    m_termo.clear();
    m_rascunho.clear();
    m_previa.clear();
    m_menu = false;
    m_numero.clear();
    m_invalido = false;
    const qsizetype envio = endereco.indexOf(QStringLiteral("/send?"));
    if (envio < 0)
        return;
    const QString numero = QUrlQuery(endereco.mid(envio + 6)).queryItemValue(QStringLiteral("phone"));
    static const QRegularExpression valido(QStringLiteral("^\\d{10,15}$"));
    // A number outside 10 to 15 digits, such as 123456789, gets the invalid notice even when
    // contas does not list it.
    if (!valido.match(numero).hasMatch() || contas.value(numero, Conta::Valida) == Conta::Invalida)
        m_invalido = true;
    else
        abrirConversa(numero);
}

QCoro::Task<QString> NavegadorFalso::getTexto()
{
    QString texto = textoPagina();
    anotar(QStringLiteral("texto"), QString());
    co_return texto;
}

// Leaves no event, unlike getTexto, so counting "texto" events does not include these reads.
QCoro::Task<QString> NavegadorFalso::getFonte(int alcance, int pausaExtra)
{
    Q_UNUSED(alcance);
    Q_UNUSED(pausaExtra);
    co_return QStringLiteral("<html><body>") + textoPagina().toHtmlEscaped() + QStringLiteral("</body></html>");
}

QCoro::Task<> NavegadorFalso::cliqueNavegador(int x, int y, int tempoSegs)
{
    Q_UNUSED(tempoSegs);
    const QStringList nomes = pontosEm(x, y);
    anotar(QStringLiteral("clique"), nomes.isEmpty() ? QStringLiteral("%1,%2").arg(x).arg(y) : nomes.join(QLatin1Char('|')));
    const bool conversa = !m_numero.isEmpty() && contas.value(m_numero, Conta::Valida) != Conta::Bloqueada;
    bool enviouPrevia = false;
    for (const QString &nome : nomes) {
        if (nome == QStringLiteral("campo de pesquisa")) {
            m_foco = Foco::Pesquisa;
        } else if (nome == QStringLiteral("botão cancelar pesquisa")) {
            m_termo.clear();
        } else if (nome == QStringLiteral("primeiro resultado")) {
            const QString numero = salvos.value(Texto::minusculas(m_termo));
            if (!m_termo.isEmpty() && !numero.isEmpty() && !procurandoSempre.contains(m_termo))
                abrirConversa(numero);
        } else if (nome == QStringLiteral("campo de mensagem")) {
            if (conversa && m_previa.isEmpty() && !campoForaDoPonto)
                m_foco = Foco::Mensagem;
        } else if (nome == QStringLiteral("botão enviar mensagem")) {
            if (conversa && !desconectado && !envioIgnorado.contains(m_numero) && !Texto::aparar(m_rascunho).isEmpty()) {
                recebidos[m_numero] << QStringLiteral("texto:") + m_rascunho;
                if (!envioMantemTexto)
                    m_rascunho.clear();
            }
        } else if (nome == QStringLiteral("campo legenda imagem")) {
            if (!m_previa.isEmpty())
                m_foco = Foco::Legenda;
        } else if (nome == QStringLiteral("botão enviar imagem") || nome == QStringLiteral("botão enviar arquivo")) {
            if (!m_previa.isEmpty() && !enviouPrevia && conversa && !envioIgnorado.contains(m_numero)) {
                recebidos[m_numero] << (m_previa.startsWith(QStringLiteral("imagem")) ? m_previa + QLatin1Char(':') + m_legenda
                                                                                     : m_previa);
                m_previa.clear();
                m_legenda.clear();
                m_foco = Foco::Mensagem;
                enviouPrevia = true;
            }
        } else if (nome == QStringLiteral("botão anexar")) {
            if (conversa)
                m_menu = !m_menu;
        } else if (nome == QStringLiteral("anexar documento") || nome == QStringLiteral("anexar vídeo")) {
            if (m_menu) {
                m_menu = false;
                m_menuItem = nome;
                m_escolha.clear();
                m_foco = Foco::Escolha;
            }
        }
    }
    co_return;
}

void NavegadorFalso::hitEsc()
{
    anotar(QStringLiteral("esc"), QString());
    if (m_foco == Foco::Escolha)
        m_foco = Foco::Nenhum;
    else if (m_menu)
        m_menu = false;
    else if (m_invalido)
        m_invalido = false;
    else if (!m_previa.isEmpty()) {
        m_previa.clear();
        m_legenda.clear();
        m_foco = Foco::Mensagem;
    }
}

void NavegadorFalso::teclarEnter()
{
    anotar(QStringLiteral("enter"), QString());
    if (m_foco == Foco::Escolha && !m_escolha.isEmpty()) {
        if (arquivoIgnorado.contains(m_numero)) {
            m_foco = Foco::Nenhum;
            return;
        }
        m_previa = (m_menuItem == QStringLiteral("anexar vídeo") ? QStringLiteral("video:") : QStringLiteral("arquivo:"))
                 + m_escolha;
        m_foco = Foco::Legenda;
    }
}

void NavegadorFalso::teclarCtrlV()
{
    anotar(QStringLiteral("ctrlv"), m_area.texto());
    // Replaces the path instead of adding to it; with the focus elsewhere the key is recorded and
    // changes nothing.
    if (m_foco == Foco::Escolha)
        m_escolha = m_area.texto();
}

void NavegadorFalso::colarTexto(const QString &texto)
{
    m_area.setTexto(texto);
    anotar(QStringLiteral("colar"), texto);
    if (colagemDemoraMs > 0) {
        m_colagens << m_relogio.agendar(colagemDemoraMs, [this]() {
            m_colagens.removeFirst();
            colarAgora(m_area.texto());
        });
        return;
    }
    colarAgora(texto);
}

void NavegadorFalso::colarAgora(const QString &texto)
{
    switch (m_foco) {
    case Foco::Pesquisa:
        m_termo = texto;
        m_pesquisaMs = m_relogio.msDecorridos();
        break;
    case Foco::Mensagem:
        if (colagensPerdidas.value(texto) > 0) {
            --colagensPerdidas[texto];
        } else {
            QString recebido = texto;
            if (semQuebras)
                recebido.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            m_rascunho += recebido;
            if (colagensDobradas.value(texto) > 0) {
                --colagensDobradas[texto];
                m_rascunho += recebido;
            }
        }
        break;
    case Foco::Legenda:
        m_legenda += texto;
        break;
    default:
        break;
    }
}

void NavegadorFalso::apagarCampo()
{
    anotar(QStringLiteral("apagar"), QString());
    if (campoNaoApaga)
        return;
    if (m_foco == Foco::Mensagem)
        m_rascunho.clear();
    else if (m_foco == Foco::Legenda)
        m_legenda.clear();
}

QCoro::Task<CampoNaPagina> NavegadorFalso::lerCampo(int x, int y)
{
    const QStringList nomes = pontosEm(x, y);
    anotar(QStringLiteral("campo"), nomes.join(QLatin1Char('|')));
    CampoNaPagina campo;
    if (nomes.contains(QStringLiteral("campo de mensagem")) && campoMensagemVisivel()) {
        campo.encontrado = true;
        campo.conteudo = m_rascunho;
        campo.dicas = dicaMensagem();
    } else if (nomes.contains(QStringLiteral("campo legenda imagem")) && !m_previa.isEmpty()) {
        campo.encontrado = true;
        campo.conteudo = m_legenda;
    }
    co_return campo;
}

QCoro::Task<QString> NavegadorFalso::lerConversa()
{
    anotar(QStringLiteral("conversa"), m_numero);
    const Conta conta = m_numero.isEmpty() ? Conta::Valida : contas.value(m_numero, Conta::Valida);
    if (m_numero.isEmpty() || m_invalido || !campoMensagemVisivel() || conta == Conta::Vazia) {
        QString texto = textoPagina();
        co_return texto;
    }
    QStringList pecas{QStringLiteral("Lista de conversas"), cfg(QStringLiteral("texto campo pesquisa")),
                      QStringLiteral("+") + m_numero};
    const auto mensagem = [&](const MensagemConversa &m) {
        const QString marca = m.nossa && !m.estado.isEmpty() ? cfg(QStringLiteral("texto ") + m.estado) : QString();
        pecas << m.texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (marcaAntesDaHora && !marca.isEmpty())
            pecas << marca;
        pecas << QStringLiteral("10:00");
        if (!marcaAntesDaHora && !marca.isEmpty())
            pecas << marca;
    };
    for (const MensagemConversa &m : anteriores.value(m_numero))
        mensagem(m);
    for (const QString &r : recebidos.value(m_numero)) {
        MensagemConversa m{true, r.section(QLatin1Char(':'), r.startsWith(QStringLiteral("imagem")) ? 2 : 1),
                           entregas.value(m_numero, QStringLiteral("enviada"))};
        mensagem(m);
    }
    for (const QString &r : respostas.value(m_numero))
        mensagem({false, r, QString()});
    if (m_rascunho.isEmpty())
        pecas << dicaMensagem();
    else
        pecas << m_rascunho;
    co_return pecas.join(QLatin1Char('\n'));
}

void NavegadorFalso::colarImagem(const QImage &imagem)
{
    m_area.setImagem(imagem);
    anotar(QStringLiteral("imagem"), QStringLiteral("%1x%2").arg(imagem.width()).arg(imagem.height()));
    // The clipboard and the event are updated even when no preview opens, so a test can see the
    // attempt.
    if (m_foco == Foco::Mensagem && !m_numero.isEmpty() && !imagem.isNull() && !imagemIgnorada.contains(m_numero)) {
        m_previa = QStringLiteral("imagem:%1x%2").arg(imagem.width()).arg(imagem.height());
        m_legenda.clear();
        m_foco = Foco::Legenda;
    }
}

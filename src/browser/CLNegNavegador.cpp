#include "browser/CLNegNavegador.h"

#include "browser/MotorNavegador.h"
#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/Falhas.h"
#include "core/Mensagens.h"
#include "core/Relogio.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace {
// Puts the browser back to filling its panel on every way out of a source read.
struct RestaurarLayout
{
    MotorNavegador *motor;
    std::weak_ptr<void> vivo;
    ~RestaurarLayout()
    {
        // motor is a plain pointer, so it is used only while the token lives. When a read is
        // aborted because the object has gone, the layout is left alone.
        if (!vivo.expired())
            motor->preencherPainel();
    }
};
} // namespace

// Only the lifetime of m_vivo matters; the 0 in it is never used. The four services are held by
// reference and have to outlive this object.
CLNegNavegador::CLNegNavegador(MotorNavegador &motor, Relogio &relogio, Mensagens &mensagens,
                               AreaTransferencia &areaTransferencia)
    : m_motor(motor), m_relogio(relogio), m_mensagens(mensagens), m_areaTransferencia(areaTransferencia),
      m_vivo(std::make_shared<int>(0))
{
}

CLNegNavegador::~CLNegNavegador() = default;

// Takes the caller's token and reads no member, because the object may already be gone when a
// coroutine resumes.
void CLNegNavegador::continuarVivo(const std::weak_ptr<void> &vivo) const
{
    if (vivo.expired())
        abortarSilenciosamente();
}

// Loads url and, if calibrar is set, makes sure a render handle is found, with one reload as a
// second attempt. A calibration that fails spends 2 + 7 + 2 = 11 seconds in pauses before the
// notice appears. The address is taken by value because the coroutine may outlive the caller's
// string.
QCoro::Task<> CLNegNavegador::navegar(QString url, bool calibrar)
{
    const std::weak_ptr<void> vivo = m_vivo;
    m_motor.gLoading = true;
    while (!m_motor.motorIniciado()) {
        m_motor.processarMensagens();
        co_await m_relogio.esperar(passoLeituraMs);
        continuarVivo(vivo);
    }
    // Recorded before either of the loads below, so that a page confirmed during the pauses
    // already counts as new.
    m_paginasAntesDoPedido = m_motor.gPaginasConfirmadas;
    // Asking for the address already open is a plain reload: the handle is kept, and there is
    // neither pause nor calibration.
    if (m_motor.enderecoQuadroPrincipal() == url) {
        m_motor.carregar(url);
        co_return;
    }
    // The old handle belongs to the page being left. While it is null, cliqueNavegador() looks for
    // a new one.
    m_motor.gHandleNavegador = nullptr;
    m_motor.carregar(url);
    m_motor.processarMensagens();
    co_await m_relogio.pausarSegundos(2);
    continuarVivo(vivo);
    m_motor.mostrarEndereco(url);
    if (!calibrar)
        co_return;
    m_motor.processarMensagens();
    m_motor.processarMensagens();
    m_motor.gHandleNavegador = m_motor.descobrirRender();
    if (m_motor.gHandleNavegador)
        co_return;

    m_motor.carregar(url);
    m_motor.processarMensagens();
    co_await m_relogio.pausarSegundos(7);
    continuarVivo(vivo);
    hitEsc();
    hitEsc();
    co_await pausar(QStringLiteral("2"));
    continuarVivo(vivo);
    m_motor.gHandleNavegador = m_motor.descobrirRender();
    if (!m_motor.gHandleNavegador)
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Houve uma falha no navegador. Iniciando processo de restauração..."), 3);
}

// Returns the page's text as soon as it arrives, or an empty string after esperasTexto waits. A
// page without text therefore looks the same as no answer.
QCoro::Task<QString> CLNegNavegador::getTexto()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const ReceptorTextoPtr receptor = std::make_shared<ReceptorTexto>();
    m_motor.pedirTexto(receptor);
    for (int espera = 0;; ++espera) {
        QString texto = receptor->texto();
        if (!texto.isEmpty())
            co_return texto;
        // The limit is tested after the read, so an answer that arrives during the last wait is
        // still returned. With a limit of 3 there would be four reads and three waits.
        if (espera == esperasTexto)
            co_return QString();
        m_motor.processarMensagens();
        co_await m_relogio.esperar(passoLeituraMs);
        continuarVivo(vivo);
    }
}

// Returns the page's source, or an empty string on a time-out or a failure. A non-zero alcance
// first fixes the browser at that height; 0 keeps the current layout. pausaExtra adds seconds to
// the one-second settling time.
QCoro::Task<QString> CLNegNavegador::getFonte(int alcance, int pausaExtra)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const ReceptorTextoPtr receptor = std::make_shared<ReceptorTexto>();
    RestaurarLayout restaurar{&m_motor, vivo};
    QString falha;
    QString fonte;
    try {
        if (alcance != 0)
            m_motor.fixarAlturaNavegador(alcance);
        // The page needs a moment to lay out (and lazily load) at its new height.
        co_await m_relogio.esperar(1000);
        continuarVivo(vivo);
        co_await m_relogio.pausarSegundos(pausaExtra);
        continuarVivo(vivo);
        m_motor.processarMensagens();
        m_motor.pedirFonte(receptor);
        for (int espera = 0;; ++espera) {
            fonte = receptor->texto();
            if (!fonte.isEmpty() || espera == esperasFonte)
                break;
            m_motor.processarMensagens();
            co_await m_relogio.esperar(passoLeituraMs);
            continuarVivo(vivo);
        }
    } catch (const AbortoSilencioso &) {
        // An abort means stopping without a word, so it travels on instead of becoming a message
        // like other failures.
        throw;
    } catch (...) {
        // Only the text is kept here, because C++ does not allow co_await inside a catch handler;
        // the notice follows below.
        falha = Falhas::mensagemDe(std::current_exception());
    }
    if (!falha.isEmpty()) {
        // Restored before the notice, since the guard would act only when the coroutine ends,
        // after the notice.
        m_motor.preencherPainel();
        co_await m_mensagens.mostrarInformacaoAssinc(falha);
        co_return QString();
    }
    co_return fonte;
}

QString CLNegNavegador::urlAtual() const
{
    return m_motor.gCurrentUrl;
}

bool CLNegNavegador::carregando() const
{
    return m_motor.gLoading;
}

// Compares for difference from the count that navegar() recorded: with 5 at the request, the
// answer turns true once the count is 6.
bool CLNegNavegador::paginaNovaConfirmada() const
{
    return m_motor.gPaginasConfirmadas != m_paginasAntesDoPedido;
}

// Searches again on each call and stores nothing, whereas handleNavegador() returns the handle
// already kept.
QObject *CLNegNavegador::getNavegadorHandle2() const
{
    return m_motor.descobrirRender();
}

QObject *CLNegNavegador::handleNavegador() const
{
    return m_motor.gHandleNavegador;
}

void CLNegNavegador::setHandleNavegador(QObject *handle)
{
    m_motor.gHandleNavegador = handle;
}

// Presses, holds and releases at (x, y). tempoSegs is the holding time in seconds, and 0 means 100
// milliseconds. With no handle kept, it searches once and waits a second; if there is still none,
// the click ends in a silent abort.
QCoro::Task<> CLNegNavegador::cliqueNavegador(int x, int y, int tempoSegs)
{
    const std::weak_ptr<void> vivo = m_vivo;
    if (!m_motor.gHandleNavegador) {
        m_motor.gHandleNavegador = m_motor.descobrirRender();
        co_await m_relogio.pausarSegundos(1);
        continuarVivo(vivo);
    }
    // A QPointer turns null when the render object is destroyed, which is how the release below
    // notices that the page was replaced.
    QPointer<QObject> render = m_motor.gHandleNavegador;
    if (!render)
        abortarSilenciosamente();
    m_motor.moverMarcador(x, y);
    // The coordinates travel as 16-bit values, as a posted mouse message carries them.
    const int px = static_cast<qint16>(x);
    // Values above 32767 wrap: 40000 would be posted as -25536, although the marker was moved with
    // the full number.
    const int py = static_cast<qint16>(y);
    m_motor.postarMouse(render, true, px, py);
    m_motor.processarMensagens();
    if (tempoSegs != 0)
        co_await m_relogio.pausarSegundos(tempoSegs);
    else
        co_await m_relogio.esperar(100);
    continuarVivo(vivo);
    // A page replaced while the button was held takes no release: there is nothing to release on.
    if (render)
        m_motor.postarMouse(render, false, px, py);
}

void CLNegNavegador::hitEsc()
{
    m_motor.teclaSistema(Qt::Key_Escape, Qt::NoModifier, true, QStringLiteral("\x1b"));
    m_motor.teclaSistema(Qt::Key_Escape, Qt::NoModifier, false, QStringLiteral("\x1b"));
    m_motor.processarMensagens();
}

// Unlike hitEsc(), this posts the character straight to the kept render object, and does nothing
// when there is none.
void CLNegNavegador::navegadorTeclarEsc()
{
    if (QObject *render = m_motor.gHandleNavegador)
        m_motor.postarCaractere(render, 27);
}

void CLNegNavegador::teclarEnter()
{
    m_motor.teclaSistema(Qt::Key_Return, Qt::NoModifier, true, QStringLiteral("\r"));
    m_motor.teclaSistema(Qt::Key_Return, Qt::NoModifier, false, QStringLiteral("\r"));
    m_motor.processarMensagens();
}

void CLNegNavegador::teclarCtrlV()
{
    m_motor.teclaSistema(Qt::Key_Control, Qt::ControlModifier, true, QString());
    // Control has to be taken in before V arrives, and it is released only after V, so that the
    // page sees the two as a combination.
    m_motor.processarMensagens();
    m_motor.teclaSistema(Qt::Key_V, Qt::ControlModifier, true, QString());
    m_motor.teclaSistema(Qt::Key_V, Qt::ControlModifier, false, QString());
    m_motor.teclaSistema(Qt::Key_Control, Qt::NoModifier, false, QString());
    m_motor.processarMensagens();
}

void CLNegNavegador::apagarCampo()
{
    // The page's own commands: key presses made here do not reach the page's editing.
    m_motor.selecionarTudoNoQuadro();
    m_motor.processarMensagens();
    m_motor.recortarNoQuadro();
    m_motor.processarMensagens();
}

CampoNaPagina CLNegNavegador::campoDeJson(const QString &json)
{
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    CampoNaPagina campo;
    campo.encontrado = o.value(QStringLiteral("encontrado")).toBool();
    if (campo.encontrado) {
        campo.conteudo = o.value(QStringLiteral("conteudo")).toString();
        campo.dicas = o.value(QStringLiteral("dicas")).toString();
    }
    return campo;
}

QCoro::Task<CampoNaPagina> CLNegNavegador::lerCampo(int x, int y)
{
    const std::weak_ptr<void> vivo = m_vivo;
    const ReceptorTextoPtr receptor = std::make_shared<ReceptorTexto>();
    m_motor.pedirCampo(x, y, receptor);
    for (int espera = 0;; ++espera) {
        if (receptor->publicado())
            co_return campoDeJson(receptor->texto());
        // A page that does not answer shows no field.
        if (espera == esperasTexto)
            co_return CampoNaPagina{};
        m_motor.processarMensagens();
        co_await m_relogio.esperar(passoLeituraMs);
        continuarVivo(vivo);
    }
}

QCoro::Task<QString> CLNegNavegador::lerConversa()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const ReceptorTextoPtr receptor = std::make_shared<ReceptorTexto>();
    m_motor.pedirConversa(receptor);
    for (int espera = 0;; ++espera) {
        if (receptor->publicado()) {
            // The first line only tells that the page answered (an empty page answers too).
            const QString texto = receptor->texto();
            co_return texto.mid(texto.indexOf(QLatin1Char('\n')) + 1);
        }
        if (espera == esperasTexto)
            co_return QString();
        m_motor.processarMensagens();
        co_await m_relogio.esperar(passoLeituraMs);
        continuarVivo(vivo);
    }
}

// The clipboard is filled before the paste is requested, with events processed in between. Its
// earlier content is replaced and not put back here.
void CLNegNavegador::colarTexto(const QString &texto)
{
    m_areaTransferencia.setTexto(texto);
    m_motor.processarMensagens();
    m_motor.colarNoQuadro();
}

void CLNegNavegador::colarImagem(const QImage &imagem)
{
    m_areaTransferencia.setImagem(imagem);
    m_motor.processarMensagens();
    m_motor.colarNoQuadro();
}

void CLNegNavegador::voltar()
{
    m_motor.voltarHistorico();
}

bool CLNegNavegador::temJavascriptAlert() const
{
    return m_motor.gTemJavascriptAlert;
}

void CLNegNavegador::setTemJavascriptAlert(bool valor)
{
    m_motor.gTemJavascriptAlert = valor;
}

bool CLNegNavegador::forcarSaidaJavaScript() const
{
    return m_motor.gForcarSaidaJavaScript;
}

void CLNegNavegador::setForcarSaidaJavaScript(bool valor)
{
    m_motor.gForcarSaidaJavaScript = valor;
}

// Takes the seconds as text: "1,5" waits a second and a half and returns an empty string, while
// "abc" returns "FALHA" at once without waiting.
QCoro::Task<QString> CLNegNavegador::pausar(QString valor)
{
    const std::optional<double> segundos = lerNumero(valor);
    if (!segundos)
        co_return QStringLiteral("FALHA");
    co_await m_relogio.pausarSegundos(*segundos);
    co_return QString();
}

std::optional<double> CLNegNavegador::lerNumero(const QString &valor)
{
    // Either decimal mark; never a thousands separator (a pause is a few seconds).
    QString texto = valor;
    // "1,5" becomes "1.5", and "1.000" is read as one second, not a thousand. "1,000.5" turns into
    // "1.000.5", which is no number and is refused.
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double numero = c.toDouble(texto, &ok);
    // The conversion also accepts "inf" and "nan", neither of which is a usable length for a
    // pause.
    if (!ok || !std::isfinite(numero))
        return std::nullopt;
    return numero;
}

// Picks the render window by its text and answers only when exactly one matches. None or several
// give null, because choosing among several could send clicks to the wrong window.
QObject *CLNegNavegador::escolherRender(const QList<QPair<QObject *, QString>> &janelas)
{
    QObject *encontrada = nullptr;
    int quantas = 0;
    for (const auto &[janela, texto] : janelas) {
        // Only the first 256 characters are searched, in lower case, so "Chrome Legacy Window"
        // matches.
        if (texto.left(256).toLower().contains(QStringLiteral("chrome legacy"))) {
            encontrada = janela;
            ++quantas;
        }
    }
    return quantas == 1 ? encontrada : nullptr;
}

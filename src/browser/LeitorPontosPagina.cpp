#include "browser/LeitorPontosPagina.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace LeitorPontosPagina {

namespace {

// For each [x, y]: the element hit, climbed to the nearest control (a clickable or editable
// element, or one the page names); its tag, role, label, title, name, hint, a short text and,
// for a field, what it holds.
const char *const script = R"JS(
(function (pontos) {
  var seletor = 'button,a[href],input,textarea,select,[contenteditable="true"],[contenteditable=""],[data-controle],[tabindex],'
    + '[role=button],[role=link],[role=textbox],[role=searchbox],[role=combobox],[role=menuitem],[role=option],'
    + '[role=listitem],[role=row],[role=gridcell],[role=tab],[role=checkbox],li';
  function curto(t) { return (t || '').replace(/\s+/g, ' ').trim().slice(0, 80); }
  function textoProprio(el) {
    var t = '';
    for (var n = el.firstChild; n; n = n.nextSibling) if (n.nodeType === 3) t += n.textContent;
    return curto(t);
  }
  return JSON.stringify(pontos.map(function (p) {
    var el = document.elementFromPoint(p[0], p[1]);
    if (!el || el === document.body || el === document.documentElement) return { existe: false };
    var alvo = el.closest(seletor);
    if (!alvo) {
      // A hint or a help text drawn over a field hides it from the point: the visible field whose
      // box holds the point is what the send run reads there too.
      var campos = document.querySelectorAll('[contenteditable],textarea,input');
      for (var i = 0; i < campos.length && !alvo; ++i) {
        var r = campos[i].getBoundingClientRect();
        var editavelAqui = campos[i].isContentEditable || campos[i].tagName === 'TEXTAREA'
          || (campos[i].tagName === 'INPUT' && ['text', 'search', ''].indexOf((campos[i].getAttribute('type') || '').toLowerCase()) >= 0);
        if (editavelAqui && r.width > 0 && r.height > 0 && p[0] >= r.left && p[0] < r.right && p[1] >= r.top && p[1] < r.bottom)
          alvo = campos[i];
      }
    }
    var base = alvo || el;
    var tag = base.tagName.toLowerCase();
    var papel = base.getAttribute('role') || '';
    var tipo = (base.getAttribute('type') || '').toLowerCase();
    var editavel = base.isContentEditable || tag === 'textarea'
      || (tag === 'input' && ['button', 'submit', 'checkbox', 'radio', 'file', 'hidden', 'image', 'reset'].indexOf(tipo) < 0)
      || ['textbox', 'searchbox', 'combobox'].indexOf(papel) >= 0;
    var botao = tag === 'button' || papel === 'button' || (tag === 'input' && ['button', 'submit'].indexOf(tipo) >= 0);
    var texto = alvo ? curto(alvo.innerText) : textoProprio(el);
    return {
      existe: !!alvo || texto !== '',
      tag: tag, papel: papel,
      rotulo: base.getAttribute('aria-label') || '',
      titulo: base.getAttribute('title') || '',
      controle: base.getAttribute('data-controle') || '',
      dica: base.getAttribute('placeholder') || base.getAttribute('aria-placeholder')
        || base.getAttribute('data-placeholder') || '',
      conteudo: !editavel ? '' : (tag === 'textarea' || tag === 'input') ? base.value : curto(base.innerText),
      texto: texto,
      editavel: editavel, botao: botao, clicavel: !!alvo
    };
  }));
})
)JS";

const char *const scriptCampo = R"JS(
(function (x, y) {
  function editavel(el) {
    if (!el || el.nodeType !== 1) return false;
    var tag = el.tagName;
    if (tag === 'TEXTAREA') return true;
    if (tag === 'INPUT') return ['text', 'search', ''].indexOf((el.getAttribute('type') || '').toLowerCase()) >= 0;
    return el.isContentEditable;
  }
  var campo = null;
  for (var el = document.elementFromPoint(x, y); el && el.nodeType === 1; el = el.parentElement)
    if (editavel(el)) { campo = el; break; }
  if (!campo) {
    var todos = document.querySelectorAll('[contenteditable],textarea,input');
    for (var i = 0; i < todos.length && !campo; ++i) {
      var r = todos[i].getBoundingClientRect();
      if (editavel(todos[i]) && r.width > 0 && r.height > 0 && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
        campo = todos[i];
    }
  }
  if (!campo) return JSON.stringify({ encontrado: false });
  while (campo.parentElement && campo.parentElement.isContentEditable) campo = campo.parentElement;
  function texto(n, raiz) {
    if (n.nodeType === 3) return n.nodeValue;
    if (n.nodeType !== 1) return '';
    if (n.tagName === 'BR') return '\n';
    if (n.tagName === 'IMG') return n.getAttribute('alt') || '';
    var s = '';
    for (var f = n.firstChild; f; f = f.nextSibling) s += texto(f, false);
    if (!raiz && /^(DIV|P|LI)$/.test(n.tagName)) s = '\n' + s;
    return s;
  }
  var conteudo = campo.tagName === 'TEXTAREA' || campo.tagName === 'INPUT' ? campo.value : texto(campo, true);
  var dicas = ['placeholder', 'aria-placeholder', 'data-placeholder', 'aria-label', 'title']
    .map(function (a) { return campo.getAttribute(a) || ''; }).filter(function (d) { return d !== ''; });
  return JSON.stringify({ encontrado: true, conteudo: conteudo, dicas: dicas.join('\n') });
})
)JS";

// The accessible text: text nodes and the labels of marks (aria-label, title; a picture's alt),
// in document order, one piece a line; what is not displayed or hidden from readers is left out.
const char *const scriptConversa = R"JS(
(function () {
  var pecas = [];
  function por(t) { t = (t || '').replace(/\s+/g, ' ').trim(); if (t) pecas.push(t); }
  function andar(n) {
    if (n.nodeType === 3) { por(n.nodeValue); return; }
    if (n.nodeType !== 1) return;
    var tag = n.tagName;
    if (tag === 'SCRIPT' || tag === 'STYLE' || tag === 'NOSCRIPT' || tag === 'TEMPLATE' || tag === 'HEAD') return;
    if (n.getAttribute('aria-hidden') === 'true') return;
    var estilo = getComputedStyle(n);
    if (estilo.display === 'none' || estilo.visibility === 'hidden') return;
    if (tag === 'IMG') { por(n.getAttribute('alt') || n.getAttribute('aria-label') || n.getAttribute('title')); return; }
    por(n.getAttribute('aria-label'));
    if (n.getAttribute('title') !== n.getAttribute('aria-label')) por(n.getAttribute('title'));
    if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT') return;
    for (var f = n.firstChild; f; f = f.nextSibling) andar(f);
  }
  if (document.body) andar(document.body);
  return 'ok\n' + pecas.join('\n');
})()
)JS";

VerificacaoConfig::ElementoNoPonto elementoDeJson(const QVariantMap &json)
{
    VerificacaoConfig::ElementoNoPonto e;
    e.existe = json.value(QStringLiteral("existe")).toBool();
    e.tag = json.value(QStringLiteral("tag")).toString();
    e.papel = json.value(QStringLiteral("papel")).toString();
    e.rotulo = json.value(QStringLiteral("rotulo")).toString();
    e.titulo = json.value(QStringLiteral("titulo")).toString();
    e.controle = json.value(QStringLiteral("controle")).toString();
    e.dica = json.value(QStringLiteral("dica")).toString();
    e.conteudo = json.value(QStringLiteral("conteudo")).toString();
    e.texto = json.value(QStringLiteral("texto")).toString();
    e.editavel = json.value(QStringLiteral("editavel")).toBool();
    e.botao = json.value(QStringLiteral("botao")).toBool();
    e.clicavel = json.value(QStringLiteral("clicavel")).toBool();
    return e;
}

} // namespace

void ler(QWebEnginePage &pagina, const QHash<QString, QPoint> &pontos, Leitura pronto)
{
    const QStringList nomes = pontos.keys();
    QJsonArray coordenadas;
    for (const QString &nome : nomes)
        coordenadas.append(QJsonArray{pontos.value(nome).x(), pontos.value(nome).y()});
    const QString chamada = QString::fromUtf8(script) + QLatin1Char('(')
                            + QString::fromUtf8(QJsonDocument(coordenadas).toJson(QJsonDocument::Compact)) + QLatin1Char(')');
    QPointer<QWebEnginePage> p(&pagina);
    pagina.runJavaScript(chamada, QWebEngineScript::ApplicationWorld, [p, nomes, pronto](const QVariant &resposta) {
        QHash<QString, VerificacaoConfig::ElementoNoPonto> elementos;
        const QJsonArray lidos = QJsonDocument::fromJson(resposta.toString().toUtf8()).array();
        for (int i = 0; i < nomes.size() && i < lidos.size(); ++i)
            elementos.insert(nomes.at(i), elementoDeJson(lidos.at(i).toObject().toVariantMap()));
        if (!p)
            return;
        p->toPlainText([p, elementos, pronto](const QString &texto) {
            if (!p)
                return;
            p->runJavaScript(QString::fromUtf8(scriptConversa), QWebEngineScript::ApplicationWorld,
                             [elementos, texto, pronto](const QVariant &acessivel) {
                                 const QString a = acessivel.toString();
                                 const QString pecas = a.mid(a.indexOf(QLatin1Char('\n')) + 1);
                                 // Go on from the event loop, not from inside the engine's callback.
                                 QTimer::singleShot(0, [elementos, texto, pecas, pronto]() { pronto(elementos, texto, pecas); });
                             });
        });
    });
}

void lerCampo(QWebEnginePage &pagina, QPoint ponto, std::function<void(QString json)> pronto)
{
    const QString chamada = QString::fromUtf8(scriptCampo)
                            + QStringLiteral("(%1, %2)").arg(ponto.x()).arg(ponto.y());
    pagina.runJavaScript(chamada, QWebEngineScript::ApplicationWorld, [pronto](const QVariant &resposta) {
        const QString json = resposta.toString();
        QTimer::singleShot(0, [json, pronto]() { pronto(json); });
    });
}

void lerConversa(QWebEnginePage &pagina, std::function<void(QString texto)> pronto)
{
    pagina.runJavaScript(QString::fromUtf8(scriptConversa), QWebEngineScript::ApplicationWorld, [pronto](const QVariant &resposta) {
        const QString texto = resposta.toString();
        QTimer::singleShot(0, [texto, pronto]() { pronto(texto); });
    });
}

} // namespace LeitorPontosPagina

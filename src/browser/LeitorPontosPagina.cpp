/*
 * Turns a set of named page points into descriptions of what the page shows there. The points
 * become a JSON array of coordinates passed to a fixed script, the script answers with a JSON
 * array in the same order, and each answer is matched to its name by index and unpacked into a
 * plain struct. The page's text is requested only after the script has answered, and the caller
 * gets both in a single call. If the page is gone by the time the script answers, the caller is
 * not called.
 */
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
// element, or one the page names); its tag, role, label, title, name, hint and a short text.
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
      dica: base.getAttribute('placeholder') || '',
      texto: texto,
      editavel: editavel, botao: botao, clicavel: !!alvo
    };
  }));
})
)JS";

// The keys must match the names the script writes. A missing key turns into false or an empty
// text, so the script's short answer for an empty spot, with only "existe" in it, leaves the other
// fields blank.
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
    e.texto = json.value(QStringLiteral("texto")).toString();
    e.editavel = json.value(QStringLiteral("editavel")).toBool();
    e.botao = json.value(QStringLiteral("botao")).toBool();
    e.clicavel = json.value(QStringLiteral("clicavel")).toBool();
    return e;
}

} // namespace

void ler(QWebEnginePage &pagina, const QHash<QString, QPoint> &pontos, Leitura pronto)
{
    // A hash has no order of its own, so the order is fixed once here: answer i of the script
    // belongs to nomes[i].
    const QStringList nomes = pontos.keys();
    QJsonArray coordenadas;
    for (const QString &nome : nomes)
        coordenadas.append(QJsonArray{pontos.value(nome).x(), pontos.value(nome).y()});
    // The script is a function expression in parentheses, so appending arguments calls it: points
    // (10, 20) and (300, 45) add ([[10,20],[300,45]]) at the end.
    const QString chamada = QString::fromUtf8(script) + QLatin1Char('(')
                            + QString::fromUtf8(QJsonDocument(coordenadas).toJson(QJsonDocument::Compact)) + QLatin1Char(')');
    // The answer comes later, when the page may have been deleted; this pointer is null by then.
    QPointer<QWebEnginePage> p(&pagina);
    pagina.runJavaScript(chamada, QWebEngineScript::ApplicationWorld, [p, nomes, pronto](const QVariant &resposta) {
        QHash<QString, VerificacaoConfig::ElementoNoPonto> elementos;
        // An answer that is not a JSON array parses to an empty one. The loop below then inserts
        // nothing, and the names are simply absent from the result.
        const QJsonArray lidos = QJsonDocument::fromJson(resposta.toString().toUtf8()).array();
        for (int i = 0; i < nomes.size() && i < lidos.size(); ++i)
            elementos.insert(nomes.at(i), elementoDeJson(lidos.at(i).toObject().toVariantMap()));
        if (!p)
            return;
        p->toPlainText([elementos, pronto](const QString &texto) {
            // Go on from the event loop, not from inside the engine's callback.
            QTimer::singleShot(0, [elementos, texto, pronto]() { pronto(elementos, texto); });
        });
    });
}

} // namespace LeitorPontosPagina

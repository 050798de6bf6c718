/*
 * Decides, row by row, whether configured click points and page texts fit the page now shown,
 * working only on the values, elements and texts handed in. The tables of expectations at the top
 * drive everything: avaliar first finds which points hit the right kind of control and which
 * wordings are present, derives from both which screens are up, and only then judges each name.
 * That order matters, because a miss counts as wrong only on a screen believed to be shown;
 * elsewhere the row becomes ForaDaTela with a hint on how to bring the screen up. Rows come out as
 * points, required wordings, texts that must be absent and conversation signs, the order
 * nomesPontos and nomesTextos also give. Names are the keys that join the tables to the caller's
 * hashes, and some are repeated as literals inside avaliar, so a rename must reach both places.
 */
#include "browser/VerificacaoConfig.h"

#include "data/PontoClique.h"

#include <QRegularExpression>
#include <algorithm>

namespace VerificacaoConfig {

namespace {

// The kind of control decides which flags tipoCerto reads, which noun the messages use, and, for
// Campo, whether text already in the control makes the row wrong.
enum class Tipo { Campo, Botao, Item };

// What must be under a point. Words are matched against the control's label, title, name,
// hint and text, so a point checks the real web client (roles and labels) as well as the
// practice client (its named controls).
struct Expectativa
{
    // UTF-8 key into both valores and elementos; it must equal the registry name exactly, accents
    // included, since the lookups are exact.
    const char *nome;
    // A hit on this point is also evidence that the screen is shown, except for Previa, where only
    // the caption field counts.
    Tela tela;
    Tipo tipo;
    // One match is enough. An empty list accepts any label, so the kind of control alone decides;
    // the first word is the one quoted to the user as the expected label.
    QStringList palavras;
};

// The list is built on the first call and lives until the program ends, so the references that the
// loops take into it stay valid. Its order is the order of the point rows.
const QList<Expectativa> &expectativas()
{
    static const QList<Expectativa> lista = {
        {"campo de pesquisa", Tela::Principal, Tipo::Campo, {}},
        {"botão cancelar pesquisa", Tela::Principal, Tipo::Botao, {}},
        {"primeiro resultado", Tela::Principal, Tipo::Item, {}},
        {"campo de mensagem", Tela::Conversa, Tipo::Campo, {}},
        {"botão enviar mensagem", Tela::Conversa, Tipo::Botao, {QStringLiteral("enviar"), QStringLiteral("send")}},
        {"botão anexar", Tela::Conversa, Tipo::Botao, {QStringLiteral("anexar"), QStringLiteral("attach")}},
        {"anexar vídeo", Tela::MenuAnexos, Tipo::Item,
         {QStringLiteral("foto"), QStringLiteral("vídeo"), QStringLiteral("video"), QStringLiteral("photo"),
          QStringLiteral("mídia")}},
        {"anexar documento", Tela::MenuAnexos, Tipo::Item, {QStringLiteral("documento"), QStringLiteral("document")}},
        {"campo legenda imagem", Tela::Previa, Tipo::Campo, {}},
        {"botão enviar imagem", Tela::Previa, Tipo::Botao, {QStringLiteral("enviar"), QStringLiteral("send")}},
        {"botão enviar arquivo", Tela::Previa, Tipo::Botao, {QStringLiteral("enviar"), QStringLiteral("send")}},
    };
    return lista;
}

// The article is part of the text because the result is placed directly into sentences such as
// "caiu sobre ..., não sobre um botão".
QString nomeTipo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::Campo:
        return QStringLiteral("um campo de texto");
    case Tipo::Botao:
        return QStringLiteral("um botão");
    case Tipo::Item:
        return QStringLiteral("um item clicável");
    }
    return {};
}

// How the user brings a screen up to check its points.
QString comoMostrar(Tela tela)
{
    switch (tela) {
    case Tela::Principal:
        return QStringLiteral("abra o Whatsapp Web (ou o cliente de treino)");
    case Tela::Conversa:
        return QStringLiteral("abra uma conversa (e feche a pré-visualização, se houver)");
    case Tela::MenuAnexos:
        return QStringLiteral("abra uma conversa e o menu de anexos (botão anexar)");
    case Tela::Previa:
        return QStringLiteral("abra a pré-visualização de uma imagem ou arquivo numa conversa");
    }
    return {};
}

// Matching is by substring and ignores case: a button labelled "Enviar arquivo" satisfies the word
// "enviar". The five attributes are joined with spaces so that the end of one and the start of the
// next cannot form a word together.
bool temPalavra(const ElementoNoPonto &e, const QStringList &palavras)
{
    if (palavras.isEmpty())
        return true;
    const QString tudo = QStringList{e.rotulo, e.titulo, e.controle, e.dica, e.texto}.join(QLatin1Char(' '));
    return std::any_of(palavras.begin(), palavras.end(),
                       [&](const QString &p) { return tudo.contains(p, Qt::CaseInsensitive); });
}

// A point with nothing under it fails for every kind, before the flags are looked at.
bool tipoCerto(const ElementoNoPonto &e, Tipo tipo)
{
    if (!e.existe)
        return false;
    switch (tipo) {
    case Tipo::Campo:
        return e.editavel;
    case Tipo::Botao:
        return e.botao;
    case Tipo::Item:
        // Result rows and menu entries may carry no button role, so visible text alone is enough.
        // Editable elements are excluded, otherwise a point that landed on a text field would pass
        // as an item.
        return !e.editavel && (e.clicavel || e.botao || !e.texto.isEmpty());
    }
    return false;
}

// Both tests are needed: a button with the wrong label fails on the words, and a plain element
// labelled "Enviar" fails on the kind when a button is expected.
bool acerta(const Expectativa &x, const ElementoNoPonto &e)
{
    return tipoCerto(e, x.tipo) && temPalavra(e, x.palavras);
}

// Gives "um botão «enviar»" for the send button and just "um campo de texto" for a field without
// words.
QString esperadoPonto(const Expectativa &x)
{
    QString s = nomeTipo(x.tipo);
    if (!x.palavras.isEmpty())
        s += QStringLiteral(" «") + x.palavras.first() + QStringLiteral("»");
    return s;
}

bool contem(const QString &pagina, const QString &texto, bool respeitarCase)
{
    // An empty text never matches, as in the run.
    return !texto.isEmpty() && pagina.contains(texto, respeitarCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// A group of wordings of which one must be on the page when its screen is shown.
struct GrupoTextos
{
    // Runs parallel to respeitarCase: entry i of one belongs to entry i of the other, and both are
    // read with at(i), so the lists must have equal length. The first name is the one the
    // correction tells the user to fill in.
    QStringList nomes;
    QList<bool> respeitarCase;
    Tela tela;
    const char *oQue;
};

// The groups for Principal and Conversa also feed the screen detection in avaliar, so a change
// here can alter the verdict of points as well as of texts.
const QList<GrupoTextos> &gruposObrigatorios()
{
    static const QList<GrupoTextos> lista = {
        {{QStringLiteral("texto campo pesquisa"), QStringLiteral("texto campo pesquisa inglês"), QStringLiteral("texto campo pesquisa 2")},
         {false, false, false},
         Tela::Principal,
         "a dica do campo de pesquisa"},
        {{QStringLiteral("texto campo mensagem"), QStringLiteral("texto campo mensagem 2")}, {false, true}, Tela::Conversa,
         "a dica do campo de mensagem"},
    };
    return lista;
}

// Texts that must not be on the page in the screens checked here, with what their presence would
// make the run believe.
struct TextoAusente
{
    // Key into valores. Three of these names are compared again as literals in avaliar to choose a
    // special case: the disconnected, blocked contact and invalid number texts.
    const char *nome;
    bool respeitarCase;
    // Shown in parentheses after "não" in the expected column, as the one situation in which the
    // text may appear.
    const char *quando;
    const char *consequencia;
};

const QList<TextoAusente> &textosAusentes()
{
    static const QList<TextoAusente> lista = {
        {"texto desconectado", false, "só com o celular desconectado",
         "o envio ficaria esperando a reconexão"},
        {"texto contato bloqueado", false, "só na conversa de um contato bloqueado",
         "cada contato seria dado como bloqueado"},
        {"texto número inválido", false, "só com um número sem conta",
         "cada número seria dado como inválido"},
        {"texto conversas", true, "só nos resultados de uma pesquisa",
         "a pesquisa de um contato salvo seria dada por terminada antes dos resultados"},
        {"texto contatos", true, "só nos resultados de uma pesquisa",
         "a pesquisa de um contato salvo seria dada por terminada antes dos resultados"},
        {"texto procurando", false, "só enquanto uma pesquisa procura",
         "a pesquisa de um contato salvo pareceria nunca terminar"},
        {"texto falha pesquisa", false, "só numa pesquisa sem resultado",
         "todo contato salvo seria dado como não encontrado"},
    };
    return lista;
}

QString aspas(const QString &s)
{
    return QStringLiteral("'") + s + QStringLiteral("'");
}

} // namespace

// For an element labelled "Enviar" with control name "btnEnviar" and role "button", flagged as a
// button, the result is "botão «Enviar» [btnEnviar] (papel button)". An element that is both
// editable and a button is described as a text field.
QString ElementoNoPonto::descricao() const
{
    if (!existe)
        return QStringLiteral("nada (só o fundo da página)");
    QString tipo = editavel ? QStringLiteral("campo de texto") : botao ? QStringLiteral("botão") : QStringLiteral("elemento");
    // The first non-empty attribute wins, from the label down to the control name, which serves as
    // the name only when nothing readable exists.
    const QString nome = !rotulo.isEmpty() ? rotulo
                         : !titulo.isEmpty() ? titulo
                         : !dica.isEmpty() ? dica
                         : !texto.isEmpty() ? texto
                                            : controle;
    // Cut to 40 characters because an element's text can be a whole message or list entry and
    // would swamp the table cell.
    if (!nome.isEmpty())
        tipo += QStringLiteral(" «") + nome.left(40) + QStringLiteral("»");
    // The comparison uses the uncut name, so a control name already shown as the name is not
    // repeated in brackets.
    if (!controle.isEmpty() && controle != nome)
        tipo += QStringLiteral(" [") + controle + QStringLiteral("]");
    if (!papel.isEmpty())
        tipo += QStringLiteral(" (papel ") + papel + QStringLiteral(")");
    else if (!tag.isEmpty())
        tipo += QStringLiteral(" (") + tag.toLower() + QStringLiteral(")");
    return tipo;
}

QStringList nomesPontos()
{
    QStringList nomes;
    for (const Expectativa &x : expectativas())
        nomes << QString::fromUtf8(x.nome);
    return nomes;
}

// Follows the sequence in which avaliar appends its text rows; a new table of texts has to be
// added in both places.
QStringList nomesTextos()
{
    QStringList nomes;
    for (const GrupoTextos &g : gruposObrigatorios())
        nomes << g.nomes;
    for (const TextoAusente &t : textosAusentes())
        nomes << QString::fromUtf8(t.nome);
    return nomes + nomesConversa();
}

// avaliar treats the time pattern as a regular expression and the other three as whole labels,
// telling them apart by name.
QStringList nomesConversa()
{
    return {QStringLiteral("texto enviada"), QStringLiteral("texto entregue"), QStringLiteral("texto lida"),
            QStringLiteral("padrão hora mensagem")};
}

QString simbolo(Veredito veredito)
{
    // Without a default case, compilers that check enum switches can warn when a new verdict is
    // added and not handled here.
    switch (veredito) {
    case Veredito::Certo:
        return QStringLiteral("✓");
    case Veredito::Errado:
        return QStringLiteral("✗");
    case Veredito::ForaDaTela:
        return QStringLiteral("—");
    }
    return {};
}

// Each name yields exactly one row: the early exits append theirs before continuing. A point
// missing from elementos is not an error, it reads as an element that does not exist. With
// textoAcessivel left empty there are no pieces to match, so configured conversation signs with a
// valid time pattern end as ForaDaTela.
QList<LinhaVerificacao> avaliar(const QHash<QString, QString> &valores, const QHash<QString, ElementoNoPonto> &elementos,
                                const QString &textoPagina, const QString &textoAcessivel)
{
    // Which points hit what they should.
    QHash<QString, bool> acertos;
    // Filled for the whole table before any row is judged, since one point's verdict depends on
    // whether other points of its screen hit.
    for (const Expectativa &x : expectativas()) {
        const QString nome = QString::fromUtf8(x.nome);
        const auto e = elementos.constFind(nome);
        acertos.insert(nome, e != elementos.constEnd() && acerta(x, *e));
    }
    // A client may draw the message field's hint from the field's attributes only: the run
    // recognises the conversation by them too.
    const QString dicaDoCampo = elementos.value(QStringLiteral("campo de mensagem")).dica;
    // The hint is consulted only for the Conversa group. If the element is missing the hint is
    // empty and cannot match, because contem rejects an empty wording and an empty hint contains
    // nothing else.
    const auto presente = [&](const GrupoTextos &g, int i) {
        const QString valor = valores.value(g.nomes.at(i));
        return contem(textoPagina, valor, g.respeitarCase.at(i))
            || (g.tela == Tela::Conversa && contem(dicaDoCampo, valor, g.respeitarCase.at(i)));
    };
    // Holds an entry only for screens that have a wording group; value() gives false for the
    // others.
    QHash<Tela, bool> textoDaTela;
    for (const GrupoTextos &g : gruposObrigatorios()) {
        bool algum = false;
        for (int i = 0; i < g.nomes.size(); ++i)
            algum = algum || presente(g, i);
        textoDaTela.insert(g.tela, algum);
    }
    // A screen is shown when its wording is on the page or one of its points hits its control;
    // the preview covers the conversation's foot.
    QHash<Tela, bool> mostrada;
    // One hit is enough for a screen. If "anexar documento" hits and "anexar vídeo" misses, the
    // attachment menu counts as shown and the miss is ✗; if both miss, the menu is taken as closed
    // and both rows are "—".
    for (const Expectativa &x : expectativas())
        mostrada[x.tela] = mostrada.value(x.tela) || acertos.value(QString::fromUtf8(x.nome));
    for (auto it = textoDaTela.cbegin(); it != textoDaTela.cend(); ++it)
        mostrada[it.key()] = mostrada.value(it.key()) || it.value();
    // Only the preview's caption field tells the preview from the conversation: its send button
    // stands where the conversation's send button may be.
    mostrada[Tela::Previa] = acertos.value(QStringLiteral("campo legenda imagem"));
    // The conversation's points are then reported as not checkable instead of wrong, although its
    // hint may still be in the page text.
    if (mostrada.value(Tela::Previa))
        mostrada[Tela::Conversa] = false;

    QList<LinhaVerificacao> linhas;
    for (const Expectativa &x : expectativas()) {
        LinhaVerificacao l;
        l.nome = QString::fromUtf8(x.nome);
        l.ponto = true;
        l.esperado = esperadoPonto(x);
        // Absence is told apart from an empty value: contains is false only for a name the
        // registry lacks, while an empty value goes on to be rejected as a point.
        if (!valores.contains(l.nome)) {
            l.veredito = Veredito::Errado;
            l.naPagina = QStringLiteral("—");
            l.correcao = QStringLiteral("o ponto %1 não está no registro; inclua-o em Configurações (categoria whatsapp) e salve")
                             .arg(aspas(l.nome));
            linhas << l;
            continue;
        }
        l.valor = valores.value(l.nome);
        if (!lerPontoClique(l.valor)) {
            l.veredito = Veredito::Errado;
            l.naPagina = QStringLiteral("—");
            l.correcao = QStringLiteral("o valor %1 do ponto %2 não é um ponto x,y; arraste o marcador para o controle e salve")
                             .arg(aspas(l.valor), aspas(l.nome));
            linhas << l;
            continue;
        }
        const ElementoNoPonto e = elementos.value(l.nome);
        l.naPagina = e.descricao();
        // Tested before the hit itself. With a conversation open, "botão enviar imagem" can land
        // on the conversation's send button and hit, yet it must not get ✓ while the preview is
        // closed.
        if (!mostrada.value(x.tela)) {
            l.veredito = Veredito::ForaDaTela;
            l.correcao = QStringLiteral("não verificável nesta tela: %1 e verifique de novo").arg(comoMostrar(x.tela));
        } else if (acertos.value(l.nome) && x.tipo == Tipo::Campo && !e.conteudo.trimmed().isEmpty()) {
            // The send run reads the field there: it must be empty before a paste.
            l.veredito = Veredito::Errado;
            // Whitespace alone counts as empty. The two-argument arg fills both places in one
            // pass, so a "%1" or "%2" typed in the field is not taken for a placeholder.
            l.correcao = QStringLiteral("o campo sob o ponto %1 tem um texto (%2); o envio lê o campo neste ponto e só cola "
                                        "num campo vazio: apague o texto e verifique de novo")
                             .arg(aspas(l.nome), aspas(e.conteudo.left(40)));
        } else if (acertos.value(l.nome)) {
            l.veredito = Veredito::Certo;
        } else {
            l.veredito = Veredito::Errado;
            // Names both what was hit and what was expected, since a point may land on a real
            // control of the wrong kind or with the wrong label.
            const QString sobre = e.existe ? QStringLiteral("caiu sobre ") + e.descricao() + QStringLiteral(", não sobre ") + esperadoPonto(x)
                                           : QStringLiteral("caiu sobre nada");
            l.correcao = QStringLiteral("o ponto %1 %2; arraste o marcador para o controle e salve").arg(aspas(l.nome), sobre);
            // Without the field there the run cannot see a paste or a send.
            if (x.tipo == Tipo::Campo && x.tela != Tela::Principal)
                l.correcao += QStringLiteral(" (o envio lê o campo neste ponto para confirmar a colagem e o envio; sem ele, "
                                             "nada é colado)");
        }
        linhas << l;
    }

    for (const GrupoTextos &g : gruposObrigatorios()) {
        // True only when some point proved the screen is up while none of the group's wordings was
        // found; without that proof a missing wording may just mean another screen.
        const bool telaSemTexto = mostrada.value(g.tela) && !textoDaTela.value(g.tela);
        for (int i = 0; i < g.nomes.size(); ++i) {
            LinhaVerificacao l;
            l.nome = g.nomes.at(i);
            l.esperado = g.nomes.size() > 1 ? QStringLiteral("este ou outro do grupo") : QStringLiteral("sim");
            if (!valores.contains(l.nome)) {
                l.veredito = Veredito::Errado;
                l.naPagina = QStringLiteral("—");
                l.correcao = QStringLiteral("o texto %1 não está no registro; inclua-o em Configurações (categoria whatsapp) e salve")
                                 .arg(aspas(l.nome));
                linhas << l;
                continue;
            }
            l.valor = valores.value(l.nome);
            const bool estaNaPagina = presente(g, i);
            l.naPagina = estaNaPagina ? QStringLiteral("presente") : QStringLiteral("ausente");
            // One match clears the whole group: with only "texto campo pesquisa inglês" on the
            // page, its two siblings also get ✓ while still showing "ausente".
            if (estaNaPagina || textoDaTela.value(g.tela)) {
                l.veredito = Veredito::Certo;
            } else if (telaSemTexto) {
                l.veredito = Veredito::Errado;
                l.correcao = QStringLiteral("a página não mostra %1 com nenhum dos textos configurados; copie o texto atual "
                                            "(Obter texto da página) para %2 e salve")
                                 .arg(QString::fromUtf8(g.oQue), aspas(g.nomes.first()));
            } else {
                l.veredito = Veredito::ForaDaTela;
                l.correcao = QStringLiteral("não verificável nesta tela: %1 e verifique de novo").arg(comoMostrar(g.tela));
            }
            linhas << l;
        }
    }

    for (const TextoAusente &t : textosAusentes()) {
        LinhaVerificacao l;
        l.nome = QString::fromUtf8(t.nome);
        l.esperado = QStringLiteral("não (") + QString::fromUtf8(t.quando) + QLatin1Char(')');
        if (!valores.contains(l.nome)) {
            l.veredito = Veredito::Errado;
            l.naPagina = QStringLiteral("—");
            l.correcao = QStringLiteral("o texto %1 não está no registro; inclua-o em Configurações (categoria whatsapp) e salve")
                             .arg(aspas(l.nome));
            linhas << l;
            continue;
        }
        l.valor = valores.value(l.nome);
        // An empty text is never found, so without this check it would be judged absent and get ✓
        // although it can recognise nothing.
        if (l.valor.isEmpty()) {
            l.veredito = Veredito::Errado;
            l.naPagina = QStringLiteral("—");
            l.correcao = QStringLiteral("o texto %1 está vazio e nunca será reconhecido; preencha-o com o texto da página e salve")
                             .arg(aspas(l.nome));
            linhas << l;
            continue;
        }
        const bool presente = contem(textoPagina, l.valor, t.respeitarCase);
        l.naPagina = presente ? QStringLiteral("presente") : QStringLiteral("ausente");
        // A blocked contact's conversation and the invalid-number notice show no ready message
        // field: there these texts belong. Beside a ready field they would misclassify every contact.
        const bool conversaPronta = mostrada.value(Tela::Conversa) && textoDaTela.value(Tela::Conversa);
        const bool daConversa = l.nome == QStringLiteral("texto contato bloqueado") || l.nome == QStringLiteral("texto número inválido");
        if (!presente) {
            // Absence is the normal state for these texts, so it passes on whatever screen is
            // shown.
            l.veredito = Veredito::Certo;
        } else if (daConversa && !conversaPronta) {
            l.veredito = Veredito::Certo;
        } else if (l.nome == QStringLiteral("texto desconectado")) {
            // Kept apart from the general case because the presence of this text may be the truth;
            // the correction therefore offers reconnecting first and changing the text second.
            l.veredito = Veredito::Errado;
            l.correcao = QStringLiteral("o Whatsapp Web está desconectado agora; reconecte o celular e verifique de novo "
                                        "(se ele estiver conectado, o texto %1 é comum demais: troque-o e salve)")
                             .arg(aspas(l.valor));
        } else {
            l.veredito = Veredito::Errado;
            l.correcao = QStringLiteral("o texto %1 aparece nesta tela, onde não devia (%2); se houver uma pesquisa ou um aviso "
                                        "aberto, feche-o e verifique de novo, senão use um texto que só aparece %3 e salve")
                             .arg(aspas(l.valor), QString::fromUtf8(t.consequencia), QString::fromUtf8(t.quando).mid(4));
        }
        linhas << l;
    }

    // The signs of a conversation's messages, read where the check of replies reads them: the
    // accessible text, piece by piece. A conversation need not hold a message in every state, so
    // a mark it does not show is "—"; one with messages but none of the marks is wrong.
    const bool conversaAberta = mostrada.value(Tela::Conversa) && textoDaTela.value(Tela::Conversa);
    // Trimmed and without blank pieces, so that an anchored time pattern and the whole-label
    // comparison are not defeated by surrounding spaces.
    QStringList pecas;
    for (const QString &p : textoAcessivel.split(QLatin1Char('\n')))
        if (!p.trimmed().isEmpty())
            pecas << p.trimmed();
    const QString nomeHora = QStringLiteral("padrão hora mensagem");
    const QRegularExpression hora(valores.value(nomeHora), QRegularExpression::CaseInsensitiveOption);
    // The empty test is needed because an empty expression is valid and matches every piece, which
    // would make any page seem to hold message times.
    const bool horaValida = valores.contains(nomeHora) && !valores.value(nomeHora).isEmpty() && hora.isValid();
    bool comHoras = false;
    for (const QString &p : std::as_const(pecas))
        comHoras = comHoras || (horaValida && hora.match(p).hasMatch());
    // Compares whole pieces, not substrings: the label "Lida" matches the piece "lida" but not
    // "mensagem lida ontem", so ordinary message text containing the word does not pass for a
    // mark.
    const auto temMarca = [&pecas](const QString &valor) {
        const QString v = valor.trimmed();
        return !v.isEmpty()
            && std::any_of(pecas.cbegin(), pecas.cend(), [&v](const QString &p) { return p.compare(v, Qt::CaseInsensitive) == 0; });
    };
    // Computed over all the marks before the rows, because a missing mark is judged by whether any
    // other mark was found.
    bool algumaMarca = false;
    for (const QString &nome : nomesConversa())
        algumaMarca = algumaMarca || (nome != nomeHora && temMarca(valores.value(nome)));
    for (const QString &nome : nomesConversa()) {
        LinhaVerificacao l;
        l.nome = nome;
        l.esperado = nome == nomeHora ? QStringLiteral("a hora de cada mensagem") : QStringLiteral("se houver mensagem neste estado");
        if (!valores.contains(nome)) {
            l.veredito = Veredito::Errado;
            l.naPagina = QStringLiteral("—");
            l.correcao = QStringLiteral("o texto %1 não está no registro; inclua-o em Configurações (categoria whatsapp) e salve")
                             .arg(aspas(nome));
            linhas << l;
            continue;
        }
        l.valor = valores.value(nome);
        const bool presente = nome == nomeHora ? comHoras : temMarca(l.valor);
        l.naPagina = presente ? QStringLiteral("presente") : QStringLiteral("—");
        // Comes before the presence and screen tests: a bad pattern is wrong on any screen and
        // could never be found present.
        if (nome == nomeHora && !horaValida) {
            l.veredito = Veredito::Errado;
            l.correcao = QStringLiteral("o padrão %1 não é uma expressão regular válida; use, por exemplo, ^\\d{1,2}:\\d{2}$ e salve")
                             .arg(aspas(l.valor));
        } else if (presente) {
            l.veredito = Veredito::Certo;
        } else if (!conversaAberta) {
            l.veredito = Veredito::ForaDaTela;
            l.correcao = QStringLiteral("não verificável nesta tela: %1 e verifique de novo").arg(comoMostrar(Tela::Conversa));
        } else if (nome != nomeHora && comHoras && !algumaMarca) {
            // A time proves that there are messages. With pieces "10:42" and "Entregue", the
            // delivered label gets ✓ and the other two "—"; with "10:42" and no configured label
            // at all, every mark gets ✗.
            l.veredito = Veredito::Errado;
            l.correcao = QStringLiteral("a conversa mostra mensagens, mas nenhuma marca de estado com os rótulos configurados; "
                                        "a verificação de respostas lê o texto visível e os rótulos das marcas (aria-label, "
                                        "title, alt): copie o rótulo da marca para %1 e salve")
                             .arg(aspas(nome));
        } else {
            // The conversation is open but proves nothing against the value: either no time was
            // found, or another mark was recognised and this state simply does not occur.
            l.veredito = Veredito::ForaDaTela;
            l.correcao = nome == nomeHora
                           ? QStringLiteral("nenhuma hora de mensagem nesta conversa; abra uma conversa com mensagens e verifique "
                                            "de novo (a verificação de respostas separa as mensagens pela hora)")
                           : QStringLiteral("nenhuma mensagem desta conversa está neste estado agora; abra uma conversa com uma "
                                            "mensagem assim e verifique de novo");
        }
        linhas << l;
    }
    return linhas;
}

} // namespace VerificacaoConfig

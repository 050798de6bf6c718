/*
 * Exercises avaliar, which takes the configured values, the element found under each point, the
 * page's visible text and, in one test, the conversation's accessible text, and returns named rows
 * with a verdict and a fix. The tests start from the same simulated page with a conversation open,
 * built afresh by conversaAberta, and change only the inputs a case is about. Rows are then looked
 * up by name through de and correcaoDe, or walked directly where another cell matters. The two
 * table-driven tests apply a mutation to their own page per case, so cases share no state and can
 * be reordered.
 */
#include "browser/VerificacaoConfig.h"
#include "support/ImpressaoQt.h"
#include "support/RegistroFalso.h"
#include "support/RegistroPadrao.h"

#include <QHash>
#include <functional>
#include <gtest/gtest.h>

using namespace VerificacaoConfig;

namespace {

// Builds a control that exists and is clickable; papel, rotulo, dica and conteudo keep their
// defaults, so cases needing those set them afterwards. The strings are decoded as UTF-8 because
// the names and labels carry accents and symbols.
ElementoNoPonto controle(const char *nome, bool editavel, bool botao, const char *titulo = "", const char *texto = "")
{
    ElementoNoPonto e;
    e.existe = true;
    e.clicavel = true;
    // editavel is tested first, so an element flagged both editable and button would get "div".
    // This tag shows up in the fix text, as "(div)" in correcaoDizOndeCaiu.
    e.tag = editavel ? QStringLiteral("div") : botao ? QStringLiteral("button") : QStringLiteral("div");
    e.controle = QString::fromUtf8(nome);
    e.editavel = editavel;
    e.botao = botao;
    e.titulo = QString::fromUtf8(titulo);
    e.texto = QString::fromUtf8(texto);
    return e;
}

// Stands for a point with nothing under it. Assigning it keeps the point's key in elementos,
// whereas clear() in other cases drops the keys altogether.
const ElementoNoPonto nada{};

// A page as the practice client shows it with a conversation open: what lies under each shipped
// point, and its visible text.
struct Pagina
{
    // Keyed by the bare name, without the registry's "whatsapp/" prefix. A removed key and an
    // empty value are different inputs, and one case below uses both.
    QHash<QString, QString> valores;
    // Keyed by the configured point, not by the control hit, so the two names can differ: that is
    // how a point landing on the wrong control is expressed.
    QHash<QString, ElementoNoPonto> elementos;
    QString texto;
};

// Returns a new page by value, which lets callers mutate it freely without affecting the next
// case.
Pagina conversaAberta()
{
    Pagina p;
    // The values come from the shipped defaults written into a fake registry, so a changed default
    // is tested here without editing this page.
    RegistroFalso registro;
    preencherConfigPadrao(registro);
    // value() yields a default result for an absent key, so a name without a shipped default
    // enters the page as an empty value rather than as a missing one.
    for (const QString &nome : nomesPontos() + nomesTextos())
        p.valores.insert(nome, registro.valores.value(QStringLiteral("whatsapp/") + nome));
    // One entry for each of the 11 points. Neither the attach menu nor the preview is open, so the
    // menu entries and the caption point hit the message area instead, and the first table case
    // expects "anexar vídeo" and "campo legenda imagem" to be off screen, not wrong.
    p.elementos = {
        {QStringLiteral("campo de pesquisa"), controle("campo de pesquisa", true, false)},
        {QStringLiteral("botão cancelar pesquisa"), controle("botão cancelar pesquisa", false, true, "Cancelar pesquisa", "✕")},
        {QStringLiteral("primeiro resultado"), controle("conversa", false, false, "", "Maria Souza +5511987654321")},
        {QStringLiteral("campo de mensagem"), controle("campo de mensagem", true, false)},
        {QStringLiteral("botão enviar mensagem"), controle("botão enviar mensagem", false, true, "Enviar", "➤")},
        {QStringLiteral("botão anexar"), controle("botão anexar", false, true, "Anexar", "+")},
        {QStringLiteral("anexar vídeo"), controle("mensagens", false, false)},
        {QStringLiteral("anexar documento"), controle("mensagens", false, false)},
        {QStringLiteral("campo legenda imagem"), controle("mensagens", false, false)},
        // The preview's send button stands where the conversation's is.
        {QStringLiteral("botão enviar imagem"), controle("botão enviar mensagem", false, true, "Enviar", "➤")},
        {QStringLiteral("botão enviar arquivo"), controle("botão enviar mensagem", false, true, "Enviar", "➤")},
    };
    // Cases edit this text by exact replacement, and QString::replace does nothing when the
    // pattern is absent. Changing the search wording or the ending "+\nDigite uma mensagem\n➤"
    // here would therefore leave those cases running on an unchanged page.
    p.texto = QStringLiteral("Bate-papos\nAjuda\nPesquisar ou começar uma nova conversa\nMaria Souza\n+5511987654321\n"
                             "Contato Bloqueado\n+5511900000000\nMaria Souza\n+5511987654321\n+\nDigite uma mensagem\n➤");
    return p;
}

// Returns the verdict of the first row with that name. A missing row records a failure without
// stopping the test, so the Certo returned after it cannot hide the problem even where Certo was
// expected.
Veredito de(const QList<LinhaVerificacao> &linhas, const QString &nome)
{
    for (const LinhaVerificacao &l : linhas)
        if (l.nome == nome)
            return l.veredito;
    ADD_FAILURE() << "no row " << nome.toStdString();
    return Veredito::Certo;
}

// Gives an empty string for a missing row without failing by itself; callers either ask de first
// or compare with a non-empty text.
QString correcaoDe(const QList<LinhaVerificacao> &linhas, const QString &nome)
{
    for (const LinhaVerificacao &l : linhas)
        if (l.nome == nome)
            return l.correcao;
    return {};
}

} // namespace

// Every point and text of the category gets exactly one row.
TEST(VerificacaoConfig, umaLinhaPorNome)
{
    // The accessible text is left at its default here, and rows for the conversation's signs must
    // still be produced.
    const Pagina p = conversaAberta();
    const QList<LinhaVerificacao> linhas = avaliar(p.valores, p.elementos, p.texto);
    QStringList nomes;
    for (const LinhaVerificacao &l : linhas)
        nomes << l.nome;
    // Comparing whole lists also fixes the order, points before texts, and catches a duplicated
    // row as well as a lost one.
    EXPECT_EQ(nomes, nomesPontos() + nomesTextos());
    EXPECT_EQ(nomesPontos().size(), 11);
    EXPECT_EQ(nomesTextos().size(), 16);
    // The conversation's signs must be the last four texts: 16 names less the first 12. A new text
    // therefore has to go before them, and the counts and this offset must move with it.
    EXPECT_EQ(nomesTextos().mid(12), nomesConversa());
}

// The signs of a conversation's messages, judged on its accessible text: present, "—" when the
// conversation shows no message in that state, ✗ when its messages carry none of the marks.
TEST(VerificacaoConfig, marcasEHoraDasMensagensNoTextoAcessivel)
{
    using V = Veredito;
    // Two messages, of which only the first carries a mark. "Lida" alone is enough for the read
    // sign to be present, and the sent and delivered signs are then merely not on show instead of
    // wrong.
    const QString comMarcas = QStringLiteral("Maria Souza\nOlá Maria\n10:00\nLida\nOi\n10:01\nDigite uma mensagem");
    // The first two cases differ only in "Lida" becoming "Read": the times 10:00 and 10:01 still
    // match, so messages are there but no mark is known, and all three marks turn wrong. With no
    // messages the time is off screen too. An unbalanced "(" spoils only the time row, and a
    // removed "texto entregue" only its own row.
    const struct
    {
        const char *caso;
        // Passed to avaliar separately from the page's visible text, which most of these cases
        // leave as conversaAberta built it.
        QString acessivel;
        std::function<void(Pagina &)> mudar;
        // The order matters, since the cases fill these positionally: sent, delivered, read, then
        // the time pattern.
        V enviada, entregue, lida, hora;
        // Expected naPagina cell of the "texto lida" row only; "—" is expected both when the marks
        // are wrong and when there are no messages.
        const char *naPaginaLida;
    } casos[] = {
        {"a read message", comMarcas, [](Pagina &) {}, V::ForaDaTela, V::ForaDaTela, V::Certo, V::Certo, "presente"},
        {"marks in other wording", QString(comMarcas).replace(QStringLiteral("Lida"), QStringLiteral("Read")), [](Pagina &) {},
         V::Errado, V::Errado, V::Errado, V::Certo, "—"},
        {"a conversation without messages", QStringLiteral("Maria Souza\nDigite uma mensagem"), [](Pagina &) {},
         V::ForaDaTela, V::ForaDaTela, V::ForaDaTela, V::ForaDaTela, "—"},
        {"no conversation open", QStringLiteral("Bate-papos"),
         [](Pagina &p) {
             // Keeps the chat list and search wording but removes the message field, so the page
             // still reads as the client with no conversation to judge.
             p.texto = QStringLiteral("Bate-papos\nPesquisar ou começar uma nova conversa");
             p.elementos.clear();
         },
         V::ForaDaTela, V::ForaDaTela, V::ForaDaTela, V::ForaDaTela, "—"},
        {"a pattern that is no expression", comMarcas,
         [](Pagina &p) { p.valores.insert(QStringLiteral("padrão hora mensagem"), QStringLiteral("(")); }, V::ForaDaTela,
         V::ForaDaTela, V::Certo, V::Errado, "presente"},
        {"a sign the registry lacks", comMarcas, [](Pagina &p) { p.valores.remove(QStringLiteral("texto entregue")); },
         V::ForaDaTela, V::Errado, V::Certo, V::Certo, "presente"},
    };
    for (const auto &c : casos) {
        // Built inside the loop so that a value removed by one case is back for the next.
        Pagina p = conversaAberta();
        c.mudar(p);
        const QList<LinhaVerificacao> linhas = avaliar(p.valores, p.elementos, p.texto, c.acessivel);
        EXPECT_EQ(de(linhas, QStringLiteral("texto enviada")), c.enviada) << c.caso;
        EXPECT_EQ(de(linhas, QStringLiteral("texto entregue")), c.entregue) << c.caso;
        EXPECT_EQ(de(linhas, QStringLiteral("texto lida")), c.lida) << c.caso;
        EXPECT_EQ(de(linhas, QStringLiteral("padrão hora mensagem")), c.hora) << c.caso;
        // No lookup helper exists for naPagina, hence the loop. It checks nothing if the row is
        // absent, but the de call for "texto lida" above has already recorded that failure.
        for (const LinhaVerificacao &l : linhas) {
            if (l.nome == QStringLiteral("texto lida")) {
                EXPECT_EQ(l.naPagina, QString::fromUtf8(c.naPaginaLida)) << c.caso;
            }
        }
    }
}

// Each case changes the open conversation a little; the rows named get the verdict given, every
// other row has no ✗ (a case lists every row it expects to be wrong).
TEST(VerificacaoConfig, vereditosPorCaso)
{
    using V = Veredito;
    const ElementoNoPonto legenda = controle("campo legenda imagem", true, false);
    // Has the same title and text as the conversation's send button and differs only in its
    // control name. That name separates an open preview from the base page, where the same points
    // hit "botão enviar mensagem".
    const ElementoNoPonto enviarPrevia = controle("botão enviar imagem", false, true, "Enviar", "➤");
    // The preview's background: an element that exists but is none of the controls. The values are
    // positional, so adding or reordering members of ElementoNoPonto can shift them without a
    // compile error.
    const ElementoNoPonto fundoPrevia{true, QStringLiteral("div"), {}, {}, {}, {}, {}, QStringLiteral("foto.png (20 bytes)"), false, false, false};
    // Carries no control name and is a span, so it can be recognised as a button only through its
    // role and label.
    ElementoNoPonto enviarReal;
    enviarReal.existe = enviarReal.botao = enviarReal.clicavel = true;
    enviarReal.tag = QStringLiteral("span");
    enviarReal.papel = QStringLiteral("button");
    enviarReal.rotulo = QStringLiteral("Enviar");
    // Identical to enviarReal except for the label, so any difference in verdict between the two
    // comes from the label alone.
    ElementoNoPonto anexarReal = enviarReal;
    anexarReal.rotulo = QStringLiteral("Anexar");
    // Neighbouring cases often differ in one input to pin down a rule. Adding the line "Contatos"
    // outside a search makes "texto contatos" wrong, while adding "contatos" leaves it right, so
    // the match has to respect case.
    const struct {
        const char *caso;
        std::function<void(Pagina &)> mudar;
        // Rows listed here must match exactly. A row left out may be right or off screen, so list
        // it when that difference matters.
        QHash<QString, V> esperados;
    } casos[] = {
        {"as shipped, conversation open", [](Pagina &) {},
         {{"campo de pesquisa", V::Certo}, {"primeiro resultado", V::Certo}, {"campo de mensagem", V::Certo},
          {"botão enviar mensagem", V::Certo}, {"botão anexar", V::Certo}, {"anexar vídeo", V::ForaDaTela},
          {"campo legenda imagem", V::ForaDaTela}, {"botão enviar imagem", V::ForaDaTela},
          {"texto campo pesquisa", V::Certo}, {"texto campo pesquisa inglês", V::Certo}, {"texto campo mensagem 2", V::Certo},
          {"texto contato bloqueado", V::Certo}, {"texto conversas", V::Certo}}},
        {"send button moved away", [&](Pagina &p) { p.elementos[QStringLiteral("botão enviar mensagem")] = nada; },
         {{"botão enviar mensagem", V::Errado}, {"campo de mensagem", V::Certo}}},
        {"send point on the message field",
         [](Pagina &p) { p.elementos[QStringLiteral("botão enviar mensagem")] = controle("campo de mensagem", true, false); },
         {{"botão enviar mensagem", V::Errado}}},
        {"real client: labelled role buttons", [&](Pagina &p) {
             // The same element sits under both points: right for send, wrong for attach. Being a
             // button is not enough, as the label has to fit the point.
             p.elementos[QStringLiteral("botão enviar mensagem")] = enviarReal;
             p.elementos[QStringLiteral("botão anexar")] = enviarReal; },
         {{"botão enviar mensagem", V::Certo}, {"botão anexar", V::Errado}}},
        {"real client: attach label at the send point",
         [&](Pagina &p) { p.elementos[QStringLiteral("botão enviar mensagem")] = anexarReal; },
         {{"botão enviar mensagem", V::Errado}, {"botão anexar", V::Certo}}},
        {"attach menu open", [](Pagina &p) {
             // With both entries hit, both are right. The next case sets only the video entry, and
             // the document entry becomes wrong instead of off screen, because one entry found
             // shows that the menu is open.
             p.elementos[QStringLiteral("anexar vídeo")] = controle("anexar vídeo", false, false, "", "Fotos e vídeos");
             p.elementos[QStringLiteral("anexar documento")] = controle("anexar documento", false, false, "", "Documento"); },
         {{"anexar vídeo", V::Certo}, {"anexar documento", V::Certo}}},
        {"attach menu open, document entry missed",
         [](Pagina &p) { p.elementos[QStringLiteral("anexar vídeo")] = controle("anexar vídeo", false, false, "", "Fotos e vídeos"); },
         {{"anexar vídeo", V::Certo}, {"anexar documento", V::Errado}}},
        {"preview open: the conversation's foot is covered", [&](Pagina &p) {
             // Finding the preview's own controls is what excuses the foot of the conversation:
             // the message field and send points fall on the background, yet are expected off
             // screen rather than wrong.
             p.elementos[QStringLiteral("campo legenda imagem")] = legenda;
             p.elementos[QStringLiteral("botão enviar imagem")] = enviarPrevia;
             p.elementos[QStringLiteral("botão enviar arquivo")] = enviarPrevia;
             p.elementos[QStringLiteral("campo de mensagem")] = fundoPrevia;
             p.elementos[QStringLiteral("botão enviar mensagem")] = fundoPrevia;
             p.elementos[QStringLiteral("botão anexar")] = fundoPrevia; },
         {{"campo legenda imagem", V::Certo}, {"botão enviar imagem", V::Certo}, {"botão enviar arquivo", V::Certo},
          {"campo de mensagem", V::ForaDaTela}, {"botão enviar mensagem", V::ForaDaTela}}},
        {"preview open, its send point off", [&](Pagina &p) {
             // The caption field and the file send button show that the preview is open, so the
             // image send point on the background counts as wrong. In the base page, without a
             // preview, missing it is only off screen.
             p.elementos[QStringLiteral("campo legenda imagem")] = legenda;
             p.elementos[QStringLiteral("botão enviar imagem")] = fundoPrevia;
             p.elementos[QStringLiteral("botão enviar arquivo")] = enviarPrevia; },
         {{"botão enviar imagem", V::Errado}, {"botão enviar arquivo", V::Certo}}},
        {"message field wording changed", [](Pagina &p) {
             // Only the visible text changes; the element under the field's point stays, so the
             // point is right while both wordings are wrong.
             p.texto.replace(QStringLiteral("Digite uma mensagem"), QStringLiteral("Escreva aqui sua mensagem")); },
         {{"texto campo mensagem", V::Errado}, {"texto campo mensagem 2", V::Errado}, {"campo de mensagem", V::Certo}}},
        {"hint only in the message field's attributes", [](Pagina &p) {
             // Moves the hint from the visible text to the element's dica, where it must still be
             // found.
             p.texto.replace(QStringLiteral("Digite uma mensagem"), QString());
             p.elementos[QStringLiteral("campo de mensagem")].dica = QStringLiteral("Digite uma mensagem"); },
         {{"texto campo mensagem", V::Certo}, {"campo de mensagem", V::Certo}}},
        {"message field holding a draft", [](Pagina &p) {
             // The point is on the correct field, but leftover content makes the row wrong.
             p.elementos[QStringLiteral("campo de mensagem")].conteudo = QStringLiteral("Rascunho de ontem"); },
         {{"campo de mensagem", V::Errado}}},
        {"start screen, no conversation", [](Pagina &p) {
             // Without the message field's wording and controls there is no conversation open, so
             // its rows are off screen. Compare "send button moved away", where the field remains
             // and the missing button is wrong.
             p.texto.replace(QStringLiteral("Digite uma mensagem"), QStringLiteral("Cliente de treino"));
             for (const char *n : {"campo de mensagem", "botão enviar mensagem", "botão anexar"})
                 p.elementos[QString::fromUtf8(n)] = nada; },
         {{"campo de mensagem", V::ForaDaTela}, {"botão enviar mensagem", V::ForaDaTela}, {"texto campo mensagem", V::ForaDaTela},
          {"campo de pesquisa", V::Certo}, {"texto campo pesquisa", V::Certo}}},
        {"not the web client at all", [](Pagina &p) { p.texto = QStringLiteral("Outra página"); p.elementos.clear(); },
         {{"campo de pesquisa", V::ForaDaTela}, {"texto campo pesquisa", V::ForaDaTela}, {"botão enviar mensagem", V::ForaDaTela}}},
        {"search field moved, search wording gone", [](Pagina &p) {
             // The conversation's text still identifies the client, so the lost search field is
             // wrong, whereas the unrelated page of the previous case puts it off screen. The
             // three search wordings fail together, although the first case accepts the English
             // one on this Portuguese page.
             p.elementos[QStringLiteral("campo de pesquisa")] = nada;
             p.texto.replace(QStringLiteral("Pesquisar ou começar uma nova conversa"), QString()); },
         {{"campo de pesquisa", V::Errado}, {"texto campo pesquisa", V::Errado}, {"texto campo pesquisa inglês", V::Errado},
          {"texto campo pesquisa 2", V::Errado}}},
        {"blocked-contact text beside a ready field",
         [](Pagina &p) { p.valores[QStringLiteral("texto contato bloqueado")] = QStringLiteral("mensagem"); },
         {{"texto contato bloqueado", V::Errado}}},
        {"blocked contact's conversation", [](Pagina &p) {
             // The notice replaces the whole foot of the conversation. The same row turns wrong in
             // the previous case, where its text "mensagem" matches "Digite uma mensagem" beside a
             // usable field.
             p.texto.replace(QStringLiteral("+\nDigite uma mensagem\n➤"), QStringLiteral("Não é possível enviar mensagens para este contato"));
             for (const char *n : {"campo de mensagem", "botão enviar mensagem", "botão anexar"})
                 p.elementos[QString::fromUtf8(n)] = nada; },
         {{"texto contato bloqueado", V::Certo}, {"campo de mensagem", V::ForaDaTela}}},
        {"invalid-number notice over the start screen", [](Pagina &p) {
             // The notice counts as right only because the message field is gone; with the field
             // ready, a text that matches, such as "Maria" in the next case, is wrong.
             p.texto.replace(QStringLiteral("+\nDigite uma mensagem\n➤"),
                             QStringLiteral("O número de telefone compartilhado através de url é inválido.\nOK"));
             for (const char *n : {"campo de mensagem", "botão enviar mensagem", "botão anexar"})
                 p.elementos[QString::fromUtf8(n)] = nada; },
         {{"texto número inválido", V::Certo}, {"campo de mensagem", V::ForaDaTela}}},
        {"invalid-number text beside a ready field",
         [](Pagina &p) { p.valores[QStringLiteral("texto número inválido")] = QStringLiteral("Maria"); },
         {{"texto número inválido", V::Errado}}},
        {"search-result heading outside a search",
         [](Pagina &p) { p.texto += QStringLiteral("\nContatos"); },
         {{"texto contatos", V::Errado}}},
        {"search-result heading in another case",
         [](Pagina &p) { p.texto += QStringLiteral("\ncontatos"); },
         {{"texto contatos", V::Certo}}},
        {"disconnected", [](Pagina &p) { p.texto += QStringLiteral("\nComputador não conectado"); },
         {{"texto desconectado", V::Errado}}},
        {"point missing, point not a point, empty text", [](Pagina &p) {
             // Three unusable values: an absent key, a lone number that is not a point, and an
             // empty text. They are wrong whatever the page shows, since the elements under both
             // points are still the correct ones.
             p.valores.remove(QStringLiteral("botão anexar"));
             p.valores[QStringLiteral("campo de mensagem")] = QStringLiteral("600");
             p.valores[QStringLiteral("texto falha pesquisa")] = QString(); },
         {{"botão anexar", V::Errado}, {"campo de mensagem", V::Errado}, {"texto falha pesquisa", V::Errado},
          {"botão enviar mensagem", V::Certo}}},
    };
    for (const auto &c : casos) {
        Pagina p = conversaAberta();
        c.mudar(p);
        // No accessible text is given, and no case lists the conversation's signs, so the check on
        // unlisted rows requires that they never come out wrong here.
        const QList<LinhaVerificacao> linhas = avaliar(p.valores, p.elementos, p.texto);
        // Compares the verdicts' symbols, so a failure can be read as the mark a user would see,
        // with the fix text alongside.
        for (auto it = c.esperados.cbegin(); it != c.esperados.cend(); ++it)
            EXPECT_EQ(simbolo(de(linhas, it.key())), simbolo(it.value())) << c.caso << ": " << it.key().toStdString()
                                                                         << " — " << correcaoDe(linhas, it.key()).toStdString();
        for (const LinhaVerificacao &l : linhas) {
            // Catches side effects: a mutation that turns an unlisted row wrong fails here, naming
            // the row and its fix.
            if (!c.esperados.contains(l.nome)) {
                EXPECT_NE(l.veredito, V::Errado) << c.caso << ": " << l.nome.toStdString() << " — " << l.correcao.toStdString();
            }
            // A row that is not ✓ always says what to do.
            if (l.veredito != V::Certo) {
                EXPECT_FALSE(l.correcao.isEmpty()) << c.caso << ": " << l.nome.toStdString();
            }
        }
    }
}

// The fix names the point and what it fell on, and tells the user to move the marker.
TEST(VerificacaoConfig, correcaoDizOndeCaiu)
{
    Pagina p = conversaAberta();
    // One point over nothing and one over the wrong control, to cover both forms of the fix text.
    p.elementos[QStringLiteral("botão enviar mensagem")] = nada;
    p.elementos[QStringLiteral("botão anexar")] = controle("campo de mensagem", true, false);
    const QList<LinhaVerificacao> linhas = avaliar(p.valores, p.elementos, p.texto);
    // With nothing under the point there is no element to describe, so the text names neither a
    // tag nor the expected control.
    EXPECT_EQ(correcaoDe(linhas, QStringLiteral("botão enviar mensagem")),
              QStringLiteral("o ponto 'botão enviar mensagem' caiu sobre nada; arraste o marcador para o controle e salve"));
    // The description follows from controle's arguments: editable gives "campo de texto" and the
    // tag "div", and the control name goes between the quotes. The expected button is named too,
    // so the user can tell what was hit from what was wanted.
    EXPECT_EQ(correcaoDe(linhas, QStringLiteral("botão anexar")),
              QStringLiteral("o ponto 'botão anexar' caiu sobre campo de texto «campo de mensagem» (div), não sobre um botão "
                             "«anexar»; arraste o marcador para o controle e salve"));
}

#pragma once

#include <QString>

// What a message or caption field holds, judged the way the send run needs: whether it is empty,
// whether it holds the text pasted, and how a sent text is recognised in the conversation.
//
// Web clients draw a field's content in their own ways (line breaks as <br> or as lines of their
// own, runs of spaces as no-break spaces, emoji as pictures with the emoji as their alternative
// text, some strip line breaks), so content is compared with every kind of white space left out;
// letters, accents, digits, punctuation and emoji are compared as they stand.
namespace ConteudoCampo {

QString normalizado(const QString &texto);
bool vazio(const QString &conteudo);
bool mesmoTexto(const QString &conteudo, const QString &texto);

// How a sent text is told in the page's text: its first line that holds a letter or a digit,
// reduced to its letters and digits in lower case (at most `tamanhoAssinatura` of them), so that
// the way the conversation lays the message out (emoji as pictures, wrapped lines) does not
// matter. Empty for a text without letters or digits.
constexpr int tamanhoAssinatura = 40;
QString assinatura(const QString &texto);
// How many times `assinatura` stands in the page's text, reduced the same way.
int contar(const QString &pagina, const QString &assinatura);

} // namespace ConteudoCampo

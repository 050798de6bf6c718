#pragma once

#include <QString>

// The message field's hint as the page's text shows it: "texto campo mensagem" (case ignored) or
// its other wording "texto campo mensagem 2" (case kept), as the conversation is recognised. The
// web client shows it only while the field is empty, so it tells whether a paste entered the field
// and whether the send button emptied it again.
//
// The same words may also stand elsewhere on the page (a chat's name, an earlier message, the text
// being sent), so the hint is judged by how many times each wording appears before and after an
// action, never by its mere presence.
class DicaCampoMensagem
{
public:
    struct Contagem
    {
        int principal = 0;
        int alternativa = 0;
        bool algumaForma() const { return principal > 0 || alternativa > 0; }
    };
    // Which of the two wordings are meant.
    struct Formas
    {
        bool principal = false;
        bool alternativa = false;
        bool alguma() const { return principal || alternativa; }
    };

    DicaCampoMensagem(QString principal, QString alternativa);

    Contagem contar(const QString &texto) const;

    // The wordings that can tell whether `texto` entered the field: shown on the page before the
    // paste and absent from the text itself (the field shows what it holds, words and all). None
    // when the page cannot tell.
    Formas conferiveis(const Contagem &antes, const QString &texto) const;
    // The wordings among `formas` that appear fewer times now: the hint went away.
    static Formas sumiram(Formas formas, const Contagem &antes, const Contagem &depois);
    // One of `formas` appears more times than while the text stood in the field: the hint came back.
    static bool voltou(Formas formas, const Contagem &comTexto, const Contagem &depois);

private:
    QString m_principal;
    QString m_alternativa;
};

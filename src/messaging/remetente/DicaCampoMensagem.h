#pragma once

#include <QString>

// A page sign in its wordings as the page's text shows it: the first with case ignored, the other
// (as "texto campo mensagem 2") with case kept, as the conversation is recognised. A preview's sign
// ("texto legenda imagem", "texto prévia arquivo") rises when the preview opens and falls when the
// send click closes it.
//
// The same words may also stand elsewhere on the page (a chat's name, an earlier message), so a
// sign is judged by how many times each wording appears before and after an action, never by its
// mere presence.
class DicaCampoMensagem
{
public:
    struct Contagem
    {
        int principal = 0;
        int alternativa = 0;
        bool algumaForma() const { return principal > 0 || alternativa > 0; }
    };

    DicaCampoMensagem(QString principal, QString alternativa);

    Contagem contar(const QString &texto) const;
    // Some wording is set: an empty one names nothing on the page.
    bool definida() const { return !m_principal.isEmpty() || !m_alternativa.isEmpty(); }

private:
    QString m_principal;
    QString m_alternativa;
};

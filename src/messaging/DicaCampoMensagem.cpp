#include "messaging/DicaCampoMensagem.h"

#include "core/Texto.h"

DicaCampoMensagem::DicaCampoMensagem(QString principal, QString alternativa)
    : m_principal(Texto::minusculas(principal)), m_alternativa(std::move(alternativa))
{
}

DicaCampoMensagem::Contagem DicaCampoMensagem::contar(const QString &texto) const
{
    Contagem c;
    // An empty wording would be found everywhere; it names no hint.
    if (!m_principal.isEmpty())
        c.principal = int(Texto::minusculas(texto).count(m_principal));
    if (!m_alternativa.isEmpty())
        c.alternativa = int(texto.count(m_alternativa));
    return c;
}

DicaCampoMensagem::Formas DicaCampoMensagem::conferiveis(const Contagem &antes, const QString &texto) const
{
    const Contagem noTexto = contar(texto);
    Formas f;
    f.principal = antes.principal > 0 && noTexto.principal == 0;
    f.alternativa = antes.alternativa > 0 && noTexto.alternativa == 0;
    return f;
}

DicaCampoMensagem::Formas DicaCampoMensagem::sumiram(Formas formas, const Contagem &antes, const Contagem &depois)
{
    Formas f;
    f.principal = formas.principal && depois.principal < antes.principal;
    f.alternativa = formas.alternativa && depois.alternativa < antes.alternativa;
    return f;
}

bool DicaCampoMensagem::voltou(Formas formas, const Contagem &comTexto, const Contagem &depois)
{
    return (formas.principal && depois.principal > comTexto.principal)
        || (formas.alternativa && depois.alternativa > comTexto.alternativa);
}

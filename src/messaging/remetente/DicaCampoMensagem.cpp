#include "messaging/remetente/DicaCampoMensagem.h"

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

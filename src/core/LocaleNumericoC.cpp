/*
 * Installs a copy of the thread's locale with C numbers, then restores the previous one on
 * destruction.
 */
#include "core/LocaleNumericoC.h"


LocaleNumericoC::LocaleNumericoC()
{
    // The thread's own categories stay (text, messages); only numbers become C.
    const locale_t atual = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    if (atual == static_cast<locale_t>(nullptr))
        return;
    m_c = newlocale(LC_NUMERIC_MASK, "C", atual);
    if (m_c == static_cast<locale_t>(nullptr)) {
        freelocale(atual);
        return;
    }
    m_anterior = uselocale(m_c);
}

LocaleNumericoC::~LocaleNumericoC()
{
    if (m_c == static_cast<locale_t>(nullptr))
        return;
    // Restored first: a locale still in use must not be freed.
    uselocale(m_anterior);
    freelocale(m_c);
}

#pragma once

#include <QPointer>
#include <QWidget>

// A page takes no clicks (and the list page no dropped lists) while a long command works on its
// table: the progress window lets events through, and a second command on the same table must
// not start in the middle of the first. The page may be gone when the command ends.
class PaginaOcupada
{
public:
    explicit PaginaOcupada(QWidget *pagina) : m_pagina(pagina), m_estava(pagina->isEnabled()) { pagina->setEnabled(false); }
    ~PaginaOcupada()
    {
        if (m_pagina)
            m_pagina->setEnabled(m_estava);
    }
    PaginaOcupada(const PaginaOcupada &) = delete;
    PaginaOcupada &operator=(const PaginaOcupada &) = delete;

private:
    QPointer<QWidget> m_pagina;
    bool m_estava;
};

#pragma once

#include <QString>

// "tipfile.txt": one line "identifier=value" per tip; "true" means the user asked not to see it
// again. The file only grows.
class ArquivoDicas
{
public:
    explicit ArquivoDicas(QString caminho) : m_caminho(std::move(caminho)) {}

    // True when the tip must not be shown. A file that exists but cannot be read is a failure.
    bool oculta(const QString &id) const;
    // The line of `id` gets "false" when naoexibir is true and "true" when it is false (the check
    // box passes the negation of its new state). A failed write is a failure.
    void updateTip(const QString &id, bool naoexibir) const;

    const QString &caminho() const { return m_caminho; }

private:
    QString m_caminho;
};

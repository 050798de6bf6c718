#pragma once

#include <QString>

// "preferencias.txt" beside the executable: small choices the program remembers from one start to
// the next, one line "name=value" each (UTF-8 with a byte-order mark, so a folder's name keeps every
// character). Read when asked, written whole when a value changes.
class Preferencias
{
public:
    explicit Preferencias(QString caminho) : m_caminho(std::move(caminho)) {}

    // The folder the last export was saved in.
    static inline const QString pastaExportacao = QStringLiteral("pasta_exportacao");

    // Empty when the name is missing or the file cannot be read.
    QString valor(const QString &nome) const;
    // False when the file could not be written (the value is then forgotten at the next start).
    bool definir(const QString &nome, const QString &valor) const;

private:
    QString m_caminho;
};

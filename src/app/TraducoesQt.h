#pragma once

#include <QTranslator>

class QCoreApplication;

// Qt's own dialogs and buttons ("Cancel", "Save As", "Look in", the folder dialog's columns) in
// Portuguese: the system's qtbase_pt_BR, and the few words that translation still leaves in
// English ("Folder" in the file dialog's type column).
namespace TraducoesQt {

// The words of Qt that the system's translation of this Qt version lacks.
class Complemento : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char *contexto, const char *texto, const char *desambiguacao = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// False when the system's translation was not found (the complement is installed anyway).
bool instalar(QCoreApplication &aplicacao);

} // namespace TraducoesQt

#include "data/TfrmConfig.h"

TfrmConfig::TfrmConfig(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmConfig"));
    setWindowTitle(QStringLiteral("Configurações"));
}

void TfrmConfig::setIniFile(const QString &titulo, const QString &nome)
{
    setWindowTitle(titulo);
    m_nome = nome;
}

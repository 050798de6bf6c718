#pragma once

#include <QDialog>

// Configurações
class TfrmConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmConfig(QWidget *parent = nullptr);

    // The heading and the name of the configuration being edited.
    void setIniFile(const QString &titulo, const QString &nome);
    QString nomeConfiguracao() const { return m_nome; }

private:
    QString m_nome;
};

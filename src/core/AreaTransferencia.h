#pragma once

#include <QImage>
#include <QString>

// The system clipboard: text and pictures.
class AreaTransferencia
{
public:
    virtual ~AreaTransferencia() = default;
    virtual QString texto() const = 0;
    virtual void setTexto(const QString &texto) = 0;
    virtual QImage imagem() const = 0;
    virtual void setImagem(const QImage &imagem) = 0;
};

// A clipboard that lives in memory only (tests, and headless use).
class AreaTransferenciaMemoria : public AreaTransferencia
{
public:
    QString texto() const override { return m_texto; }
    void setTexto(const QString &texto) override { m_texto = texto; m_imagem = QImage(); }
    QImage imagem() const override { return m_imagem; }
    void setImagem(const QImage &imagem) override { m_imagem = imagem; m_texto.clear(); }

private:
    QString m_texto;
    QImage m_imagem;
};

#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Walks the blocks of a message document one at a time, as the send loop sends them to a contact.
class LeitorMensagem
{
public:
    explicit LeitorMensagem(const QString &documento = QString());

    void setDocumento(const QString &documento);
    // Tells whether a file exists; the disk unless a test says otherwise.
    void setExisteArquivo(std::function<bool(const QString &)> existe) { m_existe = std::move(existe); }

    // The next block: the tag line as written, its content and, for "#imagem/mensagem", the path
    // line (msgTexto is then the caption). False when no block is left, and when the path of an
    // "#imagem/mensagem" block names no file (ultimoErro() then says which).
    bool msgReadNext(QString &msgTipo, QString &msgTexto, QString &msgFile);
    const QString &ultimoErro() const { return m_erro; }

    // Index of the next line to look at; the send loop sets it to 0 for each contact.
    int gMsgLine = 0;

private:
    QStringList m_linhas;
    QString m_erro;
    std::function<bool(const QString &)> m_existe;
};

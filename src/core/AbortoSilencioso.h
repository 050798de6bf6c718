#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// An operation that has already told the user what went wrong, or has nothing to say, throws this:
// it unwinds through every caller and ends at the event loop without another message.
class AbortoSilencioso : public std::exception
{
public:
    const char *what() const noexcept override { return "aborto silencioso"; }
};

[[noreturn]] inline void abortarSilenciosamente()
{
    throw AbortoSilencioso();
}

// A failure with a text for the user; the program-wide handler shows it in an error box.
class Falha : public std::runtime_error
{
public:
    explicit Falha(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

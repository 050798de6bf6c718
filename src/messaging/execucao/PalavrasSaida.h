#pragma once

#include <QString>
#include <QStringList>

// The words with which a contact asks not to be messaged again ("sair", "parar", "não quero"...),
// from the settings, and the rule that tells such a request in a reply.
//
// Words are compared without accents, case and punctuation, always whole ("sairam" is not "sair").
// A message asks to stop when it is one of the words (or phrases) and nothing else, or when besides
// a word it holds only words of courtesy and of the request itself ("Quero sair, obrigado", "Por
// favor, pare de me mandar mensagens", "SAIR da lista"). A longer sentence about something else
// that merely contains a word ("vou parar no mercado e te ligo") is no request: taking it for one
// would drop a customer who is talking to us, while a real request is short and says little else.
class PalavrasSaida
{
public:
    // The shipped list.
    static QStringList padrao();
    // The list as the settings keep it: words and phrases separated by commas, semicolons or lines.
    static PalavrasSaida doTexto(const QString &lista);
    explicit PalavrasSaida(const QStringList &palavras);

    // The words of the list `mensagem` asks to stop with (as the list writes them); empty when
    // it is no request to stop.
    QString pedidoDeSaida(const QString &mensagem) const;

    // Lower case, accents dropped, everything but letters and digits a space, spaces collapsed.
    static QString normalizado(const QString &texto);

    const QStringList &palavras() const { return m_originais; }

private:
    QStringList m_originais;
    QList<QStringList> m_frases; // each entry's words, normalised
};

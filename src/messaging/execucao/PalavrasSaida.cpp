#include "messaging/execucao/PalavrasSaida.h"

#include <QRegularExpression>
#include <QSet>

namespace {
// Words that may stand beside a stop word in a request to stop: courtesy, the request itself and
// what it is about (normalised).
const QSet<QString> &palavrasDoPedido()
{
    static const QSet<QString> palavras = [] {
        QSet<QString> s;
        for (const char *p : {"a", "o", "as", "os", "e", "de", "da", "do", "das", "dos", "desta", "deste", "dessa", "desse",
                              "na", "no", "em", "me", "eu", "mim", "meu", "minha", "por", "favor", "pf", "pfv", "pfvr",
                              "obrigado", "obrigada", "obg", "grato", "grata", "quero", "queria", "gostaria", "desejo",
                              "nao", "mais", "ja", "agora", "ok", "sim", "pode", "podem", "poderia", "voces", "vc", "vcs",
                              "lista", "listas", "contato", "contatos", "numero", "mensagem", "mensagens", "msg", "msgs",
                              "receber", "recebo", "mandar", "manda", "mande", "enviar", "envia", "envio", "envios",
                              "isso", "essa", "esse", "essas", "esses", "nada", "nenhuma", "tirar", "tire", "tira",
                              "quero", "sair", "para", "com", "aqui", "oi", "ola", "bom", "boa", "dia", "tarde", "noite",
                              "please", "me", "nunca", "propaganda", "propagandas", "promocao", "promocoes", "whatsapp"})
            s.insert(QString::fromUtf8(p));
        return s;
    }();
    return palavras;
}

QStringList palavrasDe(const QString &texto)
{
    return PalavrasSaida::normalizado(texto).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

QStringList PalavrasSaida::padrao()
{
    return {QStringLiteral("sair"),        QStringLiteral("parar"),    QStringLiteral("pare"),
            QStringLiteral("stop"),        QStringLiteral("cancelar"), QStringLiteral("descadastrar"),
            QStringLiteral("remover"),     QStringLiteral("não quero"), QStringLiteral("nao quero"),
            QStringLiteral("não envie")};
}

PalavrasSaida PalavrasSaida::doTexto(const QString &lista)
{
    static const QRegularExpression separador(QStringLiteral("[,;\\r\\n]+"));
    QStringList palavras;
    for (const QString &p : lista.split(separador, Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            palavras << t;
    }
    return PalavrasSaida(palavras);
}

PalavrasSaida::PalavrasSaida(const QStringList &palavras)
{
    for (const QString &p : palavras) {
        const QStringList frase = palavrasDe(p);
        if (frase.isEmpty())
            continue;
        m_originais << p.trimmed();
        m_frases << frase;
    }
}

QString PalavrasSaida::normalizado(const QString &texto)
{
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QString s;
    s.reserve(decomposto.size());
    bool espaco = true;
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c.isLetterOrNumber()) {
            s += c.toLower();
            espaco = false;
        } else if (!espaco) {
            s += QLatin1Char(' ');
            espaco = true;
        }
    }
    if (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString PalavrasSaida::pedidoDeSaida(const QString &mensagem) const
{
    const QStringList palavras = palavrasDe(mensagem);
    if (palavras.isEmpty())
        return QString();
    for (qsizetype f = 0; f < m_frases.size(); ++f) {
        const QStringList &frase = m_frases.at(f);
        for (qsizetype i = 0; i + frase.size() <= palavras.size(); ++i) {
            if (palavras.mid(i, frase.size()) != frase)
                continue;
            // The rest of the message: only words of a request (or more stop words) may stand there.
            bool soPedido = true;
            for (qsizetype k = 0; k < palavras.size() && soPedido; ++k) {
                if (k >= i && k < i + frase.size())
                    continue;
                const QString &w = palavras.at(k);
                bool outraDaLista = false;
                for (const QStringList &o : m_frases)
                    outraDaLista = outraDaLista || (o.size() == 1 && o.first() == w);
                soPedido = outraDaLista || palavrasDoPedido().contains(w);
            }
            if (soPedido)
                return m_originais.at(f);
        }
    }
    return QString();
}

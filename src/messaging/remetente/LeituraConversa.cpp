#include "messaging/remetente/LeituraConversa.h"

#include "core/Registro.h"
#include "core/Texto.h"
#include "messaging/remetente/ConteudoCampo.h"

#include <QRegularExpression>

QString LeituraConversa::textoDaEntrega(Entrega entrega)
{
    switch (entrega) {
    case Entrega::Enviada: return QStringLiteral("Enviada");
    case Entrega::Entregue: return QStringLiteral("Entregue");
    case Entrega::Lida: return QStringLiteral("Lida");
    case Entrega::NaoEncontrada: break;
    }
    return QStringLiteral("Não encontrada");
}

LeituraConversa::Sinais LeituraConversa::Sinais::doRegistro(Registro &registro)
{
    const QString c = QStringLiteral("whatsapp");
    Sinais s;
    s.enviada = registro.getConfig(c, QStringLiteral("texto enviada"));
    s.entregue = registro.getConfig(c, QStringLiteral("texto entregue"));
    s.lida = registro.getConfig(c, QStringLiteral("texto lida"));
    s.padraoHora = registro.getConfig(c, QStringLiteral("padrão hora mensagem"));
    return s;
}

namespace {
LeituraConversa::Entrega marcaDa(const QString &peca, const LeituraConversa::Sinais &s)
{
    using E = LeituraConversa::Entrega;
    const auto igual = [&peca](const QString &sinal) {
        return !Texto::aparar(sinal).isEmpty() && peca.compare(Texto::aparar(sinal), Qt::CaseInsensitive) == 0;
    };
    if (igual(s.lida))
        return E::Lida;
    if (igual(s.entregue))
        return E::Entregue;
    if (igual(s.enviada))
        return E::Enviada;
    return E::NaoEncontrada;
}
} // namespace

QList<LeituraConversa::Mensagem> LeituraConversa::mensagens(const QString &textoAcessivel, const Sinais &sinais)
{
    const QRegularExpression hora(sinais.padraoHora.isEmpty() ? QStringLiteral("^\\d{1,2}:\\d{2}$") : sinais.padraoHora,
                                  QRegularExpression::CaseInsensitiveOption);
    QList<Mensagem> lista;
    QStringList pecas;
    Entrega marca = Entrega::NaoEncontrada;
    bool aposHora = false; // the previous piece ended a message
    for (const QString &bruta : textoAcessivel.split(QLatin1Char('\n'))) {
        const QString peca = Texto::aparar(bruta);
        if (peca.isEmpty())
            continue;
        const Entrega m = marcaDa(peca, sinais);
        if (m != Entrega::NaoEncontrada) {
            if (aposHora && pecas.isEmpty() && !lista.isEmpty()) {
                Mensagem &ultima = lista.last();
                ultima.nossa = true;
                ultima.marca = std::max(ultima.marca, m);
            } else {
                marca = std::max(marca, m);
            }
            continue;
        }
        if (hora.isValid() && hora.match(peca).hasMatch()) {
            if (!pecas.isEmpty() || marca != Entrega::NaoEncontrada) {
                Mensagem nova;
                nova.texto = pecas.join(QLatin1Char(' '));
                nova.nossa = marca != Entrega::NaoEncontrada;
                nova.marca = marca;
                lista << nova;
            }
            pecas.clear();
            marca = Entrega::NaoEncontrada;
            aposHora = true;
            continue;
        }
        pecas << peca;
        aposHora = false;
    }
    return lista;
}

LeituraConversa::Resultado LeituraConversa::ler(const QString &textoAcessivel, const Sinais &sinais, const QString &textoEnviado)
{
    const QList<Mensagem> lista = mensagens(textoAcessivel, sinais);
    const QString assinatura = ConteudoCampo::assinatura(textoEnviado);
    qsizetype nossa = -1;
    for (qsizetype i = lista.size() - 1; i >= 0 && nossa < 0; --i) {
        const Mensagem &m = lista.at(i);
        if (m.nossa && (assinatura.isEmpty() || ConteudoCampo::contar(m.texto, assinatura) > 0))
            nossa = i;
    }
    Resultado r;
    if (nossa < 0)
        return r;
    r.entrega = lista.at(nossa).marca;
    for (qsizetype i = nossa + 1; i < lista.size(); ++i) {
        const Mensagem &m = lista.at(i);
        if (!m.nossa && !Texto::aparar(m.texto).isEmpty())
            r.recebidas << Texto::aparar(m.texto);
    }
    r.resposta = juntar(r.recebidas);
    return r;
}

QString LeituraConversa::juntar(const QStringList &mensagens, int tamanho)
{
    QString t = mensagens.join(QStringLiteral(" / "));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (t.size() > tamanho)
        t = t.left(tamanho - 1) + QStringLiteral("…");
    return t;
}

#include "messaging/configuracao/EstimativaRitmo.h"

#include "core/Relogio.h"

#include <QLocale>
#include <cmath>

namespace EstimativaRitmo {

qint64 esperasPorContatoMs(const QList<BlocosMensagem::Bloco> &blocos, double pausaOperacional)
{
    // The waits of CLEnvioMensagens, as its send actions make them. Opening by number: 2 s and
    // 0.5 s before the address, 2 s for the new address to load, 1 s once the page is known, the
    // classification's 1.5 s (1 s: longer pauses wait whole seconds), 1 s before the first block.
    const qint64 p = Relogio::duracaoPausaMs(pausaOperacional);
    const qint64 clique = 100;
    qint64 ms = 2000 + p + 500 + 2000 + 1000 + 1000 + 1000;
    for (const BlocosMensagem::Bloco &b : blocos) {
        ms += p; // before every block
        if (b.tag == QLatin1String("#mensagem"))
            ms += 500 + 100 + 500 + p + 2 * clique;
        else if (b.tag == QLatin1String("#imagem"))
            ms += 1000 + 1000 + p + 2 * clique;
        else if (b.tag == QLatin1String("#imagem/mensagem"))
            ms += 500 + 3000 + p + 500 + 1000 + p + p + 4 * clique;
        else if (b.tag == QLatin1String("#arquivo") || b.tag == QStringLiteral("#vídeo") || b.tag == QLatin1String("#video"))
            ms += 1000 + 1000 + 2000 + p + 1000 + 2000 + p + 1000 + 3 * clique;
    }
    return ms;
}

Estimativa estimar(const RitmoEnvio::Regras &regras, int contatos, qint64 esperasPorContatoMs)
{
    Estimativa e;
    if (contatos <= 0)
        return e;
    const double pausaMedia = double(regras.pausaDeMs + regras.pausaAteMs) / 2;
    double total = contatos * (double(esperasPorContatoMs) + pausaMedia);
    if (regras.temBreaks()) {
        // A break takes the place of the pause of the contact it follows.
        const double aCada = double(regras.aCadaDe + regras.aCadaAte) / 2;
        const double pausas = std::floor(contatos / aCada);
        const double pausaProgramada = double(regras.pausaProgramadaDeMs + regras.pausaProgramadaAteMs) / 2;
        total += pausas * (pausaProgramada - pausaMedia);
    }
    e.envioMs = qint64(total);
    e.mensagensPorHora = total > 0 ? contatos / (total / 3600000.0) : 0;
    if (regras.limiteDiario > 0)
        e.dias = int((contatos + regras.limiteDiario - 1) / regras.limiteDiario);
    return e;
}

Estimativa estimarContas(const QList<RitmoEnvio::Regras> &contas, int contatos, qint64 esperasPorContatoMs)
{
    if (contas.size() == 1)
        return estimar(contas.constFirst(), contatos, esperasPorContatoMs);
    Estimativa e;
    if (contatos <= 0 || contas.isEmpty())
        return e;
    QList<double> ritmos;
    double soma = 0;
    for (const RitmoEnvio::Regras &r : contas) {
        ritmos << estimar(r, contatos, esperasPorContatoMs).mensagensPorHora;
        soma += ritmos.constLast();
    }
    for (qsizetype i = 0; i < contas.size(); ++i) {
        const int parte = soma > 0 ? int(std::ceil(contatos * ritmos[i] / soma)) : contatos;
        const Estimativa daConta = estimar(contas[i], std::min(parte, contatos), esperasPorContatoMs);
        e.envioMs = std::max(e.envioMs, daConta.envioMs);
        e.dias = std::max(e.dias, daConta.dias);
    }
    e.mensagensPorHora = e.envioMs > 0 ? contatos / (double(e.envioMs) / 3600000.0) : 0;
    return e;
}

QString duracao(qint64 ms)
{
    const qint64 minutos = (ms + 30000) / 60000;
    if (ms < 60000)
        return QStringLiteral("%1 s").arg((ms + 500) / 1000);
    if (minutos < 60)
        return QStringLiteral("%1 min").arg(minutos);
    if (minutos % 60 == 0)
        return QStringLiteral("%1 h").arg(minutos / 60);
    return QStringLiteral("%1 h %2 min").arg(minutos / 60).arg(minutos % 60);
}

QString texto(int contatos, const Estimativa &e, const RitmoEnvio::Regras &regras)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QString t = brasil.toString(contatos) + QStringLiteral(" contatos: cerca de ") + duracao(e.envioMs);
    if (e.dias > 1)
        t += QStringLiteral(" de envio, em %1 dias (no máximo %2 por dia)").arg(e.dias).arg(brasil.toString(regras.limiteDiario));
    return t;
}

QString avisoRisco(const RitmoEnvio::Regras &regras, const Estimativa &e)
{
    QStringList avisos;
    if (e.mensagensPorHora > maximoPorHora)
        avisos << QStringLiteral("Ritmo arriscado: cerca de %1 mensagens por hora. Acima de %2 por hora o número corre "
                                 "mais risco de ser bloqueado; aumente a pausa entre contatos ou use pausas programadas.")
                      .arg(qRound(e.mensagensPorHora))
                      .arg(qRound(maximoPorHora));
    if (regras.pausaDeMs == regras.pausaAteMs)
        avisos << QStringLiteral("A pausa entre contatos é sempre a mesma: um intervalo fixo é fácil de detectar. Use "
                                 "uma faixa, por exemplo de 25 a 60 segundos.");
    return avisos.join(QLatin1Char('\n'));
}

} // namespace EstimativaRitmo

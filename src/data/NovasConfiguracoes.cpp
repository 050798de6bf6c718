#include "data/NovasConfiguracoes.h"

namespace {
QString nomeDe(const ArquivoConfig::LinhaConfig &linha)
{
    return linha.value(QStringLiteral("nome"));
}
} // namespace

QStringList NovasConfiguracoes::linhasLog() const
{
    QStringList linhas;
    for (const ArquivoConfig::LinhaConfig &linha : acrescentadas)
        linhas << QStringLiteral("Configuração nova desta versão acrescentada: \"%1\" (%2) = \"%3\"")
                      .arg(nomeDe(linha), linha.value(QStringLiteral("categoria")), linha.value(QStringLiteral("valor")));
    return linhas;
}

QString NovasConfiguracoes::aviso() const
{
    if (acrescentadas.isEmpty() || !guardadas)
        return QString();
    // A few names are enough to recognise them; the log has every one with its value.
    constexpr qsizetype mostrados = 8;
    QStringList nomes;
    for (qsizetype i = 0; i < acrescentadas.size() && i < mostrados; ++i)
        nomes << QLatin1Char('"') + nomeDe(acrescentadas.at(i)) + QLatin1Char('"');
    QString lista = nomes.join(QStringLiteral(", "));
    if (acrescentadas.size() > mostrados)
        lista += QStringLiteral(" e mais %1").arg(acrescentadas.size() - mostrados);
    return QStringLiteral("Esta versão trouxe %1 configuração(ões) nova(s) (pontos de clique e textos do Whatsapp Web), "
                          "acrescentada(s) às suas com o valor padrão: %2.\\n\\nAs configurações que você já tinha não "
                          "foram alteradas. A lista completa, com os valores, está no log.")
        .arg(QString::number(acrescentadas.size()), lista);
}

#include "messaging/configuracao/ConfigEnvio.h"

#include "core/ArquivoTexto.h"
#include "core/Texto.h"
#include "messaging/configuracao/ContasEnvio.h"

#include <QFileInfo>
#include <algorithm>
#include <QHash>
#include <QRegularExpression>

ConfigEnvio::ConfigEnvio(QObject *parent)
    : QObject(parent)
{
}

QList<ContaEnvio> DadosConfigEnvio::contas() const
{
    ContaEnvio primeira;
    primeira.nome = nomePrimeiraConta;
    primeira.ativa = primeiraContaAtiva;
    primeira.pausa = pausa;
    primeira.pausaAte = pausaAte;
    primeira.pausaProgramada = pausaProgramada;
    primeira.pausaProgramadaACadaDe = pausaProgramadaACadaDe;
    primeira.pausaProgramadaACadaAte = pausaProgramadaACadaAte;
    primeira.pausaProgramadaMinutosDe = pausaProgramadaMinutosDe;
    primeira.pausaProgramadaMinutosAte = pausaProgramadaMinutosAte;
    primeira.limiteDiario = limiteDiario;
    primeira.limiteDiarioEncerra = limiteDiarioEncerra;
    QList<ContaEnvio> todas{primeira};
    todas += outrasContas;
    return todas;
}

QList<ContaEnvio> DadosConfigEnvio::contasAtivas() const
{
    const QList<ContaEnvio> todas = contas();
    if (todas.size() == 1)
        return todas;
    QList<ContaEnvio> ativas;
    for (const ContaEnvio &conta : todas)
        if (conta.ativa)
            ativas << conta;
    return ativas;
}

std::unique_ptr<ConfigEnvio> ConfigEnvio::copia() const
{
    auto c = std::make_unique<ConfigEnvio>();
    static_cast<DadosConfigEnvio &>(*c) = *this;
    return c;
}

void ConfigEnvio::setAgendar(bool valor)
{
    if (agendar == valor)
        return;
    agendar = valor;
    Q_EMIT mudou();
}

void ConfigEnvio::setRepetir(bool valor)
{
    if (repetir == valor)
        return;
    repetir = valor;
    Q_EMIT mudou();
}

bool ConfigEnvio::podeEnviarHora(int hora) const
{
    if (hora < 0 || hora > 23)
        return true;
    return !horasBloqueadas[static_cast<size_t>(hora)];
}

std::optional<int> ConfigEnvio::pausaEntreEnvios() const
{
    const QString t = Texto::aparar(pausa);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int s = t.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return s;
}

void ConfigEnvio::aplicarRitmoCuidadoso()
{
    pausa = QStringLiteral("25");
    pausaAte = QStringLiteral("60");
    pausaProgramada = true;
    pausaProgramadaACadaDe = QStringLiteral("20");
    pausaProgramadaACadaAte = QStringLiteral("35");
    pausaProgramadaMinutosDe = QStringLiteral("5");
    pausaProgramadaMinutosAte = QStringLiteral("12");
    limiteDiario.clear();
    limiteDiarioEncerra = false;
    Q_EMIT mudou();
}

QString ConfigEnvio::normalizarPausaSistema(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

std::optional<double> ConfigEnvio::pausaOperacional() const
{
    // Our users type "0,4"; the field is kept with "." whatever the system's regional format.
    const QString t = Texto::aparar(normalizarPausaSistema(pausaSistema));
    bool ok = false;
    const double s = t.toDouble(&ok);
    if (!ok || !(s == s))
        return std::nullopt;
    return s;
}

bool ConfigEnvio::condicaoAtiva() const
{
    return condicionar && colunaCondicao >= 0 && !valorCondicao.isEmpty();
}

QString ConfigEnvio::textoCondicao() const
{
    return QStringLiteral("Envio condicional. ") + nomeColunaCondicao + QStringLiteral(" precisa ter ") + QLatin1Char('"')
         + valorCondicao + QLatin1Char('"');
}

bool ConfigEnvio::atendeCondicao(const QString &celula) const
{
    return Texto::minusculas(celula).contains(Texto::minusculas(valorCondicao));
}

bool ConfigEnvio::deveEnviar(const QString &status, const QString &celulaCondicao) const
{
    if (!condicaoAtiva())
        return status.isEmpty();
    if (!atendeCondicao(celulaCondicao))
        return false;
    return status.isEmpty() || forcarCondicao;
}

int ConfigEnvio::esperaReconexaoMinutos() const
{
    bool ok = false;
    const int minutos = Texto::aparar(minutosReconexao).toInt(&ok);
    if (!ok)
        return 30;
    return std::clamp(minutos, 1, 24 * 60);
}

std::optional<int> ConfigEnvio::minutosAteVerificarRespostas() const
{
    if (!verificarRespostas)
        return std::nullopt;
    bool ok = false;
    const int minutos = Texto::aparar(minutosRespostas).toInt(&ok);
    return std::clamp(ok ? minutos : 60, 0, 7 * 24 * 60);
}

QString ConfigEnvio::textoArquivo() const
{
    QStringList l;
    l << QStringLiteral("usar_cod_pais=") + (usarCodPais ? QStringLiteral("-1") : QStringLiteral("0"));
    l << QStringLiteral("cod_pais=") + codPais;
    if (tipoEnvio >= TentarLocalizar && tipoEnvio <= Forcar)
        l << QStringLiteral("tipo_envio=") + QString::number(tipoEnvio);
    l << QStringLiteral("pausa=") + pausa;
    l << QStringLiteral("pausa_sistema=") + pausaSistema;
    // Pacing keys come after the five older ones, which keep their meaning: "pausa" alone still
    // reads as the whole-second pause it always was.
    const auto booleano = [](bool v) { return v ? QStringLiteral("-1") : QStringLiteral("0"); };
    l << QStringLiteral("pausa_ate=") + pausaAte;
    l << QStringLiteral("pausa_programada=") + booleano(pausaProgramada);
    l << QStringLiteral("pausa_programada_a_cada_de=") + pausaProgramadaACadaDe;
    l << QStringLiteral("pausa_programada_a_cada_ate=") + pausaProgramadaACadaAte;
    l << QStringLiteral("pausa_programada_minutos_de=") + pausaProgramadaMinutosDe;
    l << QStringLiteral("pausa_programada_minutos_ate=") + pausaProgramadaMinutosAte;
    l << QStringLiteral("limite_diario=") + limiteDiario;
    l << QStringLiteral("limite_diario_encerra=") + booleano(limiteDiarioEncerra);
    l << QStringLiteral("minutos_reconexao=") + minutosReconexao;
    l << QStringLiteral("testar_nono_digito=") + (testarNonoDigito ? QStringLiteral("-1") : QStringLiteral("0"));
    l << QStringLiteral("verificar_respostas=") + booleano(verificarRespostas);
    l << QStringLiteral("minutos_respostas=") + minutosRespostas;
    // The accounts last; a file of the first account alone is the file of before.
    l << ContasEnvio::linhasArquivo(*this);
    return l.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

std::optional<bool> ConfigEnvio::paraBooleano(const QString &texto)
{
    const QString t = Texto::minusculas(Texto::aparar(texto));
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n != 0;
    if (t == QLatin1String("true") || t == QLatin1String("verdadeiro"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("falso"))
        return false;
    return std::nullopt;
}

void ConfigEnvio::aplicarArquivo(const QString &texto)
{
    // The first pair bearing a name wins; names ignore case. A missing name reads as empty text.
    QHash<QString, QString> valores;
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    for (const QString &linha : texto.split(quebra)) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString nome = Texto::minusculas(linha.left(igual));
        if (!valores.contains(nome))
            valores.insert(nome, linha.mid(igual + 1));
    }
    const std::optional<bool> usar = paraBooleano(valores.value(QStringLiteral("usar_cod_pais")));
    if (!usar)
        return;
    usarCodPais = *usar;
    codPais = valores.value(QStringLiteral("cod_pais"));
    const QString tipo = Texto::aparar(valores.value(QStringLiteral("tipo_envio")));
    tipoEnvio = Nenhum;
    for (int t = TentarLocalizar; t <= Forcar; ++t) {
        if (tipo == QString::number(t))
            tipoEnvio = t;
    }
    pausa = valores.value(QStringLiteral("pausa"));
    pausaSistema = valores.value(QStringLiteral("pausa_sistema"));
    // A file written before pacing existed keeps its one fixed pause, no breaks and no limit.
    pausaAte = valores.value(QStringLiteral("pausa_ate"));
    pausaProgramada = paraBooleano(valores.value(QStringLiteral("pausa_programada"))).value_or(false);
    const auto lerSeHouver = [&valores](const char *nome, QString &campo) {
        const QString chave = QString::fromLatin1(nome);
        if (valores.contains(chave))
            campo = valores.value(chave);
    };
    lerSeHouver("pausa_programada_a_cada_de", pausaProgramadaACadaDe);
    lerSeHouver("pausa_programada_a_cada_ate", pausaProgramadaACadaAte);
    lerSeHouver("pausa_programada_minutos_de", pausaProgramadaMinutosDe);
    lerSeHouver("pausa_programada_minutos_ate", pausaProgramadaMinutosAte);
    limiteDiario = valores.value(QStringLiteral("limite_diario"));
    limiteDiarioEncerra = paraBooleano(valores.value(QStringLiteral("limite_diario_encerra"))).value_or(false);
    // Files written before the setting existed keep the default.
    minutosReconexao = valores.value(QStringLiteral("minutos_reconexao"), QStringLiteral("30"));
    verificarRespostas = paraBooleano(valores.value(QStringLiteral("verificar_respostas"))).value_or(false);
    minutosRespostas = valores.value(QStringLiteral("minutos_respostas"), QStringLiteral("60"));
    testarNonoDigito = paraBooleano(valores.value(QStringLiteral("testar_nono_digito"))).value_or(true);
    ContasEnvio::lerArquivo(valores, *this);
    Q_EMIT mudou();
}

void ConfigEnvio::loadConfig(const QString &caminho)
{
    const QFileInfo info(caminho);
    // A settings file is a few lines long; anything big is not ours.
    if (!info.isFile() || info.size() > 64 * 1024)
        return;
    const std::optional<QString> texto = ArquivoTexto::ler(caminho);
    if (!texto || texto->contains(QChar(0)))
        return;
    aplicarArquivo(*texto);
}

bool ConfigEnvio::saveConfig(const QString &caminho) const
{
    return ArquivoTexto::gravarAnsi(caminho, textoArquivo());
}

#include "messaging/configuracao/ContasEnvio.h"

#include "core/Texto.h"

#include <QRegularExpression>
#include <algorithm>

namespace ContasEnvio {
namespace {
const QString nomePadraoPrimeira = QStringLiteral("Conta 1");

QString booleano(bool v)
{
    return v ? QStringLiteral("-1") : QStringLiteral("0");
}

CamposEnvio::Campo campoNumero(Campo campo)
{
    using C = CamposEnvio::Campo;
    switch (campo) {
    case Campo::Pausa:
        return C::Pausa;
    case Campo::PausaAte:
        return C::PausaAte;
    case Campo::ACadaDe:
    case Campo::ACadaAte:
        return C::ACada;
    case Campo::MinutosDe:
    case Campo::MinutosAte:
        return C::MinutosPausaProgramada;
    case Campo::LimiteDiario:
    case Campo::Nome:
        break;
    }
    return C::LimiteDiario;
}

// The other end of a range the field belongs to, and whether the field is its lower end.
struct Faixa
{
    bool existe = false;
    Campo outro = Campo::Nome;
    bool deBaixo = false;
    CamposEnvio::Campo campo = CamposEnvio::Campo::Pausa;
};

Faixa faixaDe(Campo campo)
{
    using C = CamposEnvio::Campo;
    switch (campo) {
    case Campo::Pausa:
        return {true, Campo::PausaAte, true, C::Pausa};
    case Campo::PausaAte:
        return {true, Campo::Pausa, false, C::Pausa};
    case Campo::ACadaDe:
        return {true, Campo::ACadaAte, true, C::ACada};
    case Campo::ACadaAte:
        return {true, Campo::ACadaDe, false, C::ACada};
    case Campo::MinutosDe:
        return {true, Campo::MinutosAte, true, C::MinutosPausaProgramada};
    case Campo::MinutosAte:
        return {true, Campo::MinutosDe, false, C::MinutosPausaProgramada};
    default:
        return {};
    }
}

// The name as kept: control characters (a line break pasted in) become blanks, and the ends are
// trimmed.
QString nomeLimpo(const QString &nome)
{
    QString n = nome;
    for (QChar &c : n)
        if (c.unicode() < 32 || c.unicode() == 127)
            c = QLatin1Char(' ');
    return Texto::aparar(n);
}

struct Chave
{
    const char *sufixo;
    Campo campo;
};
const Chave chavesNumero[] = {
    {"pausa", Campo::Pausa},
    {"pausa_ate", Campo::PausaAte},
    {"pausa_programada_a_cada_de", Campo::ACadaDe},
    {"pausa_programada_a_cada_ate", Campo::ACadaAte},
    {"pausa_programada_minutos_de", Campo::MinutosDe},
    {"pausa_programada_minutos_ate", Campo::MinutosAte},
    {"limite_diario", Campo::LimiteDiario},
};

QString chave(const QString &id, const char *sufixo)
{
    return id + QLatin1Char('_') + QString::fromLatin1(sufixo);
}
} // namespace

bool idValido(const QString &id)
{
    return numeroDoId(id) > 0;
}

int numeroDoId(const QString &id)
{
    static const QRegularExpression forma(QStringLiteral("^conta-([1-9][0-9]{0,5})$"));
    const QRegularExpressionMatch m = forma.match(id);
    if (!m.hasMatch())
        return 0;
    const int n = m.captured(1).toInt();
    // "conta-1" would be the first account, which has no identifier.
    return n >= 2 ? n : 0;
}

QString idDoNumero(int numero)
{
    return QStringLiteral("conta-") + QString::number(numero);
}

QString novoId(const DadosConfigEnvio &dados, const QSet<QString> &ocupados)
{
    int n = std::max(2, dados.proximoIdConta);
    for (const ContaEnvio &c : dados.outrasContas)
        n = std::max(n, numeroDoId(c.id) + 1);
    for (const QString &id : ocupados)
        n = std::max(n, numeroDoId(id) + 1);
    return idDoNumero(n);
}

int adicionar(DadosConfigEnvio &dados, const QSet<QString> &ocupados)
{
    const QList<ContaEnvio> todas = dados.contas();
    if (todas.size() >= maiorNumeroContas)
        return -1;
    ContaEnvio nova = todas.first();
    nova.id = novoId(dados, ocupados);
    nova.ativa = true;
    QSet<QString> nomes;
    for (const ContaEnvio &c : todas)
        nomes.insert(Texto::minusculas(c.nome));
    for (int k = static_cast<int>(todas.size()) + 1;; ++k) {
        nova.nome = QStringLiteral("Conta %1").arg(k);
        if (!nomes.contains(Texto::minusculas(nova.nome)))
            break;
    }
    dados.proximoIdConta = numeroDoId(nova.id) + 1;
    dados.outrasContas << nova;
    return static_cast<int>(dados.outrasContas.size());
}

bool remover(DadosConfigEnvio &dados, int indice)
{
    if (indice < 1 || indice > dados.outrasContas.size())
        return false;
    const ContaEnvio removida = dados.outrasContas.takeAt(indice - 1);
    dados.proximoIdConta = std::max(dados.proximoIdConta, numeroDoId(removida.id) + 1);
    // The accounts left always send from one at least.
    bool algumaAtiva = dados.primeiraContaAtiva;
    for (const ContaEnvio &c : dados.outrasContas)
        algumaAtiva = algumaAtiva || c.ativa;
    if (!algumaAtiva)
        dados.primeiraContaAtiva = true;
    return true;
}

void definir(DadosConfigEnvio &dados, int indice, const ContaEnvio &conta)
{
    if (indice == 0) {
        dados.nomePrimeiraConta = conta.nome;
        dados.primeiraContaAtiva = conta.ativa;
        dados.pausa = conta.pausa;
        dados.pausaAte = conta.pausaAte;
        dados.pausaProgramada = conta.pausaProgramada;
        dados.pausaProgramadaACadaDe = conta.pausaProgramadaACadaDe;
        dados.pausaProgramadaACadaAte = conta.pausaProgramadaACadaAte;
        dados.pausaProgramadaMinutosDe = conta.pausaProgramadaMinutosDe;
        dados.pausaProgramadaMinutosAte = conta.pausaProgramadaMinutosAte;
        dados.limiteDiario = conta.limiteDiario;
        dados.limiteDiarioEncerra = conta.limiteDiarioEncerra;
        return;
    }
    if (indice < 1 || indice > dados.outrasContas.size())
        return;
    ContaEnvio &alvo = dados.outrasContas[indice - 1];
    const QString id = alvo.id;
    alvo = conta;
    alvo.id = id;
}

QString texto(const ContaEnvio &conta, Campo campo)
{
    switch (campo) {
    case Campo::Nome:
        return conta.nome;
    case Campo::Pausa:
        return conta.pausa;
    case Campo::PausaAte:
        return conta.pausaAte;
    case Campo::ACadaDe:
        return conta.pausaProgramadaACadaDe;
    case Campo::ACadaAte:
        return conta.pausaProgramadaACadaAte;
    case Campo::MinutosDe:
        return conta.pausaProgramadaMinutosDe;
    case Campo::MinutosAte:
        return conta.pausaProgramadaMinutosAte;
    case Campo::LimiteDiario:
        return conta.limiteDiario;
    }
    return QString();
}

void aplicar(ContaEnvio &conta, Campo campo, const QString &valor)
{
    switch (campo) {
    case Campo::Nome:
        conta.nome = valor;
        break;
    case Campo::Pausa:
        conta.pausa = valor;
        break;
    case Campo::PausaAte:
        conta.pausaAte = valor;
        break;
    case Campo::ACadaDe:
        conta.pausaProgramadaACadaDe = valor;
        break;
    case Campo::ACadaAte:
        conta.pausaProgramadaACadaAte = valor;
        break;
    case Campo::MinutosDe:
        conta.pausaProgramadaMinutosDe = valor;
        break;
    case Campo::MinutosAte:
        conta.pausaProgramadaMinutosAte = valor;
        break;
    case Campo::LimiteDiario:
        conta.limiteDiario = valor;
        break;
    }
}

CamposEnvio::Conferencia conferir(const DadosConfigEnvio &dados, int indice, Campo campo, const QString &valor)
{
    const QList<ContaEnvio> todas = dados.contas();
    if (indice < 0 || indice >= todas.size())
        return {false, QString(), QStringLiteral("Essa conta não existe mais.")};
    if (campo == Campo::Nome) {
        const QString nome = nomeLimpo(valor);
        if (nome.isEmpty())
            return {false, QString(), QStringLiteral("O nome da conta não pode ficar vazio.")};
        if (nome.size() > maiorNome)
            return {false, QString(), QStringLiteral("O nome da conta pode ter até %1 caracteres.").arg(maiorNome)};
        for (int i = 0; i < todas.size(); ++i) {
            if (i != indice && Texto::minusculas(todas.at(i).nome) == Texto::minusculas(nome))
                return {false, QString(), QStringLiteral("Já existe uma conta com o nome \"%1\".").arg(nome)};
        }
        return {true, nome, QString()};
    }
    CamposEnvio::Conferencia c = CamposEnvio::conferir(campoNumero(campo), valor);
    if (!c.aceito)
        return c;
    if (const Faixa f = faixaDe(campo); f.existe) {
        const QString outro = texto(todas.at(indice), f.outro);
        const CamposEnvio::Conferencia faixa =
            f.deBaixo ? CamposEnvio::conferirFaixa(f.campo, c.texto, outro) : CamposEnvio::conferirFaixa(f.campo, outro, c.texto);
        if (!faixa.aceito)
            return faixa;
    }
    return c;
}

QString conferirAtiva(const DadosConfigEnvio &dados, int indice, bool ativa)
{
    if (ativa)
        return QString();
    const QList<ContaEnvio> todas = dados.contas();
    int outrasAtivas = 0;
    for (int i = 0; i < todas.size(); ++i)
        if (i != indice && todas.at(i).ativa)
            ++outrasAtivas;
    if (outrasAtivas == 0)
        return QStringLiteral("Pelo menos uma conta precisa ficar ativa para enviar.");
    return QString();
}

QStringList linhasArquivo(const DadosConfigEnvio &dados)
{
    QStringList l;
    if (dados.outrasContas.isEmpty() && dados.nomePrimeiraConta == nomePadraoPrimeira && dados.primeiraContaAtiva
        && dados.proximoIdConta <= 2)
        return l;
    l << QStringLiteral("primeira_conta_nome=") + dados.nomePrimeiraConta;
    l << QStringLiteral("primeira_conta_ativa=") + booleano(dados.primeiraContaAtiva);
    l << QStringLiteral("proxima_conta=") + QString::number(dados.proximoIdConta);
    QStringList ids;
    for (const ContaEnvio &c : dados.outrasContas)
        ids << c.id;
    l << QStringLiteral("contas=") + ids.join(QLatin1Char(','));
    for (const ContaEnvio &c : dados.outrasContas) {
        l << chave(c.id, "nome") + QLatin1Char('=') + c.nome;
        l << chave(c.id, "ativa") + QLatin1Char('=') + booleano(c.ativa);
        l << chave(c.id, "pausa_programada") + QLatin1Char('=') + booleano(c.pausaProgramada);
        for (const Chave &k : chavesNumero)
            l << chave(c.id, k.sufixo) + QLatin1Char('=') + texto(c, k.campo);
        l << chave(c.id, "limite_diario_encerra") + QLatin1Char('=') + booleano(c.limiteDiarioEncerra);
    }
    return l;
}

void lerArquivo(const QHash<QString, QString> &valores, DadosConfigEnvio &dados)
{
    dados.nomePrimeiraConta = nomePadraoPrimeira;
    dados.primeiraContaAtiva = true;
    dados.outrasContas.clear();
    dados.proximoIdConta = 2;
    if (!valores.contains(QStringLiteral("primeira_conta_nome")))
        return;
    const QString primeiro = nomeLimpo(valores.value(QStringLiteral("primeira_conta_nome")));
    if (!primeiro.isEmpty() && primeiro.size() <= maiorNome)
        dados.nomePrimeiraConta = primeiro;
    dados.primeiraContaAtiva = ConfigEnvio::paraBooleano(valores.value(QStringLiteral("primeira_conta_ativa"))).value_or(true);
    bool ok = false;
    const int proxima = Texto::aparar(valores.value(QStringLiteral("proxima_conta"))).toInt(&ok);
    if (ok && proxima >= 2 && proxima <= 999999)
        dados.proximoIdConta = proxima;
    QSet<QString> vistos;
    for (const QString &bruto : valores.value(QStringLiteral("contas")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = Texto::minusculas(Texto::aparar(bruto));
        if (!idValido(id) || vistos.contains(id) || dados.outrasContas.size() + 1 >= maiorNumeroContas)
            continue;
        vistos.insert(id);
        ContaEnvio conta;
        conta.id = id;
        dados.outrasContas << conta;
        const int indice = static_cast<int>(dados.outrasContas.size());
        // Each value goes through the rule the window applies; a refused one keeps the default.
        const auto lerCampo = [&](Campo campo, const QString &nomeChave) {
            if (!valores.contains(nomeChave))
                return;
            const CamposEnvio::Conferencia c = conferir(dados, indice, campo, valores.value(nomeChave));
            if (c.aceito)
                aplicar(dados.outrasContas[indice - 1], campo, c.texto);
        };
        dados.outrasContas[indice - 1].nome = QStringLiteral("Conta %1").arg(numeroDoId(id));
        lerCampo(Campo::Nome, chave(id, "nome"));
        // The lower ends first, each checked against the default upper end, then the upper ends.
        for (const Chave &k : chavesNumero)
            lerCampo(k.campo, chave(id, k.sufixo));
        for (const Chave &k : chavesNumero)
            lerCampo(k.campo, chave(id, k.sufixo));
        ContaEnvio &lida = dados.outrasContas[indice - 1];
        lida.ativa = ConfigEnvio::paraBooleano(valores.value(chave(id, "ativa"))).value_or(true);
        lida.pausaProgramada = ConfigEnvio::paraBooleano(valores.value(chave(id, "pausa_programada"))).value_or(false);
        lida.limiteDiarioEncerra =
            ConfigEnvio::paraBooleano(valores.value(chave(id, "limite_diario_encerra"))).value_or(false);
        dados.proximoIdConta = std::max(dados.proximoIdConta, numeroDoId(id) + 1);
    }
}

} // namespace ContasEnvio

#include "messaging/ResumoExecucao.h"

#include "core/Texto.h"
#include "messaging/RestauracaoEnvio.h"

#include <QDir>
#include <algorithm>
#include <optional>

using Categoria = ResumoExecucao::Categoria;

Categoria ResumoExecucao::categoriaDoStatus(const QString &status)
{
    const QString s = Texto::minusculas(Texto::aparar(status));
    const auto comeca = [&s](const char *inicio) { return s.startsWith(QString::fromUtf8(inicio)); };
    if (s == QLatin1String("processado"))
        return Categoria::Enviado;
    if (s == QString::fromUtf8("número válido") || comeca("validado"))
        return Categoria::Valido;
    if (s == QString::fromUtf8("inválido") || comeca("falha - número whatsapp inválido"))
        return Categoria::Invalido;
    if (s == QLatin1String("contato bloqueado"))
        return Categoria::Bloqueado;
    if (comeca("falha - arquivo não encontrado") || comeca("falha - nome de arquivo inválido"))
        return Categoria::ArquivoAusente;
    if (comeca("falha"))
        return Categoria::Falha;
    if (s == QString::fromUtf8("o contato não foi localizado") || comeca("nesta configuração o contato precisa ser"))
        return Categoria::NaoLocalizado;
    if (comeca("contato não definido"))
        return Categoria::Vazio;
    if (comeca("indefinido"))
        return Categoria::Indefinido;
    if (comeca("não contatar"))
        return Categoria::NaoContatar;
    if (s == Texto::minusculas(RestauracaoEnvio::statusInterrompido()))
        return Categoria::Interrompido;
    if (comeca("verificar - a mensagem pode não ter saído") || comeca("verificar - a imagem pode não ter saído")
        || comeca("verificar - o arquivo pode não ter saído"))
        return Categoria::NaoConfirmado;
    return Categoria::Outro;
}

QString ResumoExecucao::nomeDaCategoria(Categoria categoria)
{
    switch (categoria) {
    case Categoria::Enviado: return QStringLiteral("Enviado");
    case Categoria::Valido: return QStringLiteral("Número válido");
    case Categoria::Invalido: return QStringLiteral("Número inválido");
    case Categoria::Bloqueado: return QStringLiteral("Contato bloqueado");
    case Categoria::ArquivoAusente: return QStringLiteral("Arquivo da mensagem ausente");
    case Categoria::Falha: return QStringLiteral("Falha");
    case Categoria::NaoLocalizado: return QStringLiteral("Contato não localizado");
    case Categoria::Vazio: return QStringLiteral("Contato vazio");
    case Categoria::Indefinido: return QStringLiteral("Indefinido");
    case Categoria::NaoContatar: return QStringLiteral("Não contatar");
    case Categoria::Interrompido: return QStringLiteral("Verificar - envio interrompido");
    case Categoria::NaoConfirmado: return QStringLiteral("Verificar - pode não ter saído");
    case Categoria::Outro: return QStringLiteral("Outro");
    }
    return QString();
}

int ResumoExecucao::total() const
{
    int t = 0;
    for (int c : contagens)
        t += c;
    return t;
}

qint64 ResumoExecucao::duracaoSegundos() const
{
    if (!inicio.isValid() || !fim.isValid())
        return 0;
    return std::max<qint64>(0, inicio.secsTo(fim));
}

double ResumoExecucao::contatosPorHora() const
{
    const qint64 s = duracaoSegundos();
    return s > 0 ? total() * 3600.0 / double(s) : 0.0;
}

QString ResumoExecucao::textoDuracao() const
{
    const qint64 s = duracaoSegundos();
    const qint64 h = s / 3600;
    const qint64 m = (s % 3600) / 60;
    const qint64 seg = s % 60;
    if (h > 0)
        return QStringLiteral("%1 h %2 min %3 s").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(seg, 2, 10, QLatin1Char('0'));
    if (m > 0)
        return QStringLiteral("%1 min %2 s").arg(m).arg(seg, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 s").arg(seg);
}

QString ResumoExecucao::textoContagens() const
{
    QStringList partes;
    for (int c = 0; c < numeroCategorias; ++c) {
        if (contagens[c] > 0)
            partes << QStringLiteral("%1 %2").arg(nomeDaCategoria(Categoria(c))).arg(contagens[c]);
    }
    return partes.join(QStringLiteral(" · "));
}

namespace {
QDateTime horaDe(const QString &quando)
{
    return QDateTime::fromString(quando, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

bool mesmaLinha(const DiarioEnvio::Identidade &a, const DiarioEnvio::Identidade &b)
{
    return a.contato == b.contato && a.celulas == b.celulas;
}
} // namespace

QList<ResumoExecucao> ResumoExecucao::execucoes(const DiarioEnvio::Leitura &leitura)
{
    using Tipo = DiarioEnvio::Registro::Tipo;
    QList<ResumoExecucao> lista;
    std::optional<ResumoExecucao> atual;
    std::optional<DiarioEnvio::Identidade> envioSemResultado;
    const auto fechar = [&]() {
        if (!atual)
            return;
        if (envioSemResultado)
            ++atual->contagens[int(Categoria::Interrompido)];
        lista.append(*atual);
        atual.reset();
        envioSemResultado.reset();
    };
    for (const DiarioEnvio::Registro &r : leitura.registros) {
        if (r.tipo == Tipo::InicioExecucao) {
            fechar();
            atual.emplace();
            atual->validacao = r.validacao;
            atual->lista = r.lista;
            atual->documento = r.documento;
            atual->inicio = horaDe(r.quando);
            atual->fim = atual->inicio;
            continue;
        }
        // A reset happens only while no run goes: a run still open ended before it.
        if (r.tipo == Tipo::Reset)
            fechar();
        if (!atual)
            continue;
        if (const QDateTime hora = horaDe(r.quando); hora.isValid())
            atual->fim = hora;
        switch (r.tipo) {
        case Tipo::InicioEnvio:
            envioSemResultado = r.linha;
            break;
        case Tipo::Resultado:
            ++atual->contagens[int(categoriaDoStatus(r.status))];
            if (envioSemResultado && mesmaLinha(*envioSemResultado, r.linha))
                envioSemResultado.reset();
            break;
        case Tipo::FimExecucao:
            atual->terminou = true;
            fechar();
            break;
        case Tipo::Reset:
        case Tipo::InicioExecucao:
            break;
        }
    }
    fechar();
    return lista;
}

QList<ResumoExecucao> ResumoExecucao::historico(const QString &pastaEnvios)
{
    QList<ResumoExecucao> todas;
    const QDir pasta(pastaEnvios);
    for (const QString &nome : pasta.entryList({QStringLiteral("*.diario")}, QDir::Files))
        todas += execucoes(DiarioEnvio::ler(pasta.filePath(nome)));
    std::stable_sort(todas.begin(), todas.end(),
                     [](const ResumoExecucao &a, const ResumoExecucao &b) { return a.inicio > b.inicio; });
    return todas;
}

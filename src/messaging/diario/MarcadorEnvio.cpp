/*
 * Turns the marker of a running send into JSON bytes and back, and judges from its content whether
 * the run was cut short. desteProcesso fills a Conteudo, emBytes encodes it, ler decodes it, and
 * interrompido compares the recorded start with the one its callback reports now.
 */
#include "messaging/diario/MarcadorEnvio.h"

#include "core/Processos.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace MarcadorEnvio {

namespace {
const QString chaveLista = QStringLiteral("lista");
const QString chaveProcesso = QStringLiteral("processo");
const QString chaveInicio = QStringLiteral("inicio");
} // namespace

Conteudo desteProcesso(const QString &lista)
{
    const qint64 id = Processos::atual();
    return {lista, id, Processos::inicio(id)};
}

QByteArray emBytes(const Conteudo &conteudo)
{
    QJsonObject objeto{{chaveLista, conteudo.lista}, {chaveInicio, conteudo.inicio}};
    // As text: a JSON number would hold it too, but text never loses digits.
    objeto.insert(chaveProcesso, QString::number(conteudo.processo));
    return QJsonDocument(objeto).toJson(QJsonDocument::Indented);
}

Conteudo ler(const QByteArray &bytes)
{
    const QByteArray texto = bytes.trimmed();
    // Text that does not open with a brace is taken whole as the list's path, with process 0,
    // which interrompido counts as a cut run.
    if (!texto.startsWith('{'))
        return {QString::fromUtf8(texto), 0, QString()};
    const QJsonDocument documento = QJsonDocument::fromJson(texto);
    if (!documento.isObject())
        return {};
    const QJsonObject objeto = documento.object();
    Conteudo c;
    c.lista = objeto.value(chaveLista).toString();
    c.inicio = objeto.value(chaveInicio).toString();
    bool ok = false;
    // Read as text only: a process stored as a JSON number gives an empty string here and ends as
    // 0.
    c.processo = objeto.value(chaveProcesso).toString().toLongLong(&ok);
    if (!ok)
        c.processo = 0;
    return c;
}

bool interrompido(const Conteudo &conteudo, const InicioDoProcesso &inicioDoProcesso)
{
    if (conteudo.processo <= 0)
        return true;
    const QString agora = inicioDoProcesso(conteudo.processo);
    if (agora.isEmpty())
        return true;
    // Nothing to compare with: the process is there, so the run may well be going on.
    if (agora == Processos::inicioIlegivel || conteudo.inicio.isEmpty() || conteudo.inicio == Processos::inicioIlegivel)
        return false;
    return agora != conteudo.inicio;
}

} // namespace MarcadorEnvio

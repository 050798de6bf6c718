#include "app/Disposicao.h"

#include "core/ArquivoTexto.h"
#include "core/ArquivosPrivados.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Disposicao {

namespace {
// canonicalFilePath gives an empty string for a path that does not exist. Without the fallback two
// missing folders would compare as equal, and a missing current folder could pass for the home
// folder.
QString canonica(const QString &pasta)
{
    const QString c = QFileInfo(pasta).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(pasta).absolutePath()) : c;
}

bool temDadosProprios(const QString &pasta)
{
    const Pastas p{pasta, QString()};
    return QFileInfo::exists(p.banco()) || QFileInfo::exists(p.snapshotConfig());
}
} // namespace

QString pastaInstalados(const QString &executavel)
{
    return QDir::cleanPath(QDir(executavel).filePath(QStringLiteral(POMBALESTRO_INSTALADOS_RELATIVOS)));
}

Ambiente ambienteDoSistema(const QString &pastaExecutavel)
{
    return {pastaExecutavel, QDir::currentPath(), QDir::homePath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

Escolha escolher(const Ambiente &ambiente)
{
    const QString instalados = pastaInstalados(ambiente.executavel);
    const bool temInstalados = QFileInfo::exists(Pastas{instalados, QString()}.snapshotConfig());
    // A folder that holds its own database or snapshot is a portable copy, also when an
    // installation sits beside it; administrators may write into system folders, so for them
    // "writable" alone does not tell a portable copy.
    const bool portatil = QFileInfo(ambiente.executavel).isWritable()
                          && (temDadosProprios(ambiente.executavel) || !temInstalados);
    if (portatil)
        return {Tipo::Portatil, Pastas{ambiente.executavel, ambiente.atual}, ambiente.executavel};

    const QString dados = QDir(ambiente.dadosUsuario.isEmpty() ? QDir(ambiente.pessoal).filePath(QStringLiteral(".local/share"))
                                                               : ambiente.dadosUsuario)
                              .filePath(QStringLiteral("Pombalestro"));
    QString atual = ambiente.atual;
    const QString atualCanonica = canonica(atual);
    const QString documentos = ambiente.documentos.isEmpty() ? ambiente.pessoal : ambiente.documentos;
    if (atualCanonica == canonica(ambiente.pessoal) || atualCanonica == QLatin1String("/")
        || !QFileInfo(atual).isWritable())
        atual = QDir(documentos).filePath(QStringLiteral("Pombalestro"));
    return {Tipo::Instalada, Pastas{dados, atual, documentos}, temInstalados ? instalados : ambiente.executavel};
}

void preparar(const Escolha &escolha)
{
    const Pastas &p = escolha.pastas;
    if (escolha.tipo == Tipo::Instalada) {
        ArquivosPrivados::criarPasta(p.executavel);
        for (const QString &nome : arquivosSemeados) {
            const QString destino = p.noExecutavel(nome);
            const QString origem = QDir(escolha.instalados).filePath(nome);
            if (QFileInfo::exists(destino) || !QFileInfo(origem).isFile())
                continue;
            QFile arquivo(origem);
            if (arquivo.open(QIODevice::ReadOnly))
                ArquivoTexto::gravarBytes(destino, arquivo.readAll());
        }
        if (!QFileInfo::exists(p.atual))
            ArquivosPrivados::criarPasta(p.atual);
    }
    for (const QString &caminho : {p.banco(), p.snapshotConfig(), p.arquivoDicas(), p.preferencias(), p.perfilNavegador(), p.exclusoes(),
                                   p.exportacoes(), p.noAtual(QStringLiteral("dados"))})
        ArquivosPrivados::tornarPrivado(caminho);
}

} // namespace Disposicao

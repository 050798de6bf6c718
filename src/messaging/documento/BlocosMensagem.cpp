#include "messaging/documento/BlocosMensagem.h"

#include "core/Texto.h"
#include "messaging/execucao/ContatoEnvio.h"
#include "messaging/documento/DocumentoMensagem.h"
#include "messaging/documento/LeitorMensagem.h"

namespace BlocosMensagem {

QList<Bloco> ler(const QString &documento)
{
    LeitorMensagem leitor(documento);
    leitor.setExisteArquivo([](const QString &) { return true; });
    QList<Bloco> blocos;
    Bloco b;
    while (leitor.msgReadNext(b.tag, b.texto, b.arquivo)) {
        b.tag = Texto::minusculas(Texto::aparar(b.tag));
        blocos.append(b);
    }
    return blocos;
}

QString caminhoDoBloco(const Bloco &bloco)
{
    if (bloco.tag == QLatin1String("#imagem/mensagem"))
        return bloco.arquivo;
    if (bloco.tag == QLatin1String("#imagem") || bloco.tag == QLatin1String("#arquivo")
        || bloco.tag == QStringLiteral("#vídeo") || bloco.tag == QLatin1String("#video"))
        return bloco.texto;
    return QString();
}

ProblemaArquivo verificarArquivos(const QList<Bloco> &blocos, const CLNegGrid &, const TabelaContatos &grid,
                                  int linha, const std::function<bool(const QString &)> &existe)
{
    return verificarArquivos(blocos, ContatoEnvio::daLinha(grid, linha), existe);
}

ProblemaArquivo verificarArquivos(const QList<Bloco> &blocos, const ContatoEnvio &contato,
                                  const std::function<bool(const QString &)> &existe)
{
    for (const Bloco &b : blocos) {
        const QString caminho = caminhoDoBloco(b);
        if (caminho.isEmpty())
            continue;
        const DocumentoMensagem::ArquivoDaLinha arquivo = DocumentoMensagem::resolverArquivo(contato, caminho);
        if (!arquivo.valido)
            return {ProblemaArquivo::Tipo::NomeInvalido, QString()};
        if (!existe(arquivo.caminho))
            return {ProblemaArquivo::Tipo::NaoEncontrado, arquivo.caminho};
    }
    return {};
}

QString statusDoProblema(const ProblemaArquivo &problema, int linha)
{
    if (problema.tipo == ProblemaArquivo::Tipo::NomeInvalido)
        return QStringLiteral("Falha - nome de arquivo inválido na linha ") + QString::number(linha);
    return QStringLiteral("Falha - arquivo não encontrado: ") + problema.arquivo;
}

} // namespace BlocosMensagem

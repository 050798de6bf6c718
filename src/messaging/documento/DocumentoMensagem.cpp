#include "messaging/documento/DocumentoMensagem.h"

#include "core/ArquivoTexto.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/execucao/ContatoEnvio.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace DocumentoMensagem {

QString textoSemTag()
{
    return QStringLiteral(
        "É necessário usar pelo menos uma tag para indicar os blocos de mensagem que você vai querer enviar "
        "(ex: #mensagem). Veja um modelo a seguir:\\n\\n#mensagem\\nOlá {nome}, como vai você.\\nJá conhece o "
        "Pombalestro?\\n\\n#imagem\\n/home/maria/Imagens/anuncio.jpg");
}

bool temTag(const QString &documento)
{
    const QString baixo = Texto::minusculas(Texto::aparar(documento));
    static const char *const tags[] = {"#imagem/mensagem", "#imagem", "#mensagem", "#vídeo",
                                       "#video", "#msg_fantasma", "#arquivo"};
    for (const char *tag : tags) {
        if (baixo.contains(QString::fromUtf8(tag)))
            return true;
    }
    return false;
}

QStringList linhas(const QString &documento)
{
    if (documento.isEmpty())
        return {};
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    return documento.split(quebra);
}

namespace {
// Calls `usar` with each column whose placeholder stands in `valor`, and that column's name.
template<typename F>
void paraCadaMarcador(const QStringList &colunas, const QString &valor, F usar)
{
    const QString entrada = Texto::minusculas(valor);
    for (const QString &cabecalho : colunas) {
        if (Texto::aparar(cabecalho).isEmpty())
            continue;
        const QString marcador = QLatin1Char('{') + cabecalho + QLatin1Char('}');
        if (entrada.contains(Texto::minusculas(marcador)))
            usar(cabecalho, marcador);
    }
}
} // namespace

QString processParam(const ContatoEnvio &contato, const QString &valor)
{
    QString saida = valor;
    paraCadaMarcador(contato.colunas, valor, [&](const QString &cabecalho, const QString &marcador) {
        // A line break of the cell reaches the customer as a line break, never as "[enter]".
        saida.replace(marcador, Texto::quebrasDaCelula(contato.celula(cabecalho)), Qt::CaseInsensitive);
    });
    return saida;
}

QString processParam(const CLNegGrid &, const TabelaContatos &aGrid, const QString &valor, int linha)
{
    return processParam(ContatoEnvio::daLinha(aGrid, linha), valor);
}

bool valorSeguroEmNomeDeArquivo(const QString &valor)
{
    if (valor.contains(QLatin1Char('/')) || valor.contains(QLatin1Char('\\')) || valor.contains(QChar(0))
        || valor.contains(QLatin1Char(':')) || valor.contains(QLatin1String("..")))
        return false;
    return !Texto::aparar(valor).startsWith(QLatin1Char('~'));
}

ArquivoDaLinha resolverArquivo(const ContatoEnvio &contato, const QString &caminho)
{
    ArquivoDaLinha r;
    paraCadaMarcador(contato.colunas, caminho, [&](const QString &cabecalho, const QString &) {
        if (!valorSeguroEmNomeDeArquivo(contato.celula(cabecalho)))
            r.valido = false;
    });
    if (r.valido)
        r.caminho = processParam(contato, caminho);
    return r;
}

ArquivoDaLinha resolverArquivo(const CLNegGrid &, const TabelaContatos &aGrid, const QString &caminho, int linha)
{
    return resolverArquivo(ContatoEnvio::daLinha(aGrid, linha), caminho);
}

QString tagDe(TipoBloco tipo)
{
    switch (tipo) {
    case TipoBloco::Mensagem:
        return QStringLiteral("#mensagem");
    case TipoBloco::Imagem:
        return QStringLiteral("#imagem");
    case TipoBloco::ImagemMensagem:
        return QStringLiteral("#imagem/mensagem");
    case TipoBloco::Arquivo:
        return QStringLiteral("#arquivo");
    }
    return QString();
}

QString inserirBloco(const QString &documento, TipoBloco tipo, const QString &arquivo, const QString &texto)
{
    QStringList l = linhas(documento);
    l.append(QString());
    l.append(tagDe(tipo));
    switch (tipo) {
    case TipoBloco::Mensagem:
        l.append(linhas(texto));
        break;
    case TipoBloco::Imagem:
    case TipoBloco::Arquivo:
        l.append(arquivo);
        break;
    case TipoBloco::ImagemMensagem:
        l.append(arquivo);
        l.append(linhas(texto));
        break;
    }
    if (!l.isEmpty() && l.first().isEmpty())
        l.removeFirst();
    return l.join(QLatin1Char('\n'));
}

QString normalizarQuebras(const QString &texto)
{
    return linhas(texto).join(QLatin1String("\r\n"));
}

Leitura ler(const QString &caminho)
{
    Leitura r;
    const QFileInfo info(caminho);
    if (!info.isFile()) {
        r.erro = QStringLiteral("É preciso selecionar um arquivo texto válido");
        return r;
    }
    if (info.size() > tamanhoMaximo) {
        r.erro = QStringLiteral("O arquivo é grande demais para ser uma mensagem (máximo de 4 MB)");
        return r;
    }
    const std::optional<QString> texto = ArquivoTexto::ler(caminho);
    // A NUL never appears in text; it means a picture, a document or another binary file.
    if (!texto || texto->contains(QChar(0))) {
        r.erro = QStringLiteral("É preciso selecionar um arquivo texto válido");
        return r;
    }
    r.texto = linhas(*texto).join(QLatin1Char('\n'));
    return r;
}

bool gravar(const QString &caminho, const QString &documento)
{
    return ArquivoTexto::gravarUtf8ComBom(caminho, normalizarQuebras(documento));
}

} // namespace DocumentoMensagem

#include "messaging/documento/LeitorMensagem.h"

#include "core/Texto.h"
#include "messaging/documento/DocumentoMensagem.h"

#include <QFileInfo>

LeitorMensagem::LeitorMensagem(const QString &documento)
    : m_existe([](const QString &caminho) { return QFileInfo(caminho).isFile(); })
{
    setDocumento(documento);
}

void LeitorMensagem::setDocumento(const QString &documento)
{
    m_linhas = DocumentoMensagem::linhas(documento);
    gMsgLine = 0;
}

bool LeitorMensagem::msgReadNext(QString &msgTipo, QString &msgTexto, QString &msgFile)
{
    msgTipo.clear();
    msgTexto.clear();
    msgFile.clear();
    m_erro.clear();
    QStringList conteudo;
    bool dentro = false;
    bool resultado = true;
    while (gMsgLine < m_linhas.size()) {
        QString linha = Texto::aparar(m_linhas.at(gMsgLine));
        if (dentro) {
            if (linha.startsWith(QLatin1String("//")))
                linha.clear();
            else if (linha.startsWith(QLatin1Char('#')))
                break;
            conteudo.append(linha);
        } else if (linha.startsWith(QLatin1Char('#'))) {
            msgTipo = linha;
            if (Texto::minusculas(msgTipo) == QLatin1String("#imagem/mensagem")) {
                ++gMsgLine;
                msgFile = gMsgLine < m_linhas.size() ? Texto::aparar(m_linhas.at(gMsgLine)) : QString();
                if (!m_existe(msgFile)) {
                    m_erro = QStringLiteral("Erro na linha %1, bloco %2. O arquivo %3 não existe!")
                                 .arg(gMsgLine)
                                 .arg(msgTipo, msgFile);
                    resultado = false;
                    break;
                }
            }
            dentro = true;
        }
        ++gMsgLine;
    }
    msgTexto = Texto::aparar(conteudo.join(QLatin1String("\r\n")));
    if (Texto::aparar(msgTipo).isEmpty())
        resultado = false;
    return resultado;
}

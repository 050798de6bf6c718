/*
 * Compares the build compiled into the program with two numbers published on the server. Both
 * checks fetch a text and pass it through lerBuild; a missing or unreadable number never blocks
 * the user or announces an update.
 */
#include "updates/CLAtualizacoes.h"

#include "core/Mensagens.h"
#include "core/Registro.h"
#include "core/Texto.h"

CLAtualizacoes::CLAtualizacoes(ServidorAtualizacao &servidor, Mensagens &mensagens, Registro &registro)
    : m_servidor(servidor), m_mensagens(mensagens), m_registro(registro)
{
}

std::optional<int> CLAtualizacoes::lerBuild(const QString &publicado)
{
    const QString texto = Texto::aparar(publicado);
    if (texto.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The whole text must be a number: "616" is read, "616 beta" gives no value.
    const int build = texto.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return build;
}

QCoro::Task<bool> CLAtualizacoes::checkUpdates()
{
    const QString publicado = co_await m_servidor.buscarTexto(ServidorAtualizacao::caminhoBuildAtual);
    const std::optional<int> build = lerBuild(publicado);
    // Strictly greater: with build 615, a published 615 is no update and 616 is.
    co_return build && *build > buildDestePrograma;
}

QString CLAtualizacoes::mensagemFimDeVida() const
{
    const QString site = m_registro.getConfig(QStringLiteral("sistema"), QStringLiteral("site"));
    return QStringLiteral("Esta versão do Pombalestro não pode mais ser utilizada.\\n\\nBaixe a versão atual no site %1 "
                          "e instale-a por cima desta. Suas listas, mensagens e configurações serão mantidas.")
        .arg(site);
}

QCoro::Task<bool> CLAtualizacoes::buildOk()
{
    const QString publicado = co_await m_servidor.buscarTexto(ServidorAtualizacao::caminhoBuildMinimo);
    const std::optional<int> minimo = lerBuild(publicado);
    // The minimum itself may still run: 615 passes a minimum of 615 and is refused at 616.
    if (!minimo || *minimo <= buildDestePrograma)
        co_return true;
    co_await m_mensagens.mostrarErroAssinc(mensagemFimDeVida());
    co_return false;
}

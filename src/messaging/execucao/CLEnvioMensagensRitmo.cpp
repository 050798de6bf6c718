// The account-safety side of the campaign: each sender's pace and daily count made ready, and the
// do-not-contact list, which is the campaign's. Kept apart from the run's main walk.
#include "messaging/execucao/CLEnvioMensagens.h"

#include "core/AleatorioQt.h"
#include "core/Mensagens.h"
#include "core/Relogio.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/execucao/ListaNaoContatar.h"
#include "messaging/LogGeral.h"
#include "messaging/remetente/RemetenteEnvio.h"

#include <QDir>
#include <QFileInfo>


QCoro::Task<bool> CLEnvioMensagens::prepararSeguranca()
{
    const std::weak_ptr<void> vivo = m_vivo;
    const quint64 execucao = m_execucao;
    const ConfigEnvio &config = configDaExecucao();
    if (!aleatorio && !m_aleatorioProprio)
        m_aleatorioProprio = std::make_unique<AleatorioQt>();
    const QDir pasta(pastaTrabalho);
    for (RemetenteEnvio *r : m_remetentes) {
        r->prepararRitmo(aleatorio ? *aleatorio : *m_aleatorioProprio, pastaTrabalho);
        if (!gModoValidacao)
            r->log(r->descricaoRitmo(), CorLog::Progresso);
    }
    m_naoContatar.clear();
    if (pastaTrabalho.isEmpty())
        co_return true;

    const ListaNaoContatar lista(pasta.filePath(ListaNaoContatar::nomeArquivo));
    if (lista.ilegivel()) {
        // Going on as if the list were empty could message the very people who asked not to be.
        co_await m_mensagens.mostrarErroAssinc(
            QStringLiteral("Não foi possível ler a lista de não contatar (%1). Corrija ou apague o arquivo e tente "
                           "novamente.")
                .arg(ListaNaoContatar::nomeArquivo));
        continuar(vivo, execucao);
        log(QStringLiteral("Erro fatal: A lista de não contatar não pôde ser lida"), CorLog::Erro);
        co_return false;
    }
    m_naoContatar = lista.chavesParaEnvio(config.usarCodPais, config.codPais);
    const QFileInfo info(pasta.filePath(ListaNaoContatar::nomeArquivo));
    m_naoContatarLidoEm = info.lastModified();
    m_naoContatarTamanho = info.exists() ? info.size() : -1;
    if (lista.tamanho() > 0)
        log(QStringLiteral("Lista de não contatar: %1 número(s)").arg(lista.tamanho()), CorLog::Progresso);
    if (lista.linhasIgnoradas() > 0)
        log(QStringLiteral("Lista de não contatar: %1 linha(s) que não são número de telefone foram ignoradas")
                .arg(lista.linhasIgnoradas()),
            CorLog::Erro);
    co_return true;
}

bool CLEnvioMensagens::naoContatar(const QString &valor)
{
    if (!pastaTrabalho.isEmpty()) {
        const QString caminho = QDir(pastaTrabalho).filePath(ListaNaoContatar::nomeArquivo);
        const QFileInfo info(caminho);
        const qint64 tamanho = info.exists() ? info.size() : -1;
        if (tamanho != m_naoContatarTamanho || info.lastModified() != m_naoContatarLidoEm) {
            const ListaNaoContatar lista(caminho);
            // A file made unreadable mid-run keeps what was read before: nobody leaves the list.
            if (!lista.ilegivel()) {
                const ConfigEnvio &config = configDaExecucao();
                m_naoContatar = lista.chavesParaEnvio(config.usarCodPais, config.codPais);
            }
            m_naoContatarTamanho = tamanho;
            m_naoContatarLidoEm = info.lastModified();
        }
    }
    return m_naoContatar.contains(valor);
}




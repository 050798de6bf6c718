#include "browser/NavegadoresContas.h"

#include "browser/TfrmNavegador.h"
#include "core/ArquivosPrivados.h"
#include "messaging/configuracao/ContasEnvio.h"

#include <QDir>

NavegadoresContas::NavegadoresContas(Pastas pastas, Relogio &relogio, Mensagens &mensagens,
                                     AreaTransferencia &areaTransferencia)
    : m_pastas(std::move(pastas)), m_relogio(relogio), m_mensagens(mensagens), m_areaTransferencia(areaTransferencia)
{
}

NavegadoresContas::~NavegadoresContas()
{
    // Each window frees its page before its profile.
    for (auto &[id, janela] : m_janelas)
        delete janela;
}

TfrmNavegador *NavegadoresContas::janela(const ContaEnvio &conta)
{
    if (!ContasEnvio::idValido(conta.id))
        return nullptr;
    if (TfrmNavegador *feita = existente(conta.id)) {
        feita->setConta(conta.id, conta.nome);
        return feita;
    }
    if (m_fechando)
        return nullptr;
    const QString pasta = m_pastas.perfilConta(conta.id);
    // Each level is the user's alone: the folder holds the account's login.
    if (!ArquivosPrivados::criarPasta(m_pastas.contas()) || !ArquivosPrivados::criarPasta(QDir(m_pastas.contas()).filePath(conta.id))
        || !ArquivosPrivados::criarPasta(pasta))
        return nullptr;
    auto *nova = new TfrmNavegador(pasta, nomePerfil(conta.id), m_relogio, m_mensagens, m_areaTransferencia);
    nova->setObjectName(QStringLiteral("frmNavegador-") + conta.id);
    nova->setConta(conta.id, conta.nome);
    m_janelas.emplace(conta.id, nova);
    if (aoCriar)
        aoCriar(nova);
    return nova;
}

TfrmNavegador *NavegadoresContas::existente(const QString &id) const
{
    const auto achada = m_janelas.find(id);
    return achada == m_janelas.end() ? nullptr : achada->second;
}

QList<TfrmNavegador *> NavegadoresContas::janelas() const
{
    QList<TfrmNavegador *> todas;
    for (const auto &[id, janela] : m_janelas)
        todas << janela;
    return todas;
}

void NavegadoresContas::fecharTodas()
{
    m_fechando = true;
    for (const auto &[id, janela] : m_janelas)
        if (janela->gIniciou)
            janela->fecharNavegador();
}

bool NavegadoresContas::todasFechadas() const
{
    for (const auto &[id, janela] : m_janelas)
        if (janela->gIniciou && !janela->FCanClose)
            return false;
    return true;
}

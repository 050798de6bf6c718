#pragma once

#include "core/Pastas.h"
#include "messaging/configuracao/ContaEnvio.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>

class AreaTransferencia;
class Mensagens;
class Relogio;
class TfrmNavegador;

// The browser windows of the accounts after the first: one window (and one profile, "pombalestro-
// conta-2", with its storage and cache in "contas/conta-2/perfil" under the data folder) for each,
// made when first asked for and kept until the program ends. The first account's window is the
// browser every installation already has, on its own profile and folder.
//
// A window per account rather than a tab: a run clicks and pastes into each page through its own
// render widget and reads one page while another sends, and a tab that is not the current one is
// neither laid out nor painted, and its timers are slowed by the engine.
class NavegadoresContas
{
public:
    NavegadoresContas(Pastas pastas, Relogio &relogio, Mensagens &mensagens, AreaTransferencia &areaTransferencia);
    ~NavegadoresContas();
    NavegadoresContas(const NavegadoresContas &) = delete;
    NavegadoresContas &operator=(const NavegadoresContas &) = delete;

    static QString nomePerfil(const QString &id) { return QStringLiteral("pombalestro-") + id; }

    // The window of `conta`, made (with its folder, 0700) when first asked for; its title names the
    // account. Null for the first account, an identifier that is not one of ours, a folder that
    // cannot be made, or once the program is closing.
    TfrmNavegador *janela(const ContaEnvio &conta);
    // The window made for `id`, or null.
    TfrmNavegador *existente(const QString &id) const;
    QList<TfrmNavegador *> janelas() const;

    // Called once for each window made, before it is returned (the main window puts it in its frame).
    std::function<void(TfrmNavegador *)> aoCriar;

    // Asks every window to close (the pages go first, so each profile writes its storage); true
    // once all of them have.
    void fecharTodas();
    bool todasFechadas() const;

private:
    Pastas m_pastas;
    Relogio &m_relogio;
    Mensagens &m_mensagens;
    AreaTransferencia &m_areaTransferencia;
    std::map<QString, TfrmNavegador *> m_janelas;
    bool m_fechando = false;
};

#pragma once

#include "core/Pastas.h"
#include "data/NovasConfiguracoes.h"

#include <QStringList>
#include <memory>

class AreaTransferencia;
class CLAtualizacoes;
class QNetworkAccessManager;
class ServidorAtualizacao;
class Mensagens;
class Registro;
class Relogio;
class Seletores;
class TForm1;
class TfrmMsg;
class TdtmPrincipal;
class TfrmSplash;
class TfrmFileSelect;
class TfrmSalvarFile;
class TfrmConfigEnvio;
class TfrmListaExclusao;
class TfrmEscala;
class TfrmProgress;
class TfrmGetValue;
class TfrmInput;
class TfrmGetColuna;
class TfrmConfig;
class TfrmUpdateApps;
class TdtmExtrator;
class TfrmNavegador;
class NavegadoresContas;

// The program's single instances of every window and data module, created once in a fixed order
// and kept for the whole run, with the services they share.
class Aplicativo
{
public:
    // `relogio` may be a virtual clock and `mensagensDadas` scripted messages (tests); the real
    // ones are made when none is given.
    explicit Aplicativo(Pastas pastas, Relogio *relogio = nullptr, Mensagens *mensagensDadas = nullptr);
    ~Aplicativo();

    // Creates the windows and modules in their order; the names land in ordemCriacao.
    void criarJanelas();

    Pastas pastas;
    QStringList ordemCriacao;
    // The shipped configuration snapshot of this version (the installed "config.db"), whose
    // settings the user's registry gets when it lacks them; empty: nothing is compared.
    QString configPadrao;
    // What the start added to the user's settings from configPadrao, for the log and the notice.
    NovasConfiguracoes novasConfiguracoes;

    Relogio *relogio = nullptr;
    std::unique_ptr<AreaTransferencia> areaTransferencia;
    Mensagens *mensagens = nullptr;
    std::unique_ptr<Seletores> seletores;
    // The configuration registry, once the main data module has opened it.
    Registro *registro = nullptr;
    std::unique_ptr<QNetworkAccessManager> rede;
    std::unique_ptr<ServidorAtualizacao> servidorAtualizacao;
    std::unique_ptr<CLAtualizacoes> atualizacoes;

    TForm1 *form1 = nullptr;
    TfrmMsg *frmMsg = nullptr;
    TdtmPrincipal *dtmPrincipal = nullptr;
    TfrmSplash *frmSplash = nullptr;
    TfrmFileSelect *frmFileSelect = nullptr;
    TfrmSalvarFile *frmSalvarFile = nullptr;
    TfrmConfigEnvio *frmConfigEnvio = nullptr;
    TfrmListaExclusao *frmListaExclusao = nullptr;
    TfrmEscala *frmEscala = nullptr;
    TfrmProgress *frmProgress = nullptr;
    TfrmGetValue *frmGetValue = nullptr;
    TfrmInput *frmInput = nullptr;
    TfrmGetColuna *frmGetColuna = nullptr;
    TfrmConfig *frmConfig = nullptr;
    TfrmUpdateApps *frmUpdateApps = nullptr;
    TdtmExtrator *dtmExtrator = nullptr;
    TfrmNavegador *frmNavegador = nullptr;
    // The browser windows of the accounts after the first, made when first asked for.
    NavegadoresContas *navegadoresContas = nullptr;

private:
    std::unique_ptr<Relogio> m_relogioProprio;
    std::unique_ptr<Mensagens> m_mensagensProprias;
};

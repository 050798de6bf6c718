#include "app/Aplicativo.h"

#include "app/TForm1.h"
#include "app/TfrmEscala.h"
#include "app/TfrmSplash.h"
#include "browser/NavegadoresContas.h"
#include "browser/TfrmNavegador.h"
#include "core/Falhas.h"
#include "core/RelogioQt.h"
#include "core/RestosTemporarios.h"
#include "data/CLNegConfig.h"
#include "data/TdtmPrincipal.h"
#include "data/TfrmConfig.h"
#include "dialogs/AreaTransferenciaQt.h"
#include "dialogs/MensagensQt.h"
#include "dialogs/SeletoresQt.h"
#include "dialogs/TfrmFileSelect.h"
#include "dialogs/TfrmGetColuna.h"
#include "dialogs/TfrmGetValue.h"
#include "dialogs/TfrmInput.h"
#include "dialogs/TfrmMsg.h"
#include "dialogs/TfrmProgress.h"
#include "dialogs/TfrmSalvarFile.h"
#include "extraction/TdtmExtrator.h"
#include "lists/TfrmListaExclusao.h"
#include "messaging/configuracao/TfrmConfigEnvio.h"
#include "updates/CLAtualizacoes.h"
#include "updates/ServidorAtualizacao.h"
#include "updates/TfrmUpdateApps.h"

#include <QNetworkAccessManager>
#include <QPointer>

// A clock or messages passed in are borrowed: they are not deleted here and must outlive this
// object. Without given messages, `mensagens` stays null until criarJanelas() makes them.
Aplicativo::Aplicativo(Pastas pastasDoPrograma, Relogio *relogioDado, Mensagens *mensagensDadas)
    : pastas(std::move(pastasDoPrograma)), mensagens(mensagensDadas)
{
    if (relogioDado) {
        relogio = relogioDado;
    } else {
        m_relogioProprio = std::make_unique<RelogioQt>();
        relogio = m_relogioProprio.get();
    }
    areaTransferencia = std::make_unique<AreaTransferenciaQt>();
}

Aplicativo::~Aplicativo()
{
    // The browser's pages must go before everything that the event loop may still reach.
    delete frmNavegador;
    delete navegadoresContas;
    delete form1;
    delete frmMsg;
    delete frmSplash;
    delete frmFileSelect;
    delete frmSalvarFile;
    delete frmConfigEnvio;
    delete frmListaExclusao;
    delete frmEscala;
    delete frmProgress;
    delete frmGetValue;
    delete frmInput;
    delete frmGetColuna;
    delete frmConfig;
    delete frmUpdateApps;
    delete dtmExtrator;
    delete dtmPrincipal;
}

void Aplicativo::criarJanelas()
{
    // Working folders of exports and snapshots that a killed run of the program left behind.
    RestosTemporarios::limparAoIniciar(pastas);
    form1 = new TForm1(*this);
    ordemCriacao << QStringLiteral("TForm1");
    frmMsg = new TfrmMsg(*relogio, pastas.arquivoDicas());
    if (!mensagens) {
        m_mensagensProprias = std::make_unique<MensagensQt>(*frmMsg, *relogio);
        mensagens = m_mensagensProprias.get();
    }
    ordemCriacao << QStringLiteral("TfrmMsg");
    dtmPrincipal = new TdtmPrincipal(pastas, *mensagens);
    dtmPrincipal->DataModuleCreate();
    registro = dtmPrincipal;
    rede = std::make_unique<QNetworkAccessManager>();
    servidorAtualizacao = std::make_unique<ServidorAtualizacao>(*registro, *rede);
    atualizacoes = std::make_unique<CLAtualizacoes>(*servidorAtualizacao, *mensagens, *registro);
    dtmPrincipal->setAtualizacoes(atualizacoes.get());
    dtmPrincipal->iniciarTmCheck(*relogio, [f = QPointer<TForm1>(form1)]() {
        if (f)
            f->encerrarPrograma();
    });
    ordemCriacao << QStringLiteral("TdtmPrincipal");
    frmSplash = new TfrmSplash(*relogio);
    frmSplash->exibirInicio();
    ordemCriacao << QStringLiteral("TfrmSplash");
    frmFileSelect = new TfrmFileSelect(*relogio, *mensagens);
    ordemCriacao << QStringLiteral("TfrmFileSelect");
    frmSalvarFile = new TfrmSalvarFile();
    ordemCriacao << QStringLiteral("TfrmSalvarFile");
    frmConfigEnvio = new TfrmConfigEnvio(*relogio, *mensagens, pastas);
    ordemCriacao << QStringLiteral("TfrmConfigEnvio");
    frmListaExclusao = new TfrmListaExclusao();
    ordemCriacao << QStringLiteral("TfrmListaExclusao");
    frmEscala = new TfrmEscala(*mensagens);
    ordemCriacao << QStringLiteral("TfrmEscala");
    frmProgress = new TfrmProgress(*mensagens, *relogio);
    ordemCriacao << QStringLiteral("TfrmProgress");
    frmGetValue = new TfrmGetValue(*relogio);
    ordemCriacao << QStringLiteral("TfrmGetValue");
    frmInput = new TfrmInput();
    ordemCriacao << QStringLiteral("TfrmInput");
    frmGetColuna = new TfrmGetColuna();
    seletores = std::make_unique<SeletoresQt>(*frmFileSelect);
    frmListaExclusao->setServicos(*mensagens, *seletores, *frmProgress, pastas);
    ordemCriacao << QStringLiteral("TfrmGetColuna");
    frmConfig = new TfrmConfig(*dtmPrincipal, *mensagens);
    // The editor has rebuilt the registry from the user's snapshot: what a newer version ships
    // and the user lacks is added now, before anything asks for it.
    novasConfiguracoes = frmConfig->gNegConfig().acrescentarNovas(configPadrao);
    ordemCriacao << QStringLiteral("TfrmConfig");
    frmUpdateApps = new TfrmUpdateApps(*mensagens, pastas);
    frmUpdateApps->setServicos(registro, servidorAtualizacao.get());
    frmUpdateApps->encerrarPrograma = [f = QPointer<TForm1>(form1)]() {
        if (f)
            f->encerrarPrograma();
    };
    form1->aoClicarAtualizacao = [this]() { Falhas::iniciarDesacoplado(frmUpdateApps->updateNow()); };
    ordemCriacao << QStringLiteral("TfrmUpdateApps");
    dtmExtrator = new TdtmExtrator(*frmProgress, *mensagens);
    ordemCriacao << QStringLiteral("TdtmExtrator");
    frmNavegador = new TfrmNavegador(pastas.perfilNavegador(), *relogio, *mensagens,
                                     *areaTransferencia);
    ordemCriacao << QStringLiteral("TfrmNavegador");
    navegadoresContas = new NavegadoresContas(pastas, *relogio, *mensagens, *areaTransferencia);
    frmNavegador->setRegistro(registro);
    // The editor's point preview shows on the browser's marker; activating the browser closes
    // the side menu.
    frmConfig->navegadorVisivel = [n = QPointer<TfrmNavegador>(frmNavegador)]() { return n && n->isVisible(); };
    frmConfig->exibirPontoNavegador = [n = QPointer<TfrmNavegador>(frmNavegador)](int x, int y) {
        if (n)
            n->mostrarPonto(QStringLiteral("%1,%2").arg(x).arg(y));
    };
    QObject::connect(frmNavegador, &TfrmNavegador::ativada, form1, &TForm1::fecharMenuLateral);
}

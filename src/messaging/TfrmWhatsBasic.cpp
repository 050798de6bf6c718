#include "messaging/TfrmWhatsBasic.h"

#include "core/Mensagens.h"
#include "core/Texto.h"
#include "lists/TabelaContatos.h"
#include "lists/TabelaContatosView.h"
#include "messaging/DicaRodape.h"
#include "messaging/LogGeral.h"
#include "messaging/PaginaLog.h"
#include "messaging/PaginaMensagem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrmWhatsBasic::TfrmWhatsBasic(Mensagens &mensagens, Seletores &seletores, AreaTransferencia &areaTransferencia,
                               Relogio &relogio, const Pastas &pastas, QWidget *parent)
    : QWidget(parent), gNegGrid(mensagens, seletores), m_mensagens(mensagens)
{
    setObjectName(QStringLiteral("frmWhatsBasic"));
    setWindowTitle(QStringLiteral("Pombalestro"));
    resize(800, 640);
    gridDados = new TabelaContatos(this);

    pgPrincipal = new QStackedWidget(this);
    tsEnvio = new QWidget(pgPrincipal);
    tsEnvio->setObjectName(QStringLiteral("Envio"));
    pgPrincipal->addWidget(tsEnvio);

    pgEnvio = new QTabWidget(tsEnvio);
    tsLista = new QWidget(pgEnvio);
    tsMensagem = new QWidget(pgEnvio);
    tsLog = new QWidget(pgEnvio);
    pgEnvio->addTab(tsLista, QStringLiteral("Lista de envio"));
    pgEnvio->addTab(tsMensagem, QStringLiteral("Mensagem"));
    pgEnvio->addTab(tsLog, QStringLiteral("Log"));

    // "Lista de envio": toolbar, table, status bar.
    btnNovaLista = new QToolButton(tsLista);
    btnNovaLista->setText(QStringLiteral("Nova"));
    btnNovaLista->setToolTip(QStringLiteral("Começar uma lista nova, vazia"));
    connect(btnNovaLista, &QToolButton::clicked, this, &TfrmWhatsBasic::btnNovaListaClick);
    auto *barraLista = new QHBoxLayout;
    barraLista->addWidget(btnNovaLista);
    barraLista->addStretch(1);
    dbgDados = new TabelaContatosView(tsLista);
    dbgDados->setTabela(gridDados);
    lbStatusLista = new QLabel(tsLista);
    auto *lista = new QVBoxLayout(tsLista);
    lista->addLayout(barraLista);
    lista->addWidget(dbgDados, 1);
    lista->addWidget(lbStatusLista);

    pgMensagem = new PaginaMensagem(mensagens, areaTransferencia, pastas, tsMensagem);
    mmoMensagem = pgMensagem->mmoMensagem;
    auto *mensagem = new QVBoxLayout(tsMensagem);
    mensagem->setContentsMargins(0, 0, 0, 0);
    mensagem->addWidget(pgMensagem);
    connect(pgMensagem, &PaginaMensagem::mostrarPagina, this, [this]() { pgEnvio->setCurrentWidget(tsMensagem); });

    gLog = new LogGeral(relogio, this);
    pgLog = new PaginaLog(*gLog, mensagens, pastas, tsLog);
    auto *log = new QVBoxLayout(tsLog);
    log->setContentsMargins(0, 0, 0, 0);
    log->addWidget(pgLog);

    auto *envio = new QVBoxLayout(tsEnvio);
    envio->setContentsMargins(0, 0, 0, 0);
    envio->addWidget(pgEnvio);

    lbDica = new QLabel(this);
    new DicaRodape(this, lbDica);
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(2, 2, 2, 2);
    tudo->addWidget(pgPrincipal, 1);
    tudo->addWidget(lbDica);

    connect(gridDados, &QAbstractItemModel::modelReset, this, &TfrmWhatsBasic::atualizarStatusLista);
    connect(gridDados, &QAbstractItemModel::rowsInserted, this, &TfrmWhatsBasic::atualizarStatusLista);
    connect(gridDados, &QAbstractItemModel::rowsRemoved, this, &TfrmWhatsBasic::atualizarStatusLista);
    atualizarStatusLista();
}

TfrmWhatsBasic::~TfrmWhatsBasic() = default;

void TfrmWhatsBasic::setLogGeral(const QString &mensagem, int cor)
{
    gLog->setLogGeral(mensagem, cor);
}

void TfrmWhatsBasic::verificarMensagem()
{
    pgMensagem->verificarMensagem();
}

bool TfrmWhatsBasic::mostraListaDeEnvio() const
{
    return pgPrincipal->currentWidget() == tsEnvio && pgEnvio->currentWidget() == tsLista;
}

void TfrmWhatsBasic::btnNovaListaClick()
{
    if (gridDados->editado()
        && !m_mensagens.confirmar(QStringLiteral("As alterações feitas na lista serão perdidas. Deseja continuar?")))
        return;
    gNegGrid.zerarGrid(*gridDados);
    gGridFile.clear();
    atualizarStatusLista();
}

void TfrmWhatsBasic::atualizarStatusLista()
{
    const int contatos = gridDados->RowCount() == 2 && gridDados->linhaEmBranco(1) ? 0 : gridDados->RowCount() - 1;
    lbStatusLista->setText(QStringLiteral("Contatos: ") + (contatos ? Texto::formatarContador(contatos) : QStringLiteral("0")));
}

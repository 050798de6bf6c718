/*
 * Removes contacts from the table it is given, matching one chosen column either against files the
 * user picks or against the do-not-contact file. setServicos must have run before the commands can
 * work, and preparar, which abrir calls, sets the table and fills the column choice. The commands
 * return quietly when a service or the table is missing, and they go on only if listaLivre accepts
 * the table. The first kind of removal is left to CLListaExclusao; the second is done here by
 * marking rows and deleting the marked ones.
 */
#include "lists/TfrmListaExclusao.h"

#include "core/Mensagens.h"
#include "lists/AlteracaoNaTabela.h"
#include "lists/CLListaExclusao.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/execucao/ListaNaoContatar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmListaExclusao::TfrmListaExclusao(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmListaExclusao"));
    setWindowTitle(QStringLiteral("Lista de exclusão"));
    setModal(true);
    auto *explica = new QLabel(QStringLiteral("Elimine da sua lista atual de envio os números que estiverem contidos em um ou mais "
                                              "arquivos. Selecione a seguir a coluna que contém os números de Whatsapp:"),
                               this);
    explica->setWordWrap(true);
    cmbExclusao = new QComboBox(this);
    cmbExclusao->setObjectName(QStringLiteral("cmbExclusao"));
    auto *arquivos = new QLabel(
        QStringLiteral("Em seguida selecione os arquivos que contém números de Whatsapp para quem você NÃO quer enviar mensagens:"), this);
    arquivos->setWordWrap(true);
    btnSelecionar = new QPushButton(QStringLiteral("Selecionar arquivos..."), this);
    btnNaoContatar = new QPushButton(QStringLiteral("Aplicar a lista de não contatar"), this);
    btnNaoContatar->setToolTip(QStringLiteral("Retira da lista os contatos que estão em dados/nao-contatar.txt"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(btnFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(explica);
    tudo->addWidget(cmbExclusao);
    tudo->addSpacing(12);
    tudo->addWidget(arquivos);
    tudo->addWidget(btnSelecionar);
    tudo->addWidget(btnNaoContatar);
    tudo->addStretch(1);
    tudo->addLayout(rodape);
    resize(460, 240);
    connect(btnSelecionar, &QPushButton::clicked, this, &TfrmListaExclusao::btnSelecionarClick);
    connect(btnNaoContatar, &QPushButton::clicked, this, &TfrmListaExclusao::btnNaoContatarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because the header only forward-declares CLNegGrid and CLListaExclusao, and a
// unique_ptr can delete its object only where the type is complete.
TfrmListaExclusao::~TfrmListaExclusao() = default;

// gNegGrid is created first because m_exclusao is built on it. pastas is copied into m_pastas
// before its last use moves it away.
void TfrmListaExclusao::setServicos(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, Pastas pastas)
{
    m_mensagens = &mensagens;
    m_pastas = pastas;
    gNegGrid = std::make_unique<CLNegGrid>(mensagens, seletores);
    m_exclusao = std::make_unique<CLListaExclusao>(mensagens, seletores, progresso, *gNegGrid, std::move(pastas));
}

void TfrmListaExclusao::preparar(TabelaContatos &tabela)
{
    // Held through a QPointer, so it turns null if the table is destroyed, and the commands then
    // do nothing.
    gGrid = &tabela;
    cmbExclusao->clear();
    if (!gNegGrid)
        return;
    // The commands use the index in this list as the column index, so its order must stay that of
    // the table's columns.
    cmbExclusao->addItems(gNegGrid->povoaColunas(tabela));
    // The numbers' column is the usual key; with none, the user chooses.
    cmbExclusao->setCurrentIndex(gNegGrid->colunabyNameGetIndice(tabela, QStringLiteral("whatsapp")));
}

void TfrmListaExclusao::abrir(TabelaContatos &tabela)
{
    preparar(tabela);
    exec();
}

void TfrmListaExclusao::btnSelecionarClick()
{
    if (!m_mensagens || !gGrid)
        return;
    // The index is negative when nothing is chosen, as after preparar on a table without a
    // "whatsapp" column.
    if (cmbExclusao->currentIndex() < 0) {
        m_mensagens->mostrarErro(QStringLiteral("É preciso selecionar uma coluna para realizar essa operação"));
        return;
    }
    exclusaoAvancada(cmbExclusao->currentIndex());
}

// Can be called directly with a column, without the button, so it makes its own checks before
// touching the table.
void TfrmListaExclusao::exclusaoAvancada(int coluna)
{
    if (!m_exclusao || !gGrid || !gNegGrid || !gNegGrid->listaLivre(*gGrid))
        return;
    setEnabled(false);
    // Enabling from a destructor brings the window back even if the removal ends in an exception.
    struct Reabrir
    {
        QWidget *janela;
        ~Reabrir() { janela->setEnabled(true); }
    } reabrir{this};
    m_exclusao->exclusaoAvancada(*gGrid, coluna);
}

void TfrmListaExclusao::btnNaoContatarClick()
{
    if (!m_mensagens || !gGrid || !gNegGrid)
        return;
    if (cmbExclusao->currentIndex() < 0) {
        m_mensagens->mostrarErro(QStringLiteral("É preciso selecionar uma coluna para realizar essa operação"));
        return;
    }
    if (!gNegGrid->listaLivre(*gGrid))
        return;
    const ListaNaoContatar lista(m_pastas.noAtual(ListaNaoContatar::nomeArquivo));
    // An unreadable list is reported as an error; taken as an empty one, it would end in a message
    // saying that 0 contacts matched.
    if (lista.ilegivel()) {
        m_mensagens->mostrarErro(QStringLiteral("Não foi possível ler a lista de não contatar (%1).").arg(ListaNaoContatar::nomeArquivo));
        return;
    }
    const QList<bool> marcadas = lista.marcarNaLista(*gGrid, cmbExclusao->currentIndex(), true, QStringLiteral("55"));
    const qsizetype retirados = marcadas.count(true);
    // Without a match the table is neither changed nor marked as edited, and the message reports
    // 0. Deletion starts at row 1, which keeps the heading row.
    if (retirados > 0) {
        // Lives to the end of this block, so it spans both the deletion and the edited mark.
        const AlteracaoNaTabela alteracao(*gGrid);
        gGrid->excluirLinhasMarcadas(1, marcadas);
        gGrid->setEditado(true);
    }
    m_mensagens->mostrarInformacao(
        QStringLiteral("%1 contato(s) da lista de não contatar retirado(s) da lista.").arg(retirados));
}

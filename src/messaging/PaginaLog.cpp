#include "messaging/PaginaLog.h"

#include "core/AbortoSilencioso.h"
#include "core/Mensagens.h"
#include "core/Seletores.h"
#include "messaging/execucao/ListaNaoContatar.h"
#include "messaging/diario/ImagemResumo.h"
#include "messaging/LogGeral.h"
#include "messaging/diario/ResumoExecucao.h"
#include "messaging/diario/TfrmHistoricoEnvios.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QListView>
#include <QToolButton>
#include <QVBoxLayout>

PaginaLog::PaginaLog(LogGeral &log, Mensagens &mensagens, Seletores &seletores, Pastas pastas, QWidget *parent)
    : QWidget(parent), m_log(log), m_mensagens(mensagens), m_seletores(seletores), m_pastas(std::move(pastas))
{
    setObjectName(QStringLiteral("PaginaLog"));
    btnZerarLog = new QToolButton(this);
    btnZerarLog->setText(QStringLiteral("Zerar log"));
    btnZerarLog->setToolTip(QStringLiteral("Apagar todas as linhas do log"));
    btnZerarLog->setStatusTip(btnZerarLog->toolTip());
    btnSalvarLog = new QToolButton(this);
    btnSalvarLog->setText(QStringLiteral("Salvar"));
    btnSalvarLog->setToolTip(QStringLiteral("Salvar o log num arquivo texto"));
    btnSalvarLog->setStatusTip(btnSalvarLog->toolTip());
    connect(btnZerarLog, &QToolButton::clicked, this, &PaginaLog::btnZerarLogClick);
    connect(btnSalvarLog, &QToolButton::clicked, this, &PaginaLog::btnSalvarLogClick);
    btnHistorico = new QToolButton(this);
    btnHistorico->setText(QStringLiteral("Histórico de envios"));
    btnHistorico->setToolTip(QStringLiteral("Ver os envios e validações anteriores e o resumo de cada um"));
    btnHistorico->setStatusTip(btnHistorico->toolTip());
    connect(btnHistorico, &QToolButton::clicked, this, &PaginaLog::btnHistoricoClick);
    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    // The picture keeps its height; a narrow window shows its left part rather than grow.
    lblResumo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Stays hidden, taking no room in the layout, until resumirExecucao has a picture to show.
    lblResumo->hide();

    lstLog = new QListView(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setModel(&m_log);
    // Runs write hundreds of thousands of lines: one height for all keeps the view fast.
    lstLog->setUniformItemSizes(true);
    lstLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstLog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstLog->setStyleSheet(QStringLiteral("QListView#lstLog::item:selected { background: #dde8f5; }"));
    // lstLog is the connection's context object, so the connection ends with the view and the
    // lambda can't run on a deleted one, even if the log lives longer.
    connect(&m_log, &QAbstractItemModel::rowsInserted, lstLog, [this]() { lstLog->scrollToBottom(); });
    // With this policy Qt builds the right-click menu from the widget's own actions, so adding an
    // action to lstLog is all a new menu entry needs.
    lstLog->setContextMenuPolicy(Qt::ActionsContextMenu);
    acNaoContatar = new QAction(QStringLiteral("Adicionar à lista de não contatar"), lstLog);
    lstLog->addAction(acNaoContatar);
    connect(acNaoContatar, &QAction::triggered, this, &PaginaLog::adicionarNaoContatarClick);

    auto *barra = new QHBoxLayout;
    barra->addWidget(btnZerarLog);
    barra->addWidget(btnSalvarLog);
    barra->addWidget(btnHistorico);
    barra->addStretch(1);
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(2, 2, 2, 2);
    tudo->addLayout(barra);
    tudo->addWidget(lblResumo);
    tudo->addWidget(lstLog, 1);
}

void PaginaLog::btnZerarLogClick()
{
    m_log.zerar();
}

void PaginaLog::btnSalvarLogClick()
{
    const QString pasta = m_pastas.logs();
    // The folder is made before the dialog is asked to start in it.
    QDir().mkpath(pasta);
    const QString caminho = m_seletores.getFileSave(pasta, QString(), QStringLiteral(".txt"));
    // An empty path is taken as a cancelled dialog and ends the command without a message.
    if (caminho.isEmpty())
        return;
    if (QFileInfo::exists(caminho) && !m_mensagens.confirmar(QStringLiteral("O arquivo já existe. Deseja sobrepor?")))
        return;
    // Throwing here skips both the picture and the success message below.
    if (!m_log.gravar(caminho))
        throw Falha(QStringLiteral("Não foi possível gravar o arquivo ") + caminho);
    // The last run's picture goes beside the log it belongs to.
    if (!m_imagemResumo.isNull()) {
        // completeBaseName drops just the last suffix, so "log.maio.txt" is paired with
        // "log.maio.png".
        const QFileInfo info(caminho);
        ImagemResumo::gravarPng(m_imagemResumo, info.dir().filePath(info.completeBaseName() + QStringLiteral(".png")));
    }
    m_mensagens.mostrarInformacao(QStringLiteral("O log foi salvo com sucesso!"), 2);
}

void PaginaLog::adicionarNaoContatarClick()
{
    QStringList numeros;
    const QModelIndexList selecionadas = lstLog->selectionModel()->selectedRows();
    for (const QModelIndex &i : selecionadas) {
        // In "05/03/2024 10:20:30 - texto" the separator is at 19, so the search begins at 20 with
        // "- texto"; the leftover hyphen can't start a number. Without a separator indexOf gives
        // -1 and the whole line is searched.
        const QString texto = i.data(Qt::DisplayRole).toString();
        // The time in front of each line is no number.
        numeros << ListaNaoContatar::numerosDoTexto(texto.mid(texto.indexOf(QStringLiteral(" - ")) + 1));
    }
    if (numeros.isEmpty()) {
        m_mensagens.mostrarAviso(QStringLiteral("Selecione no log as linhas com os números que não devem mais ser contatados."));
        return;
    }
    // The list is read from disk on each use, so numbers put in the file since the last click are
    // kept when it is rewritten. If the file can't be read, adicionar refuses and the text shown
    // says so.
    ListaNaoContatar lista(m_pastas.noAtual(ListaNaoContatar::nomeArquivo));
    m_mensagens.mostrarInformacao(ListaNaoContatar::textoAcrescimo(lista.adicionar(numeros)));
}

void PaginaLog::btnHistoricoClick()
{
    // The window is not modal and deletes itself when closed; having the page as parent covers the
    // case where the page goes first. Each click opens a new window.
    auto *janela = new TfrmHistoricoEnvios(m_pastas.envios(), this);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->show();
}

void PaginaLog::resumirExecucao(const QString &caminhoDiario, qint64 aPartirDe, const QString &situacao)
{
    // The run's own summary record, at its end, stands for its outcomes: nothing else is read whole.
    const QList<ResumoExecucao> execucoes = ResumoExecucao::execucoesDoDiario(caminhoDiario, aPartirDe);
    if (execucoes.isEmpty())
        return;
    const ResumoExecucao &resumo = execucoes.last();
    m_imagemResumo = ImagemResumo::desenhar(resumo, situacao);
    lblResumo->setPixmap(QPixmap::fromImage(m_imagemResumo));
    lblResumo->show();
    const QString nome = QStringLiteral("resumo-%1-%2.png")
                             .arg(resumo.validacao ? QStringLiteral("validacao") : QStringLiteral("envio"),
                                  resumo.inicio.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString caminho = QDir(m_pastas.logs()).filePath(nome);
    if (ImagemResumo::gravarPng(m_imagemResumo, caminho)) {
        arquivoResumo = caminho;
        const QString contas = resumo.porConta.isEmpty() ? QString() : QStringLiteral(" (por conta: ") + resumo.textoContas() + QLatin1Char(')');
        m_log.setLogGeral(QStringLiteral("Resumo: ") + resumo.textoContagens() + contas + QStringLiteral(". Imagem salva em ") + caminho,
                          CorLog::Progresso);
    } else {
        arquivoResumo.clear();
        m_log.setLogGeral(QStringLiteral("Não foi possível salvar a imagem do resumo em ") + caminho, CorLog::Erro);
    }
}

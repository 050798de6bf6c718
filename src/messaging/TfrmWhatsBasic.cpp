/*
 * Builds the sender window and carries a contact list through its life: open or paste, edit, save,
 * send, and recover after a crash. The commands work on one table, gridDados, mostly through
 * gNegGrid, and then refresh the status bar. ligarEnvio must run before a send can start, since it
 * creates gEnvio and wires its callbacks; sending, validation and reply checks then all pass
 * through executar. gGridFile is the file that saving writes over, m_arquivoOrigem the file the
 * list was read from, and caminhoDiario derives from them the journal that runs, resets and
 * restoration share.
 */
#include "messaging/TfrmWhatsBasic.h"

#include "core/Falhas.h"
#include "core/AbortoSilencioso.h"
#include "core/ArquivosPrivados.h"
#include "core/Processos.h"
#include "core/Mensagens.h"
#include "core/Seletores.h"
#include "lists/AlteracaoNaTabela.h"
#include "lists/GestosTabelaContatos.h"
#include "lists/TabelaContatos.h"
#include "lists/TabelaContatosView.h"
#include "dialogs/LayoutFluxo.h"
#include "lists/TfrmEdicaoMassa.h"
#include "lists/TfrmExport.h"
#include "lists/TfrmFundirColunas.h"
#include "lists/TfrmListaExclusao.h"
#include "messaging/diario/BuscaDiario.h"
#include "messaging/execucao/CLEnvioMensagens.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/execucao/ListaNaoContatar.h"
#include "messaging/diario/MarcadorEnvio.h"
#include "messaging/documento/VariacoesMensagem.h"
#include "messaging/DicaRodape.h"
#include "messaging/numeros/GrupoAjusteNumeros.h"
#include "messaging/LogGeral.h"
#include "messaging/PaginaLog.h"
#include "messaging/PaginaMensagem.h"
#include "messaging/PaginaOcupada.h"
#include "messaging/execucao/ModeloPrevisao.h"
#include "messaging/PaineisStatus.h"
#include "messaging/execucao/TfrmPrevisaoEnvio.h"
#include "messaging/diario/RestauracaoEnvio.h"
#include "messaging/configuracao/TfrmConfigEnvio.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The order of construction matters. gridDados comes first because the list page, the gestures and
// the message page's callback refer to it. The list page comes before the send strip, which puts
// the reset button in its toolbar and adds it to the commands that the lock disables. The status
// bar's signals are connected last, when the labels and buttons they write to exist.
TfrmWhatsBasic::TfrmWhatsBasic(Mensagens &mensagens, Seletores &seletores, Progresso &progresso,
                               AreaTransferencia &areaTransferencia, Relogio &relogio, Pastas pastas, QWidget *parent)
    : QWidget(parent), gNegGrid(mensagens, seletores, progresso, areaTransferencia, pastas), m_mensagens(mensagens),
      m_seletores(seletores), m_progresso(progresso), m_areaTransferencia(areaTransferencia), m_pastas(pastas),
      m_relogio(relogio)
{
    setObjectName(QStringLiteral("frmWhatsBasic"));
    setWindowTitle(QStringLiteral("Pombalestro"));
    resize(800, 640);
    gridDados = new TabelaContatos(this);
    gridDados->setDesfazerAtivo(true);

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

    criarPaginaLista();

    pgMensagem = new PaginaMensagem(mensagens, areaTransferencia, pastas, tsMensagem);
    // The columns are read from the table at each call and not stored, so a renamed, added or
    // deleted column counts at once when the message page asks about a placeholder.
    pgMensagem->ehColuna = [this](const QString &nome) { return VariacoesMensagem::colunasDe(*gridDados)(nome); };
    // Another name for the page's own editor, kept so that the run can read the document text
    // through this window. pgMensagem created it, so nothing here should delete or replace it.
    mmoMensagem = pgMensagem->mmoMensagem;
    auto *mensagem = new QVBoxLayout(tsMensagem);
    mensagem->setContentsMargins(0, 0, 0, 0);
    mensagem->addWidget(pgMensagem);
    connect(pgMensagem, &PaginaMensagem::mostrarPagina, this, [this]() { pgEnvio->setCurrentWidget(tsMensagem); });

    // The log object is made before its page, which takes a reference to it. ligarEnvio later
    // hands the same object to gEnvio, so the messages of this window and those of a run end up in
    // one log.
    gLog = new LogGeral(relogio, this);
    pgLog = new PaginaLog(*gLog, mensagens, seletores, pastas, tsLog);
    auto *log = new QVBoxLayout(tsLog);
    log->setContentsMargins(0, 0, 0, 0);
    log->addWidget(pgLog);

    criarFaixaEnvio();
    auto *envio = new QVBoxLayout(tsEnvio);
    envio->setContentsMargins(0, 0, 0, 0);
    envio->addWidget(pnEnvio);
    envio->addWidget(pgEnvio, 1);

    lbDica = new QLabel(this);
    new DicaRodape(this, lbDica);
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(2, 2, 2, 2);
    tudo->addWidget(pnJanela);
    tudo->addWidget(pnCondicao);
    tudo->addWidget(pnCancelando);
    tudo->addWidget(pnStatusEnvio);
    tudo->addWidget(pgPrincipal, 1);
    tudo->addWidget(lbDica);

    // A reset, an edited mark and inserted or removed rows refresh the status bar at once. A
    // change of the current row sends none of these signals, which is why the timer below exists
    // as well.
    connect(gridDados, &QAbstractItemModel::modelReset, this, &TfrmWhatsBasic::atualizarStatusLista);
    connect(gridDados, &TabelaContatos::editadoMudou, this, &TfrmWhatsBasic::atualizarStatusLista);
    // The panels follow the current row and whatever a run writes, once a second while the list shows.
    tmMonitores = new QTimer(this);
    tmMonitores->setInterval(1000);
    connect(tmMonitores, &QTimer::timeout, this, [this]() {
        if (mostraListaDeEnvio())
            atualizarStatusLista();
    });
    tmMonitores->start();
    connect(gridDados, &QAbstractItemModel::rowsInserted, this, &TfrmWhatsBasic::atualizarStatusLista);
    connect(gridDados, &QAbstractItemModel::rowsRemoved, this, &TfrmWhatsBasic::atualizarStatusLista);
    atualizarStatusLista();
}

TfrmWhatsBasic::~TfrmWhatsBasic() = default;

void TfrmWhatsBasic::setLogGeral(const QString &mensagem, int cor)
{
    gLog->setLogGeral(mensagem, cor);
}

// Lets the AbortoSilencioso of the message page pass through. A caller must catch it and stop
// quietly, as btnEnviarClick and btnPrevisualizarClick do, because the user has been told by then.
void TfrmWhatsBasic::verificarMensagem()
{
    pgMensagem->verificarMensagem();
}

// Both levels are compared because the inner tab widget keeps its current tab even while the outer
// stack shows some other page.
bool TfrmWhatsBasic::mostraListaDeEnvio() const
{
    return pgPrincipal->currentWidget() == tsEnvio && pgEnvio->currentWidget() == tsLista;
}

// Tells whether a command of this window has the list page disabled through PaginaOcupada. It says
// nothing of the table's own lock; for that, see listaLivreParaAlterar. executar waits on this one
// before it starts a run.
bool TfrmWhatsBasic::listaLivre() const
{
    return tsLista->isEnabled();
}

// Asks gNegGrid about the table itself instead of the state of the page. The commands that change
// the list call it first and leave on false, since a disabled button alone does not cover every
// way in: a dropped file, for one, goes through no button.
bool TfrmWhatsBasic::listaLivreParaAlterar()
{
    return gNegGrid.listaLivre(*gridDados);
}

// Follows the table's lock. Copying, saving, exporting and the do-not-contact command are left out
// of the list of disabled widgets, so they stay usable while the lock is on. The two menu actions
// are no widgets and are therefore handled apart.
void TfrmWhatsBasic::aplicarTravaLista(bool travada)
{
    for (QWidget *w : std::as_const(m_comandosQueAlteram)) {
        if (w)
            w->setEnabled(!travada);
    }
    acPrimeiraLinha->setEnabled(!travada);
    // Unlocking must not switch undo on by itself: there has to be something to undo as well. The
    // desfazerMudou handler in criarPaginaLista applies the same two conditions from the other
    // side, so the result does not depend on which signal comes last.
    acDesfazer->setEnabled(!travada && gridDados->podeDesfazer());
}

void TfrmWhatsBasic::desfazerClick()
{
    if (gNegGrid.desfazer(*gridDados))
        atualizarStatusLista();
}

// The question about unsaved edits comes before anything is emptied, so a cancelled answer leaves
// the list whole. Both file names and the path of the fileless journal are cleared together; if
// one stayed, the new list would go on writing to the journal of the old one.
void TfrmWhatsBasic::btnNovaListaClick()
{
    if (!listaLivreParaAlterar() || !salvarAlteracoesSeNecessario())
        return;
    gNegGrid.zerarGrid(*gridDados);
    gGridFile.clear();
    m_arquivoOrigem.clear();
    m_caminhoDiarioSemArquivo.clear();
    atualizarStatusLista();
}

// True means that the caller may replace or close the list: it had no edits, the user gave them
// up, or they were saved. An answer other than yes or no counts as cancel and gives false.
bool TfrmWhatsBasic::salvarAlteracoesSeNecessario()
{
    if (!gridDados->editado())
        return true;
    const int resposta = m_mensagens.perguntarCancelavel(QStringLiteral("Salvar as alterações da lista?"));
    if (resposta == ResultadoModal::Nao)
        return true;
    if (resposta != ResultadoModal::Sim)
        return false;
    btnSalvarGridClick();
    // A save cancelled or refused by the disk keeps the list where it is.
    return !gridDados->editado();
}

// The file the list was read from wins over the file it is saved to. A workbook shows the
// difference: gGridFile stays empty for it, yet its journal is still found through
// m_arquivoOrigem. With neither name, the path made by executar for an unsaved list is used, and
// it is empty until such a list has had a run.
QString TfrmWhatsBasic::caminhoDiario() const
{
    const QString origem = !m_arquivoOrigem.isEmpty() ? m_arquivoOrigem : gGridFile;
    if (origem.isEmpty())
        return m_caminhoDiarioSemArquivo;
    return DiarioEnvio::caminhoPara(m_pastas.envios(), origem);
}

// One marker with a fixed name serves the whole folder of journals, whichever list is being sent.
// That lets verificarEnvioInterrompido find it without knowing the list.
QString TfrmWhatsBasic::marcadorEnvioEmCurso() const
{
    return QDir(m_pastas.envios()).filePath(MarcadorEnvio::nomeArquivo);
}

QString TfrmWhatsBasic::textoDiarioIlegivel(const QString &caminho, const QString &falha) const
{
    return QStringLiteral("O registro de envios desta lista não pôde ser lido (%1: %2). Sem ele, o Pombalestro não sabe "
                          "quem já recebeu mensagens desta lista em envios anteriores. Confira se o arquivo pertence ao "
                          "seu usuário e pode ser lido e gravado por ele (por exemplo, se o programa já foi aberto como "
                          "administrador) ou, se a lista salva já tem todos os resultados, tire o arquivo dessa pasta "
                          "para começar um registro novo.")
        .arg(caminho, falha);
}

// Gives a list that has no journal under its own path the journal that holds its rows, if
// BuscaDiario finds one. Nothing is searched when the list came from no single file or when its
// own journal is there, so an existing journal is never replaced by a found one.
void TfrmWhatsBasic::adotarDiarioPelasLinhas()
{
    const QString proprio = caminhoDiario();
    if (m_arquivoOrigem.isEmpty() || proprio.isEmpty() || QFileInfo::exists(proprio))
        return;
    const std::optional<BuscaDiario::Achado> achado = BuscaDiario::procurar(m_pastas.envios(), gNegGrid, *gridDados, proprio);
    if (!achado)
        return;
    // The journal comes along when its list is gone from the path it is named after (renamed or
    // moved), or it belongs to no file (a list sent before it was saved). Otherwise its list may
    // still be somewhere (this one is a copy, or the journal was itself taken by a renamed list):
    // this list takes a copy, and no history is lost.
    const bool semDono = QFileInfo(achado->caminho).fileName().startsWith(QLatin1String("lista-sem-arquivo-"));
    const bool listaSaiuDoLugar = !achado->lista.isEmpty() && !QFileInfo::exists(achado->lista)
                               && DiarioEnvio::caminhoPara(m_pastas.envios(), achado->lista) == achado->caminho;
    const bool ok = semDono || listaSaiuDoLugar ? DiarioEnvio::mover(achado->caminho, proprio)
                                                : DiarioEnvio::copiar(achado->caminho, proprio);
    // The journal may name no list, and then its file name stands in for it in the log messages
    // below.
    const QString deQuem = achado->lista.isEmpty() ? QFileInfo(achado->caminho).fileName() : achado->lista;
    // A journal that could not be brought over is told in the log and the list stays open without
    // it; oferecerRestauracao carries on and reads whatever stands at the list's own path.
    if (!ok) {
        setLogGeral(QStringLiteral("O registro de envios de %1 tem as linhas desta lista, mas não pôde ser trazido para ela")
                        .arg(deQuem),
                    CorLog::Desconectado);
        return;
    }
    setLogGeral(QStringLiteral("Esta lista não tinha registro de envios pelo seu caminho: ela tem as linhas do registro de "
                               "%1 (%2 de %3 linhas conferidas), que passa a ser o dela%4")
                    .arg(deQuem)
                    .arg(achado->emComum)
                    .arg(achado->conferidas)
                    .arg(achado->candidatos > 1
                             ? QStringLiteral(" (%1 registros tinham essas linhas; ficou o que tem mais delas)").arg(achado->candidatos)
                             : QString()),
                CorLog::Progresso);
}

// Compares the list just opened with its journal and, if the user agrees, writes the missing
// outcomes into the table. Adoption runs first because it can put a journal at the very path that
// is read next. The remembered document is cleared before anything else, so an early return cannot
// leave the one of the previous list behind.
void TfrmWhatsBasic::oferecerRestauracao()
{
    m_documentoDoDiario.clear();
    adotarDiarioPelasLinhas();
    const QString caminho = caminhoDiario();
    if (caminho.isEmpty())
        return;
    const DiarioEnvio::Leitura leitura = DiarioEnvio::ler(caminho);
    if (!leitura.falha.isEmpty()) {
        setLogGeral(textoDiarioIlegivel(caminho, leitura.falha), CorLog::Erro);
        return;
    }
    // Kept before the early returns below: the message of an interrupted run can be reopened even
    // when there is nothing to restore or the user declines the restoration.
    m_documentoDoDiario = RestauracaoEnvio::documentoDaUltimaExecucao(leitura);
    // Stays without a value when the list has no file of origin, so that planejar gets no date to
    // compare the journal with.
    std::optional<QDateTime> salvaEm;
    if (!m_arquivoOrigem.isEmpty())
        salvaEm = QFileInfo(m_arquivoOrigem).lastModified();
    const RestauracaoEnvio::Plano plano = RestauracaoEnvio::planejar(leitura, gNegGrid, *gridDados, salvaEm);
    if (plano.ignoradas > 0)
        setLogGeral(QStringLiteral("%1 linha(s) danificada(s) do registro de envios desta lista foram ignoradas")
                        .arg(plano.ignoradas),
                    CorLog::Desconectado);
    if (plano.itens.isEmpty())
        return;
    QString pergunta;
    // With no cell to be replaced the plan only adds outcomes, and a short question is enough.
    // Otherwise the list on screen would lose what it shows now, so the question gives the date of
    // the file and splits the rows by kind.
    if (plano.substituidas == 0) {
        pergunta = QStringLiteral("Foram encontrados %1 resultados de envio que não estão salvos nesta lista. Restaurar?")
                       .arg(plano.itens.size());
    } else {
        // The three kinds in the question add up to the number of items. With 10 items, 2 emptied
        // by a reset and 1 interrupted, the question speaks of 10 - 2 - 1 = 7 outcomes.
        int interrompidos = 0;
        for (const RestauracaoEnvio::Item &item : plano.itens)
            interrompidos += item.interrompido ? 1 : 0;
        pergunta = QStringLiteral("O registro de envios desta lista é mais recente que o arquivo salvo (%1): %2 linha(s) "
                                  "estão diferentes do que o registro diz. %3 resultado(s) de envio, %4 status esvaziado(s) "
                                  "por \"Resetar envio\" e %5 envio(s) interrompido(s). Trazer a lista para o estado do "
                                  "registro?")
                       .arg(salvaEm ? salvaEm->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString())
                       .arg(plano.itens.size())
                       .arg(plano.itens.size() - plano.esvaziadas - interrompidos)
                       .arg(plano.esvaziadas)
                       .arg(interrompidos);
    }
    if (!m_mensagens.confirmar(pergunta))
        return;
    RestauracaoEnvio::aplicar(plano, gNegGrid, *gridDados);
    // An interrupted row gets a line of its own in the log, because the journal shows that its
    // send began but not how it ended. Sending again without a look at the conversation could
    // deliver the message twice.
    for (const RestauracaoEnvio::Item &item : plano.itens) {
        if (item.interrompido)
            setLogGeral(QStringLiteral("Linha %1: o envio a %2 começou e foi interrompido; confira a conversa antes de "
                                       "enviar de novo (status \"%3\")")
                            .arg(item.linha)
                            .arg(gNegGrid.colunaByNameGetValue(*gridDados, QStringLiteral("whatsapp"), item.linha),
                                 RestauracaoEnvio::statusInterrompido()),
                        CorLog::Desconectado);
    }
    setLogGeral(QStringLiteral("%1 resultado(s) de envio restaurado(s) do registro da lista").arg(plano.itens.size()),
                CorLog::Sucesso);
    atualizarStatusLista();
}

// Brings back the message document of the interrupted run, as oferecerRestauracao remembered it.
// Unsaved edits in the message page win over it, and a document that is already open is not read
// again.
void TfrmWhatsBasic::reabrirDocumentoDoEnvio()
{
    const QString documento = m_documentoDoDiario;
    if (documento.isEmpty() || pgMensagem->gEditouMensagem || documento == pgMensagem->gMensagemFile)
        return;
    if (!QFileInfo(documento).isFile()) {
        setLogGeral(QStringLiteral("A mensagem do envio interrompido (%1) não está mais lá e não foi reaberta").arg(documento),
                    CorLog::Desconectado);
        return;
    }
    // Success is logged only when the document was read; abrirDocumento tells its own errors.
    if (pgMensagem->abrirDocumento(documento))
        setLogGeral(QStringLiteral("Mensagem do envio interrompido reaberta: %1").arg(documento), CorLog::Progresso);
}

// Looks for the marker that executar writes at the start of a run and removes at its end. A marker
// that is still there belongs either to another copy that is sending now, which is left alone, or
// to a run that was cut short, whose list is then offered for opening. No marker is the usual case
// and ends the method at once.
void TfrmWhatsBasic::verificarEnvioInterrompido()
{
    QFile marcador(marcadorEnvioEmCurso());
    if (!marcador.open(QIODevice::ReadOnly))
        return;
    // Reads at most 1 << 20 bytes, which is 1048576 or 1 MiB, so a damaged and huge file cannot
    // fill the memory. The file is closed before the removal further down, because Windows may
    // refuse to delete a file that is still open.
    const MarcadorEnvio::Conteudo conteudo = MarcadorEnvio::ler(marcador.read(1 << 20));
    marcador.close();
    // A copy of the program that is still sending keeps its marker: its run is no crash.
    if (!MarcadorEnvio::interrompido(conteudo, Processos::inicio)) {
        setLogGeral(QStringLiteral("Outra cópia do Pombalestro está enviando a lista %1").arg(conteudo.lista),
                    CorLog::Desconectado);
        return;
    }
    // Removed before the question, so that the same interrupted run is asked about once, whatever
    // the answer and even if the list is no longer there.
    QFile::remove(marcadorEnvioEmCurso());
    const QString lista = conteudo.lista;
    if (lista.isEmpty() || !QFileInfo(lista).isFile())
        return;
    if (!m_mensagens.confirmar(QStringLiteral("O último envio não terminou normalmente (lista %1). Abrir essa lista para "
                                              "recuperar os resultados já enviados?")
                                   .arg(lista)))
        return;
    abrirListas({lista});
    // Equal only when the list is now the one on screen. If the opening failed and another list
    // stayed, its message must not be swapped for that of the interrupted run.
    if (m_arquivoOrigem == lista)
        reabrirDocumentoDoEnvio();
}

// The one place that writes the list's status bar. It reads everything from the table and
// gGridFile and keeps nothing, so it may be called at any time and any number of times, as the
// timer and the signals do.
void TfrmWhatsBasic::atualizarStatusLista()
{
    const PaineisStatus::Lista paineis = PaineisStatus::lista(*gridDados, gridDados->editado(), gGridFile);
    const QString separador = QStringLiteral("    ");
    lbStatusLista->setText(paineis.itens + separador + paineis.posicao + separador + paineis.editou + separador
                           + paineis.arquivo);
    btnSalvarGrid->setEnabled(true);
    btnExportar->setEnabled(paineis.podeExportar);
}


// For commands whose call to gNegGrid does not tell them whether it changed something: the edited
// mark is set here in any case, which makes closing or replacing the list ask about saving.
void TfrmWhatsBasic::marcarEditada()
{
    gridDados->setEditado(true);
    atualizarStatusLista();
}

// Builds the list page in the order its parts depend on each other: toolbar, table with gestures
// and menu, editing panel, then the layout that joins them. criarFaixaEnvio comes back later to
// add the reset button, so btnExcluir and the layout of the page must exist by the end of this
// method.
void TfrmWhatsBasic::criarPaginaLista()
{
    // "Lista de envio": toolbar, editing panel beside the table, status bar.
    auto botaoBarra = [this](const QString &texto, const QString &dica) {
        auto *b = new QToolButton(tsLista);
        b->setText(texto);
        b->setToolTip(dica);
        return b;
    };
    btnEditar = botaoBarra(QStringLiteral("Editar"), QStringLiteral("Mostrar ou esconder o painel de edição"));
    btnEditar->setCheckable(true);
    btnNovaLista = botaoBarra(QStringLiteral("Nova"), QStringLiteral("Começar uma lista nova, vazia"));
    btnAbrirGrid = botaoBarra(QStringLiteral("Abrir"), QStringLiteral("Abrir uma lista de contatos"));
    btnSalvarGrid = botaoBarra(QStringLiteral("Salvar"), QStringLiteral("Salvar a lista de contatos no arquivo de onde ela veio"));
    // "Salvar como..." sits in the save button's own menu: the toolbar must fit a half-screen window.
    acSalvarComo = new QAction(QStringLiteral("Salvar como..."), btnSalvarGrid);
    acSalvarComo->setToolTip(QStringLiteral("Salvar a lista de contatos com outro nome"));
    btnSalvarGrid->addAction(acSalvarComo);
    btnSalvarGrid->setPopupMode(QToolButton::MenuButtonPopup);
    btnCopiar = botaoBarra(QStringLiteral("Copiar"), QStringLiteral("Copiar o conteúdo selecionado"));
    btnColar = botaoBarra(QStringLiteral("Colar"), QStringLiteral("Colar no fim da lista"));
    btnExcluir = botaoBarra(QStringLiteral("Excluir"), QStringLiteral("Exclui os registros selecionados"));
    connect(btnEditar, &QToolButton::clicked, this, &TfrmWhatsBasic::btnEditarClick);
    connect(btnNovaLista, &QToolButton::clicked, this, &TfrmWhatsBasic::btnNovaListaClick);
    connect(btnAbrirGrid, &QToolButton::clicked, this, &TfrmWhatsBasic::btnAbrirGridClick);
    connect(btnSalvarGrid, &QToolButton::clicked, this, &TfrmWhatsBasic::btnSalvarGridClick);
    connect(acSalvarComo, &QAction::triggered, this, &TfrmWhatsBasic::btnSalvarComoClick);
    connect(btnCopiar, &QToolButton::clicked, this, [this]() { gNegGrid.copiarSelecionados(*gridDados, false); });
    // The guard disables the page until the handler returns, so a click that gets through while a
    // long paste shows its progress cannot start a second command on the table. The lock is asked
    // first because it may be held by something other than this page.
    connect(btnColar, &QToolButton::clicked, this, [this]() {
        if (!listaLivreParaAlterar())
            return;
        PaginaOcupada ocupada(tsLista);
        gNegGrid.colarDaAreaTransferencia(*gridDados);
        marcarEditada();
    });
    connect(btnExcluir, &QToolButton::clicked, this, &TfrmWhatsBasic::btnExcluirClick);
    btnExportar = botaoBarra(QStringLiteral("Exportar"), QStringLiteral("Exportar a lista ou as células selecionadas"));
    connect(btnExportar, &QToolButton::clicked, this, &TfrmWhatsBasic::btnExportarClick);
    // In a window too narrow for one row the commands go on in a second one, each caption whole.
    auto *barraLista = new LayoutFluxo;
    // The order of this list is the order on screen. The reset button is inserted later by looking
    // up btnExcluir, so it follows that button if the order changes.
    for (QToolButton *b : {btnEditar, btnNovaLista, btnAbrirGrid, btnSalvarGrid, btnCopiar, btnColar, btnExcluir, btnExportar})
        barraLista->addWidget(b);

    dbgDados = new TabelaContatosView(tsLista);
    dbgDados->setTabela(gridDados);
    gGestos = new GestosTabelaContatos(*dbgDados, gNegGrid, this);
    connect(gGestos, &GestosTabelaContatos::listaEditada, this, &TfrmWhatsBasic::atualizarStatusLista);
    // With this policy Qt makes the context menu out of the actions added to the view, in the
    // order of the addAction calls below. A new entry needs no menu code, only its place among
    // those calls.
    dbgDados->setContextMenuPolicy(Qt::ActionsContextMenu);
    acDesfazer = new QAction(QStringLiteral("  Desfazer     "), dbgDados);
    acDesfazer->setObjectName(QStringLiteral("acDesfazer"));
    acDesfazer->setShortcut(QKeySequence::Undo);
    // Anywhere on the list page (the table, its toolbar, the editing panel), never on the
    // message page, whose editor has an undo of its own; an open cell editor keeps Ctrl+Z too.
    acDesfazer->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    acDesfazer->setEnabled(false);
    // Added twice on purpose. On the table the action appears in the context menu; on the page its
    // shortcut also works when the focus is in the toolbar or the editing panel, which are not
    // children of the table.
    dbgDados->addAction(acDesfazer);
    tsLista->addAction(acDesfazer);
    connect(acDesfazer, &QAction::triggered, this, &TfrmWhatsBasic::desfazerClick);
    connect(gridDados, &TabelaContatos::desfazerMudou, this,
            [this](bool pode) { acDesfazer->setEnabled(pode && !gridDados->travada()); });
    acPrimeiraLinha = new QAction(QStringLiteral("  A primeira linha tem o nome das colunas     "), dbgDados);
    dbgDados->addAction(acPrimeiraLinha);
    connect(acPrimeiraLinha, &QAction::triggered, this, [this]() {
        if (!listaLivreParaAlterar())
            return;
        gNegGrid.setColunaPrimeiraLinha(*gridDados);
        marcarEditada();
    });
    acNaoContatar = new QAction(QStringLiteral("  Adicionar à lista de não contatar     "), dbgDados);
    dbgDados->addAction(acNaoContatar);
    // The list itself is not changed, so this works during a run too (the run reads the file anew).
    connect(acNaoContatar, &QAction::triggered, this, &TfrmWhatsBasic::adicionarNaoContatarClick);

    // Made without a parent: setWidget further down hands the panel to the scroll area, which then
    // owns it together with the groups and buttons inside.
    auto *painel = new QWidget;
    auto *grupos = new QVBoxLayout(painel);
    // Each group gets a vertical layout at once, because the botao helper below adds its button
    // through g->layout() and relies on finding one there.
    auto grupo = [painel, grupos](const QString &titulo) {
        auto *g = new QGroupBox(titulo, painel);
        new QVBoxLayout(g);
        grupos->addWidget(g);
        return g;
    };
    auto botao = [](QGroupBox *g, const QString &texto) {
        auto *b = new QPushButton(texto, g);
        g->layout()->addWidget(b);
        return b;
    };
    grpFuncoesGerais = grupo(QStringLiteral("Funções gerais"));
    btnSelecionarTudo = botao(grpFuncoesGerais, QStringLiteral("Selecionar tudo"));
    btnCopiarSelecao = botao(grpFuncoesGerais, QStringLiteral("Copiar (CTRL + C)"));
    btnColarSelecao = botao(grpFuncoesGerais, QStringLiteral("Colar (CTRL + V)"));
    grpColunas = grupo(QStringLiteral("Colunas"));
    btnCopiarColuna = botao(grpColunas, QStringLiteral("Copiar coluna"));
    btnAjustarLargura = botao(grpColunas, QStringLiteral("Ajustar largura"));
    btnNovaColuna = botao(grpColunas, QStringLiteral("Nova coluna"));
    btnExcluirColuna = botao(grpColunas, QStringLiteral("Excluir coluna"));
    // Works on the same table and gets the window's message and progress services directly. It is
    // one entry among the commands that the lock disables, and disabling the group disables the
    // buttons inside it too.
    grpAjusteNumeros = new GrupoAjusteNumeros(gNegGrid, m_mensagens, m_progresso, *gridDados, painel);
    grpAjusteNumeros->setObjectName(QStringLiteral("grpAjusteNumeros"));
    grupos->addWidget(grpAjusteNumeros);
    grpUtilitarios = grupo(QStringLiteral("Utilitários"));
    btnTrocarPosicao = botao(grpUtilitarios, QStringLiteral("Trocar posição"));
    btnDuplicarColuna = botao(grpUtilitarios, QStringLiteral("Duplicar uma coluna..."));
    btnEdicaoMassa = botao(grpUtilitarios, QStringLiteral("Edição em massa..."));
    btnFundirColunas = botao(grpUtilitarios, QStringLiteral("Fundir colunas..."));
    btnListaExclusao = botao(grpUtilitarios, QStringLiteral("Definir lista de exclusão..."));
    connect(btnEdicaoMassa, &QPushButton::clicked, this, &TfrmWhatsBasic::btnEdicaoMassaClick);
    connect(btnFundirColunas, &QPushButton::clicked, this, &TfrmWhatsBasic::btnFundirColunasClick);
    connect(btnListaExclusao, &QPushButton::clicked, this, &TfrmWhatsBasic::btnListaExclusaoClick);
    grupos->addStretch(1);
    pnEdicao = new QScrollArea(tsLista);
    pnEdicao->setWidget(painel);
    pnEdicao->setWidgetResizable(true);
    pnEdicao->setFixedWidth(230);
    pnEdicao->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pnEdicao->hide();
    // The panel takes the focus when the mouse enters it, and its wheel moves a tenth of the
    // wheel's distance per notch.
    pnEdicao->installEventFilter(this);
    // The wheel reaches the viewport and not the scroll area around it, so both get the filter;
    // eventFilter treats them alike.
    pnEdicao->viewport()->installEventFilter(this);

    connect(btnSelecionarTudo, &QPushButton::clicked, this, [this]() { gNegGrid.selecionarTudo(*gridDados); });
    connect(btnCopiarSelecao, &QPushButton::clicked, this, [this]() { gNegGrid.copiarSelecionados(*gridDados, false); });
    connect(btnColarSelecao, &QPushButton::clicked, this, [this]() {
        if (!listaLivreParaAlterar())
            return;
        PaginaOcupada ocupada(tsLista);
        gNegGrid.colarDaAreaTransferencia(*gridDados);
        marcarEditada();
    });
    connect(btnCopiarColuna, &QPushButton::clicked, this, [this]() { gNegGrid.copiarColuna(*gridDados); });
    connect(btnAjustarLargura, &QPushButton::clicked, this, [this]() { gNegGrid.AutoSizeGrid(*gridDados); });
    connect(btnNovaColuna, &QPushButton::clicked, this, [this]() {
        if (!listaLivreParaAlterar())
            return;
        // alteracao lives until the handler ends, so it spans both the creation of the column and
        // the naming that follows. Both calls should stay within its scope.
        const AlteracaoNaTabela alteracao(*gridDados);
        gNegGrid.novaColuna(*gridDados);
        gNegGrid.NomearColunasVazias(*gridDados);
        marcarEditada();
    });
    connect(btnExcluirColuna, &QPushButton::clicked, this, [this]() {
        if (!listaLivreParaAlterar())
            return;
        gNegGrid.excluirColunaEscolhida(*gridDados);
        // Refreshes the bar and sets no edited mark of its own, unlike the neighbouring commands:
        // the user chooses the column inside the call and may also choose none.
        atualizarStatusLista();
    });
    connect(btnTrocarPosicao, &QPushButton::clicked, this, [this]() {
        if (!listaLivreParaAlterar())
            return;
        PaginaOcupada ocupada(tsLista);
        gNegGrid.trocarPosicao(*gridDados);
        marcarEditada();
    });
    connect(btnDuplicarColuna, &QPushButton::clicked, this, [this]() {
        if (!listaLivreParaAlterar())
            return;
        PaginaOcupada ocupada(tsLista);
        gNegGrid.duplicarColuna(*gridDados);
        atualizarStatusLista();
    });

    // An assignment, so it replaces whatever the list held. Additions such as btnResetar must come
    // after this line. A new command that changes the table belongs here as well; otherwise it
    // stays clickable while the table is locked.
    m_comandosQueAlteram = {btnNovaLista, btnAbrirGrid, btnColar, btnExcluir, btnColarSelecao, btnNovaColuna,
                            btnExcluirColuna, grpAjusteNumeros, btnTrocarPosicao, btnDuplicarColuna, btnEdicaoMassa,
                            btnFundirColunas, btnListaExclusao};
    connect(gridDados, &TabelaContatos::travaMudou, this, &TfrmWhatsBasic::aplicarTravaLista);

    lbStatusLista = new QLabel(tsLista);
    auto *meio = new QHBoxLayout;
    meio->addWidget(pnEdicao);
    meio->addWidget(dbgDados, 1);
    auto *lista = new QVBoxLayout(tsLista);
    // The toolbar must stay the first item of this layout, because criarFaixaEnvio takes item 0
    // when it looks for the place of the reset button.
    lista->addLayout(barraLista);
    lista->addLayout(meio, 1);
    lista->addWidget(lbStatusLista);
}

// The width is worked out anew each time the panel is about to open. With a hint of 240, a scroll
// bar of 17 and a frame of 1, it is 240 + 17 + 2 = 259; a narrower panel stays at 230.
void TfrmWhatsBasic::btnEditarClick()
{
    // As wide as its widest command (in the style in use) and its scroll bar: nothing hides sideways.
    if (QWidget *painel = pnEdicao->widget(); painel && !pnEdicao->isVisible())
        pnEdicao->setFixedWidth(std::max(230, painel->minimumSizeHint().width() + pnEdicao->verticalScrollBar()->sizeHint().width()
                                                  + 2 * pnEdicao->frameWidth()));
    pnEdicao->setVisible(!pnEdicao->isVisible());
    // The button is set from what is really visible, so its pressed look cannot drift away from
    // the panel, even when the method is called without a click.
    btnEditar->setChecked(pnEdicao->isVisible());
}

// The second argument of carregarGrid is true when more than one cell is selected, since a single
// cell is just where the cursor stands and no choice of a range.
void TfrmWhatsBasic::btnExportarClick()
{
    auto *exportacao = new TfrmExport(m_mensagens, m_seletores, m_progresso, m_areaTransferencia, m_pastas, frmInput);
    exportacao->carregarGrid(*gridDados, !gridDados->selecao().umaCelula());
    // A top-level window of its own, with its own taskbar button; it does not outlive the list's window.
    connect(this, &QObject::destroyed, exportacao, &QWidget::close);
    exportacao->show();
}

// Hands the window the table itself, so its edits land directly in the list on screen; the signal
// only refreshes the status bar. show() returns at once, so the table may be locked by a run while
// that window is still open.
void TfrmWhatsBasic::btnEdicaoMassaClick()
{
    if (!listaLivreParaAlterar())
        return;
    auto *edicao = new TfrmEdicaoMassa(m_mensagens, m_seletores, m_progresso, m_areaTransferencia, m_pastas, *gridDados, this);
    connect(edicao, &TfrmEdicaoMassa::tabelaAlterada, this, &TfrmWhatsBasic::atualizarStatusLista);
    edicao->show();
}

void TfrmWhatsBasic::btnFundirColunasClick()
{
    if (!listaLivreParaAlterar())
        return;
    auto *fusao = new TfrmFundirColunas(m_mensagens, m_seletores, m_progresso, *gridDados, this);
    connect(fusao, &TfrmFundirColunas::tabelaAlterada, this, &TfrmWhatsBasic::atualizarStatusLista);
    fusao->show();
}

// Needs frmListaExclusao to have been set; without it the click does nothing. The page stays
// disabled until abrir returns, and the bar is refreshed after that.
void TfrmWhatsBasic::btnListaExclusaoClick()
{
    if (!frmListaExclusao || !listaLivreParaAlterar())
        return;
    PaginaOcupada ocupada(tsLista);
    frmListaExclusao->abrir(*gridDados);
    atualizarStatusLista();
}

void TfrmWhatsBasic::btnExcluirClick()
{
    if (!listaLivreParaAlterar())
        return;
    m_mensagens.mostrarDica(QStringLiteral("211805"),
                            QStringLiteral("Use as teclas SHIFT + DEL para remover as linhas envolvidas no conteúdo selecionado"), 0);
    gNegGrid.deletarConteudoSelecionado(*gridDados);
    marcarEditada();
}

// The edits are dealt with before the file is chosen, so a cancelled question also spares the user
// the file window. The chooser returns several names in one text, one per line; a cancelled choice
// leaves no name after the split and the list stays as it was.
void TfrmWhatsBasic::btnAbrirGridClick()
{
    if (!listaLivreParaAlterar() || !salvarAlteracoesSeNecessario())
        return;
    const QString escolha = m_seletores.getFileSelect(m_pastas.listas(),
                                                      QStringLiteral("*.*"), QString(), true, true);
    const QStringList arquivos = escolha.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (arquivos.isEmpty())
        return;
    abrirListas(arquivos);
}

// The guard lasts through the reading and also through lembrarArquivoAberto, so no second command
// can touch the table while the question about restoring results is on screen.
void TfrmWhatsBasic::abrirListas(const QStringList &arquivos)
{
    PaginaOcupada ocupada(tsLista);
    lembrarArquivoAberto(gNegGrid.abrirListas(*gridDados, arquivos), arquivos);
}

// Settles what the list is tied to after an opening. A single text file read as Lido becomes both
// gGridFile and m_arquivoOrigem. A single "xlsx" or "ods" becomes only m_arquivoOrigem, so its
// journal is found but saving asks for a name. Several files set neither.
void TfrmWhatsBasic::lembrarArquivoAberto(CLNegGrid::ResultadoAbrir r, const QStringList &arquivos)
{
    if (r == CLNegGrid::ResultadoAbrir::Falhou)
        return; // the list on screen, its file and its edits stay as they were
    // "Salvar" proposes the file only when the list is that file whole (a saved workbook
    // becomes a text list, so it is never proposed for writing over).
    const bool umTextoInteiro = r == CLNegGrid::ResultadoAbrir::Lido && arquivos.size() == 1
                             && !QStringList{QStringLiteral("xlsx"), QStringLiteral("ods")}.contains(
                                 QFileInfo(arquivos.first()).suffix().toLower());
    gGridFile = umTextoInteiro ? arquivos.first() : QString();
    m_arquivoOrigem = r == CLNegGrid::ResultadoAbrir::Lido && arquivos.size() == 1 ? arquivos.first() : QString();
    m_caminhoDiarioSemArquivo.clear();
    // A result other than Lido leaves a list that exists in no file as it stands, hence the edited
    // mark. It is set before the restoration, so that a mark left by restored results is not wiped
    // here.
    gridDados->setEditado(r != CLNegGrid::ResultadoAbrir::Lido);
    atualizarStatusLista();
    // Restoration is offered for a list read as Lido, after the file names are in place, because
    // caminhoDiario derives the path of the journal from them.
    if (r == CLNegGrid::ResultadoAbrir::Lido)
        oferecerRestauracao();
}

void TfrmWhatsBasic::abrirArquivoSolto(const QString &arquivo)
{
    // A dropped list is the one file "Abrir" would have been given: the same reading and tidying,
    // and the same question whether its first line holds the column names.
    if (!listaLivreParaAlterar() || !salvarAlteracoesSeNecessario())
        return;
    abrirListas({arquivo});
}

void TfrmWhatsBasic::btnSalvarGridClick()
{
    // A list that came from a text file goes back into that file, with its own name and extension.
    // Its own file is written over without a question: that is what "Salvar" is for.
    if (gGridFile.isEmpty())
        btnSalvarComoClick();
    else
        salvarEm(gGridFile, false);
}

void TfrmWhatsBasic::btnSalvarComoClick()
{
    // The window opens in the folder of the list's own file when it has one, otherwise in the
    // general folder of lists.
    const QString pasta = gGridFile.isEmpty() ? m_pastas.listas() : QFileInfo(gGridFile).absolutePath();
    QString caminho;
    {
        // The inner block ends this guard as soon as the name is chosen; salvarEm sets its own for
        // the writing. The chosen name is declared outside so that it survives the block.
        PaginaOcupada ocupada(tsLista);
        caminho = m_seletores.getFileSave(pasta, gGridFile, QStringLiteral(".txt"));
    }
    if (!caminho.isEmpty())
        salvarEm(caminho, true);
}

// Writes the list and, only when that worked, ties the window to the new file. perguntarSeExiste
// is passed on negated, because salvarComo takes the opposite flag: true for writing over without
// a question. On failure the names, the journal and the edited mark stay untouched.
void TfrmWhatsBasic::salvarEm(const QString &caminho, bool perguntarSeExiste)
{
    PaginaOcupada ocupada(tsLista);
    if (gNegGrid.salvarComo(*gridDados, caminho, !perguntarSeExiste, QStringLiteral(";"))) {
        if (gNegGrid.celulasComNul() > 0)
            setLogGeral(QStringLiteral("%1 célula(s) da lista tinham o caractere nulo (código 0), que foi retirado do arquivo "
                                       "salvo em %2: ele não é texto e faria o arquivo parecer binário")
                            .arg(gNegGrid.celulasComNul())
                            .arg(caminho),
                        CorLog::Desconectado);
        // The journal follows the list to its new file, so its next opening finds its outcomes; a
        // run in progress keeps writing where it began, and its journal follows when it ends.
        const QString diarioAntes = caminhoDiario();
        // The old path has to be read before the names change below, since caminhoDiario is
        // computed from them. During a run the journal is left in place because gEnvio is still
        // writing to it; executar moves it at its end, when it sees that the path has become
        // another.
        const bool emExecucao = gEnvio && gEnvio->emExecucao();
        if (!emExecucao && !diarioAntes.isEmpty())
            DiarioEnvio::mover(diarioAntes, DiarioEnvio::caminhoPara(m_pastas.envios(), caminho));
        gGridFile = caminho;
        m_arquivoOrigem = caminho;
        m_caminhoDiarioSemArquivo.clear();
        gridDados->setEditado(false);
        atualizarStatusLista();
        return;
    }
    // A save that the disk refused must not look like a saved list.
    if (!gNegGrid.falhaGravacao().isEmpty())
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível salvar a lista em %1 (%2). O arquivo anterior não foi "
                                               "alterado e a lista continua aberta.")
                                    .arg(caminho, gNegGrid.falhaGravacao()));
}

// ---- The run: strip, notice bars, cancel and reset.

void TfrmWhatsBasic::criarFaixaEnvio()
{
    // A strip with buttons to restore and minimise, hidden until showEvent or eventFilter finds
    // the surrounding frame maximized. The clicks test m_moldura, which has no value until the
    // window was first shown inside a parent.
    pnJanela = new QWidget(this);
    btnRestaurar = new QToolButton(pnJanela);
    btnRestaurar->setText(QStringLiteral("Restaurar"));
    btnMinimizar = new QToolButton(pnJanela);
    btnMinimizar->setText(QStringLiteral("Minimizar"));
    auto *janela = new QHBoxLayout(pnJanela);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->addStretch(1);
    janela->addWidget(btnMinimizar);
    janela->addWidget(btnRestaurar);
    pnJanela->hide();
    connect(btnRestaurar, &QToolButton::clicked, this, [this]() {
        if (m_moldura)
            m_moldura->showNormal();
    });
    connect(btnMinimizar, &QToolButton::clicked, this, [this]() {
        if (m_moldura)
            m_moldura->showMinimized();
    });

    // Makes one notice bar, hidden from the start. The bars belong to the window and not to a
    // page, so the constructor can place them above the pages and they stay in view whichever tab
    // is open.
    auto barra = [this](const QString &texto, const QString &cor) {
        auto *l = new QLabel(texto, this);
        l->setStyleSheet(QStringLiteral("QLabel { background: %1; padding: 6px; font-weight: bold; }").arg(cor));
        l->setWordWrap(true);
        l->hide();
        return l;
    };
    pnCondicao = barra(QString(), QStringLiteral("#fff3cd"));
    pnCondicao->setObjectName(QStringLiteral("pnCondicao"));
    pnCancelando = barra(QStringLiteral("Cancelando o processamento. Aguarde..."), QStringLiteral("#f8d7da"));
    pnCancelando->setObjectName(QStringLiteral("pnCancelando"));
    pnStatusEnvio = new QPushButton(QStringLiteral("Opções avançadas de envio"), this);
    pnStatusEnvio->setObjectName(QStringLiteral("pnStatusEnvio"));
    pnStatusEnvio->setFlat(true);
    pnStatusEnvio->setCursor(Qt::PointingHandCursor);
    pnStatusEnvio->setStyleSheet(QStringLiteral("QPushButton { background: #d1ecf1; padding: 6px; text-align: left; }"));
    pnStatusEnvio->hide();

    pnEnvio = new QWidget(tsEnvio);
    btnEnviar = new QPushButton(QStringLiteral("Enviar mensagens"), pnEnvio);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    btnEnviar->setToolTip(QStringLiteral("Conferir a mensagem e abrir as configurações de envio"));
    btnEnviar->setStyleSheet(QStringLiteral("QPushButton { background: #00a884; color: white; padding: 8px 18px; font-weight: bold; }"
                                            "QPushButton:hover { background: #008069; }"));
    btnCancelarEnvio = new QPushButton(QStringLiteral("Cancelar o envio"), pnEnvio);
    btnCancelarEnvio->setObjectName(QStringLiteral("btnCancelarEnvio"));
    btnCancelarEnvio->hide();
    pnProgresso = new QWidget(pnEnvio);
    lbProgresso = new QLabel(pnProgresso);
    gauge = new QProgressBar(pnProgresso);
    gauge->setTextVisible(true);
    lbVerConfiguracoes = new QLabel(QStringLiteral("<a href=\"#\">Ver configurações</a>"), pnProgresso);
    // A run's caption has a line of its own under the buttons; the gauge takes what it leaves.
    gauge->setMinimumWidth(100);
    auto *progresso = new QHBoxLayout(pnProgresso);
    progresso->setContentsMargins(0, 0, 0, 0);
    progresso->addWidget(lbProgresso);
    progresso->addWidget(gauge, 1);
    progresso->addWidget(lbVerConfiguracoes);
    // Hidden as a whole; mostrarFaixaExecucao shows the caption, the gauge and the link together
    // when a run begins.
    pnProgresso->hide();
    auto *linhas = new QVBoxLayout(pnEnvio);
    auto *faixa = new QHBoxLayout;
    linhas->addLayout(faixa);
    linhas->addWidget(pnProgresso);
    faixa->addWidget(btnEnviar);
    btnVerificarRespostas = new QPushButton(QStringLiteral("Verificar respostas"), pnEnvio);
    btnVerificarRespostas->setObjectName(QStringLiteral("btnVerificarRespostas"));
    btnVerificarRespostas->setToolTip(QStringLiteral("Abrir de novo a conversa de cada contato já enviado e anotar a entrega "
                                                     "(\"entrega\"), a resposta (\"resposta\") e quem pediu para sair"));
    faixa->addWidget(btnVerificarRespostas);
    // verificarRespostas returns a coroutine task and a click handler cannot await it, so the task
    // is handed to Falhas to run detached.
    connect(btnVerificarRespostas, &QPushButton::clicked, this, [this]() { Falhas::iniciarDesacoplado(verificarRespostas()); });
    btnPrevisualizar = new QPushButton(QStringLiteral("Pré-visualizar envio"), pnEnvio);
    btnPrevisualizar->setObjectName(QStringLiteral("btnPrevisualizar"));
    btnPrevisualizar->setToolTip(QStringLiteral("Ver, para cada contato, o que o envio mandaria — sem enviar nada"));
    faixa->addWidget(btnPrevisualizar);
    connect(btnPrevisualizar, &QPushButton::clicked, this, &TfrmWhatsBasic::btnPrevisualizarClick);
    faixa->addWidget(btnCancelarEnvio);
    faixa->addStretch(1);
    connect(btnEnviar, &QPushButton::clicked, this, &TfrmWhatsBasic::btnEnviarClick);
    connect(btnCancelarEnvio, &QPushButton::clicked, this, &TfrmWhatsBasic::btnCancelarEnvioClick);

    btnResetar = new QToolButton(tsLista);
    btnResetar->setText(QStringLiteral("Resetar envio"));
    btnResetar->setToolTip(QStringLiteral("Esvaziar as colunas \"status\" e \"envio\" para enviar de novo a toda a lista"));
    connect(btnResetar, &QToolButton::clicked, this, &TfrmWhatsBasic::btnResetarClick);
    // Appended here because criarPaginaLista assigned the list earlier. From now on the lock of
    // the table disables this button together with the others.
    m_comandosQueAlteram.append(btnResetar);
    // It goes right after the delete button of the list's toolbar.
    if (auto *pagina = qobject_cast<QBoxLayout *>(tsLista->layout())) {
        if (auto *barraLista = dynamic_cast<LayoutFluxo *>(pagina->itemAt(0)->layout()))
            barraLista->insertWidget(barraLista->indexOf(btnExcluir) + 1, btnResetar);
    }
}

// Adds the numbers of the selected rows to the do-not-contact file. It reads the "whatsapp" column
// by name and, unlike a send, does not ask for a column when there is none, because that would
// rename a header in a table that may be in use by a run.
void TfrmWhatsBasic::adicionarNaoContatarClick()
{
    const int coluna = gNegGrid.colunabyNameGetIndice(*gridDados, QStringLiteral("whatsapp"));
    if (coluna < 0) {
        m_mensagens.mostrarErro(QStringLiteral("A lista precisa de uma coluna chamada \"whatsapp\" com os números."));
        return;
    }
    const Selecao s = gridDados->selecao();
    QStringList numeros;
    // Row 0 has the column names, so a selection of rows 0 to 3 gives rows 1 to 3. The second
    // bound stops at the last row of the table in case the selection reaches further. With only
    // the header selected nothing is gathered and the user is told to select rows.
    for (int r = std::max(s.top, 1); r <= s.bottom && r < gridDados->RowCount(); ++r)
        numeros << gridDados->celula(coluna, r);
    if (numeros.isEmpty()) {
        m_mensagens.mostrarAviso(QStringLiteral("Selecione as linhas dos contatos que não devem mais ser contatados."));
        return;
    }
    ListaNaoContatar lista(m_pastas.noAtual(ListaNaoContatar::nomeArquivo));
    m_mensagens.mostrarInformacao(ListaNaoContatar::textoAcrescimo(lista.adicionar(numeros)));
}

// Connects the window to the browser, the registry and the settings, and creates gEnvio. It acts
// once: a second call or a missing part returns without a change, and the commands that need
// gEnvio then do nothing. It depends on the table, the log and the strip made by the constructor.
void TfrmWhatsBasic::ligarEnvio(const LigacaoEnvio &ligacao)
{
    if (gEnvio || !ligacao.navegador || !ligacao.registro || !ligacao.configEnvio)
        return;
    m_configEnvio = ligacao.configEnvio;
    gEnvio = std::make_unique<CLEnvioMensagens>(*ligacao.navegador, m_relogio, *ligacao.registro, m_mensagens,
                                                m_areaTransferencia, m_configEnvio->config(), gNegGrid, *gridDados, *gLog);
    // The callbacks below are stored in gEnvio and in the agenda, and the settings window is a
    // separate object with its own lifetime. The weak pointers become null when a window is
    // destroyed, so a late call does nothing instead of touching freed memory.
    QPointer<TfrmWhatsBasic> eu(this);
    QPointer<TfrmConfigEnvio> configEnvio(m_configEnvio);
    gEnvio->navegadorDaConta = ligacao.navegadorDaConta;
    gEnvio->abrirWhatsappWebDaConta = ligacao.abrirWhatsappWebDaConta;
    CLEnvioMensagens::JanelaEnvio &j = gEnvio->janela;
    j.fecharConfigEnvio = [configEnvio]() {
        if (configEnvio)
            configEnvio->hide();
    };
    j.travarJanelaWhatsapp = ligacao.travarJanelaWhatsapp;
    j.abrirWhatsappWeb = ligacao.abrirWhatsappWeb;
    j.habilitarNavegador = ligacao.habilitarNavegador;
    j.mostrarPaginaLista = [eu]() {
        if (eu)
            eu->pgEnvio->setCurrentWidget(eu->tsLista);
    };
    j.mostrarPaginaLog = [eu]() {
        if (eu)
            eu->pgEnvio->setCurrentWidget(eu->tsLog);
    };
    j.progresso = [eu](int posicao, int maximo) {
        if (!eu)
            return;
        // The maximum is kept at 1 or more because a QProgressBar with a range of 0 to 0 shows a
        // busy animation instead of progress. The position is cut to the same limit: 5 of 3 is
        // shown as 3 of 3.
        eu->gauge->setMaximum(std::max(maximo, 1));
        eu->gauge->setValue(std::min(posicao, std::max(maximo, 1)));
    };
    j.legendaProgresso = [eu](const QString &texto) {
        if (eu)
            eu->lbProgresso->setText(texto);
    };
    j.esconderBarraCancelando = [eu]() {
        if (eu)
            eu->pnCancelando->hide();
    };
    j.showStatus = [configEnvio](const QString &texto) {
        if (configEnvio)
            configEnvio->showStatus(texto);
    };
    // Gives the text only while the notice is on screen, so the default caption of the hidden
    // button is never taken for a status.
    j.textoStatusVisivel = [eu]() { return eu && eu->pnStatusEnvio->isVisible() ? eu->pnStatusEnvio->text() : QString(); };
    j.atualizarStatusLista = [eu]() {
        if (eu)
            eu->atualizarStatusLista();
    };
    // Returns the text as it is in the editor at the moment of the call, not a copy made when the
    // parts were connected. With the window gone it is an empty text.
    gEnvio->documento = [eu]() { return eu ? eu->mmoMensagem->toPlainText() : QString(); };
    gEnvio->pastaTrabalho = m_pastas.atual;

    AgendaEnvio &agenda = m_configEnvio->agenda();
    // A repetition's reset goes to the journal first, as the button's does (told in the log: the
    // repetition's timer is no place for a box).
    agenda.resetarEnvio = [eu, resetar = agenda.resetarEnvio]() {
        // The action that the agenda held before was captured as resetar, so it is extended and
        // not lost. The order of the conditions counts: when the journal refuses the reset, the
        // earlier action does not run and the statuses stay.
        if (eu && eu->registrarReset(false) && resetar)
            resetar();
    };
    // The caller always gets a task it can await. With the window gone that is an empty coroutine
    // that ends at once; otherwise it is the same entry to a run that iniciarEnvioMensagens
    // offers.
    agenda.executarEnvio = [eu]() -> QCoro::Task<> {
        if (!eu)
            return []() -> QCoro::Task<> { co_return; }();
        return eu->iniciarEnvioMensagens();
    };
    // During a run the buttons belong to mostrarFaixaExecucao, so a change in the agenda must not
    // bring the send button back beside the cancel button.
    connect(&agenda, &AgendaEnvio::botaoIniciarVisivel, this, [this](bool visivel) {
        if (!gEnvio->emExecucao())
            btnEnviar->setVisible(visivel);
    });
    connect(m_configEnvio, &TfrmConfigEnvio::statusEnvioMudou, this, [this](const QString &texto) {
        // An empty text puts the default caption back and hides the notice; another text shows it.
        // A click on it opens the page of advanced options.
        pnStatusEnvio->setText(texto.isEmpty() ? QStringLiteral("Opções avançadas de envio") : texto);
        pnStatusEnvio->setVisible(!texto.isEmpty());
    });
    connect(pnStatusEnvio, &QPushButton::clicked, this, [this]() {
        if (m_configEnvio)
            m_configEnvio->exibirPagina(AgendaEnvio::paginaAvancadas);
    });
    connect(lbVerConfiguracoes, &QLabel::linkActivated, this, [this]() {
        if (m_configEnvio) {
            m_configEnvio->show();
            m_configEnvio->raise();
        }
    });
    // A change in the settings refreshes the yellow bar at once. During a run this changes nothing
    // on screen, because the bar then reads the settings of that run.
    connect(&m_configEnvio->config(), &ConfigEnvio::mudou, this, &TfrmWhatsBasic::atualizarBarraCondicao);
}

void TfrmWhatsBasic::atualizarBarraCondicao()
{
    if (!m_configEnvio)
        return;
    // During a run, what that run uses, whatever the settings window shows meanwhile.
    const ConfigEnvio &c = gEnvio && gEnvio->emExecucao() ? gEnvio->configDaExecucao() : m_configEnvio->config();
    pnCondicao->setText(c.textoCondicao());
    pnCondicao->setVisible(c.condicaoAtiva());
}

// Needs a connected gEnvio with no run in progress. The message check comes first, as it does for
// a real send, so a document without a tag is refused here too, and the empty catch is right
// because the user was told before the exception was raised.
void TfrmWhatsBasic::btnPrevisualizarClick()
{
    if (!gEnvio || gEnvio->emExecucao())
        return;
    try {
        verificarMensagem();
    } catch (const AbortoSilencioso &) {
        return;
    }
    auto *modelo = new ModeloPrevisao(gEnvio->preverEnvio());
    auto *janela = new TfrmPrevisaoEnvio(modelo, this);
    janela->setWindowFlag(Qt::Window);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    connect(janela, &TfrmPrevisaoEnvio::exportarPedido, this, [this, modelo]() {
        TabelaContatos tabela;
        modelo->paraTabela(tabela);
        auto *exportacao = new TfrmExport(m_mensagens, m_seletores, m_progresso, m_areaTransferencia, m_pastas, frmInput);
        exportacao->carregarGrid(tabela, false);
        connect(this, &QObject::destroyed, exportacao, &QWidget::close);
        exportacao->show();
    });
    janela->show();
}

// Starts no run by itself. It checks the document and opens the settings window; the run begins
// later, when the agenda calls executarEnvio.
void TfrmWhatsBasic::btnEnviarClick()
{
    try {
        verificarMensagem();
    } catch (const AbortoSilencioso &) {
        return;
    }
    if (m_configEnvio)
        m_configEnvio->exibirParaEnvio();
}

// Swaps the whole strip between its two states, so the start buttons and the cancel button are
// never on offer together. The caption is used only when a run starts, and the gauge goes back to
// 0 so it does not show the end of the previous run.
void TfrmWhatsBasic::mostrarFaixaExecucao(bool executando, const QString &legenda)
{
    btnCancelarEnvio->setVisible(executando);
    btnEnviar->setVisible(!executando);
    btnPrevisualizar->setVisible(!executando);
    btnVerificarRespostas->setVisible(!executando);
    pnProgresso->setVisible(executando);
    if (executando) {
        lbProgresso->setText(legenda);
        gauge->setValue(0);
    }
}

// The single path for a send, a validation (validacao) and a reply check (respostas). It waits for
// the list to be free, refuses an unreadable journal, prepares the flags, the journal and the
// marker, awaits gEnvio, and then cleans up whether the run ended, was cancelled or failed.
// Without gEnvio, or with a run in progress, it ends at once.
QCoro::Task<> TfrmWhatsBasic::executar(bool validacao, bool respostas)
{
    if (!gEnvio || gEnvio->emExecucao())
        co_return;
    QPointer<TfrmWhatsBasic> eu(this);
    // A long command still working on the list (an import, a sort, a mass edit) ends first: the run
    // must not take a list that is half rewritten.
    while (!listaLivre() || gridDados->emOperacao()) {
        // Looks again every 250 ms without blocking the interface. The window may be destroyed
        // during the wait, so eu is tested before a member is touched again.
        co_await m_relogio.esperar(250);
        if (!eu)
            co_return;
    }
    // Asked a second time because another call may have waited in the same loop and started its
    // run first.
    if (gEnvio->emExecucao())
        co_return;
    // A journal that is there but cannot be read hides who was already served: no run on it.
    if (const QString falha = DiarioEnvio::falhaDeLeitura(caminhoDiario()); !falha.isEmpty()) {
        const QString texto = textoDiarioIlegivel(caminhoDiario(), falha) + QStringLiteral(" O envio não foi iniciado.");
        setLogGeral(QStringLiteral("Erro fatal: ") + texto, CorLog::Erro);
        // Awaited, so the method ends only after the box is closed. Nothing was changed before
        // this point, so there is nothing to put back.
        co_await m_mensagens.mostrarErroAssinc(texto);
        co_return;
    }
    // The three flags are left over from the previous run and are set together, so that a
    // validation after a reply check, for example, does not inherit its mode.
    gEnvio->gCancelou = false;
    gEnvio->gModoValidacao = validacao;
    gEnvio->gModoRespostas = respostas;
    // A reply check planned after an earlier send is dropped when a run of any kind starts, since
    // it could otherwise come due in the middle of this one. A send that reaches its end plans a
    // new one below.
    if (m_verificacaoAgendada) {
        m_relogio.cancelar(m_verificacaoAgendada);
        m_verificacaoAgendada = 0;
    }
    if (validacao)
        pgEnvio->setCurrentWidget(tsLista);
    mostrarFaixaExecucao(true, QStringLiteral("Iniciando envio..."));
    if (m_configEnvio)
        m_configEnvio->setEnvioEmCurso(true);
    atualizarBarraCondicao();
    // Every outcome goes to the list's journal as it is written. A list with no file of its own
    // gets a journal of its own, which follows the list when it is saved.
    if (caminhoDiario().isEmpty()) {
        // Made only for a list without any path. The start of the name is the one
        // adotarDiarioPelasLinhas recognises as a journal without an owner, so both places must
        // change together. The time in the name keeps the runs of different unsaved lists apart.
        m_caminhoDiarioSemArquivo = QDir(m_pastas.envios())
                                        .filePath(QStringLiteral("lista-sem-arquivo-%1.diario")
                                                      .arg(m_relogio.agora().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
        setLogGeral(QStringLiteral("A lista ainda não foi salva em um arquivo: salve-a para que os resultados deste envio "
                                   "possam ser recuperados se o programa fechar no meio dele"),
                    CorLog::Desconectado);
    }
    // The window owns the journal and gEnvio gets a bare pointer to it. That pointer is taken back
    // when the run ends, so it cannot dangle when the next run replaces the object.
    m_diario = std::make_unique<DiarioEnvio>(caminhoDiario());
    gEnvio->diario = m_diario.get();
    gEnvio->arquivoLista = !m_arquivoOrigem.isEmpty() ? DiarioEnvio::caminhoCanonico(m_arquivoOrigem)
                           : !gGridFile.isEmpty()     ? DiarioEnvio::caminhoCanonico(gGridFile)
                                                      : QString();
    gEnvio->arquivoDocumento = pgMensagem->gMensagemFile;
    const QString marcador = marcadorEnvioEmCurso();
    // The marker is for reopening the list after a crash, so a list without a file gets none.
    // QSaveFile puts the file in place only on commit, so no half-written marker is left behind,
    // and the run goes on even if the marker could not be written.
    const QString origem = !m_arquivoOrigem.isEmpty() ? m_arquivoOrigem : gGridFile;
    if (!origem.isEmpty() && ArquivosPrivados::criarPasta(m_pastas.envios())) {
        QSaveFile f(marcador);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(MarcadorEnvio::emBytes(MarcadorEnvio::desteProcesso(QFileInfo(origem).absoluteFilePath())));
            f.commit();
        }
    }
    // Marks where this run's records begin in a journal that may hold earlier runs. A journal that
    // does not exist yet has size 0.
    const qint64 tamanhoDiarioAntes = QFileInfo(m_diario->caminho()).size();
    // Cleared just before the run, so that only a cancel during this run is reported as cancelled
    // by the user.
    m_cancelamentoPedido = false;
    std::exception_ptr falha;
    try {
        co_await gEnvio->iniciarEnvioMensagens();
    } catch (...) {
        // Kept instead of being let through, because the marker, the buttons and the notice bars
        // must be put right after a failure too. It is raised again as the last step of the
        // method.
        falha = std::current_exception();
    }
    // The run ended (whichever way): nothing is left to recover at the next start.
    QFile::remove(marcador);
    // The window may have been closed while the run was awaited. Everything inside this block uses
    // its members; the marker path and the stored exception are locals and work without it.
    if (eu) {
        gEnvio->diario = nullptr;
        gEnvio->gModoRespostas = false;
        if (m_configEnvio)
            m_configEnvio->setEnvioEmCurso(false);
        mostrarFaixaExecucao(false, QString());
        // The outcomes and their dates show whole.
        gNegGrid.alargarColunaAoTexto(*gridDados, QStringLiteral("status"));
        gNegGrid.alargarColunaAoTexto(*gridDados, QStringLiteral("envio"));
        if (respostas) {
            gNegGrid.alargarColunaAoTexto(*gridDados, QStringLiteral("entrega"));
            gNegGrid.alargarColunaAoTexto(*gridDados, QStringLiteral("resposta"));
        }
        pnCancelando->hide();
        // The condition bar is hidden after a validation; after the other runs it goes back to the
        // current settings, because the run's own settings no longer apply.
        if (validacao)
            pnCondicao->hide();
        else
            atualizarBarraCondicao();
        atualizarStatusLista();
        // Must come before the journal is moved at the end of this block, as it reads the records
        // under the path they were written to. An error is named before a cancel when both
        // happened, and a normal end passes no reason.
        pgLog->resumirExecucao(m_diario->caminho(), tamanhoDiarioAntes,
                               falha                  ? QStringLiteral("Parou por um erro")
                               : m_cancelamentoPedido ? QStringLiteral("Cancelado pelo usuário")
                                                      : QString());
        // A send that reached its end has its replies checked later, when the settings say so.
        const std::optional<int> minutos = m_configEnvio ? m_configEnvio->config().minutosAteVerificarRespostas() : std::nullopt;
        if (!validacao && !respostas && !falha && !m_cancelamentoPedido && minutos) {
            // The minutes are turned into seconds for the time shown and into milliseconds for the
            // timer: 30 minutes are 1800 seconds and 1800000 ms. The conversion to qint64 comes
            // before the multiplication, because an int would overflow above 35791 minutes.
            setLogGeral(QStringLiteral("As respostas serão verificadas às ")
                            + m_relogio.agora().addSecs(qint64(*minutos) * 60).toString(QStringLiteral("HH:mm")),
                        CorLog::Progresso);
            m_verificacaoAgendada = m_relogio.agendar(qint64(*minutos) * 60000, [eu]() {
                if (!eu)
                    return;
                // Cleared first, since this timer has fired: executar would otherwise try to
                // cancel a timer that is no longer waiting.
                eu->m_verificacaoAgendada = 0;
                Falhas::iniciarDesacoplado(eu->verificarRespostas());
            });
        }
        // The list was saved under another name while the run went: its journal goes there now.
        if (const QString destino = caminhoDiario(); !destino.isEmpty() && destino != m_diario->caminho())
            DiarioEnvio::mover(m_diario->caminho(), destino);
    }
    if (falha)
        std::rethrow_exception(falha);
}

// This and the two methods below differ only in the flags they pass to executar, so waiting,
// journal and cleanup are the same for each kind of run.
QCoro::Task<> TfrmWhatsBasic::iniciarEnvioMensagens()
{
    return executar(false);
}

QCoro::Task<> TfrmWhatsBasic::validarNumeros()
{
    return executar(true);
}

QCoro::Task<> TfrmWhatsBasic::verificarRespostas()
{
    return executar(false, true);
}

// Only asks for the stop. The run ends in its own time, and the bar shown here stays until the
// cleanup in executar hides it. The flag is set before cancelar, so it is already true if the run
// ends within that call.
void TfrmWhatsBasic::btnCancelarEnvioClick()
{
    m_cancelamentoPedido = true;
    pnCancelando->show();
    if (gEnvio)
        gEnvio->cancelar();
}

// Writes a reset into the journal and tells whether the caller may go on to empty the statuses.
// With caixa the failure is shown in a box as well as in the log; the repetition passes false and
// only logs it.
bool TfrmWhatsBasic::registrarReset(bool caixa)
{
    // A reset is on purpose: the journal's earlier outcomes are not offered back, and a list
    // reopened from a file saved before it gets its statuses emptied again. A reset the journal
    // cannot keep is not done: after a crash the old statuses would look like this run's.
    const QString caminho = caminhoDiario();
    // Without a journal there are no earlier outcomes that could come back, so there is nothing to
    // record and the reset may proceed.
    if (caminho.isEmpty())
        return true;
    DiarioEnvio::Registro reset;
    reset.tipo = DiarioEnvio::Registro::Tipo::Reset;
    reset.quando = m_relogio.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    DiarioEnvio diario(caminho);
    if (diario.registrar(reset))
        return true;
    const QString texto = QStringLiteral("Não foi possível gravar o reset no registro de envios desta lista (%1). O envio "
                                         "não foi resetado: as colunas \"status\" e \"envio\" continuam como estavam. "
                                         "Libere espaço no disco ou confira as permissões da pasta %2 e tente de novo.")
                              .arg(diario.falha(), QFileInfo(caminho).absolutePath());
    setLogGeral(texto, CorLog::Erro);
    if (caixa)
        m_mensagens.mostrarErro(texto);
    return false;
}

// The order is lock, question, journal, table. Once the journal has taken the reset the columns
// are emptied, and the list is marked as edited because its file still has the old statuses.
void TfrmWhatsBasic::btnResetarClick()
{
    if (!gEnvio || !listaLivreParaAlterar())
        return;
    if (!m_mensagens.confirmar(QStringLiteral("As colunas \"status\" e \"envio\" de todas as linhas serão esvaziadas e a "
                                              "lista inteira será enviada de novo. Deseja continuar?")))
        return;
    if (!registrarReset(true))
        return;
    gEnvio->btnResetarClick();
    marcarEditada();
}

// A cancelled question, or a save that did not succeed, ignores the event and the window stays
// open with its edits. m_fecharSemPerguntar skips the question altogether.
void TfrmWhatsBasic::closeEvent(QCloseEvent *evento)
{
    if (!m_fecharSemPerguntar && !salvarAlteracoesSeNecessario()) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

// The parent can change between two showings, so the frame is looked up at each one. The filter is
// taken off the old frame before it goes on the new one; otherwise both would report their state
// here. The strip is then set at once, because a frame that is already maximized sends no change.
void TfrmWhatsBasic::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // The frame around the window (a sub-window of the main window) tells when it is maximized.
    QWidget *moldura = parentWidget();
    if (moldura && moldura != m_moldura) {
        if (m_moldura)
            m_moldura->removeEventFilter(this);
        m_moldura = moldura;
        moldura->installEventFilter(this);
    }
    if (m_moldura)
        pnJanela->setVisible(m_moldura->isMaximized());
}

bool TfrmWhatsBasic::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_moldura && evento->type() == QEvent::WindowStateChange)
        pnJanela->setVisible(m_moldura->isMaximized());
    // pnEdicao is tested first because the filter may be called for another object before the
    // panel exists.
    if (pnEdicao && (objeto == pnEdicao || objeto == pnEdicao->viewport())) {
        if (evento->type() == QEvent::Enter) {
            pnEdicao->setFocus();
        } else if (evento->type() == QEvent::Wheel) {
            QScrollBar *barra = pnEdicao->verticalScrollBar();
            // A usual wheel notch reports an angle of 120, so one notch moves the panel by 12.
            // Turning the wheel up gives a positive value and must lower the bar's value, hence
            // the subtraction, and the clamp keeps it within the bar's range.
            const int passo = static_cast<QWheelEvent *>(evento)->angleDelta().y() / 10;
            barra->setValue(std::clamp(barra->value() - passo, 0, barra->maximum()));
            // Marks the wheel event as handled; without it the scroll area would add its own,
            // larger step to this one.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

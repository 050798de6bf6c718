#include "messaging/PaginaMensagem.h"

#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/Mensagens.h"
#include "core/Texto.h"
#include "messaging/PaineisStatus.h"
#include "messaging/documento/TfrmNovaMensagem.h"
#include "messaging/documento/VariacoesMensagem.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using DocumentoMensagem::TipoBloco;

namespace {
QToolButton *botao(QWidget *pai, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setText(texto);
    b->setToolTip(dica);
    b->setStatusTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Never narrower than its caption: a cut caption is a button nobody can read.
    b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return b;
}

QLabel *painel(QWidget *pai)
{
    auto *l = new QLabel(pai);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(90);
    return l;
}
} // namespace

PaginaMensagem::PaginaMensagem(Mensagens &mensagens, AreaTransferencia &areaTransferencia, Pastas pastas, QWidget *parent)
    : QWidget(parent), escolha(EscolhaArquivos::dialogosPadrao()), m_mensagens(mensagens),
      m_areaTransferencia(areaTransferencia), m_pastas(std::move(pastas))
{
    setObjectName(QStringLiteral("PaginaMensagem"));
    // The default opens the block dialog on the stack and copies its file and text into the Bloco
    // before the dialog is destroyed. A cancelled dialog gives nullopt, which makes novoBloco
    // leave the document untouched.
    pedirBloco = [this](TipoBloco tipo) -> std::optional<Bloco> {
        TfrmNovaMensagem janela(m_mensagens, this);
        janela.preparar(tipo);
        if (janela.exec() != QDialog::Accepted)
            return std::nullopt;
        return Bloco{tipo, janela.arquivo(), janela.texto()};
    };

    btnMensagem = botao(this, QStringLiteral("Mensagem"), QStringLiteral("Inserir um bloco de texto"));
    btnImagem = botao(this, QStringLiteral("Imagem"), QStringLiteral("Inserir uma imagem"));
    btnImagemMensagem = botao(this, QStringLiteral("Imagem + mensagem"), QStringLiteral("Inserir uma imagem com legenda"));
    btnArquivo = botao(this, QStringLiteral("Arquivo"), QStringLiteral("Inserir um arquivo (documento)"));
    btnCampoPersonalizado = botao(this, QStringLiteral("Campo personalizado"),
                                  QStringLiteral("Como usar os campos da lista na mensagem"));
    btnColarWhatsapp = botao(this, QStringLiteral("Colar do Whatsapp"),
                             QStringLiteral("Trocar a mensagem pelo texto copiado do Whatsapp"));
    btnAbrirMensagem = botao(this, QStringLiteral("Abrir"), QStringLiteral("Abrir uma mensagem salva"));
    btnSalvarMensagem = botao(this, QStringLiteral("Salvar"), QStringLiteral("Salvar esta mensagem"));
    btnZerarMensagem = botao(this, QStringLiteral("Zerar mensagens"), QStringLiteral("Começar uma mensagem nova, vazia"));
    connect(btnMensagem, &QToolButton::clicked, this, &PaginaMensagem::btnMensagemClick);
    connect(btnImagem, &QToolButton::clicked, this, &PaginaMensagem::btnImagemClick);
    connect(btnImagemMensagem, &QToolButton::clicked, this, &PaginaMensagem::btnImagemMensagemClick);
    connect(btnArquivo, &QToolButton::clicked, this, &PaginaMensagem::btnArquivoClick);
    connect(btnCampoPersonalizado, &QToolButton::clicked, this, &PaginaMensagem::btnCampoPersonalizadoClick);
    connect(btnColarWhatsapp, &QToolButton::clicked, this, &PaginaMensagem::btnColarWhatsappClick);
    connect(btnAbrirMensagem, &QToolButton::clicked, this, &PaginaMensagem::btnAbrirMensagemClick);
    connect(btnSalvarMensagem, &QToolButton::clicked, this, &PaginaMensagem::btnSalvarMensagemClick);
    connect(btnZerarMensagem, &QToolButton::clicked, this, &PaginaMensagem::btnZerarMensagemClick);

    // Two rows, so every caption shows whole in the half of the screen that the sender window
    // gets: the file commands with the two helpers, then the blocks to insert.
    auto *barraArquivo = new QHBoxLayout;
    for (QToolButton *b : {btnAbrirMensagem, btnSalvarMensagem, btnZerarMensagem})
        barraArquivo->addWidget(b);
    // The stretch holds the file commands at the left and pushes the two helpers to the right
    // edge.
    barraArquivo->addStretch(1);
    barraArquivo->addWidget(btnCampoPersonalizado);
    barraArquivo->addWidget(btnColarWhatsapp);
    auto *barraInserir = new QHBoxLayout;
    barraInserir->addWidget(new QLabel(QStringLiteral("Inserir:"), this));
    for (QToolButton *b : {btnMensagem, btnImagem, btnImagemMensagem, btnArquivo})
        barraInserir->addWidget(b);
    barraInserir->addStretch(1);

    mmoMensagem = new QPlainTextEdit(this);
    mmoMensagem->setObjectName(QStringLiteral("mmoMensagem"));
    mmoMensagem->setStatusTip(QStringLiteral("Escreva aqui os blocos da mensagem (#mensagem, #imagem, #arquivo...)"));
    // Runs for typed text and for text set by code alike. While carregar fills the editor,
    // m_carregando keeps the loaded text from counting as an edit and holds back documentoMudou,
    // which carregar emits itself once the file name and flag are right.
    connect(mmoMensagem, &QPlainTextEdit::textChanged, this, [this]() {
        if (!m_carregando) {
            gEditouMensagem = true;
            Q_EMIT documentoMudou();
        }
        showStatusMsg();
    });
    // Moving the cursor does not raise textChanged, so the position panel needs this second
    // signal.
    connect(mmoMensagem, &QPlainTextEdit::cursorPositionChanged, this, &PaginaMensagem::showStatusMsg);

    lbLinhas = painel(this);
    lbPosicao = painel(this);
    lbEditou = painel(this);
    lbArquivo = painel(this);
    lbVariacoes = painel(this);
    lbVariacoes->setToolTip(QStringLiteral("Use {Olá|Oi|Bom dia} para que cada contato receba uma das opções"));
    auto *status = new QHBoxLayout;
    status->addWidget(lbLinhas);
    status->addWidget(lbPosicao);
    status->addWidget(lbEditou);
    status->addWidget(lbVariacoes);
    // The file panel takes the spare width, since a path can be much longer than the other
    // captions.
    status->addWidget(lbArquivo, 1);

    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(2, 2, 2, 2);
    tudo->addLayout(barraArquivo);
    tudo->addLayout(barraInserir);
    tudo->addWidget(mmoMensagem, 1);
    tudo->addLayout(status);

    // Once a second the panels are worked out again, which picks up changes that raise no editor
    // signal, such as a new value in the public gMensagemFile or gEditouMensagem, or a different
    // answer from ehColuna. A hidden page skips the work, as the whole document is read each time.
    tmMonitores = new QTimer(this);
    tmMonitores->setInterval(1000);
    connect(tmMonitores, &QTimer::timeout, this, [this]() {
        if (isVisible())
            showStatusMsg();
    });
    tmMonitores->start();
    // Fills the panels and disables the save button before the first timer tick.
    showStatusMsg();
}

QString PaginaMensagem::documento() const
{
    return mmoMensagem->toPlainText();
}

// Splits the text into lines and joins them with a single "\n", then replaces the whole editor
// content, which also resets the undo history. Outside carregar this counts as an edit, because
// textChanged fires during the call.
void PaginaMensagem::setDocumento(const QString &texto)
{
    mmoMensagem->setPlainText(DocumentoMensagem::linhas(texto).join(QLatin1Char('\n')));
}

QString PaginaMensagem::pastaMensagens() const
{
    const QString pasta = m_pastas.mensagens();
    QDir().mkpath(pasta);
    return pasta;
}

void PaginaMensagem::verificarMensagem()
{
    if (DocumentoMensagem::temTag(documento()))
        return;
    // The order matters: the abort leaves this function by raising, so the error and the request
    // to show the page must come before it.
    m_mensagens.mostrarErro(DocumentoMensagem::textoSemTag());
    Q_EMIT mostrarPagina();
    abortarSilenciosamente();
}

void PaginaMensagem::novoBloco(TipoBloco tipo)
{
    if (const std::optional<Bloco> bloco = pedirBloco(tipo))
        inserirBloco(*bloco);
}

void PaginaMensagem::inserirBloco(const Bloco &bloco)
{
    // The block is merged into a copy of the document and the whole text is set back. That loses
    // the cursor's place, so it is moved to the end afterwards.
    setDocumento(DocumentoMensagem::inserirBloco(documento(), bloco.tipo, bloco.arquivo, bloco.texto));
    mmoMensagem->moveCursor(QTextCursor::End);
}

void PaginaMensagem::btnMensagemClick()
{
    novoBloco(TipoBloco::Mensagem);
}

void PaginaMensagem::btnImagemClick()
{
    novoBloco(TipoBloco::Imagem);
}

void PaginaMensagem::btnImagemMensagemClick()
{
    novoBloco(TipoBloco::ImagemMensagem);
}

void PaginaMensagem::btnArquivoClick()
{
    novoBloco(TipoBloco::Arquivo);
}

void PaginaMensagem::btnCampoPersonalizadoClick()
{
    m_mensagens.mostrarAjuda(QStringLiteral("Você pode usar campos da tabela (aba \"Lista de envio\") para personalizar sua "
                                            "mensagem. Basta colocar o nome do campo entre chaves, exemplo: \\n\\n"
                                            "Olá {nome}. Seu e-mail é {email}..."));
}

void PaginaMensagem::btnColarWhatsappClick()
{
    const QString texto = m_areaTransferencia.texto();
    // An empty clipboard would only wipe the document.
    if (Texto::emBranco(texto)) {
        m_mensagens.mostrarAviso(QStringLiteral("Não há texto copiado para colar"));
        return;
    }
    // The pasted text replaces the whole document but gMensagemFile stays, so it counts as an
    // unsaved edit of the same file.
    setDocumento(DocumentoMensagem::normalizarQuebras(texto));
}

// Shared by opening and clearing. The file name and flag are set after the text, and
// documentoMudou comes after both so that its listeners see the new state. The last showStatusMsg
// is needed because the one run by textChanged still saw the old name and flag.
void PaginaMensagem::carregar(const QString &texto, const QString &arquivo)
{
    m_carregando = true;
    setDocumento(texto);
    m_carregando = false;
    gMensagemFile = arquivo;
    gEditouMensagem = false;
    Q_EMIT documentoMudou();
    showStatusMsg();
}

void PaginaMensagem::btnAbrirMensagemClick()
{
    if (gEditouMensagem
        && !m_mensagens.confirmar(QStringLiteral("As alterações desta mensagem serão perdidas. Deseja continuar?")))
        return;
    const QString escolhido = Texto::aparar(escolha.getFileSelect(pastaMensagens(), QStringLiteral("*.*")));
    if (escolhido.isEmpty())
        return;
    const QStringList caminhos = DocumentoMensagem::linhas(escolhido);
    if (caminhos.size() != 1) {
        m_mensagens.mostrarErro(QStringLiteral("É preciso selecionar um arquivo texto válido"));
        return;
    }
    abrirDocumento(caminhos.first());
}

bool PaginaMensagem::abrirDocumento(const QString &caminho)
{
    const DocumentoMensagem::Leitura lido = DocumentoMensagem::ler(caminho);
    if (!lido.texto) {
        m_mensagens.mostrarErro(lido.erro);
        return false;
    }
    carregar(*lido.texto, caminho);
    return true;
}

void PaginaMensagem::btnSalvarMensagemClick()
{
    // A document that has a file is offered for saving in that file's own folder; one without a
    // name starts in the folder of stored messages.
    const QString pasta = gMensagemFile.isEmpty() ? pastaMensagens() : QFileInfo(gMensagemFile).absolutePath();
    const QString caminho = escolha.getFileSave(pasta, gMensagemFile, QStringLiteral(".txt"));
    if (caminho.isEmpty())
        return;
    // This also asks when saving back to the file that was opened, since that file exists too.
    if (QFileInfo::exists(caminho)
        && !m_mensagens.confirmar(QStringLiteral("O arquivo já existe. Deseja sobrepor?")))
        return;
    // On failure the name and flag keep their values, so the text still counts as unsaved and the
    // save button stays enabled.
    if (!DocumentoMensagem::gravar(caminho, documento())) {
        m_mensagens.mostrarErro(QStringLiteral("Não foi possível salvar a mensagem em ") + caminho);
        return;
    }
    gMensagemFile = caminho;
    gEditouMensagem = false;
    showStatusMsg();
    m_mensagens.mostrarInformacao(QStringLiteral("Mensagem salva!"), 1);
}

void PaginaMensagem::btnZerarMensagemClick()
{
    // Answering yes hands over to the save command and stops here, so the text is still in the
    // editor if the file window is cancelled. Answering no goes on to clear it.
    if (!gMensagemFile.isEmpty() && gEditouMensagem
        && m_mensagens.confirmar(QStringLiteral("As alterações na mensagem serão perdidas. Deseja salvar antes?"))) {
        btnSalvarMensagemClick();
        return;
    }
    // With the name empty too, the next save cannot fall back on the previous file.
    carregar(QString(), QString());
}

void PaginaMensagem::showStatusMsg()
{
    // A block is one line of the document however often it wraps on screen, so the cursor's
    // position matches the document's lines.
    const PaineisStatus::Mensagem p =
        PaineisStatus::mensagem(documento(), mmoMensagem->textCursor().blockNumber(), gEditouMensagem, gMensagemFile);
    lbLinhas->setText(p.linhas);
    lbPosicao->setText(p.posicao);
    lbEditou->setText(p.editou);
    lbArquivo->setText(p.arquivo);
    lbVariacoes->setText(VariacoesMensagem::textoContagem(VariacoesMensagem::contarTextosDoDocumento(documento(), ehColuna)));
    // Saving is offered only while there are unsaved edits, which is why carregar and the save
    // command call this method after clearing the flag.
    btnSalvarMensagem->setEnabled(gEditouMensagem);
}

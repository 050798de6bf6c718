/*
 * Shows message boxes in a reused window and returns how each one ended. exibirNaVez serves
 * callers that block, and exibirNaVezAssinc serves coroutines that first wait their turn; both
 * call preparar, which takes a place in m_fila, fills the controls and sizes the window. The
 * buttons, the keys, the title bar and the closing timer all end a box through done(), which stops
 * the timer, hides the window and gives the place back. Calls to abrir and fechar on the queue
 * must pair up, and m_caixaAberta records that a fechar is still owed.
 */
#include "dialogs/TfrmMsg.h"

#include "core/Mensagens.h"
#include "core/Texto.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qcoro/qcorosignal.h>

namespace {
QPixmap imagemDoTipo(QStyle::StandardPixmap icone)
{
    return QApplication::style()->standardIcon(icone).pixmap(64, 64);
}
} // namespace

TfrmMsg::TfrmMsg(Relogio &relogio, QString caminhoDicas, QWidget *parent)
    : TfrmMsg(relogio, std::move(caminhoDicas), std::make_shared<FilaMensagens>())
{
    // setParent without flags would reset the window flags and turn the box into a child embedded
    // in its parent.
    if (parent)
        setParent(parent, windowFlags());
}

TfrmMsg::TfrmMsg(Relogio &relogio, QString caminhoDicas, std::shared_ptr<FilaMensagens> fila)
    : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_relogio(relogio), m_dicas(std::move(caminhoDicas)), m_fila(std::move(fila))
{
    setObjectName(QStringLiteral("frmMsg"));
    setModal(true);
    setSizeGripEnabled(true);
    setStyleSheet(QStringLiteral("QDialog#frmMsg { background: white; }"));
    resize(740, m_alturaPadrao);

    // The picture list: one picture per kind, in kind order.
    m_imagens = {imagemDoTipo(QStyle::SP_MessageBoxInformation), imagemDoTipo(QStyle::SP_MessageBoxCritical),
                 imagemDoTipo(QStyle::SP_MessageBoxWarning),     imagemDoTipo(QStyle::SP_MessageBoxQuestion),
                 imagemDoTipo(QStyle::SP_FileDialogInfoView),    imagemDoTipo(QStyle::SP_DialogHelpButton)};

    imgTipo = new QLabel(this);
    imgTipo->setFixedSize(80, 80);
    imgTipo->setAlignment(Qt::AlignCenter);

    lbMensagem = new QLabel(this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    lbMensagem->setWordWrap(true);
    lbMensagem->setTextFormat(Qt::PlainText);
    lbMensagem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbMensagem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont fonte = lbMensagem->font();
    fonte.setPixelSize(16);
    lbMensagem->setFont(fonte);
    lbMensagem->installEventFilter(this);

    scrMensagem = new QScrollArea(this);
    scrMensagem->setWidget(lbMensagem);
    // The label follows the viewport's width, so its text wraps again when the user resizes the
    // window.
    scrMensagem->setWidgetResizable(true);
    scrMensagem->setFrameShape(QFrame::NoFrame);
    scrMensagem->setStyleSheet(QStringLiteral("background: white;"));
    scrMensagem->installEventFilter(this);
    scrMensagem->viewport()->installEventFilter(this);

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnDesistir = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnDesistir->hide();
    ckbNaoExibir = new QCheckBox(QStringLiteral("Não exibir mais essa mensagem"), this);
    ckbNaoExibir->hide();
    for (QPushButton *b : {btnOk, btnCancelar, btnDesistir}) {
        // With no default button, Enter reaches keyPressEvent, which decides whether it may end
        // the box.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(110);
    }

    auto *corpo = new QHBoxLayout;
    corpo->addWidget(imgTipo, 0, Qt::AlignTop);
    corpo->addWidget(scrMensagem, 1);
    auto *barra = new QHBoxLayout;
    barra->addWidget(btnOk);
    barra->addStretch(1);
    barra->addWidget(ckbNaoExibir);
    barra->addStretch(1);
    barra->addWidget(btnCancelar);
    barra->addWidget(btnDesistir);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(corpo, 1);
    tudo->addLayout(barra);

    connect(btnOk, &QPushButton::clicked, this, [this]() { done(ResultadoModal::Sim); });
    connect(btnCancelar, &QPushButton::clicked, this, [this]() { done(ResultadoModal::Nao); });
    connect(btnDesistir, &QPushButton::clicked, this, [this]() { done(ResultadoModal::Cancelar); });
    connect(ckbNaoExibir, &QCheckBox::clicked, this, [this](bool marcado) { updateTip(gTipID, !marcado); });

    // Once, a second after creation: to the front. The window is in the topmost band from the
    // start; changing its flags now would hide it, and hiding a modal box ends it.
    m_tmElevar = m_relogio.agendar(1000, [this]() {
        m_tmElevar = 0;
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
}

// Both timers capture this. A window made for a single box in exibirNaVez may be gone before its
// one-second timer fires, so whatever is pending has to be cancelled.
TfrmMsg::~TfrmMsg()
{
    pararAutoFechamento();
    if (m_tmElevar)
        m_relogio.cancelar(m_tmElevar);
}

QString TfrmMsg::legendaDoTipo(int tipoMSG)
{
    switch (tipoMSG) {
    case TipoMensagem::Informacao: return QStringLiteral("Informação");
    case TipoMensagem::Erro: return QStringLiteral("Erro");
    case TipoMensagem::Aviso: return QStringLiteral("Aviso");
    case TipoMensagem::Pergunta:
    case TipoMensagem::PerguntaCancelavel: return QStringLiteral("Pergunta");
    case TipoMensagem::Dica: return QStringLiteral("Dica");
    case TipoMensagem::Ajuda: return QStringLiteral("Ajuda");
    default: return QString();
    }
}

// Fills the controls without showing the window. A cancellable question is handled as an ordinary
// one plus btnDesistir. An unknown kind clears the picture but leaves the title and the other two
// buttons as the previous message had them.
void TfrmMsg::exibirMensagem(const QString &texto, int tipoMSG, int tempoSeg)
{
    pararAutoFechamento();
    ckbNaoExibir->hide();
    // The tick of the previous tip does not carry over to the next one.
    ckbNaoExibir->setChecked(false);
    const bool cancelavel = tipoMSG == TipoMensagem::PerguntaCancelavel;
    if (cancelavel)
        tipoMSG = TipoMensagem::Pergunta;
    btnDesistir->setVisible(cancelavel);
    const bool tipoConhecido = tipoMSG >= TipoMensagem::Informacao && tipoMSG <= TipoMensagem::Ajuda;
    if (tipoConhecido)
        setWindowTitle(legendaDoTipo(tipoMSG));
    const QString textoFinal = Texto::converterQuebras(texto);
    imgTipo->clear();
    // The kinds count from 1 in the order of m_imagens, so kind 3 takes picture 2; a new kind
    // needs its picture at the matching place.
    if (tipoConhecido)
        imgTipo->setPixmap(m_imagens.at(tipoMSG - 1));
    if (tipoMSG == TipoMensagem::Pergunta) {
        btnOk->setText(QStringLiteral("&Sim"));
        btnCancelar->setText(QStringLiteral("&Não"));
        btnOk->show();
        btnCancelar->show();
    } else if (tipoConhecido) {
        btnOk->setText(QStringLiteral("Ok"));
        btnCancelar->hide();
    }
    lbMensagem->setText(textoFinal);
    if (tempoSeg > 0) {
        // Widened before multiplying: 3,000,000 seconds make 3,000,000,000 ms, more than a 32-bit
        // int holds. The time runs from here, not from when the box appears, and running out
        // counts as Nao.
        m_tmFechar = m_relogio.agendar(qint64(tempoSeg) * 1000, [this]() {
            m_tmFechar = 0;
            if (isVisible())
                done(ResultadoModal::Nao);
        });
    }
}

bool TfrmMsg::showTip(const QString &id, const QString &texto, int tipoMSG)
{
    if (m_dicas.oculta(id))
        return false;
    // Must come before the check box is shown, because exibirMensagem hides it. The 0 means a tip
    // does not close by itself.
    exibirMensagem(texto, tipoMSG, 0);
    gTipID = id;
    ckbNaoExibir->show();
    return true;
}

void TfrmMsg::updateTip(const QString &id, bool naoexibir)
{
    m_dicas.updateTip(id, naoexibir);
}

// The place in the queue is taken first and must be given back on each path that shows no box: for
// a tip the user has hidden, and in the catch, which also stops a timer already started. On
// success done() gives it back.
bool TfrmMsg::preparar(const PedidoCaixa &pedido)
{
    m_fila->abrir();
    try {
        if (pedido.idDica.isEmpty()) {
            // A message without a height keeps a gAltura set beforehand, while a tip replaces it,
            // even with 0.
            if (pedido.altura != 0)
                gAltura = pedido.altura;
            exibirMensagem(pedido.texto, pedido.tipoMSG, pedido.tempoSeg);
        } else if (showTip(pedido.idDica, pedido.texto, pedido.tipoMSG)) {
            gAltura = pedido.altura;
        } else {
            m_fila->fechar();
            return false;
        }
    } catch (...) {
        pararAutoFechamento();
        m_fila->fechar();
        throw;
    }
    m_alturaDestaCaixa = gAltura;
    // A forced height is for the box it was given for only.
    gAltura = 0;
    m_caixaAberta = true;
    ajustarAoTexto();
    return true;
}

void TfrmMsg::ajustarAoTexto()
{
    QScreen *tela = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = tela ? tela->availableGeometry() : QRect(0, 0, 1280, 720);
    // Long lines wrap at the width the box always had; a short message gets a box its size.
    const QFontMetrics medida(lbMensagem->font());
    int natural = 0;
    for (const QString &linha : lbMensagem->text().split(QLatin1Char('\n')))
        natural = std::max(natural, medida.horizontalAdvance(linha));
    // With 100 pixels of text and no margin, 104 is raised to 240; 900 pixels on a screen 1920
    // wide come down to 620, and the longer lines wrap. The maximum is at least 300, so the
    // clamp's lower bound stays below its upper one.
    const int larguraMaxima = std::max(300, std::min(larguraTextoMaxima, area.width() - 240));
    const int larguraTexto = std::clamp(natural + 2 * lbMensagem->margin() + 4, 240, larguraMaxima);
    lbMensagem->setMinimumWidth(std::min(larguraTexto, 550));

    // The casts rely on the order in the constructor: the row with picture and text is item 0, the
    // button row is item 1.
    auto *tudo = static_cast<QBoxLayout *>(layout());
    auto *corpo = static_cast<QBoxLayout *>(tudo->itemAt(0)->layout());
    auto *barra = static_cast<QBoxLayout *>(tudo->itemAt(1)->layout());
    tudo->activate();
    const QMargins m = tudo->contentsMargins();
    int largura = m.left() + imgTipo->width() + corpo->spacing() + larguraTexto + m.right();
    largura = std::max(largura, m.left() + barra->sizeHint().width() + m.right());
    const int alturaTexto = std::max(imgTipo->height(), lbMensagem->heightForWidth(larguraTexto));
    int altura = m.top() + alturaTexto + tudo->spacing() + barra->sizeHint().height() + m.bottom();
    // With 1040 usable pixels the limit is 884. A forced height skips this limit and is held only
    // to the full usable height.
    const int alturaMaxima = area.height() * 85 / 100;
    if (m_alturaDestaCaixa != 0) {
        altura = std::min(m_alturaDestaCaixa, area.height());
    } else if (altura > alturaMaxima) {
        // Too long for the screen: the text scrolls, beside its scroll bar.
        altura = alturaMaxima;
        largura += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrMensagem);
    }
    resize(std::min(largura, area.width()), altura);
}

int TfrmMsg::exibirNaVez(const PedidoCaixa &pedido)
{
    if (m_caixaAberta) {
        // The caller waits inside its own modal loop, so its box cannot wait for the open one: it
        // opens over it, and the open box keeps its text and its own closing time.
        TfrmMsg sobre(m_relogio, m_dicas.caminho(), m_fila);
        return sobre.exibirNaVez(pedido);
    }
    if (!preparar(pedido))
        return 0;
    // A local loop rather than exec(): a box that ends while a box over it is still open returns
    // only after that one, and exec() on a window whose earlier exec() has not returned refuses.
    int resultado = ResultadoModal::Cancelar;
    bool terminou = false;
    QEventLoop espera;
    // Only the first ending counts: once this box is over, the window may be reused while this
    // loop still waits for a nested one to return, and a later finished must not change the
    // result. The lambda refers to locals, hence the disconnect before returning.
    const QMetaObject::Connection ligacao = connect(this, &QDialog::finished, &espera, [&](int r) {
        if (terminou)
            return;
        terminou = true;
        resultado = r;
        espera.quit();
    });
    setWindowModality(Qt::ApplicationModal);
    show();
    // A box that ended during show() must not enter the loop, since a quit() before exec() has no
    // effect.
    if (!terminou)
        espera.exec();
    disconnect(ligacao);
    return resultado;
}

// The request is taken by value because the coroutine may outlive the caller's object while it
// waits. Nothing is prepared before the turn comes, so an open box keeps its controls.
QCoro::Task<int> TfrmMsg::exibirNaVezAssinc(PedidoCaixa pedido)
{
    co_await m_fila->aguardarVez();
    if (!preparar(pedido))
        co_return 0;
    open();
    const int resultado = co_await qCoro(this, &QDialog::finished);
    co_return resultado;
}

void TfrmMsg::pararAutoFechamento()
{
    if (m_tmFechar) {
        m_relogio.cancelar(m_tmFechar);
        m_tmFechar = 0;
    }
}

void TfrmMsg::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    raise();
    activateWindow();
}

// Enter ends only a box without a second button; a question needs an explicit choice. Escape ends
// either, as Cancelar.
void TfrmMsg::keyPressEvent(QKeyEvent *evento)
{
    switch (evento->key()) {
    case Qt::Key_Escape:
        done(ResultadoModal::Cancelar);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (btnCancelar->isHidden())
            done(ResultadoModal::Ok);
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

// The event is ignored and the hiding left to done(), so that closing from the title bar still
// yields a result and frees the queue.
void TfrmMsg::closeEvent(QCloseEvent *evento)
{
    evento->ignore();
    if (isVisible())
        done(ResultadoModal::Cancelar);
}

// QDialog::reject would end with 0, the value exibirNaVez returns for a tip that was not shown.
void TfrmMsg::reject()
{
    done(ResultadoModal::Cancelar);
}

// m_caixaAberta is cleared before finished is emitted, so a handler that asks for a box finds this
// window free, and a second done() does not close the queue twice.
void TfrmMsg::done(int resultado)
{
    pararAutoFechamento();
    const bool eraCaixa = m_caixaAberta;
    m_caixaAberta = false;
    QDialog::done(resultado);
    // The box has ended and the window is hidden: the next box may come.
    if (eraCaixa)
        m_fila->fechar();
}

bool TfrmMsg::eventFilter(QObject *alvo, QEvent *evento)
{
    if (alvo == lbMensagem && evento->type() == QEvent::Enter) {
        scrMensagem->setFocus();
    } else if (evento->type() == QEvent::Wheel && (alvo == scrMensagem || alvo == scrMensagem->viewport() || alvo == lbMensagem)) {
        auto *roda = static_cast<QWheelEvent *>(evento);
        QScrollBar *barra = scrMensagem->verticalScrollBar();
        // A usual wheel notch is 120, so it moves 12 pixels; turning up from position 5 gives -7,
        // held at 0. Returning true keeps the scroll area from scrolling as well.
        barra->setValue(std::clamp(barra->value() - roda->angleDelta().y() / 10, 0, barra->maximum()));
        return true;
    }
    return QDialog::eventFilter(alvo, evento);
}

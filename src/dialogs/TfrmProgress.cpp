/*
 * Runs a progress window whose counters move on every step while its widgets are refreshed only
 * now and then. setProgress starts an operation from a clean state; stepProgress and avancar then
 * add to m_valor, and atualizar decides by the clock whether value and legends reach the screen.
 * Each refresh also runs pending events, which is how a click on the button gets handled in the
 * middle of a long operation. Cancelling only raises gCancelou, so the running code has to poll
 * cancelou() and stop by itself.
 */
#include "dialogs/TfrmProgress.h"

#include "core/Mensagens.h"
#include "core/Relogio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmProgress::TfrmProgress(Mensagens &mensagens, Relogio &relogio, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_mensagens(mensagens), m_relogio(relogio)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    setModal(false);
    setFixedSize(456, 230);

    lbOperacao = new QLabel(this);
    QFont grande = lbOperacao->font();
    grande.setPixelSize(16);
    lbOperacao->setFont(grande);
    lbOperacao->setWordWrap(true);

    pbProgresso = new QProgressBar(this);
    pbProgresso->setFixedSize(409, 34);
    pbProgresso->setTextVisible(false);
    pbProgresso->setStyleSheet(QStringLiteral(
        "QProgressBar { background: silver; border: 1px solid gray; }"
        "QProgressBar::chunk { background: lime; }"));

    QFont legenda = lbOperacao->font();
    legenda.setPixelSize(13);
    lbLegenda1 = new QLabel(this);
    lbLegenda2 = new QLabel(this);
    lbLegenda3 = new QLabel(this);
    for (QLabel *l : {lbLegenda1, lbLegenda2, lbLegenda3})
        l->setFont(legenda);

    btnAcao = new QPushButton(QStringLiteral("Cancelar"), this);
    // Keeps Enter from pressing the button: QDialog would otherwise make an auto-default button
    // its default.
    btnAcao->setAutoDefault(false);
    connect(btnAcao, &QPushButton::clicked, this, &TfrmProgress::btnAcaoClick);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lbOperacao);
    tudo->addWidget(pbProgresso, 0, Qt::AlignHCenter);
    tudo->addWidget(lbLegenda1);
    tudo->addWidget(lbLegenda2);
    tudo->addWidget(lbLegenda3);
    tudo->addStretch(1);
    tudo->addWidget(btnAcao, 0, Qt::AlignRight);
}

void TfrmProgress::zerarLegendas()
{
    // Legends still waiting from the previous operation are dropped; otherwise the next refresh
    // would write them over the cleared labels.
    for (bool &p : m_temPendente)
        p = false;
    lbOperacao->clear();
    lbLegenda1->clear();
    lbLegenda2->clear();
    lbLegenda3->clear();
    m_valor = 0;
    pbProgresso->setValue(0);
    btnAcao->setText(QStringLiteral("Cancelar"));
    gCancelou = false;
}

void TfrmProgress::setProgress(const QString &aOperacao, qint64 aValorMax, const QString &aLegenda1,
                               const QString &aLegenda2, const QString &aLegenda3)
{
    zerarLegendas();
    setWindowTitle(QStringLiteral("Aguarde..."));
    pbProgresso->show();
    lbOperacao->setText(aOperacao);
    lbLegenda1->setText(aLegenda1);
    lbLegenda2->setText(aLegenda2);
    lbLegenda3->setText(aLegenda3);
    // A negative maximum becomes 0, and with a range of 0 to 0 QProgressBar shows a busy indicator
    // instead of a filled share.
    m_maximo = std::max<qint64>(aValorMax, 0);
    // The bar counts in int; very long operations are scaled down to fit.
    pbProgresso->setRange(0, static_cast<int>(std::min<qint64>(m_maximo, std::numeric_limits<int>::max())));
    pbProgresso->setValue(0);
    show();
    // Forced, so that the new operation appears at once even if the last refresh was less than 30
    // ms ago.
    atualizar(true);
}

void TfrmProgress::stepProgress(const QString &aLegenda1, const QString &aLegenda2, const QString &aLegenda3)
{
    ++m_valor;
    const QString *legendas[3] = {&aLegenda1, &aLegenda2, &aLegenda3};
    for (int i = 0; i < 3; ++i) {
        // An empty legend leaves its label as it is. Of several texts given between two refreshes,
        // the last one wins.
        if (!legendas[i]->isEmpty()) {
            m_pendente[i] = *legendas[i];
            m_temPendente[i] = true;
        }
    }
    atualizar(false);
}

void TfrmProgress::avancar(qint64 passos)
{
    // Negative steps count as 0, so the bar cannot move backwards here.
    m_valor += std::max<qint64>(passos, 0);
    atualizar(false);
}

bool TfrmProgress::mostraLegendasAgora() const
{
    // Same test as in atualizar, so a caller can learn beforehand whether a step would paint.
    // After a refresh at 1000 ms, 1029 gives false and 1030 gives true; before the first refresh
    // it is true.
    return m_ultimaPintura < 0 || m_relogio.msDecorridosAproximados() - m_ultimaPintura >= intervaloPinturaMs;
}

void TfrmProgress::atualizar(bool forcar)
{
    const qint64 agora = m_relogio.msDecorridosAproximados();
    if (!forcar && m_ultimaPintura >= 0 && agora - m_ultimaPintura < intervaloPinturaMs)
        return;
    m_ultimaPintura = agora;
    ++m_atualizacoes;
    QLabel *labels[3] = {lbLegenda1, lbLegenda2, lbLegenda3};
    for (int i = 0; i < 3; ++i) {
        if (m_temPendente[i]) {
            labels[i]->setText(m_pendente[i]);
            m_temPendente[i] = false;
        }
    }
    // Steps beyond the maximum leave the bar full: with a maximum of 10, a value of 12 is shown as
    // 10, while m_valor keeps 12.
    pbProgresso->setValue(static_cast<int>(std::min<qint64>(m_valor, pbProgresso->maximum())));
    if (isVisible())
        repaint();
    // Handlers run inside this call, btnAcaoClick among them, so gCancelou and the window's
    // visibility may have changed when a step returns.
    QCoreApplication::processEvents();
}

void TfrmProgress::setConcluido(const QString &legendaPrincipal)
{
    lbOperacao->setText(legendaPrincipal);
    btnAcao->setText(QStringLiteral("Fechar"));
    setWindowTitle(QStringLiteral("Processamento concluído!"));
    pbProgresso->hide();
}

void TfrmProgress::ocultar()
{
    hide();
}

void TfrmProgress::btnAcaoClick()
{
    // The caption is the state: setConcluido writes "Fechar" and zerarLegendas puts "Cancelar"
    // back. Changing either text means changing this comparison too.
    if (btnAcao->text() == QLatin1String("Fechar")) {
        zerarLegendas();
        hide();
        return;
    }
    // A click that arrives while the question is still open is dropped, so questions do not pile
    // up.
    if (m_perguntando)
        return;
    m_perguntando = true;
    const int resposta = m_mensagens.perguntar(QStringLiteral("Deseja cancelar esse processamento?"));
    m_perguntando = false;
    if (resposta == ResultadoModal::Sim) {
        gCancelou = true;
        hide();
    }
}

void TfrmProgress::showEvent(QShowEvent *evento)
{
    btnAcao->show();
    QDialog::showEvent(evento);
}

void TfrmProgress::closeEvent(QCloseEvent *evento)
{
    // The close box only hides: the operation goes on.
    evento->accept();
    hide();
}

void TfrmProgress::keyPressEvent(QKeyEvent *evento)
{
    // Goes through the button, because QDialog's own handling of Esc would hide the window without
    // asking or resetting anything.
    if (evento->key() == Qt::Key_Escape) {
        btnAcao->click();
        return;
    }
    QDialog::keyPressEvent(evento);
}

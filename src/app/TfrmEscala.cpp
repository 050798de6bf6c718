#include "app/TfrmEscala.h"

#include "core/Mensagens.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

TfrmEscala::TfrmEscala(Mensagens &mensagens, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_mensagens(mensagens)
{
    setWindowTitle(QStringLiteral("Ajuste na escala do monitor"));
    resize(722, 490);
    setModal(true);

    pgEtapas = new QStackedWidget(this);
    auto *etapa1 = new QWidget(pgEtapas);
    etapa1->setObjectName(QStringLiteral("Etapa1"));
    auto *titulo = new QLabel(QStringLiteral("Ajuste MUITO importante!"), etapa1);
    titulo->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    auto *texto = new QLabel(QStringLiteral("A escala de exibição do seu monitor precisa ser de 100%. Clique no botão de \"Instruções\" abaixo para ver como fazer esse ajuste."), etapa1);
    texto->setWordWrap(true);
    btnTestar = new QPushButton(QStringLiteral("Testar se escala está em 100%"), etapa1);
    connect(btnTestar, &QPushButton::clicked, this, &TfrmEscala::btnTestarClick);
    auto *l1 = new QVBoxLayout(etapa1);
    l1->addWidget(titulo);
    l1->addWidget(texto);
    l1->addStretch(1);
    l1->addWidget(btnTestar, 0, Qt::AlignLeft);
    pgEtapas->addWidget(etapa1);

    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setAutoDefault(false);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmEscala::btnFecharClick);
    auto *barra = new QHBoxLayout;
    barra->addStretch(1);
    barra->addWidget(btnFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(pgEtapas, 1);
    tudo->addLayout(barra);
}

double TfrmEscala::fatorEscala() const
{
    QScreen *tela = screen();
    if (!tela)
        return 1.0;
    return tela->logicalDotsPerInch() * tela->devicePixelRatio() / 96.0;
}

bool TfrmEscala::escalaCheck()
{
    gPodeFechar = (medirEscala ? medirEscala() : fatorEscala()) == 1.0;
    return gPodeFechar;
}

void TfrmEscala::btnTestarClick()
{
    if (escalaCheck()) {
        m_mensagens.mostrarInformacao(QStringLiteral("A escala de exibição do seu monitor está em 100%. Este alerta será fechado e você agora pode usar normalmente o sistema!"));
        close();
    } else {
        m_mensagens.mostrarErro(QStringLiteral("A escala de exibição do seu monitor não é de 100%. Por favor clique no botão \"Ver instruções\" para ver como ajustar a escala de exibição e em seguida clique novamente neste botão para continuar"));
    }
}

void TfrmEscala::btnFecharClick()
{
    if (escalaCheck()) {
        close();
        return;
    }
    if (m_mensagens.confirmar(QStringLiteral("O sistema não pode ser usado enquanto a escala de exibição do seu monitor não estiver em 100%. Você deseja encerrar o programa?"))) {
        if (aoEncerrar)
            aoEncerrar();
    }
}

void TfrmEscala::showEvent(QShowEvent *evento)
{
    pgEtapas->setCurrentIndex(0);
    QDialog::showEvent(evento);
}

void TfrmEscala::closeEvent(QCloseEvent *evento)
{
    evento->ignore();
    done(QDialog::Accepted);
}

void TfrmEscala::reject()
{
    done(QDialog::Accepted);
}

void TfrmEscala::done(int resultado)
{
    // Every way of closing goes through here; only an allowed close happens.
    if (!gPodeFechar)
        return;
    if (aoLiberar)
        aoLiberar();
    QDialog::done(resultado == QDialog::Rejected ? QDialog::Accepted : resultado);
}

#include "messaging/documento/TfrmNovaMensagem.h"

#include "core/Mensagens.h"
#include "core/Texto.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using DocumentoMensagem::TipoBloco;

TfrmNovaMensagem::TfrmNovaMensagem(Mensagens &mensagens, QWidget *parent)
    : QDialog(parent), m_mensagens(mensagens)
{
    setObjectName(QStringLiteral("frmNovaMensagem"));
    setWindowTitle(QStringLiteral("Mensagem"));
    resize(520, 360);
    escolherArquivo = [this](const QString &filtro) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Selecionar arquivo"), QString(), filtro, nullptr,
                                            QFileDialog::DontUseNativeDialog);
    };

    lbImagem = new QLabel(QStringLiteral("Imagem:"), this);
    edtImagem = new QLineEdit(this);
    btnImagem = new QToolButton(this);
    btnImagem->setText(QStringLiteral("..."));
    btnImagem->setToolTip(QStringLiteral("Escolher a imagem"));
    connect(btnImagem, &QToolButton::clicked, this, [this]() {
        const QString f = escolherArquivo(QStringLiteral("Imagens (*.gif *.jpg *.jpeg *.png)"));
        if (!f.isEmpty())
            edtImagem->setText(QDir::toNativeSeparators(f));
    });
    lbArquivo = new QLabel(QStringLiteral("Arquivo:"), this);
    edtArquivo = new QLineEdit(this);
    btnArquivo = new QToolButton(this);
    btnArquivo->setText(QStringLiteral("..."));
    btnArquivo->setToolTip(QStringLiteral("Escolher o arquivo"));
    connect(btnArquivo, &QToolButton::clicked, this, [this]() {
        const QString f = escolherArquivo(QStringLiteral("Todos os arquivos (*)"));
        if (!f.isEmpty())
            edtArquivo->setText(QDir::toNativeSeparators(f));
    });
    m_lbTexto = new QLabel(QStringLiteral("Mensagem:"), this);
    mmoTexto = new QPlainTextEdit(this);
    mmoTexto->setToolTip(QStringLiteral("Use {nome da coluna} para personalizar o texto"));

    btnInserir = new QPushButton(QStringLiteral("&Inserir"), this);
    btnInserir->setDefault(false);
    btnInserir->setAutoDefault(false);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setAutoDefault(false);
    connect(btnInserir, &QPushButton::clicked, this, &TfrmNovaMensagem::btnInserirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    auto *grade = new QGridLayout;
    grade->addWidget(lbImagem, 0, 0);
    grade->addWidget(edtImagem, 0, 1);
    grade->addWidget(btnImagem, 0, 2);
    grade->addWidget(lbArquivo, 1, 0);
    grade->addWidget(edtArquivo, 1, 1);
    grade->addWidget(btnArquivo, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnInserir);
    botoes->addWidget(btnFechar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(grade);
    tudo->addWidget(m_lbTexto);
    tudo->addWidget(mmoTexto, 1);
    tudo->addLayout(botoes);
    preparar(TipoBloco::Mensagem);
}

void TfrmNovaMensagem::preparar(TipoBloco tipo)
{
    m_tipo = tipo;
    mmoTexto->clear();
    edtImagem->clear();
    edtArquivo->clear();
    const bool imagem = tipo == TipoBloco::Imagem || tipo == TipoBloco::ImagemMensagem;
    const bool texto = tipo == TipoBloco::Mensagem || tipo == TipoBloco::ImagemMensagem;
    const bool arquivo = tipo == TipoBloco::Arquivo;
    for (QWidget *w : {static_cast<QWidget *>(lbImagem), static_cast<QWidget *>(edtImagem), static_cast<QWidget *>(btnImagem)})
        w->setVisible(imagem);
    for (QWidget *w : {static_cast<QWidget *>(lbArquivo), static_cast<QWidget *>(edtArquivo), static_cast<QWidget *>(btnArquivo)})
        w->setVisible(arquivo);
    m_lbTexto->setVisible(texto);
    mmoTexto->setVisible(texto);
    m_lbTexto->setText(tipo == TipoBloco::ImagemMensagem ? QStringLiteral("Legenda:") : QStringLiteral("Mensagem:"));
}

QString TfrmNovaMensagem::texto() const
{
    return mmoTexto->toPlainText();
}

QString TfrmNovaMensagem::arquivo() const
{
    return Texto::aparar(m_tipo == TipoBloco::Arquivo ? edtArquivo->text() : edtImagem->text());
}

void TfrmNovaMensagem::btnInserirClick()
{
    // A block without its path would only fail later, for every contact of the list.
    if (m_tipo != TipoBloco::Mensagem && arquivo().isEmpty()) {
        m_mensagens.mostrarAviso(m_tipo == TipoBloco::Arquivo ? QStringLiteral("Informe o arquivo que será enviado")
                                                              : QStringLiteral("Informe a imagem que será enviada"));
        return;
    }
    if (m_tipo == TipoBloco::Mensagem && Texto::emBranco(texto())) {
        m_mensagens.mostrarAviso(QStringLiteral("Escreva a mensagem que será enviada"));
        return;
    }
    accept();
}

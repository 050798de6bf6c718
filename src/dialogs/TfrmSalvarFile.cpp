#include "dialogs/TfrmSalvarFile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSalvarFile::TfrmSalvarFile(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSalvarFile"));
    setWindowTitle(QStringLiteral("Salvar..."));
    resize(559, 263);

    lbTitulo = new QLabel(QStringLiteral("Salvar arquivo..."), this);
    QFont grande = lbTitulo->font();
    grande.setPixelSize(18);
    lbTitulo->setFont(grande);
    lbPasta = new QLabel(this);
    lbPasta->setFrameShape(QFrame::StyledPanel);
    lbPasta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbNome = new QLabel(QStringLiteral("Salvar com o seguinte nome:"), this);
    edtNome = new QLineEdit(this);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setDefault(true);
    btnOutroLocal = new QPushButton(QStringLiteral("Prefiro salvar em outro local..."), this);
    btnOutroLocal->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setAutoDefault(false);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnOutroLocal);
    botoes->addStretch(1);
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancelar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lbTitulo);
    tudo->addWidget(lbPasta);
    tudo->addWidget(lbNome);
    tudo->addWidget(edtNome);
    tudo->addStretch(1);
    tudo->addLayout(botoes);

    escolherOutroLocal = [](TfrmSalvarFile &janela) {
        // The kind of file asked for, else the one the proposed name has (an export's ".xlsx").
        QString sufixo = janela.gExtensao.startsWith(QLatin1Char('.')) ? janela.gExtensao.mid(1) : janela.gExtensao;
        if (sufixo.isEmpty())
            sufixo = QFileInfo(janela.edtNome->text()).suffix();
        if (sufixo.isEmpty())
            sufixo = QStringLiteral("txt");
        const QString filtro = QStringLiteral("*.%1 (*.%1)").arg(sufixo);
        QFileDialog dialogo(&janela, QStringLiteral("Salvar..."), janela.lbPasta->text(), filtro);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setDefaultSuffix(sufixo);
        if (!janela.edtNome->text().isEmpty())
            dialogo.selectFile(janela.edtNome->text());
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return QString();
        return dialogo.selectedFiles().constFirst();
    };
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOutroLocal, &QPushButton::clicked, this, &TfrmSalvarFile::btnOutroLocalClick);
}

void TfrmSalvarFile::mostrar(QString pasta, const QString &nome)
{
    // "/home/dados" becomes "/home/dados/", while an empty folder stays empty instead of turning
    // into the root "/".
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta.append(QLatin1Char('/'));
    lbPasta->setText(pasta);
    edtNome->setText(nome);
    edtNome->setFocus();
}

void TfrmSalvarFile::btnOutroLocalClick()
{
    const QString caminho = escolherOutroLocal ? escolherOutroLocal(*this) : QString();
    // Covers both a cancelled choice and an unset escolherOutroLocal; folder and name keep their
    // values.
    if (caminho.isEmpty())
        return;
    const QFileInfo info(caminho);
    // "/home/dados/a.txt" is split into "/home/dados", to which mostrar adds the separator, and
    // "a.txt".
    mostrar(info.absolutePath(), info.fileName());
}

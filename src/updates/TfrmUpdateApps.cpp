/*
 * Downloads the installer, verifies its signature, then opens it and ends the program, showing
 * progress meanwhile. updateNow drives the sequence and baixarEVerificar does the network and file
 * work under a temporary name. setServicos must have supplied both services beforehand, or
 * updateNow ends in the error message. m_trabalhando guards against a second run and against
 * closing the window, while the caption of btnAcao decides what a click does. Code that resumes
 * after a wait may find the window gone, which the QPointer copies detect.
 */
#include "updates/TfrmUpdateApps.h"

#include "core/Mensagens.h"
#include "core/Registro.h"
#include "updates/AssinaturaInstalador.h"
#include "updates/ServidorAtualizacao.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString erroDownload = QStringLiteral(
    "Houve um problema ao baixar /  instalar os arquivos necessários. Por favor tente novamente ou entre em contato conosco pela seção de Suporte Técnico");

QProgressBar *barraFina(QWidget *pai)
{
    auto *barra = new QProgressBar(pai);
    barra->setTextVisible(false);
    barra->setFixedHeight(8);
    barra->setStyleSheet(QStringLiteral("QProgressBar { background: #e6e6e6; border: 0; } QProgressBar::chunk { background: #06b025; }"));
    return barra;
}
} // namespace

TfrmUpdateApps::TfrmUpdateApps(Mensagens &mensagens, Pastas pastas, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_mensagens(mensagens), m_pastas(std::move(pastas))
{
    setWindowTitle(QStringLiteral("Verificando atualização..."));
    setFixedSize(521, 273);
    lbTitulo = new QLabel(QStringLiteral("Obtendo dados..."), this);
    lbTitulo->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    lbStatus = new QLabel(QStringLiteral("Verificando se há atualizações..."), this);
    auto *lbTotal = new QLabel(QStringLiteral("Progresso total"), this);
    pbTotal = barraFina(this);
    auto *lbAtual = new QLabel(QStringLiteral("Progresso atual"), this);
    pbAtual = barraFina(this);
    lbDescricao = new QLabel(QStringLiteral("Aguarde..."), this);
    lbDescricao->setWordWrap(true);
    imgAtividade = new QLabel(QStringLiteral("⟳"), this);
    imgAtividade->setStyleSheet(QStringLiteral("font-size: 22px; color: #06b025;"));
    btnAcao = new QPushButton(QStringLiteral("Cancelar"), this);
    btnAcao->setAutoDefault(false);
    connect(btnAcao, &QPushButton::clicked, this, &TfrmUpdateApps::btnAcaoClick);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(imgAtividade);
    rodape->addStretch(1);
    rodape->addWidget(btnAcao);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lbTitulo);
    tudo->addWidget(lbStatus);
    tudo->addWidget(lbTotal);
    tudo->addWidget(pbTotal);
    tudo->addWidget(lbAtual);
    tudo->addWidget(pbAtual);
    tudo->addWidget(lbDescricao, 1);
    tudo->addLayout(rodape);

    // Opening the installer and quitting are replaceable functions, so the end of updateNow can be
    // exercised without doing either.
    abrirInstalador = [](const QString &caminho) { return QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); };
    encerrarPrograma = []() { QCoreApplication::quit(); };
}

void TfrmUpdateApps::setServicos(Registro *registro, ServidorAtualizacao *servidor)
{
    m_registro = registro;
    m_servidor = servidor;
}

void TfrmUpdateApps::zerarProgresso(const QString &titulo, const QString &status, const QString &descricao, qint64 maxAtual, qint64 maxTotal)
{
    lbTitulo->setText(titulo);
    lbStatus->setText(status);
    lbDescricao->setText(descricao);
    // The maxima are set before the values because QProgressBar ignores a value outside its range.
    // A maximum of 0 makes the bar show activity without a percentage.
    setMaxAtual(maxAtual);
    setMaxTotal(maxTotal);
    pbAtual->setValue(0);
    pbTotal->setValue(0);
}

void TfrmUpdateApps::mudarStatus(const QString &texto) { lbStatus->setText(texto); }
// QProgressBar works with int; a larger 64-bit size is held at INT_MAX instead of wrapping to a
// wrong value.
void TfrmUpdateApps::setMaxTotal(qint64 valor) { pbTotal->setMaximum(static_cast<int>(std::clamp<qint64>(valor, 0, INT_MAX))); }
void TfrmUpdateApps::setMaxAtual(qint64 valor) { pbAtual->setMaximum(static_cast<int>(std::clamp<qint64>(valor, 0, INT_MAX))); }
// A value above the maximum would be ignored and leave the bar short of its end, so it is capped.
void TfrmUpdateApps::stepTotal(qint64 valor) { pbTotal->setValue(static_cast<int>(std::min<qint64>(valor, pbTotal->maximum()))); }

void TfrmUpdateApps::stepAtual(qint64 valor, const QString &descricao)
{
    // The download runs as a coroutine, so the window repaints on its own; pumping events here
    // would run other work inside the network's own notification.
    pbAtual->setValue(static_cast<int>(std::min<qint64>(valor, pbAtual->maximum())));
    lbDescricao->setText(descricao);
}

QCoro::Task<bool> TfrmUpdateApps::baixarEVerificar(QString destino)
{
    // Until the signature checks out, the bytes never carry the installer's name.
    const QString parcial = destino + QStringLiteral(".part");
    // Clears what an interrupted earlier run may have left behind.
    QFile::remove(parcial);
    const QUrl url = m_servidor->endereco(ServidorAtualizacao::caminhoInstalador);
    gFileName = url.toString();
    // Zero means that the total size is not known yet; the first progress report with a total sets
    // it once.
    gMaxAtual = 0;
    repaint();
    QPointer<TfrmUpdateApps> eu(this);
    // A named callback, not a temporary in the co_await expression: the compiler we build with
    // destroys such temporaries twice.
    std::function<void(qint64, qint64)> progresso = [eu](qint64 recebidos, qint64 total) {
        // Progress may arrive after the window is gone, so the callback holds a QPointer instead
        // of `this`.
        if (!eu)
            return;
        if (eu->gMaxAtual == 0 && total > 0) {
            eu->gMaxAtual = total;
            // Maximum and value are both divided by 10 and must keep the same divisor. This
            // stretches the int range: 5,000,000,000 bytes become 500,000,000, which fits. The kb
            // figure below uses 1000, so 2,500,000 bytes read as 2500 kb.
            eu->setMaxAtual(total / 10);
        }
        eu->stepAtual(recebidos / 10, QStringLiteral("baixando %1: %2 kb").arg(eu->gFileName).arg(recebidos / 1000));
    };
    const auto resultado = co_await m_servidor->baixar(url, parcial, progresso);
    if (resultado != ServidorAtualizacao::ResultadoDownload::Ok) {
        QFile::remove(parcial);
        co_return false;
    }
    // A setting that is not 64 hex digits gives an empty key, and verification then fails: without
    // a usable key nothing gets installed.
    const QByteArray chave = AssinaturaInstalador::chaveDeHex(
        m_registro->getConfig(QStringLiteral("sistema"), QStringLiteral("chave assinatura instalador")));
    QUrl urlAssinatura = url;
    // The signature is expected beside the installer, under the same path plus ".sig".
    urlAssinatura.setPath(url.path() + QStringLiteral(".sig"));
    // 1024 bytes leave ample room for 128 hex digits and the blanks around them.
    const std::optional<QByteArray> publicada = co_await m_servidor->buscarBytes(urlAssinatura, 1024);
    // The file is read only if a signature arrived; the && also protects the dereference of
    // `publicada`.
    const bool valida = publicada
                        && AssinaturaInstalador::verificarArquivo(parcial, AssinaturaInstalador::assinaturaDe(*publicada), chave);
    // QFile::rename does not overwrite, which works because updateNow has removed `destino` before
    // the download.
    if (!valida || !QFile::rename(parcial, destino)) {
        QFile::remove(parcial);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> TfrmUpdateApps::updateNow()
{
    if (m_trabalhando)
        co_return;
    // Set before processEvents below, which may deliver another click and enter this method again.
    m_trabalhando = true;
    QPointer<TfrmUpdateApps> eu(this);
    const QString destino = m_pastas.instalador();
    // Removes the previous installer, so a file with that name afterwards comes from this run.
    QFile::remove(destino);
    QCoreApplication::processEvents();

    zerarProgresso(QStringLiteral("Pombalestro"), QStringLiteral("Baixando atualização..."), QString(), 0, 0);
    setMaxTotal(1);
    lbDescricao->clear();
    stepTotal(1);
    imgAtividade->show();
    // btnAcaoClick reads this caption: anything but "Fechar" means that work is in progress.
    btnAcao->setText(QStringLiteral("Cancelar"));
    show();

    bool pronto = false;
    try {
        // Thrown inside the try, so missing services take the same path as a failed download.
        if (!m_registro || !m_servidor)
            throw std::runtime_error("servidor de atualização não configurado");
        pronto = co_await baixarEVerificar(destino);
    } catch (...) {
        pronto = false;
    }
    if (!eu)
        co_return;
    zerarProgresso(QStringLiteral("Pombalestro"), QStringLiteral("Processamento concluído!!"), QString(), 0, 0);
    imgAtividade->hide();
    btnAcao->setText(QStringLiteral("Fechar"));
    // Cleared before the messages below, so that the window can be closed and a new attempt
    // started while they are open.
    m_trabalhando = false;
    hide();

    if (!pronto) {
        co_await m_mensagens.mostrarErroAssinc(erroDownload);
        co_return;
    }
    co_await m_mensagens.mostrarInformacaoAssinc(QStringLiteral(
        "O aplicativo será fechado e reaberto automaticamente, para que a atualização seja aplicada. Clique no botão OK para continuar"));
    // The user may take any time to answer, and abrirInstalador and encerrarPrograma belong to the
    // window, so it is checked again.
    if (!eu)
        co_return;
    try {
        // The installer is handed to the desktop before the program quits, since nothing would run
        // after that.
        abrirInstalador(destino);
        QCoreApplication::processEvents();
        encerrarPrograma();
    } catch (...) {
    }
}

void TfrmUpdateApps::btnAcaoClick()
{
    // Nothing is interrupted here: before "Fechar" appears, the click just asks the user to wait.
    if (btnAcao->text() != QLatin1String("Fechar")) {
        m_mensagens.mostrarErro(QStringLiteral("Por favor aguarde o término da instalação"));
        return;
    }
    hide();
}

void TfrmUpdateApps::closeEvent(QCloseEvent *evento)
{
    // While downloading, closing the window would leave the user without progress: refuse it.
    if (m_trabalhando) {
        evento->ignore();
        // The caption is still "Cancelar" at this point, so this call shows the request to wait.
        btnAcaoClick();
        return;
    }
    QDialog::closeEvent(evento);
}

void TfrmUpdateApps::reject()
{
    // Esc reaches a QDialog through reject(), whose default would hide the window during a
    // download; it follows the button's rule instead.
    btnAcaoClick();
}

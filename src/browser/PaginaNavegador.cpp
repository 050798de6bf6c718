#include "browser/PaginaNavegador.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

PaginaNavegador::PaginaNavegador(QWebEngineProfile *perfil, QObject *parent)
    : QWebEnginePage(perfil, parent)
{
}

QString PaginaNavegador::textoAntesDeSair()
{
    return QCoreApplication::translate(
        "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

QWebEnginePage *PaginaNavegador::createWindow(WebWindowType)
{
    // Foreground and background tabs, pop-ups and new windows: none of them opens. Links in the
    // current tab never come here.
    ++janelasRecusadas;
    return nullptr;
}

bool PaginaNavegador::javaScriptConfirm(const QUrl &origem, const QString &mensagem)
{
    const bool antesDeSair = mensagem == textoAntesDeSair()
        || mensagem == QLatin1String("Are you sure you want to leave this page? Changes that you made may not be saved.");
    if (!antesDeSair)
        return QWebEnginePage::javaScriptConfirm(origem, mensagem);
    return aoAntesDeSair ? aoAntesDeSair() : false;
}

QStringList PaginaNavegador::chooseFiles(FileSelectionMode modo, const QStringList &arquivosAnteriores,
                                         const QStringList &)
{
    // Not the desktop's own dialog: that one cannot be typed into by the key presses the send
    // actions make (Ctrl+V with the path, then Enter).
    QWidget *dono = QWebEngineView::forPage(this);
    QFileDialog dialogo(dono ? dono->window() : nullptr, QStringLiteral("Abrir"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(modo == FileSelectOpenMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!arquivosAnteriores.isEmpty())
        dialogo.selectFile(arquivosAnteriores.first());
    // With no window manager nothing activates the dialog, and keys would have nowhere to go.
    QTimer::singleShot(0, &dialogo, [&dialogo]() { dialogo.activateWindow(); });
    if (dialogo.exec() != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles();
}

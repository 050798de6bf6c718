#pragma once

#include "core/Pastas.h"

#include <QDialog>
#include <functional>
#include <qcoro/qcorotask.h>

class Mensagens;
class Registro;
class ServidorAtualizacao;
class QLabel;
class QProgressBar;
class QPushButton;

// The update window: downloads the newest installer, checks that it carries the maker's
// signature, starts it and ends the program so it can be replaced.
class TfrmUpdateApps : public QDialog
{
    Q_OBJECT

public:
    static inline const QString nomeInstalador = QStringLiteral("pombalestro-setup.exe");

    TfrmUpdateApps(Mensagens &mensagens, Pastas pastas, QWidget *parent = nullptr);
    // The settings and the server; the window is created before the registry is ready.
    void setServicos(Registro *registro, ServidorAtualizacao *servidor);

    QCoro::Task<> updateNow();

    void zerarProgresso(const QString &titulo, const QString &status, const QString &descricao, qint64 maxAtual, qint64 maxTotal);
    void mudarStatus(const QString &texto);
    void setMaxTotal(qint64 valor);
    void setMaxAtual(qint64 valor);
    void stepTotal(qint64 valor);
    void stepAtual(qint64 valor, const QString &descricao);

    // How the installer is started (the desktop's "open") and how the program ends; tests replace them.
    std::function<bool(const QString &caminho)> abrirInstalador;
    std::function<void()> encerrarPrograma;

    qint64 gMaxAtual = 0;
    QString gFileName;

    QLabel *lbTitulo = nullptr;
    QLabel *lbStatus = nullptr;
    QProgressBar *pbTotal = nullptr;
    QProgressBar *pbAtual = nullptr;
    QLabel *lbDescricao = nullptr;
    QPushButton *btnAcao = nullptr;
    QLabel *imgAtividade = nullptr;

protected:
    void closeEvent(QCloseEvent *evento) override;
    void reject() override;

private:
    void btnAcaoClick();
    QCoro::Task<bool> baixarEVerificar(QString destino);

    Mensagens &m_mensagens;
    Registro *m_registro = nullptr;
    ServidorAtualizacao *m_servidor = nullptr;
    Pastas m_pastas;
    bool m_trabalhando = false;
};

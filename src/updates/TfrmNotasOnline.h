#pragma once

#include "core/Relogio.h"

#include <QDialog>
#include <QPointer>
#include <qcoro/qcorotask.h>

class Mensagens;
class Registro;
class ServidorAtualizacao;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The development notes: two texts published by the maker, fetched each time the window opens.
// It destroys itself when closed.
class TfrmNotasOnline : public QDialog
{
    Q_OBJECT

public:
    TfrmNotasOnline(ServidorAtualizacao &servidor, Mensagens &mensagens, Registro &registro, Relogio &relogio,
                    QWidget *parent = nullptr);
    ~TfrmNotasOnline() override;

    // Fetches both texts into their tabs; a failure leaves the tabs as they are.
    QCoro::Task<> carregarNotas();
    // Fetches the texts and shows the window only when there is something to read; without
    // notes (the server has none or cannot be reached) the window goes away unseen.
    QCoro::Task<> exibirSeHouverNotas();
    void btnSuporteClick();
    void btnAjudaClick();

    // How an address is opened (the desktop's browser); tests replace it.
    std::function<bool(const QUrl &)> abrirEndereco;
    // A window that stays in front of the notes while it shows (the splash, for its four seconds
    // at start): the notes come to the front behind it.
    QPointer<QWidget> manterNaFrente;

    QTabWidget *pgNotas = nullptr;
    QPlainTextEdit *mmoDestaque = nullptr;
    QPlainTextEdit *mmoLog = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnSuporte = nullptr;
    QPushButton *btnAjuda = nullptr;

private:
    void virParaAFrente();
    ServidorAtualizacao &m_servidor;
    Mensagens &m_mensagens;
    Registro &m_registro;
    Relogio &m_relogio;
    Relogio::Id m_tmElevar = 0;
};

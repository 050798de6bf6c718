#pragma once

#include "core/Relogio.h"
#include "dialogs/ArquivoDicas.h"

#include <QDialog>
#include <QPixmap>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The one message window every message of the program goes through. Prepared per message by
// exibirMensagem (or showTip), then shown modally; closing only hides it.
class TfrmMsg : public QDialog
{
    Q_OBJECT

public:
    TfrmMsg(Relogio &relogio, QString caminhoDicas, QWidget *parent = nullptr);
    ~TfrmMsg() override;

    void exibirMensagem(const QString &texto, int tipoMSG, int tempoSeg);
    bool showTip(const QString &id, const QString &texto, int tipoMSG);
    void updateTip(const QString &id, bool naoexibir);

    // Shows the prepared box and returns how it ended. A box already showing is an error.
    int mostrarModal();
    QCoro::Task<int> mostrarModalAssinc();

    QString gTipID;
    int gAltura = 0;

    QLabel *lbMensagem = nullptr;
    QLabel *imgTipo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancelar = nullptr;
    QCheckBox *ckbNaoExibir = nullptr;
    QScrollArea *scrMensagem = nullptr;

    static QString legendaDoTipo(int tipoMSG);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *alvo, QEvent *evento) override;

public:
    void done(int resultado) override;
    void reject() override;

private:
    void pararAutoFechamento();
    void antesDeMostrar();

    Relogio &m_relogio;
    ArquivoDicas m_dicas;
    QList<QPixmap> m_imagens;
    Relogio::Id m_tmFechar = 0;
    Relogio::Id m_tmElevar = 0;
    int m_alturaPadrao = 249;
    int m_alturaDestaCaixa = 0;
};

#pragma once

#include "core/Relogio.h"
#include "dialogs/ArquivoDicas.h"
#include "dialogs/FilaMensagens.h"

#include <QDialog>
#include <QPixmap>
#include <memory>
#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;

// One box: its text, kind, seconds before it closes by itself (0 never), forced height (0 keeps
// the window's own) and, for a tip, its identifier.
struct PedidoCaixa
{
    QString texto;
    int tipoMSG = 0;
    int tempoSeg = 0;
    int altura = 0;
    QString idDica;
};

// The one message window every message of the program goes through. Prepared per message by
// exibirMensagem (or showTip), then shown modally; closing only hides it.
class TfrmMsg : public QDialog
{
    Q_OBJECT

public:
    TfrmMsg(Relogio &relogio, QString caminhoDicas, QWidget *parent = nullptr);
    ~TfrmMsg() override;

    // Shows one box and returns how it ended; 0 when it is a tip the user asked not to see again.
    // Boxes never collide (FilaMensagens): a run's box waits for the open one to end; a box of plain
    // code opens at once, in a second window over the open box when this one is taken.
    int exibirNaVez(const PedidoCaixa &pedido);
    QCoro::Task<int> exibirNaVezAssinc(PedidoCaixa pedido);
    const FilaMensagens &fila() const { return *m_fila; }

    void exibirMensagem(const QString &texto, int tipoMSG, int tempoSeg);
    bool showTip(const QString &id, const QString &texto, int tipoMSG);
    void updateTip(const QString &id, bool naoexibir);

    QString gTipID;
    int gAltura = 0;

    QLabel *lbMensagem = nullptr;
    QLabel *imgTipo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancelar = nullptr;
    // "Cancelar" of a question that also offers it.
    QPushButton *btnDesistir = nullptr;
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
    TfrmMsg(Relogio &relogio, QString caminhoDicas, std::shared_ptr<FilaMensagens> fila);
    void pararAutoFechamento();
    // Prepares the box, which then holds the window until it ends; false (window left free) for a
    // tip not to be shown.
    bool preparar(const PedidoCaixa &pedido);
    // The box's size for its text: short messages get a small box, long ones wrap at the usual
    // width and grow up to most of the screen's height (then the text scrolls).
    void ajustarAoTexto();

    Relogio &m_relogio;
    ArquivoDicas m_dicas;
    QList<QPixmap> m_imagens;
    Relogio::Id m_tmFechar = 0;
    Relogio::Id m_tmElevar = 0;
    int m_alturaPadrao = 249;
    static constexpr int larguraTextoMaxima = 620;
    int m_alturaDestaCaixa = 0;
    std::shared_ptr<FilaMensagens> m_fila;
    // From preparing a box until it ends.
    bool m_caixaAberta = false;
};

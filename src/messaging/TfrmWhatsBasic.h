#pragma once

#include "lists/CLNegGrid.h"

#include <QWidget>
#include <memory>

class Mensagens;
class Seletores;
class TabelaContatos;
class TabelaContatosView;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class QToolButton;

// The messaging module's window: the contact list to send to, the message and the run log.
class TfrmWhatsBasic : public QWidget
{
    Q_OBJECT

public:
    TfrmWhatsBasic(Mensagens &mensagens, Seletores &seletores, QWidget *parent = nullptr);
    ~TfrmWhatsBasic() override;

    // "Nova": an empty list (asks first when the list was edited).
    void btnNovaListaClick();

    TabelaContatos &tabela() { return *gridDados; }
    // True while the "Lista de envio" page is in front.
    bool mostraListaDeEnvio() const;

    CLNegGrid gNegGrid;
    TabelaContatos *gridDados = nullptr;
    QString gGridFile;
    QString gMensagemFile;
    bool gEditouMensagem = false;

    QStackedWidget *pgPrincipal = nullptr;
    QWidget *tsEnvio = nullptr;
    QTabWidget *pgEnvio = nullptr;
    QWidget *tsLista = nullptr;
    QWidget *tsMensagem = nullptr;
    QWidget *tsLog = nullptr;
    TabelaContatosView *dbgDados = nullptr;
    QToolButton *btnNovaLista = nullptr;
    QPlainTextEdit *mmoMensagem = nullptr;
    QLabel *lbStatusLista = nullptr;
    QLabel *lbDica = nullptr;

private:
    void atualizarStatusLista();

    Mensagens &m_mensagens;
};

#pragma once

#include "lists/CLNegGrid.h"

#include <QWidget>
#include <memory>

class AreaTransferencia;
class LogGeral;
class Mensagens;
class PaginaLog;
class PaginaMensagem;
class Relogio;
class Seletores;
struct Pastas;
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
    TfrmWhatsBasic(Mensagens &mensagens, Seletores &seletores, AreaTransferencia &areaTransferencia, Relogio &relogio,
                   const Pastas &pastas, QWidget *parent = nullptr);
    ~TfrmWhatsBasic() override;

    // "Nova": an empty list (asks first when the list was edited).
    void btnNovaListaClick();

    TabelaContatos &tabela() { return *gridDados; }
    // Appends one line to the run log ("Log" page) in colour `cor` (CorLog).
    void setLogGeral(const QString &mensagem, int cor);
    // The message document's check before the send settings open (silent abort when it fails).
    void verificarMensagem();
    // True while the "Lista de envio" page is in front.
    bool mostraListaDeEnvio() const;

    CLNegGrid gNegGrid;
    TabelaContatos *gridDados = nullptr;
    QString gGridFile;
    LogGeral *gLog = nullptr;

    QStackedWidget *pgPrincipal = nullptr;
    QWidget *tsEnvio = nullptr;
    QTabWidget *pgEnvio = nullptr;
    QWidget *tsLista = nullptr;
    QWidget *tsMensagem = nullptr;
    QWidget *tsLog = nullptr;
    TabelaContatosView *dbgDados = nullptr;
    QToolButton *btnNovaLista = nullptr;
    PaginaMensagem *pgMensagem = nullptr;
    PaginaLog *pgLog = nullptr;
    QPlainTextEdit *mmoMensagem = nullptr;
    QLabel *lbStatusLista = nullptr;
    QLabel *lbDica = nullptr;

private:
    void atualizarStatusLista();

    Mensagens &m_mensagens;
};

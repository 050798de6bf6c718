#pragma once

#include "core/Pastas.h"
#include "messaging/documento/DocumentoMensagem.h"
#include "messaging/documento/EscolhaArquivos.h"

#include <QWidget>
#include <functional>
#include <optional>

class AreaTransferencia;
class Mensagens;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QToolButton;

// The "Mensagem" page of the sender window: the message document in mmoMensagem, the commands
// that write its blocks, open and save it, and its status panels.
class PaginaMensagem : public QWidget
{
    Q_OBJECT

public:
    struct Bloco
    {
        DocumentoMensagem::TipoBloco tipo;
        QString arquivo;
        QString texto;
    };

    PaginaMensagem(Mensagens &mensagens, AreaTransferencia &areaTransferencia, Pastas pastas, QWidget *parent = nullptr);

    QString documento() const;
    void setDocumento(const QString &texto);
    // The folder of stored documents, created when missing.
    QString pastaMensagens() const;

    // Returns when the document has at least one tag; otherwise tells the user, shows this page
    // and raises the silent abort, so that the send settings are not opened.
    void verificarMensagem();

    void btnMensagemClick();
    void btnImagemClick();
    void btnImagemMensagemClick();
    void btnArquivoClick();
    void btnCampoPersonalizadoClick();
    void btnColarWhatsappClick();
    void btnAbrirMensagemClick();
    // Opens a stored document without asking (its errors are told); false when it was not read.
    bool abrirDocumento(const QString &caminho);
    void btnSalvarMensagemClick();
    void btnZerarMensagemClick();
    // Adds one block as the block dialog does.
    void inserirBloco(const Bloco &bloco);
    void showStatusMsg();

    // Asks for one block; the block dialog unless a test says otherwise.
    std::function<std::optional<Bloco>(DocumentoMensagem::TipoBloco)> pedirBloco;
    EscolhaArquivos escolha;
    // The list's column names, so that "{a|b}" naming a column counts as a placeholder.
    std::function<bool(const QString &)> ehColuna;

    QString gMensagemFile;
    bool gEditouMensagem = false;

    QPlainTextEdit *mmoMensagem = nullptr;
    QToolButton *btnMensagem = nullptr;
    QToolButton *btnImagem = nullptr;
    QToolButton *btnImagemMensagem = nullptr;
    QToolButton *btnArquivo = nullptr;
    QToolButton *btnCampoPersonalizado = nullptr;
    QToolButton *btnColarWhatsapp = nullptr;
    QToolButton *btnAbrirMensagem = nullptr;
    QToolButton *btnSalvarMensagem = nullptr;
    QToolButton *btnZerarMensagem = nullptr;
    QLabel *lbLinhas = nullptr;
    QLabel *lbPosicao = nullptr;
    QLabel *lbEditou = nullptr;
    QLabel *lbArquivo = nullptr;
    // How many different texts the document can send ("{Olá|Oi}" variations).
    QLabel *lbVariacoes = nullptr;
    QTimer *tmMonitores = nullptr;

Q_SIGNALS:
    // The sender window should bring this page to the front.
    void mostrarPagina();
    void documentoMudou();

private:
    void novoBloco(DocumentoMensagem::TipoBloco tipo);
    void carregar(const QString &texto, const QString &arquivo);

    Mensagens &m_mensagens;
    AreaTransferencia &m_areaTransferencia;
    Pastas m_pastas;
    bool m_carregando = false;
};

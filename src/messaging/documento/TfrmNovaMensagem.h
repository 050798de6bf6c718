#pragma once

#include "messaging/documento/DocumentoMensagem.h"

#include <QDialog>
#include <functional>

class Mensagens;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The block dialog: the parts one block needs (text, picture path, file path) and "&Inserir".
class TfrmNovaMensagem : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmNovaMensagem(Mensagens &mensagens, QWidget *parent = nullptr);

    // Empties the fields and shows the parts of `tipo`.
    void preparar(DocumentoMensagem::TipoBloco tipo);
    DocumentoMensagem::TipoBloco tipo() const { return m_tipo; }
    QString texto() const;
    QString arquivo() const;

    // The picture and file choosers; the platform's dialog unless a test says otherwise.
    std::function<QString(const QString &filtro)> escolherArquivo;

    QPlainTextEdit *mmoTexto = nullptr;
    QLabel *lbImagem = nullptr;
    QLineEdit *edtImagem = nullptr;
    QToolButton *btnImagem = nullptr;
    QLabel *lbArquivo = nullptr;
    QLineEdit *edtArquivo = nullptr;
    QToolButton *btnArquivo = nullptr;
    QPushButton *btnInserir = nullptr;
    QPushButton *btnFechar = nullptr;

private:
    void btnInserirClick();

    Mensagens &m_mensagens;
    DocumentoMensagem::TipoBloco m_tipo = DocumentoMensagem::TipoBloco::Mensagem;
    QLabel *m_lbTexto = nullptr;
};

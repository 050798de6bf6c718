#pragma once

#include "browser/VerificacaoConfig.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// "Verificar configuração": one row per click point and page text of category "whatsapp", with
// ✓/✗, what the page holds there now and the fix to try. It only shows; it changes no value.
class TfrmVerificacaoConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmVerificacaoConfig(QWidget *parent = nullptr);

    void mostrar(const QList<VerificacaoConfig::LinhaVerificacao> &linhas);

    QTableWidget *grdVerificacao = nullptr;
    QLabel *lbResumo = nullptr;
    QPushButton *btnVerificarDeNovo = nullptr;

signals:
    void verificarDeNovo();
};

#pragma once

#include "lists/CLEdicaoMassa.h"
#include "lists/CLNegGrid.h"

#include <QPointer>
#include <QWidget>

class Mensagens;
class Progresso;
class Seletores;
class TabelaContatos;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

// "Fundir colunas": copies or joins one column of the sender window's table into another. It
// stays open beside that window and closes itself after a merge.
class TfrmFundirColunas : public QWidget
{
    Q_OBJECT

public:
    TfrmFundirColunas(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, TabelaContatos &gGrid, QWidget *parent);

    void povoaColunas();
    // "Executar ação".
    void btnExecutarClick();

    QPointer<TabelaContatos> gGrid;
    CLNegGrid gNegGrid;
    CLEdicaoMassa gEdicao;

    QComboBox *cmbOrigem = nullptr;
    QComboBox *cmbDestino = nullptr;
    QRadioButton *rdbNaoCopiar = nullptr;
    QRadioButton *rdbCopiar = nullptr;
    QRadioButton *rdbJuntar = nullptr;
    QCheckBox *ckbApagar = nullptr;
    QPushButton *btnExecutar = nullptr;
    QPushButton *btnFechar = nullptr;

Q_SIGNALS:
    void tabelaAlterada();
};

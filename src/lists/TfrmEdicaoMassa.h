#pragma once

#include "core/Pastas.h"
#include "lists/CLEdicaoMassa.h"
#include "lists/CLNegGrid.h"

#include <QPointer>
#include <QWidget>

class AreaTransferencia;
class Mensagens;
class Progresso;
class Seletores;
class TabelaContatos;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Edição em massa": the utilities on a base column of the sender window's table. It stays
// open beside that window and is destroyed when closed.
class TfrmEdicaoMassa : public QWidget
{
    Q_OBJECT

public:
    TfrmEdicaoMassa(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, AreaTransferencia &areaTransferencia,
                    Pastas pastas, TabelaContatos &gGrid, QWidget *parent);

    // The table's columns again, keeping the chosen one.
    void povoaColunas();

    QPointer<TabelaContatos> gGrid;
    CLNegGrid gNegGrid;
    CLEdicaoMassa gEdicao;

    QComboBox *cmbColunas = nullptr;
    QRadioButton *rdbEmTudo = nullptr;
    QRadioButton *rdbSelecionados = nullptr;
    QLineEdit *edtAdicionarComeco = nullptr;
    QCheckBox *ckbComecoExistir = nullptr;
    QLineEdit *edtAdicionarFim = nullptr;
    QCheckBox *ckbFimExistir = nullptr;
    QLineEdit *edtTextoI = nullptr;
    QLineEdit *edtTextoF = nullptr;
    QLineEdit *edtValor = nullptr;
    QPushButton *btnExcluirVazias = nullptr;
    QPushButton *btnEliminarRepetidos = nullptr;
    QPushButton *btnAplicarComeco = nullptr;
    QPushButton *btnAplicarFim = nullptr;
    QPushButton *btnAplicarSubstituir = nullptr;
    QPushButton *btnAplicarValor = nullptr;
    QPushButton *btnMinusculas = nullptr;
    QPushButton *btnMaiusculas = nullptr;
    QPushButton *btnNomeProprio = nullptr;
    QPushButton *btnPrimeiroNome = nullptr;
    QPushButton *btnFechar = nullptr;

Q_SIGNALS:
    // A utility changed the table.
    void tabelaAlterada();

private:
    // Runs one utility with the window's inputs, the window closed to clicks meanwhile.
    void executar(const std::function<void(TabelaContatos &, int)> &utilidade);
};

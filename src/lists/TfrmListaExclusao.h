#pragma once

#include "core/Pastas.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class CLListaExclusao;
class CLNegGrid;
class Mensagens;
class Progresso;
class Seletores;
class TabelaContatos;
class QComboBox;
class QLabel;
class QPushButton;

// "Lista de exclusão": removes from the sender window's table the rows whose key column holds a
// value of one or more earlier lists. One instance for the whole run, shown modally.
class TfrmListaExclusao : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmListaExclusao(QWidget *parent = nullptr);
    ~TfrmListaExclusao() override;

    // The services exist only after the window itself (the progress window comes later).
    void setServicos(Mensagens &mensagens, Seletores &seletores, Progresso &progresso, Pastas pastas);
    // Fills the key column choice from the table and shows the window modally.
    void abrir(TabelaContatos &tabela);
    // Fills the choice without showing (the opener and the tests).
    void preparar(TabelaContatos &tabela);

    // "Selecionar arquivos...".
    void btnSelecionarClick();
    void exclusaoAvancada(int coluna);
    // "Aplicar a lista de não contatar": removes the rows whose key column holds a number of
    // "dados/nao-contatar.txt" (numbers compared by their digits, the code 55 put in front as the
    // send settings do by default).
    void btnNaoContatarClick();

    QPointer<TabelaContatos> gGrid;
    std::unique_ptr<CLNegGrid> gNegGrid;
    QComboBox *cmbExclusao = nullptr;
    QPushButton *btnSelecionar = nullptr;
    QPushButton *btnNaoContatar = nullptr;
    QPushButton *btnFechar = nullptr;

private:
    Mensagens *m_mensagens = nullptr;
    Pastas m_pastas;
    std::unique_ptr<CLListaExclusao> m_exclusao;
};

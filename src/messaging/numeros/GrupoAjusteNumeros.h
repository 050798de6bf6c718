#pragma once

#include "messaging/numeros/CLAjusteNumeros.h"

#include <QGroupBox>

class TabelaContatos;
class QToolButton;

// The "Ajuste nos números" group of the editing panel: the commands on the list's numbers.
class GrupoAjusteNumeros : public QGroupBox
{
    Q_OBJECT

public:
    GrupoAjusteNumeros(CLNegGrid &negGrid, Mensagens &mensagens, Progresso &progresso, TabelaContatos &tabela,
                       QWidget *parent = nullptr);

    QToolButton *btnFormatarNumero = nullptr;
    QToolButton *btnSoNumeros = nullptr;
    QToolButton *btnMascara = nullptr;
    QToolButton *btnCodigo55 = nullptr;
    QToolButton *btnCodigoPais = nullptr;
    QToolButton *btnAdicionar9 = nullptr;
    QToolButton *btnRetirar9 = nullptr;
    QToolButton *btnFormaValidada = nullptr;

Q_SIGNALS:
    // A command ran over the list (its status panels should refresh).
    void listaAlterada();

private:
    QToolButton *comando(const QString &texto, const QString &dica, void (CLAjusteNumeros::*acao)(TabelaContatos &));

    CLAjusteNumeros m_ajuste;
    CLNegGrid &m_negGrid;
    TabelaContatos &m_tabela;
};

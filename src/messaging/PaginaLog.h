#pragma once

#include "core/Pastas.h"

#include <QWidget>

class LogGeral;
class Mensagens;
class Seletores;
class QAction;
class QListView;
class QToolButton;

// The "Log" page of the sender window: the coloured run log, "Zerar log" and "Salvar".
class PaginaLog : public QWidget
{
    Q_OBJECT

public:
    // The file name is asked with the program's own save-name window, as the list's "Salvar" does.
    PaginaLog(LogGeral &log, Mensagens &mensagens, Seletores &seletores, Pastas pastas, QWidget *parent = nullptr);

    void btnZerarLogClick();
    void btnSalvarLogClick();
    // "Adicionar à lista de não contatar": the numbers the selected log lines show.
    void adicionarNaoContatarClick();

    QListView *lstLog = nullptr;
    QToolButton *btnZerarLog = nullptr;
    QToolButton *btnSalvarLog = nullptr;
    QAction *acNaoContatar = nullptr;

private:
    LogGeral &m_log;
    Mensagens &m_mensagens;
    Seletores &m_seletores;
    Pastas m_pastas;
};

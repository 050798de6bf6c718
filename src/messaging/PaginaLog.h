#pragma once

#include "core/Pastas.h"
#include "messaging/EscolhaArquivos.h"

#include <QWidget>

class LogGeral;
class Mensagens;
class QListView;
class QToolButton;

// The "Log" page of the sender window: the coloured run log, "Zerar log" and "Salvar".
class PaginaLog : public QWidget
{
    Q_OBJECT

public:
    PaginaLog(LogGeral &log, Mensagens &mensagens, Pastas pastas, QWidget *parent = nullptr);

    void btnZerarLogClick();
    void btnSalvarLogClick();

    EscolhaArquivos escolha;

    QListView *lstLog = nullptr;
    QToolButton *btnZerarLog = nullptr;
    QToolButton *btnSalvarLog = nullptr;

private:
    LogGeral &m_log;
    Mensagens &m_mensagens;
    Pastas m_pastas;
};

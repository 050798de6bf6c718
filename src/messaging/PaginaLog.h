#pragma once

#include "core/Pastas.h"

#include <QImage>
#include <QWidget>

class LogGeral;
class QLabel;
class Mensagens;
class Seletores;
class QAction;
class QListView;
class QToolButton;

// The "Log" page of the sender window: the coloured run log, "Zerar log" and "Salvar", the last
// run's summary picture and "Histórico de envios".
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
    void btnHistoricoClick();

    // At a run's end: the summary of the run the journal at `caminhoDiario` holds from byte
    // `aPartirDe` on is shown above the log and saved as a PNG in "dados/logs". `situacao` says how
    // it ended when the journal cannot ("Cancelado pelo usuário"). Nothing when no run began there.
    void resumirExecucao(const QString &caminhoDiario, qint64 aPartirDe, const QString &situacao);

    QListView *lstLog = nullptr;
    QToolButton *btnZerarLog = nullptr;
    QToolButton *btnSalvarLog = nullptr;
    QAction *acNaoContatar = nullptr;
    QToolButton *btnHistorico = nullptr;
    QLabel *lblResumo = nullptr;
    // Where the last summary picture was saved (empty: none yet, or it could not be saved).
    QString arquivoResumo;

private:
    LogGeral &m_log;
    Mensagens &m_mensagens;
    Seletores &m_seletores;
    Pastas m_pastas;
    QImage m_imagemResumo;
};

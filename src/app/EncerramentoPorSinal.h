#pragma once

#include <QObject>

class QSocketNotifier;

// When the session ends or someone asks the process to stop (SIGTERM, SIGINT, SIGHUP), the main
// window is closed the normal way, so the browser's storage is written out and nothing is lost.
class EncerramentoPorSinal : public QObject
{
    Q_OBJECT

public:
    explicit EncerramentoPorSinal(QObject *parent = nullptr);
    ~EncerramentoPorSinal() override;

Q_SIGNALS:
    void encerrar();

private:
    QSocketNotifier *m_notificador = nullptr;
};

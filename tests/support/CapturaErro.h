#pragma once
// A run awaited by a test, with what ended it kept as text: a silent abort (the run's own way of
// stopping at a fatal condition) or an exception's message; empty when it ended normally.
#include "core/AbortoSilencioso.h"

#include <QString>
#include <exception>
#include <qcoro/qcorotask.h>

inline QCoro::Task<> capturar(QCoro::Task<> tarefa, QString *erro)
{
    try {
        co_await std::move(tarefa);
    } catch (const AbortoSilencioso &) {
        *erro = QStringLiteral("aborto silencioso");
    } catch (const std::exception &e) {
        *erro = QString::fromUtf8(e.what());
    }
}

#pragma once
// What the real-engine runs share: waiting for a run's coroutine with the event loop going, a
// script in a browser window's page, and the engine's runtime folder and switches.
#include "app/ArgumentosMotor.h"
#include "browser/PaginaNavegador.h"
#include "browser/TfrmNavegador.h"
#include "support/EsperaReal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <exception>
#include <qcoro/qcorotask.h>
#include <unistd.h>

namespace apoio_envio_real {

inline QCoro::Task<> guardar(QCoro::Task<> tarefa, std::exception_ptr *falha, bool *fim)
{
    try {
        co_await std::move(tarefa);
    } catch (...) {
        *falha = std::current_exception();
    }
    *fim = true;
}

// Runs `tarefa` to its end (the event loop turning), at most `limiteMs`; what it threw is thrown here.
inline void esperarTarefa(QCoro::Task<> tarefa, int limiteMs)
{
    std::exception_ptr falha;
    bool fim = false;
    QCoro::Task<> t = guardar(std::move(tarefa), &falha, &fim);
    ASSERT_TRUE(esperarAte([&]() { return fim; }, limiteMs));
    if (falha)
        std::rethrow_exception(falha);
}

inline QVariant js(TfrmNavegador &janela, const QString &script)
{
    QVariant resultado;
    bool chegou = false;
    janela.pagina()->runJavaScript(script, [&](const QVariant &v) {
        resultado = v;
        chegou = true;
    });
    EXPECT_TRUE(esperarAte([&]() { return chegou; }, 10000)) << script.toStdString();
    return resultado;
}

// A private runtime folder when there is none, and the program's own engine switches.
inline void prepararMotor(const QTemporaryDir &pastas)
{
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir(pastas.path()).mkdir(QStringLiteral("runtime"));
        QFile::setPermissions(pastas.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", pastas.filePath(QStringLiteral("runtime")).toLocal8Bit());
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ArgumentosMotor::switches(::geteuid() == 0).join(QLatin1Char(' ')).toLocal8Bit());
}

} // namespace apoio_envio_real

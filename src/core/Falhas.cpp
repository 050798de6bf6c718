/*
 * Turns exceptions that nobody caught into one message for one process-wide handler. A detached
 * task is awaited inside a wrapper, and what it throws goes to tratar, which drops the silent
 * abort, takes the text from mensagemDe and calls the handler, or logs a warning when none is
 * installed. textoParaUsuario is not applied on this path, so the handler receives the message
 * unfiltered.
 */
#include "core/Falhas.h"

#include "core/AbortoSilencioso.h"

#include <QDebug>

namespace Falhas {

namespace {
std::function<void(const QString &)> &tratadorInstalado()
{
    static std::function<void(const QString &)> tratador;
    return tratador;
}

QCoro::Task<> vigiar(QCoro::Task<> tarefa)
{
    try {
        co_await std::move(tarefa);
    } catch (...) {
        tratar(std::current_exception());
    }
}
} // namespace

std::optional<QString> textoParaUsuario(const QString &mensagem)
{
    const QString baixa = mensagem.toLower();
    // Compared on the lowercased copy, so capitalisation does not matter; a message matching
    // neither test returns unchanged.
    if (baixa.contains(QLatin1String("access violation")))
        return std::nullopt;
    if (baixa.contains(QLatin1String("unique constraint")))
        return QStringLiteral("Esse registro não pode ser salvo pois contém dados repetidos que não são permitidos");
    return mensagem;
}

QString mensagemDe(std::exception_ptr falha)
{
    // bad_alloc derives from std::exception, so its handler has to come first to be reached.
    try {
        std::rethrow_exception(falha);
    } catch (const Falha &f) {
        return f.mensagem();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Memória insuficiente para concluir a operação");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

void definirTratador(std::function<void(const QString &)> tratador)
{
    tratadorInstalado() = std::move(tratador);
}

bool temTratador()
{
    return static_cast<bool>(tratadorInstalado());
}

void tratar(std::exception_ptr falha)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null stops here.
    if (!falha)
        return;
    try {
        std::rethrow_exception(falha);
    } catch (const AbortoSilencioso &) {
        return;
    } catch (...) {
    }
    const QString mensagem = mensagemDe(falha);
    if (tratadorInstalado())
        tratadorInstalado()(mensagem);
    else
        qWarning().noquote() << "Falha não tratada:" << mensagem;
}

void iniciarDesacoplado(QCoro::Task<> tarefa)
{
    // The wrapper lives on by itself until the task ends (a finished coroutine frees itself).
    vigiar(std::move(tarefa));
}

} // namespace Falhas

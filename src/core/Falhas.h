#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The program-wide handling of failures that no operation caught.
namespace Falhas {

// What the user is shown for an uncaught failure's message; nothing for an "access violation".
std::optional<QString> textoParaUsuario(const QString &mensagem);

// The message of any failure, as the user should read it.
QString mensagemDe(std::exception_ptr falha);

// Installs who shows uncaught failures (the main window's GlobalExceptionManager).
void definirTratador(std::function<void(const QString &mensagem)> tratador);
bool temTratador();

// Hands an uncaught failure to the installed handler. The silent abort ends here without a word.
void tratar(std::exception_ptr falha);

// Starts a coroutine that nobody awaits; when it fails, its failure goes to tratar().
void iniciarDesacoplado(QCoro::Task<> tarefa);

} // namespace Falhas

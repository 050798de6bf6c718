#pragma once

#include "messaging/documento/CamposEnvio.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/configuracao/ContaEnvio.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The accounts of the send settings ("Contas"): how they are added, removed and edited, what each
// field accepts, and how they are kept in the settings file. The first account is the settings'
// own pause, breaks and daily limit; editing it edits those fields.
namespace ContasEnvio {

// Enough for a team; also keeps the settings file far below the size its reader takes.
constexpr int maiorNumeroContas = 20;
constexpr int maiorNome = 60;

// "conta-2", "conta-3"...: the identifiers of the accounts after the first. They name folders, so
// nothing else is ever taken for one.
bool idValido(const QString &id);
// The number of a valid identifier, 0 for anything else.
int numeroDoId(const QString &id);
QString idDoNumero(int numero);

// An identifier no account has had: above every one the settings gave out (`proximoIdConta`) and
// above every identifier in `ocupados` (the account folders found under the data folder, which a
// removed account leaves behind with its login).
QString novoId(const DadosConfigEnvio &dados, const QSet<QString> &ocupados);

// Adds an account after the others, named "Conta N" (the first N no account is named), with the
// first account's pace; returns its place in contas(), or -1 when there are already
// `maiorNumeroContas`.
int adicionar(DadosConfigEnvio &dados, const QSet<QString> &ocupados);
// Removes the account at `indice` of contas(); the first cannot be removed. Its identifier is not
// given again; when no account left is active, the first becomes active.
bool remover(DadosConfigEnvio &dados, int indice);
// Writes `conta` over the account at `indice` of contas(): the first into the settings' own
// fields (its identifier stays empty), the others whole.
void definir(DadosConfigEnvio &dados, int indice, const ContaEnvio &conta);

enum class Campo {
    Nome,
    Pausa,
    PausaAte,
    ACadaDe,
    ACadaAte,
    MinutosDe,
    MinutosAte,
    LimiteDiario,
};
QString texto(const ContaEnvio &conta, Campo campo);
void aplicar(ContaEnvio &conta, Campo campo, const QString &valor);

// What the account at `indice` would hold with `valor` in `campo`: the field's own rule (the same
// as the settings window's fields), its range with the other end ("de 60 a 30" is refused), and
// for a name: not empty, at most `maiorNome` characters, no line breaks, not another account's.
CamposEnvio::Conferencia conferir(const DadosConfigEnvio &dados, int indice, Campo campo, const QString &valor);
// Empty when the account at `indice` may be switched to `ativa`; otherwise why not (at least one
// account sends).
QString conferirAtiva(const DadosConfigEnvio &dados, int indice, bool ativa);

// The settings file's lines of the accounts, after the older keys. None while the settings hold
// only the first account, named and switched as a new installation has it: such a file is the
// file of before.
QStringList linhasArquivo(const DadosConfigEnvio &dados);
// Reads them back from the file's pairs (names in lower case). A file without them is one account,
// "Conta 1"; an identifier that is not one of ours, a repeated one or a value its field refuses is
// passed over (the field keeps the default).
void lerArquivo(const QHash<QString, QString> &valores, DadosConfigEnvio &dados);

} // namespace ContasEnvio

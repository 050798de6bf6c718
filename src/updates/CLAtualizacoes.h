#pragma once

#include "updates/ServidorAtualizacao.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Mensagens;
class Registro;

// The update check and the minimum-build cut-off, against the published build numbers.
class CLAtualizacoes
{
public:
    static constexpr int buildDestePrograma = 615;

    CLAtualizacoes(ServidorAtualizacao &servidor, Mensagens &mensagens, Registro &registro);

    // The published number, or no value when it is empty, unreachable or not a number.
    static std::optional<int> lerBuild(const QString &publicado);

    // True when a newer build is published; every failure is quiet.
    QCoro::Task<bool> checkUpdates();
    // False (after telling the user) when this build may no longer run.
    QCoro::Task<bool> buildOk();

    QString mensagemFimDeVida() const;

private:
    ServidorAtualizacao &m_servidor;
    Mensagens &m_mensagens;
    Registro &m_registro;
};

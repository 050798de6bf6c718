#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The marker "envio-em-andamento.txt" in "dados/envios": written when a send run starts and
// removed when it ends, so one left behind is a run that a crash or a kill cut short. It names
// the run's list and the process that runs it (its id and when it started): a marker whose
// process still runs belongs to a copy of the program that is sending, never to a crash.
namespace MarcadorEnvio {

inline const QString nomeArquivo = QStringLiteral("envio-em-andamento.txt");

struct Conteudo
{
    QString lista;
    qint64 processo = 0;
    // Processos::inicio of that process when it wrote the marker.
    QString inicio;
};

// What this process writes for a run of `lista`.
Conteudo desteProcesso(const QString &lista);

// A JSON object. Markers of earlier versions hold only the list's path, and read as that.
QByteArray emBytes(const Conteudo &conteudo);
Conteudo ler(const QByteArray &bytes);

// When a process id started, empty when no process has it (Processos::inicio).
using InicioDoProcesso = std::function<QString(qint64 processo)>;

// True when the run the marker names was cut short: its process is gone, or the id now belongs
// to a process that started at another time (the id was given again). A marker without a
// process (an earlier version's) is a cut run too. A process that exists but cannot be looked
// at is taken as the marker's own.
bool interrompido(const Conteudo &conteudo, const InicioDoProcesso &inicioDoProcesso);

} // namespace MarcadorEnvio

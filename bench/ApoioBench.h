#pragma once

// What every benchmark program needs around the code it times: doors that show nothing and the
// peak memory of the process.
#include "core/Mensagens.h"
#include "core/Seletores.h"

#include <QFile>

namespace ApoioBench {

// Shows nothing; every question gets `respostaPergunta`, every other box "Ok".
class MensagensMudas : public Mensagens
{
public:
    explicit MensagensMudas(int respostaPergunta = ResultadoModal::Ok) : m_respostaPergunta(respostaPergunta) {}
    int exibir(const QString &, int tipo, int, int) override
    {
        return tipo == TipoMensagem::Pergunta ? m_respostaPergunta : ResultadoModal::Ok;
    }
    QCoro::Task<int> exibirAssinc(QString, int tipo, int, int) override
    {
        co_return tipo == TipoMensagem::Pergunta ? m_respostaPergunta : ResultadoModal::Ok;
    }
    void mostrarDica(const QString &, const QString &, int) override {}
    QString pedirValor(const QString &, const QString &) override { return QString(); }
    std::optional<QString> caixaEntrada(const QString &, const QString &, const QString &) override { return std::nullopt; }

private:
    int m_respostaPergunta;
};

// No column is picked and no file saved; the file chooser answers `escolhido`.
class SeletoresMudos : public Seletores
{
public:
    int selecionarColuna(const QString &, const QStringList &, int) override { return -1; }
    QString getFileSave(const QString &, const QString &, const QString &) override { return QString(); }
    QString getFileSelect(const QString &, const QString &, const QString &, bool, bool) override { return escolhido; }
    QString escolhido;
};

namespace Detalhe {
// One "Vm...:" figure of /proc/self/status, in MiB.
inline double campoStatusMiB(const char *campo)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : status.readAll().split('\n')) {
        if (linha.startsWith(campo))
            return linha.mid(qsizetype(qstrlen(campo))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}
} // namespace Detalhe

// The most memory the process has held since it started or since the last zerarPico, in MiB.
inline double picoMiB()
{
    return Detalhe::campoStatusMiB("VmHWM:");
}

// The memory the process holds now, in MiB.
inline double atualMiB()
{
    return Detalhe::campoStatusMiB("VmRSS:");
}

// Brings the high-water mark down to what the process holds now, so that the next picoMiB is the
// peak of what runs from here on; false where the system does not allow it.
inline bool zerarPico()
{
    QFile limpar(QStringLiteral("/proc/self/clear_refs"));
    return limpar.open(QIODevice::WriteOnly) && limpar.write("5") == 1;
}

} // namespace ApoioBench

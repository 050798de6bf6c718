#pragma once

#include "core/Mensagens.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Messages for tests: every box is recorded, answers come from a script.
class MensagensFalsas : public Mensagens
{
public:
    struct Caixa
    {
        QString texto;
        int tipo = 0;
        int tempoSeg = 0;
        int altura = 0;
    };

    int exibir(const QString &texto, int tipoMSG, int tempoSeg, int altura) override;
    QCoro::Task<int> exibirAssinc(QString texto, int tipoMSG, int tempoSeg, int altura) override;
    void mostrarDica(const QString &id, const QString &texto, int altura) override;
    QString pedirValor(const QString &titulo, const QString &valorInicial) override;
    std::optional<QString> caixaEntrada(const QString &titulo, const QString &pergunta, const QString &padrao) override;

    // Answers for the next questions, in order; when none is left, respostaPadrao.
    QQueue<int> respostas;
    int respostaPadrao = ResultadoModal::Nao;
    // Answers for pedirValor and caixaEntrada (std::nullopt cancels).
    QQueue<std::optional<QString>> valores;

    QList<Caixa> caixas;
    QStringList dicas;

    QStringList textos() const;
    QString ultimo() const { return caixas.isEmpty() ? QString() : caixas.last().texto; }
};

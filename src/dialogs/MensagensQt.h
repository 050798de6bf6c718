#pragma once

#include "core/Mensagens.h"
#include "core/Relogio.h"

class TfrmMsg;
class QWidget;

// Messages through the shared message window.
class MensagensQt : public Mensagens
{
public:
    MensagensQt(TfrmMsg &janela, Relogio &relogio);

    int exibir(const QString &texto, int tipoMSG, int tempoSeg, int altura) override;
    QCoro::Task<int> exibirAssinc(QString texto, int tipoMSG, int tempoSeg, int altura) override;
    void mostrarDica(const QString &id, const QString &texto, int altura) override;
    QString pedirValor(const QString &titulo, const QString &valorInicial) override;
    std::optional<QString> caixaEntrada(const QString &titulo, const QString &pergunta, const QString &padrao) override;
    // The least width of a box whose title bar shows `titulo` whole.
    static int larguraParaTitulo(const QWidget &caixa, const QString &titulo);

private:
    TfrmMsg &m_janela;
    Relogio &m_relogio;
};

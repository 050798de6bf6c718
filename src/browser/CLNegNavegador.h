#pragma once

#include "core/Navegador.h"

#include <QList>
#include <QPair>
#include <memory>

class AreaTransferencia;
class Mensagens;
class MotorNavegador;
class Relogio;

// The browser window's operations, with their waits and time-outs, over the engine's primitives.
// Everything runs on the user-interface thread; every wait is a suspension on the clock.
class CLNegNavegador : public Navegador
{
public:
    static constexpr int esperasTexto = 51;
    static constexpr int esperasFonte = 200;
    static constexpr qint64 passoLeituraMs = 100;

    CLNegNavegador(MotorNavegador &motor, Relogio &relogio, Mensagens &mensagens, AreaTransferencia &areaTransferencia);
    ~CLNegNavegador() override;

    QCoro::Task<> navegar(QString url, bool calibrar) override;
    QCoro::Task<QString> getTexto() override;
    QCoro::Task<QString> getFonte(int alcance, int pausaExtra) override;

    QString urlAtual() const override;
    bool carregando() const override;
    bool paginaNovaConfirmada() const override;

    QObject *getNavegadorHandle2() const override;
    QObject *handleNavegador() const override;
    void setHandleNavegador(QObject *handle) override;

    QCoro::Task<> cliqueNavegador(int x, int y, int tempoSegs) override;

    void hitEsc() override;
    void navegadorTeclarEsc() override;
    void teclarEnter() override;
    void teclarCtrlV() override;
    void colarTexto(const QString &texto) override;
    void colarImagem(const QImage &imagem) override;
    void apagarCampo() override;
    QCoro::Task<CampoNaPagina> lerCampo(int x, int y) override;
    QCoro::Task<QString> lerConversa() override;
    // The engine's answer to a field read.
    static CampoNaPagina campoDeJson(const QString &json);
    void voltar() override;

    bool temJavascriptAlert() const override;
    void setTemJavascriptAlert(bool valor) override;
    bool forcarSaidaJavaScript() const override;
    void setForcarSaidaJavaScript(bool valor) override;

    // The pause for a number given as text: "FALHA" when it is not a number, else the empty text.
    QCoro::Task<QString> pausar(QString valor);

    // The discovery rule over (widget, window text) pairs: the one whose lower-cased text
    // contains "chrome legacy"; null when none or more than one does.
    static QObject *escolherRender(const QList<QPair<QObject *, QString>> &janelas);
    // A number as the user writes it: "2", "2,5" or "2.5".
    static std::optional<double> lerNumero(const QString &valor);

private:
    void continuarVivo(const std::weak_ptr<void> &vivo) const;

    MotorNavegador &m_motor;
    Relogio &m_relogio;
    Mensagens &m_mensagens;
    AreaTransferencia &m_areaTransferencia;
    // Coroutines that outlive the window (the program closing mid-run) stop at their next step.
    std::shared_ptr<void> m_vivo;
    // The engine's count of committed pages when the last navegar asked for its address.
    quint64 m_paginasAntesDoPedido = 0;
};

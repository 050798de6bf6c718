#pragma once

#include "core/Navegador.h"

#include <QImage>

// A browser door that does nothing: tests derive from it and override only what they watch.
class NavegadorNulo : public Navegador
{
public:
    QCoro::Task<> navegar(QString, bool) override { co_return; }
    QCoro::Task<QString> getTexto() override { co_return QString(); }
    QCoro::Task<QString> getFonte(int, int) override { co_return QString(); }
    QString urlAtual() const override { return QString(); }
    bool carregando() const override { return false; }
    bool paginaNovaConfirmada() const override { return true; }
    QObject *getNavegadorHandle2() const override { return nullptr; }
    QObject *handleNavegador() const override { return nullptr; }
    void setHandleNavegador(QObject *) override {}
    QCoro::Task<> cliqueNavegador(int, int, int) override { co_return; }
    void hitEsc() override {}
    void navegadorTeclarEsc() override {}
    void teclarEnter() override {}
    void teclarCtrlV() override {}
    void colarTexto(const QString &) override {}
    void colarImagem(const QImage &) override {}
    void apagarCampo() override {}
    QCoro::Task<CampoNaPagina> lerCampo(int, int) override { co_return CampoNaPagina{}; }
    QCoro::Task<QString> lerConversa() override { co_return QString(); }
    void voltar() override {}
    bool temJavascriptAlert() const override { return false; }
    void setTemJavascriptAlert(bool) override {}
    bool forcarSaidaJavaScript() const override { return false; }
    void setForcarSaidaJavaScript(bool) override {}
};

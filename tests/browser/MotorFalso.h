/*
 * Stands in for the browser engine in tests: a test fills in the state and the answers, runs the
 * code under test, and then reads the logs. Text reads share one path, where an answer is
 * published at once, held for a number of message pumps, or never given. Pumping messages is what
 * moves the fake forward, both for its start and for a held answer. Input calls only append to
 * lists or raise counters, so their order within each list is the order of the calls.
 */
#pragma once

#include "browser/MotorNavegador.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <functional>

// An engine that answers from a script and writes down every primitive it was asked for.
class MotorFalso : public MotorNavegador
{
public:
    struct Mouse
    {
        bool pressionar;
        int x;
        int y;
        qint64 quando;
    };
    struct Tecla
    {
        int tecla;
        int modificadores;
        bool pressionar;
    };

    // The clock the log is stamped with (virtual ms), set by the test.
    std::function<qint64()> agora = []() { return qint64(0); };

    bool iniciado = true;
    // Counts only while iniciado is false. With 3 the engine starts on the third pump; with 0 or 1
    // it starts on the first.
    int rodadasAteIniciar = 0;
    QString endereco;
    // What each discovery returns, in order; the last one repeats.
    QList<QObject *> descobertas;
    // The texts delivered for the next reads; std::nullopt never answers.
    std::optional<QString> respostaTexto;
    std::optional<QString> respostaFonte;
    std::optional<QString> respostaCampo;
    std::optional<QString> respostaConversa;
    QList<QPoint> camposPedidos;
    // The read's answer comes after this many message pumps (0: at once).
    int pumpsAteResposta = 0;
    bool falharAoFixarAltura = false;

    QStringList carregados;
    QStringList enderecosMostrados;
    QList<Mouse> mouse;
    QList<Tecla> teclas;
    QList<int> caracteres;
    QList<QPoint> marcador;
    QList<int> alturas; // 0 means "fills its panel again"
    int colagens = 0;
    int selecoes = 0;
    int recortes = 0;
    int voltas = 0;
    int pumps = 0;
    int descobertasFeitas = 0;

    bool motorIniciado() const override { return iniciado; }
    QString enderecoQuadroPrincipal() const override { return endereco; }
    void carregar(const QString &url) override
    {
        carregados << url;
        // The new address shows at once, with no loading phase in between.
        endereco = url;
    }
    void mostrarEndereco(const QString &url) override { enderecosMostrados << url; }
    void pedirTexto(ReceptorTextoPtr receptor) override { agendarResposta(std::move(receptor), respostaTexto); }
    void pedirFonte(ReceptorTextoPtr receptor) override { agendarResposta(std::move(receptor), respostaFonte); }
    void pedirCampo(int x, int y, ReceptorTextoPtr receptor) override
    {
        camposPedidos << QPoint(x, y);
        agendarResposta(std::move(receptor), respostaCampo);
    }
    void pedirConversa(ReceptorTextoPtr receptor) override { agendarResposta(std::move(receptor), respostaConversa); }
    void fixarAlturaNavegador(int altura) override
    {
        // The height is logged before the throw, so a refused request also appears in the list.
        alturas << altura;
        if (falharAoFixarAltura)
            throw std::runtime_error("o navegador recusou a altura");
    }
    void preencherPainel() override { alturas << 0; }
    QObject *descobrirRender() const override
    {
        // The interface makes this method const, yet the count and the script have to advance with
        // each call.
        auto *eu = const_cast<MotorFalso *>(this);
        ++eu->descobertasFeitas;
        if (descobertas.isEmpty())
            return nullptr;
        return descobertas.size() > 1 ? eu->descobertas.takeFirst() : descobertas.first();
    }
    void postarMouse(QObject *, bool pressionar, int x, int y) override { mouse << Mouse{pressionar, x, y, agora()}; }
    void postarCaractere(QObject *, int codigo) override { caracteres << codigo; }
    void teclaSistema(int tecla, int modificadores, bool pressionar, const QString &) override
    {
        teclas << Tecla{tecla, modificadores, pressionar};
    }
    void moverMarcador(int x, int y) override { marcador << QPoint(x, y); }
    void colarNoQuadro() override { ++colagens; }
    void selecionarTudoNoQuadro() override { ++selecoes; }
    void recortarNoQuadro() override { ++recortes; }
    void voltarHistorico() override { ++voltas; }
    void processarMensagens() override
    {
        ++pumps;
        // The countdown is touched only before the start, since the test on iniciado comes first.
        if (!iniciado && --rodadasAteIniciar <= 0)
            iniciado = true;
        // With pumpsAteResposta at 2, the first pump leaves 1 and the second reaches 0 and
        // publishes. The receiver is then released, so later pumps do not answer it again.
        if (m_pendente && --m_pumpsRestantes <= 0) {
            m_pendente->publicar(*m_respostaPendente);
            m_pendente.reset();
        }
    }

private:
    void agendarResposta(ReceptorTextoPtr receptor, const std::optional<QString> &resposta)
    {
        // Without an answer the receiver is dropped here, and a reply already waiting from an
        // earlier request stays as it was.
        if (!resposta)
            return;
        if (pumpsAteResposta == 0) {
            receptor->publicar(*resposta);
            return;
        }
        // There is room for one waiting reply: a new delayed request takes the place of the one
        // before it. The answer is copied, so changing the script afterwards does not alter a
        // reply on its way.
        m_pendente = std::move(receptor);
        m_respostaPendente = resposta;
        m_pumpsRestantes = pumpsAteResposta;
    }

    ReceptorTextoPtr m_pendente;
    std::optional<QString> m_respostaPendente;
    int m_pumpsRestantes = 0;
};

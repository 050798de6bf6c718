#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// How a modal box ended.
namespace ResultadoModal {
constexpr int Ok = 1;
constexpr int Cancelar = 2;
constexpr int Sim = 6;
constexpr int Nao = 7;
} // namespace ResultadoModal

// Kinds of message, as numbered by the message window.
namespace TipoMensagem {
constexpr int Informacao = 1;
constexpr int Erro = 2;
constexpr int Aviso = 3;
constexpr int Pergunta = 4;
constexpr int Dica = 5;
constexpr int Ajuda = 6;
// A question with "Sim", "Não" and "Cancelar" (ResultadoModal::Cancelar).
constexpr int PerguntaCancelavel = 7;
} // namespace TipoMensagem

// Every message reaches the user through here. The window implementation drives the one shared
// message window; tests script the answers.
class Mensagens
{
public:
    virtual ~Mensagens() = default;

    // Shows one box modally and returns how it ended (ResultadoModal). `altura` 0 keeps the height.
    virtual int exibir(const QString &texto, int tipoMSG, int tempoSeg, int altura) = 0;
    // The same box without a nested event loop, for code that runs as a coroutine.
    virtual QCoro::Task<int> exibirAssinc(QString texto, int tipoMSG, int tempoSeg, int altura) = 0;
    // A tip with its "do not show again" box; nothing happens when the tip file says so.
    virtual void mostrarDica(const QString &id, const QString &texto, int altura) = 0;
    // The value prompt: the edited text, or the empty text when cancelled.
    virtual QString pedirValor(const QString &titulo, const QString &valorInicial) = 0;
    // The plain one-line input box; no value when cancelled.
    virtual std::optional<QString> caixaEntrada(const QString &titulo, const QString &pergunta,
                                                const QString &padrao) = 0;

    void mostrarInformacao(const QString &texto, int tempoSeg = 0) { exibir(texto, TipoMensagem::Informacao, tempoSeg, 0); }
    void mostrarErro(const QString &texto, int tempoSeg = 0) { exibir(texto, TipoMensagem::Erro, tempoSeg, 0); }
    void mostrarAviso(const QString &texto, int tempoSeg = 0) { exibir(texto, TipoMensagem::Aviso, tempoSeg, 0); }
    int perguntar(const QString &texto, int tempoSeg = 0) { return exibir(texto, TipoMensagem::Pergunta, tempoSeg, 0); }
    void mostrarAjuda(const QString &texto, int tempoSeg = 0, int altura = 0) { exibir(texto, TipoMensagem::Ajuda, tempoSeg, altura); }
    // Sim, Não or Cancelar (also Escape and the close box).
    int perguntarCancelavel(const QString &texto) { return exibir(texto, TipoMensagem::PerguntaCancelavel, 0, 0); }
    // Callers continue only on "Sim".
    bool confirmar(const QString &texto, int tempoSeg = 0) { return perguntar(texto, tempoSeg) == ResultadoModal::Sim; }

    QCoro::Task<int> perguntarAssinc(QString texto, int tempoSeg = 0) { return exibirAssinc(std::move(texto), TipoMensagem::Pergunta, tempoSeg, 0); }
    QCoro::Task<int> mostrarErroAssinc(QString texto, int tempoSeg = 0) { return exibirAssinc(std::move(texto), TipoMensagem::Erro, tempoSeg, 0); }
    QCoro::Task<int> mostrarInformacaoAssinc(QString texto, int tempoSeg = 0) { return exibirAssinc(std::move(texto), TipoMensagem::Informacao, tempoSeg, 0); }
    QCoro::Task<int> mostrarAvisoAssinc(QString texto, int tempoSeg = 0) { return exibirAssinc(std::move(texto), TipoMensagem::Aviso, tempoSeg, 0); }
};

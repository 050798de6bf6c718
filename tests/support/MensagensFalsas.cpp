/*
 * Each box a test triggers is appended to caixas, and questions and input prompts then take the
 * next entry of their own queue.
 */
#include "support/MensagensFalsas.h"

int MensagensFalsas::exibir(const QString &texto, int tipoMSG, int tempoSeg, int altura)
{
    caixas.append({texto, tipoMSG, tempoSeg, altura});
    // Other boxes return Sim without using up an answer, so respostas needs entries for questions
    // only.
    if (tipoMSG != TipoMensagem::Pergunta && tipoMSG != TipoMensagem::PerguntaCancelavel)
        return ResultadoModal::Sim;
    return respostas.isEmpty() ? respostaPadrao : respostas.dequeue();
}

QCoro::Task<int> MensagensFalsas::exibirAssinc(QString texto, int tipoMSG, int tempoSeg, int altura)
{
    co_return exibir(texto, tipoMSG, tempoSeg, altura);
}

void MensagensFalsas::mostrarDica(const QString &id, const QString &texto, int altura)
{
    dicas.append(id);
    caixas.append({texto, TipoMensagem::Dica, 0, altura});
}

QString MensagensFalsas::pedirValor(const QString &titulo, const QString &)
{
    caixas.append({titulo, 0, 0, 0});
    if (valores.isEmpty())
        return QString();
    // A scripted std::nullopt becomes empty text here, the same as an exhausted queue;
    // caixaEntrada passes it on as std::nullopt.
    return valores.dequeue().value_or(QString());
}

std::optional<QString> MensagensFalsas::caixaEntrada(const QString &titulo, const QString &, const QString &)
{
    caixas.append({titulo, 0, 0, 0});
    if (valores.isEmpty())
        return std::nullopt;
    return valores.dequeue();
}

QStringList MensagensFalsas::textos() const
{
    QStringList t;
    for (const Caixa &c : caixas)
        t.append(c.texto);
    return t;
}

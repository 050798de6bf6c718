#include "dialogs/MensagensQt.h"

#include "dialogs/TfrmGetValue.h"
#include "dialogs/TfrmMsg.h"

#include <QInputDialog>

MensagensQt::MensagensQt(TfrmMsg &janela, Relogio &relogio)
    : m_janela(janela), m_relogio(relogio)
{
}

int MensagensQt::exibir(const QString &texto, int tipoMSG, int tempoSeg, int altura)
{
    return m_janela.exibirNaVez({texto, tipoMSG, tempoSeg, altura, QString()});
}

QCoro::Task<int> MensagensQt::exibirAssinc(QString texto, int tipoMSG, int tempoSeg, int altura)
{
    PedidoCaixa pedido{std::move(texto), tipoMSG, tempoSeg, altura, QString()};
    co_return co_await m_janela.exibirNaVezAssinc(std::move(pedido));
}

void MensagensQt::mostrarDica(const QString &id, const QString &texto, int altura)
{
    m_janela.exibirNaVez({texto, TipoMensagem::Dica, 0, altura, id});
}

QString MensagensQt::pedirValor(const QString &titulo, const QString &valorInicial)
{
    TfrmGetValue janela(m_relogio);
    janela.preparar(titulo, valorInicial);
    return janela.exec() == QDialog::Accepted ? janela.valor() : QString();
}

std::optional<QString> MensagensQt::caixaEntrada(const QString &titulo, const QString &pergunta, const QString &padrao)
{
    bool ok = false;
    const QString valor = QInputDialog::getText(nullptr, titulo, pergunta, QLineEdit::Normal, padrao, &ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

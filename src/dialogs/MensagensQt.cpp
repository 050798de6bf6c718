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
    if (altura != 0)
        m_janela.gAltura = altura;
    try {
        m_janela.exibirMensagem(texto, tipoMSG, tempoSeg);
        return m_janela.mostrarModal();
    } catch (...) {
        m_janela.hide();
        throw;
    }
}

QCoro::Task<int> MensagensQt::exibirAssinc(QString texto, int tipoMSG, int tempoSeg, int altura)
{
    if (altura != 0)
        m_janela.gAltura = altura;
    try {
        m_janela.exibirMensagem(texto, tipoMSG, tempoSeg);
    } catch (...) {
        m_janela.hide();
        throw;
    }
    co_return co_await m_janela.mostrarModalAssinc();
}

void MensagensQt::mostrarDica(const QString &id, const QString &texto, int altura)
{
    try {
        if (m_janela.showTip(id, texto, 5)) {
            m_janela.gAltura = altura;
            m_janela.mostrarModal();
        }
    } catch (...) {
        m_janela.hide();
        throw;
    }
    m_janela.hide();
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

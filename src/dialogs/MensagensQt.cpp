#include "dialogs/MensagensQt.h"

#include "dialogs/TfrmGetValue.h"
#include "dialogs/TfrmMsg.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <algorithm>

int MensagensQt::larguraParaTitulo(const QWidget &caixa, const QString &titulo)
{
    QFont fonte = caixa.font();
    fonte.setBold(true); // title bars often write it in bold
    constexpr int botoesEMargens = 160;
    return std::max(360, QFontMetrics(fonte).horizontalAdvance(titulo) + botoesEMargens);
}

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
    QInputDialog caixa;
    caixa.setWindowTitle(titulo);
    caixa.setLabelText(pergunta);
    caixa.setTextValue(padrao);
    // A box as narrow as its question cuts its own title ("Renomear c...") in the title bar: it
    // is made wide enough for the title and the title bar's buttons. The box takes its size from
    // its layout, so the text field is what is widened.
    if (auto *campo = caixa.findChild<QLineEdit *>()) {
        const QMargins m = caixa.layout() ? caixa.layout()->contentsMargins() : QMargins();
        campo->setMinimumWidth(larguraParaTitulo(caixa, titulo) - m.left() - m.right());
    }
    if (caixa.exec() != QDialog::Accepted)
        return std::nullopt;
    return caixa.textValue();
}

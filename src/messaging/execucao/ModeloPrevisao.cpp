#include "messaging/execucao/ModeloPrevisao.h"

#include "core/Texto.h"
#include "lists/TabelaContatos.h"

#include <QBrush>
#include <QColor>

ModeloPrevisao::ModeloPrevisao(PrevisaoEnvio previsao, QObject *parent)
    : QAbstractTableModel(parent), m_previsao(std::move(previsao))
{
}

QString ModeloPrevisao::resumo() const
{
    const int total = int(m_previsao.linhas.size());
    const int enviar = m_previsao.aEnviar();
    QString r = QStringLiteral("Contatos: %1    Serão enviados: %2    Não serão enviados: %3")
                    .arg(Texto::formatarContador(total).isEmpty() ? QStringLiteral("0") : Texto::formatarContador(total),
                         enviar ? Texto::formatarContador(enviar) : QStringLiteral("0"),
                         total - enviar ? Texto::formatarContador(total - enviar) : QStringLiteral("0"));
    if (const int faltando = m_previsao.comArquivoFaltando())
        r += QStringLiteral("    Arquivos faltando: %1").arg(faltando);
    const QStringList motivos = m_previsao.totaisPorMotivo();
    if (!motivos.isEmpty())
        r += QStringLiteral("\n") + motivos.join(QStringLiteral("    "));
    if (!m_previsao.contas.isEmpty())
        r += QStringLiteral("\nContas que dividem o envio: ") + m_previsao.contas.join(QStringLiteral(", ")) + QStringLiteral("    ")
             + m_previsao.ritmoDasContas;
    if (m_previsao.paradaNaLinha > 0)
        r += QStringLiteral("\nO envio pararia na linha %1: defina o código de país nas configurações de envio.")
                 .arg(m_previsao.paradaNaLinha);
    return r;
}

QString ModeloPrevisao::celula(int linha, int coluna) const
{
    const PrevisaoLinha &l = m_previsao.linhas.at(linha);
    switch (coluna) {
    case ColLinha: return QString::number(l.linha);
    case ColContato: return l.contato;
    case ColMetodo: return l.metodo;
    case ColMensagem: return l.blocos.join(QStringLiteral("  |  "));
    case ColMotivo: return l.enviaria() ? QStringLiteral("Será enviado") : l.motivo;
    default: return QString();
    }
}

void ModeloPrevisao::paraTabela(TabelaContatos &tabela) const
{
    QList<QStringList> linhas;
    linhas.reserve(m_previsao.linhas.size() + 1);
    QStringList cabecalho;
    for (int c = 0; c < TotalColunas; ++c)
        cabecalho << headerData(c, Qt::Horizontal).toString();
    linhas << cabecalho;
    for (int r = 0; r < m_previsao.linhas.size(); ++r) {
        QStringList l;
        for (int c = 0; c < TotalColunas; ++c)
            l << celula(r, c);
        linhas << l;
    }
    tabela.substituirTudo(TotalColunas, std::move(linhas));
}

int ModeloPrevisao::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_previsao.linhas.size());
}

int ModeloPrevisao::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TotalColunas;
}

QVariant ModeloPrevisao::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return celula(index.row(), index.column());
    if (role == Qt::ForegroundRole && index.column() == ColMotivo)
        return QBrush(m_previsao.linhas.at(index.row()).enviaria() ? QColor(0, 128, 0) : QColor(128, 0, 0));
    return QVariant();
}

QVariant ModeloPrevisao::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QVariant();
    switch (section) {
    case ColLinha: return QStringLiteral("Linha");
    case ColContato: return QStringLiteral("Contato");
    case ColMetodo: return QStringLiteral("Como abre a conversa");
    case ColMensagem: return QStringLiteral("O que o contato recebe");
    case ColMotivo: return QStringLiteral("Situação");
    default: return QVariant();
    }
}

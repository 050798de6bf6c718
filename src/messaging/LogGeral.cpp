/*
 * Holds the run log in memory as a flat list model. Lines get their time when they arrive and are
 * stored as finished text, which serves both the view and the saved file, so the two agree.
 */
#include "messaging/LogGeral.h"

#include "core/ArquivoTexto.h"
#include "core/Relogio.h"


LogGeral::LogGeral(Relogio &relogio, QObject *parent)
    : QAbstractListModel(parent), m_relogio(relogio)
{
}

void LogGeral::setLogGeral(const QString &mensagem, int cor)
{
    const QString quando = m_relogio.agora().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // The new row's index is the size before the append. The append has to happen between the
    // begin and end calls, or attached views lose track of the rows.
    const int n = static_cast<int>(m_entradas.size());
    beginInsertRows(QModelIndex(), n, n);
    m_entradas.append({quando + QStringLiteral(" - ") + mensagem, cor});
    endInsertRows();
}

void LogGeral::zerar()
{
    beginResetModel();
    m_entradas.clear();
    endResetModel();
}

QString LogGeral::textoArquivo() const
{
    QString saida;
    for (const Entrada &e : m_entradas) {
        saida += e.texto;
        saida += QLatin1String("\r\n");
    }
    return saida;
}

bool LogGeral::gravar(const QString &caminho) const
{
    return ArquivoTexto::gravarAnsi(caminho, textoArquivo());
}

// Takes red from the low byte, then green, then blue: 32768 is 0x8000, so green 128; 224508 is
// 0x036CFC, so red 252, green 108, blue 3.
QColor LogGeral::corDe(int codigo)
{
    return QColor(codigo & 0xFF, (codigo >> 8) & 0xFF, (codigo >> 16) & 0xFF);
}

int LogGeral::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entradas.size());
}

QVariant LogGeral::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entradas.size())
        return {};
    const Entrada &e = m_entradas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.texto;
    case Qt::ForegroundRole:
        return corDe(e.cor);
    default:
        return {};
    }
}

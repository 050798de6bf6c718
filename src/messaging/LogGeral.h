#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

class Relogio;

// Colour codes of the run log: 24-bit, red in the low byte.
namespace CorLog {
constexpr int Preto = 0;
constexpr int Erro = 128;
constexpr int Sucesso = 32768;
constexpr int Progresso = 5987163;
constexpr int Desconectado = 224508;
} // namespace CorLog

// The run log: every line of every run, each with its colour, until the user empties it.
class LogGeral : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Entrada
    {
        QString texto;
        int cor = CorLog::Preto;
    };

    explicit LogGeral(Relogio &relogio, QObject *parent = nullptr);

    // Appends "date time - mensagem" in colour `cor`.
    void setLogGeral(const QString &mensagem, int cor);
    // "Zerar log"
    void zerar();

    const QList<Entrada> &entradas() const { return m_entradas; }
    // One line per entry, each ended by CR LF; no colours.
    QString textoArquivo() const;
    // Windows-1252 when it holds every character, else UTF-8 with a byte-order mark.
    bool gravar(const QString &caminho) const;

    static QColor corDe(int codigo);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    Relogio &m_relogio;
    QList<Entrada> m_entradas;
};

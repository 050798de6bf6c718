#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class Registro;

// The maker's update server: small text files and the installer. Every request is fresh, waits
// at most `tempoLimiteMs` without data, and an answer that is not a small text is no answer.
class ServidorAtualizacao
{
public:
    static inline const QString caminhoBuildAtual = QStringLiteral("/pombalestro/download/buildatual.txt");
    static inline const QString caminhoBuildMinimo = QStringLiteral("/pombalestro/download/buildminimo.txt");
    static inline const QString caminhoInstalador = QStringLiteral("/pombalestro/download/pombalestro-setup.exe");
    static inline const QString caminhoDestaque = QStringLiteral("/dev-log/pombalestro_dev_destaque.txt");
    static inline const QString caminhoLog = QStringLiteral("/dev-log/pombalestro_dev_log.txt");
    static constexpr qint64 limiteTexto = 64 * 1024;

    ServidorAtualizacao(Registro &registro, QNetworkAccessManager &rede, int tempoLimiteMs = 5000);

    // The server's address from the settings, joined with a path.
    QUrl endereco(const QString &caminho) const;
    // The body as text, or the empty text on any failure (unreachable, time-out, error status,
    // too long).
    QCoro::Task<QString> buscarTexto(QString caminho);

    enum class ResultadoDownload { Ok, FalhaRede, FalhaArquivo };
    // Downloads `url` into `destino` (replaced only when the download is whole). `progresso`
    // gets the bytes received and the expected total (-1 when unknown).
    QCoro::Task<ResultadoDownload> baixar(QUrl url, QString destino,
                                          std::function<void(qint64 recebidos, qint64 total)> progresso);
    // A small binary body (a signature), or no value.
    QCoro::Task<std::optional<QByteArray>> buscarBytes(QUrl url, qint64 limite);

    int tempoLimiteMs() const { return m_tempoLimiteMs; }

private:
    Registro &m_registro;
    QNetworkAccessManager &m_rede;
    int m_tempoLimiteMs;
};

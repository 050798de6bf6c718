#include "messaging/remetente/ContagemDiaria.h"

#include "core/ArquivoTexto.h"
#include "core/ArquivosPrivados.h"
#include "core/Texto.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QString ContagemDiaria::nomeArquivoDaConta(const QString &idConta)
{
    if (idConta.isEmpty())
        return nomeArquivo;
    // Ours ("conta-2"), but read from a settings file a hand may have edited: only letters, digits
    // and dashes reach the name.
    QString seguro;
    for (const QChar c : idConta)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            seguro += c;
    return QStringLiteral("dados/envios-por-dia-") + (seguro.isEmpty() ? QStringLiteral("conta") : seguro) + QStringLiteral(".txt");
}

ContagemDiaria::ContagemDiaria(QString caminho)
    : m_caminho(std::move(caminho))
{
    if (m_caminho.isEmpty())
        return;
    const QFileInfo info(m_caminho);
    // A few hundred bytes of ours; anything big is not.
    if (!info.isFile() || info.size() > 64 * 1024)
        return;
    const std::optional<QString> texto = ArquivoTexto::ler(m_caminho);
    if (!texto)
        return;
    static const QRegularExpression linhaValida(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})\\s+(\\d{1,9})$"));
    for (const QString &linha : texto->split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = linhaValida.match(Texto::aparar(linha));
        if (!m.hasMatch())
            continue;
        const QDate dia = QDate::fromString(m.captured(1), Qt::ISODate);
        if (dia.isValid())
            m_porDia.insert(dia, m.captured(2).toInt());
    }
}

bool ContagemDiaria::somar(QDate dia)
{
    m_porDia[dia] += 1;
    while (!m_porDia.isEmpty() && m_porDia.firstKey() < dia.addDays(-diasGuardados))
        m_porDia.erase(m_porDia.begin());
    return gravar();
}

bool ContagemDiaria::gravar() const
{
    if (m_caminho.isEmpty())
        return true;
    ArquivosPrivados::criarPasta(QFileInfo(m_caminho).absolutePath());
    QString texto;
    for (auto it = m_porDia.cbegin(); it != m_porDia.cend(); ++it)
        texto += it.key().toString(Qt::ISODate) + QLatin1Char(' ') + QString::number(it.value()) + QLatin1Char('\n');
    if (!ArquivoTexto::gravarBytes(m_caminho, texto.toUtf8()))
        return false;
    QFile::setPermissions(m_caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

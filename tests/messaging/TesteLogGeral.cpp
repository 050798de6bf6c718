/*
 * Tests the log model: entries get the clock's time and a colour when added, and gravar writes
 * them as plain text without the colours. The encoding depends on the content: Windows-1252 while
 * the text fits it, otherwise UTF-8 with a byte order mark.
 */
#include "core/RelogioVirtual.h"
#include "messaging/LogGeral.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <gtest/gtest.h>

TEST(LogGeral, entradasComHoraECor)
{
    RelogioVirtual relogio(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)));
    LogGeral log(relogio);
    log.setLogGeral(QStringLiteral("Processo iniciado"), CorLog::Preto);
    // 61000 ms is 1 min 1 s, so 14:05:09 becomes 14:06:10; the first entry keeps its own time.
    relogio.avancar(61000);
    log.setLogGeral(QStringLiteral("Cliente desconectado"), CorLog::Desconectado);
    log.setLogGeral(QStringLiteral("Número inválido"), CorLog::Erro);
    log.setLogGeral(QStringLiteral("Contato encontrado"), CorLog::Sucesso);
    log.setLogGeral(QStringLiteral("Localizando o contato..."), CorLog::Progresso);

    ASSERT_EQ(log.rowCount(), 5);
    EXPECT_EQ(log.data(log.index(0), Qt::DisplayRole).toString(), QStringLiteral("07/03/2026 14:05:09 - Processo iniciado"));
    EXPECT_EQ(log.data(log.index(1), Qt::DisplayRole).toString(), QStringLiteral("07/03/2026 14:06:10 - Cliente desconectado"));
    // Same order as the calls above.
    const QColor esperadas[] = {QColor(0, 0, 0), QColor(252, 108, 3), QColor(128, 0, 0), QColor(0, 128, 0), QColor(91, 91, 91)};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(log.data(log.index(i), Qt::ForegroundRole).value<QColor>(), esperadas[i]) << i;

    log.zerar();
    EXPECT_EQ(log.rowCount(), 0);
}

TEST(LogGeral, arquivoSemCoresEmWindows1252OuUtf8)
{
    RelogioVirtual relogio(QDateTime(QDate(2026, 3, 7), QTime(8, 0, 0)));
    LogGeral log(relogio);
    PastasTemporarias pastas;
    const QString caminho = pastas.noAtual(QStringLiteral("log.txt"));

    log.setLogGeral(QStringLiteral("Início"), CorLog::Preto);
    log.setLogGeral(QStringLiteral("Falhou"), CorLog::Erro);
    ASSERT_TRUE(log.gravar(caminho));
    EXPECT_EQ(lerArquivo(caminho), QByteArray("07/03/2026 08:00:00 - In\xED""cio\r\n07/03/2026 08:00:00 - Falhou\r\n"));

    // The emoji has no Windows-1252 byte, so the whole file is rewritten as UTF-8: the í of the
    // first entry changes from ED to C3 AD.
    log.setLogGeral(QStringLiteral("Olá 😀"), CorLog::Sucesso);
    ASSERT_TRUE(log.gravar(caminho));
    const QByteArray bytes = lerArquivo(caminho);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF""07/03/2026 08:00:00 - In\xC3\xAD""cio\r\n"));
    EXPECT_TRUE(bytes.endsWith("Ol\xC3\xA1 \xF0\x9F\x98\x80\r\n"));

    // A missing folder is reported by the return value, not by an exception.
    EXPECT_FALSE(log.gravar(pastas.noAtual(QStringLiteral("falta/log.txt"))));
}

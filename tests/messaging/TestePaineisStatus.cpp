/*
 * Checks the status texts that PaineisStatus derives from a contact table and from a message text.
 * All state is passed in as arguments, so no window is needed. One table is filled, edited and
 * refilled along the way, so each expectation depends on the steps before it.
 */
#include "lists/TabelaContatos.h"
#include "messaging/PaineisStatus.h"
#include "support/ImpressaoQt.h"

#include <gtest/gtest.h>

TEST(PaineisStatus, textosDasPaginas)
{
    TabelaContatos t;
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"", ""}});
    PaineisStatus::Lista l = PaineisStatus::lista(t, false, QString());
    EXPECT_EQ(l.itens, QStringLiteral("Itens: 1"));
    EXPECT_EQ(l.editou, QStringLiteral("Editou: Não"));
    EXPECT_EQ(l.arquivo, QStringLiteral("Arquivo: "));
    EXPECT_FALSE(l.podeExportar);
    // Arguments are column, then row, with the header as row 0: one filled cell in the only data
    // row is enough to allow export.
    t.setCelula(0, 1, QStringLiteral("Ana"));
    EXPECT_TRUE(PaineisStatus::lista(t, false, QString()).podeExportar);
    t.substituirTudo(2, {{"nome", "whatsapp"}, {"", "1"}, {"", "2"}});
    t.setCelulaAtual(1, 2);
    l = PaineisStatus::lista(t, true, QStringLiteral("/l.txt"));
    EXPECT_EQ(l.itens, QStringLiteral("Itens: 2"));
    EXPECT_EQ(l.posicao, QStringLiteral("Posição: 2"));
    EXPECT_EQ(l.editou, QStringLiteral("Editou: Sim"));
    EXPECT_EQ(l.arquivo, QStringLiteral("Arquivo: /l.txt"));
    EXPECT_TRUE(l.podeExportar);

    // The empty line after the last line break counts too, hence 3 lines, while an empty text has
    // 0.
    const PaineisStatus::Mensagem m = PaineisStatus::mensagem(QStringLiteral("#mensagem\r\nOi\r\n"), 1, true, QString());
    EXPECT_EQ(m.linhas, QStringLiteral("Linhas: 3"));
    EXPECT_EQ(m.posicao, QStringLiteral("Posição: 1"));
    EXPECT_EQ(PaineisStatus::mensagem(QString(), 0, false, QString()).linhas, QStringLiteral("Linhas: 0"));
}

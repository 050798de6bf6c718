#include "messaging/remetente/DicaCampoMensagem.h"

#include <gtest/gtest.h>

// Each wording is counted as the conversation is recognised (the first with case ignored, the
// other with case kept); a wording left empty in the settings names nothing on the page.
TEST(DicaCampoMensagem, cadaFormaContadaComoAConversaEReconhecida)
{
    const struct
    {
        QString principal;
        QString alternativa;
        QString pagina;
        int esperadoPrincipal;
        int esperadoAlternativa;
    } casos[] = {
        {QStringLiteral("Digite uma mensagem"), QStringLiteral("Mensagem"), QStringLiteral("Ana\nDIGITE UMA MENSAGEM"), 1, 0},
        {QStringLiteral("Digite uma mensagem"), QStringLiteral("Mensagem"), QStringLiteral("Mensagem apagada\nMensagem\nmensagem"), 0, 2},
        {QStringLiteral("Digite uma mensagem"), QStringLiteral("Mensagem"),
         QStringLiteral("Digite uma mensagem\nOi! digite uma mensagem"), 2, 0},
        {QString(), QString(), QStringLiteral("qualquer página"), 0, 0},
    };
    for (const auto &c : casos) {
        const DicaCampoMensagem::Contagem n = DicaCampoMensagem(c.principal, c.alternativa).contar(c.pagina);
        EXPECT_EQ(n.principal, c.esperadoPrincipal) << c.pagina.toStdString();
        EXPECT_EQ(n.alternativa, c.esperadoAlternativa) << c.pagina.toStdString();
    }
}

/*
 * Checks the settings snapshot, an SQLite file holding the rows of tbconfig, and the tab-separated
 * text that the default settings come from. Snapshots are written and read back in temporary
 * folders, then damaged, stripped of columns or interrupted while being saved, to pin down what
 * the reader reports and what survives. The default settings are checked as data: each key listed
 * here must exist with a usable value. Click points are parsed by lerPontoClique, which has its
 * own table of cases at the end.
 */
#include "ApoioDados.h"
#include "core/AbortoSilencioso.h"
#include "data/ArquivoConfig.h"
#include "data/PontoClique.h"
#include "support/ImpressaoQt.h"
#include "support/PastasTemporarias.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using ArquivoConfig::LinhaConfig;

// Covers text that careless quoting or encoding would spoil: both kinds of quotes, a line break,
// SQL wildcards, 40000 accented characters and an emoji that takes two UTF-16 units. Row order
// must survive as well.
TEST(ArquivoConfig, idaEVoltaGuardaOsCincoCamposNaOrdem)
{
    PastasTemporarias p;
    const QString caminho = p.noExecutavel(QStringLiteral("config.db"));
    const QList<LinhaConfig> linhas{
        linhaConfig(QStringLiteral("whatsapp"), QStringLiteral("botão anexar"), QStringLiteral("330,485"),
                    QStringLiteral("Ponto de clique"), QStringLiteral("O clipe \"anexar\"\ncom quebra")),
        linhaConfig(QStringLiteral("sistema"), QStringLiteral("aspas ' e %_"), QString(), QStringLiteral("t"),
                    QString(40000, QChar(0x00E7))),
        linhaConfig(QStringLiteral("a"), QStringLiteral("emoji"), QStringLiteral("😀"), QString(), QString()),
    };
    ArquivoConfig::gravar(caminho, linhas);
    const QList<LinhaConfig> lidas = ArquivoConfig::ler(caminho);
    // The loop below indexes lidas by the positions of linhas, so a shorter result must stop the
    // test here.
    ASSERT_EQ(lidas.size(), linhas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        for (const QString &campo : ArquivoConfig::campos())
            EXPECT_EQ(lidas.at(i).value(campo), linhas.at(i).value(campo)) << i << " " << campo.toStdString();
    }
}

TEST(ArquivoConfig, camposQueOArquivoNaoTemFicamDeFora)
{
    PastasTemporarias p;
    const QString caminho = p.noExecutavel(QStringLiteral("config.db"));
    // Column names match in any letter case and come out under the spelling of campos(). A column
    // the file lacks gives no key at all, rather than an empty value, and an unknown column such
    // as extra is dropped.
    executarNoArquivo(caminho, {QStringLiteral("create table tbconfig(Categoria, NOME, valor, extra)"),
                                QStringLiteral("insert into tbconfig values ('whatsapp', 'campo de mensagem', '600,485', 'x')")});
    const QList<LinhaConfig> lidas = ArquivoConfig::ler(caminho);
    ASSERT_EQ(lidas.size(), 1);
    EXPECT_EQ(lidas.first().value(QStringLiteral("categoria")), QStringLiteral("whatsapp"));
    EXPECT_EQ(lidas.first().value(QStringLiteral("nome")), QStringLiteral("campo de mensagem"));
    EXPECT_FALSE(lidas.first().contains(QStringLiteral("tipo")));
    EXPECT_FALSE(lidas.first().contains(QStringLiteral("descricao")));
    EXPECT_FALSE(lidas.first().contains(QStringLiteral("extra")));
}

TEST(ArquivoConfig, arquivoRuimFalhaComONomeDoArquivo)
{
    // Each preparar puts the path into one bad state, and motivo is the part of the message that
    // tells that state from the others. The damaged case begins like a database header and goes on
    // with junk, so it is neither empty nor readable.
    const struct
    {
        const char *caso;
        std::function<void(const QString &)> preparar;
        const char *motivo;
    } casos[] = {
        {"ausente", [](const QString &) {}, "não existe"},
        {"vazio", [](const QString &c) { escreverArquivo(c, QByteArray()); }, "vazio"},
        {"danificado", [](const QString &c) { escreverArquivo(c, QByteArray("SQLite format 3").append(4000, 'x')); }, "danificado"},
        {"pasta", [](const QString &c) { QDir().mkpath(c); }, "não é um arquivo"},
        {"sem tabela", [](const QString &c) { executarNoArquivo(c, {QStringLiteral("create table outra(x)")}); },
         "não contém a tabela"},
    };
    for (const auto &c : casos) {
        // A new folder for each case, since the previous one may have left a file or a directory
        // at the same path.
        PastasTemporarias p;
        const QString caminho = p.noExecutavel(QStringLiteral("config.db"));
        c.preparar(caminho);
        try {
            ArquivoConfig::ler(caminho);
            ADD_FAILURE() << c.caso << ": foi lido";
        } catch (const Falha &f) {
            // The message has a fixed start that names the file without its folder, followed by
            // the reason for this case.
            EXPECT_TRUE(f.mensagem().startsWith(QStringLiteral("O arquivo de configurações \"config.db\" não pôde ser lido")))
                << c.caso << ": " << f.mensagem().toStdString();
            EXPECT_TRUE(f.mensagem().contains(QString::fromUtf8(c.motivo))) << c.caso << ": " << f.mensagem().toStdString();
        }
    }
}

TEST(ArquivoConfig, gravacaoQueFalhaDeixaOSnapshotAnteriorInteiro)
{
    PastasTemporarias p;
    const QString caminho = p.noExecutavel(QStringLiteral("config.db"));
    ArquivoConfig::gravar(caminho, {linhaConfig(QStringLiteral("whatsapp"), QStringLiteral("a"), QStringLiteral("1,1"))});
    // The raw bytes are kept, so the later comparison notices a rewrite even if it held the same
    // rows.
    const QByteArray antes = lerArquivo(caminho);

    QList<LinhaConfig> novas;
    for (int i = 0; i < 200; ++i)
        novas << linhaConfig(QStringLiteral("whatsapp"), QStringLiteral("n%1").arg(i), QStringLiteral("2,2"));
    // The third argument of gravar chooses the device it writes to; here it is one that fails
    // halfway through a write.
    const ArquivoConfig::AbrirDestino falhar = [](const QString &c) { return std::make_unique<SaveFileQueFalha>(c); };
    try {
        ArquivoConfig::gravar(caminho, novas, falhar);
        ADD_FAILURE() << "a gravação com o disco cheio foi dada como feita";
    } catch (const Falha &f) {
        EXPECT_TRUE(f.mensagem().contains(QLatin1String("disco cheio"))) << f.mensagem().toStdString();
    }
    EXPECT_EQ(lerArquivo(caminho), antes);
    EXPECT_EQ(linhasDoSnapshot(caminho), QStringList{QStringLiteral("whatsapp|a|1,1||")});
    // The temporary file must be gone too; hidden files are listed so that one with a leading dot
    // cannot go unnoticed.
    EXPECT_EQ(QDir(p.executavel.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("config.db")});
}

TEST(ArquivoConfig, textoPadraoPulaComentariosERecusaLinhasRuins)
{
    // Mixes CRLF and LF line ends, a comment and a blank line. The last row ends in a tab, so it
    // still has five fields, the fifth being empty.
    const QString bom = QStringLiteral("# comentário\r\n\r\nwhatsapp\tcampo de pesquisa\t150,95\tPonto de clique\tO campo\r\n"
                                       "whatsapp\ttexto conversas\tConversas\tTexto da página\t\n");
    const QList<LinhaConfig> linhas = ArquivoConfig::lerTextoPadrao(bom);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas.at(0).value(QStringLiteral("descricao")), QStringLiteral("O campo"));
    EXPECT_EQ(linhas.at(1).value(QStringLiteral("valor")), QStringLiteral("Conversas"));
    EXPECT_EQ(linhas.at(1).value(QStringLiteral("descricao")), QString());

    const struct
    {
        const char *texto;
        const char *erro;
    } ruins[] = {
        {"whatsapp\tnome\tvalor\ttipo\n", "Linha 1"},
        {"\nwhatsapp\ta\t1,1\tt\td\nWhatsapp\tA\t2,2\tt\td\n", "Linha 3"},
        {"whatsapp\tp\t10;20;30\tPonto de clique\td\n", "não é um ponto de clique"},
    };
    for (const auto &r : ruins) {
        try {
            ArquivoConfig::lerTextoPadrao(QString::fromUtf8(r.texto));
            ADD_FAILURE() << r.texto;
        } catch (const Falha &f) {
            EXPECT_TRUE(f.mensagem().contains(QString::fromUtf8(r.erro))) << f.mensagem().toStdString();
        }
    }
}

TEST(ArquivoConfig, configuracaoPadraoTemTodaChaveQueOProgramaPede)
{
    QFile fonte(QStringLiteral(POMBALESTRO_TEXTO_CONFIG_PADRAO));
    ASSERT_TRUE(fonte.open(QIODevice::ReadOnly));
    const QList<LinhaConfig> doTexto = ArquivoConfig::lerTextoPadrao(QString::fromUtf8(fonte.readAll()));
    const QList<LinhaConfig> gerado = ArquivoConfig::ler(QStringLiteral(POMBALESTRO_CONFIG_PADRAO));
    // The database and the text must hold the same rows in the same order, so a change to the text
    // that did not reach the database fails here.
    EXPECT_EQ(gerado, doTexto);

    QHash<QString, LinhaConfig> porChave;
    // Keys are category, slash and name, as in sistema/host web. A repeated key would replace the
    // earlier row.
    for (const LinhaConfig &l : gerado)
        porChave.insert(l.value(QStringLiteral("categoria")) + QLatin1Char('/') + l.value(QStringLiteral("nome")), l);
    const QStringList pontos{"campo de pesquisa", "primeiro resultado", "botão cancelar pesquisa", "campo de mensagem",
                             "botão enviar mensagem", "botão anexar", "anexar documento", "anexar vídeo",
                             "botão enviar arquivo", "botão enviar imagem", "campo legenda imagem"};
    const QStringList textos{"texto conversas", "texto contatos", "texto procurando", "texto falha pesquisa",
                             "texto campo mensagem", "texto campo mensagem 2", "texto contato bloqueado",
                             "texto número inválido", "texto campo pesquisa", "texto campo pesquisa inglês",
                             "texto campo pesquisa 2", "texto desconectado", "texto legenda imagem"};
    const QStringList sistema{"endereço web", "host web", "servidor atualização", "chave assinatura instalador",
                              "página suporte", "tutorial apresentação", "tutorial novidades",
                              "tutorial arquivos individuais"};
    // Covers x from 0 to 909 and y from 0 to 513; a point at 910 or 514 is already outside.
    const QRect areaDaPagina(0, 0, 910, 514);
    for (const QString &nome : pontos) {
        // A missing key gives an empty row, whose value does not parse as a point, so the check on
        // ponto also catches absent settings.
        const LinhaConfig l = porChave.value(QStringLiteral("whatsapp/") + nome);
        const std::optional<QPoint> ponto = lerPontoClique(l.value(QStringLiteral("valor")));
        // Has to stop the test, because the next check dereferences ponto.
        ASSERT_TRUE(ponto.has_value()) << nome.toStdString();
        EXPECT_TRUE(areaDaPagina.contains(*ponto)) << nome.toStdString();
        EXPECT_EQ(l.value(QStringLiteral("tipo")), ArquivoConfig::tipoPontoClique);
    }
    for (const QString &nome : textos + sistema) {
        // Names found in textos belong to whatsapp and the remaining ones to sistema, so a name
        // must not appear in both lists.
        const QString chave = (textos.contains(nome) ? QStringLiteral("whatsapp/") : QStringLiteral("sistema/")) + nome;
        ASSERT_TRUE(porChave.contains(chave)) << chave.toStdString();
        EXPECT_FALSE(porChave.value(chave).value(QStringLiteral("valor")).isEmpty()) << chave.toStdString();
    }
    for (const LinhaConfig &l : gerado) {
        EXPECT_FALSE(l.value(QStringLiteral("tipo")).isEmpty());
        EXPECT_GT(l.value(QStringLiteral("descricao")).size(), 20);
    }
    const QString chave = porChave.value(QStringLiteral("sistema/chave assinatura instalador")).value(QStringLiteral("valor"));
    EXPECT_EQ(chave.size(), 64);
    // fromHex skips characters that are not hex digits, so 64 characters give 32 bytes only when
    // every one of them is a digit. The length check alone would accept other text.
    EXPECT_EQ(QByteArray::fromHex(chave.toLatin1()).size(), 32);
}

// A point is exactly two whole numbers split by a comma or a semicolon. A third number, a missing
// half or plain text gives no point rather than a partial one.
TEST(PontoClique, lerPontoCliqueComoOsCliques)
{
    const struct
    {
        const char *texto;
        std::optional<QPoint> ponto;
    } casos[] = {
        {"10,20", QPoint(10, 20)}, {"10;20", QPoint(10, 20)}, {"312;645", QPoint(312, 645)},
        {"10;20;30", std::nullopt}, {"10", std::nullopt},        {"", std::nullopt},
        {"a,b", std::nullopt},      {"10,", std::nullopt},       {"Conversas", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(lerPontoClique(QString::fromUtf8(c.texto)), c.ponto) << c.texto;
}

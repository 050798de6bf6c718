#include "app/Aplicativo.h"
#include "app/TForm1.h"
#include "core/Registro.h"
#include "core/RelogioVirtual.h"
#include "data/ArquivoConfig.h"
#include "data/CLNegConfig.h"
#include "data/TdtmPrincipal.h"
#include "messaging/LogGeral.h"
#include "messaging/TfrmWhatsBasic.h"
#include "support/ConfiguracaoTeste.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool avancarAte(RelogioVirtual &relogio, const QCoro::Task<> &tarefa, qint64 limiteMs = 60000)
{
    for (qint64 feito = 0; feito < limiteMs && !tarefa.isReady(); feito += 50) {
        relogio.avancar(50);
        QTest::qWait(3);
    }
    return tarefa.isReady();
}

// What one start of the program showed and wrote about the settings.
struct Inicio
{
    QStringList avisos;   // information boxes
    QStringList log;      // lines of the run log
    QString legenda;      // "texto legenda imagem" as the registry answers
    QString pesquisa;     // "campo de pesquisa" as the registry answers
    bool terminou = false;
};

Inicio iniciar(const Pastas &pastas, const QString &padrao)
{
    Inicio inicio;
    RelogioVirtual relogio;
    MensagensFalsas mensagens;
    Aplicativo app(pastas, &relogio, &mensagens);
    app.configPadrao = padrao;
    app.criarJanelas();
    app.form1->setGeometry(0, 0, 1400, 800);
    app.form1->show();
    QCoro::Task<> tarefa = app.form1->operacoesIniciais();
    inicio.terminou = avancarAte(relogio, tarefa);
    for (const MensagensFalsas::Caixa &c : mensagens.caixas) {
        if (c.tipo == TipoMensagem::Informacao)
            inicio.avisos << c.texto;
    }
    if (TfrmWhatsBasic *envio = app.form1->frmWhatsBasic()) {
        for (const LogGeral::Entrada &e : envio->gLog->entradas())
            inicio.log << e.texto;
    }
    inicio.legenda = app.registro->getConfig(QStringLiteral("whatsapp"), QStringLiteral("texto legenda imagem"));
    inicio.pesquisa = app.registro->getConfig(QStringLiteral("whatsapp"), QStringLiteral("campo de pesquisa"));
    app.form1->close();
    return inicio;
}

} // namespace

// The first start after an upgrade: the user's folder holds the settings of the previous version
// (without the picture preview's page text, and with a click point the user calibrated), the
// installation holds this version's. The start adds what is missing, keeps the user's value,
// writes each added setting into the run log and tells the user once; the next start says nothing.
TEST(InicioDepoisDeAtualizar, acrescentaAsConfiguracoesNovasUmaVezEGuardaAsDoUsuario)
{
    PastasTemporarias p;
    QTemporaryDir instalados;
    instalarConfiguracao(instalados.path(), {});
    const QString padrao = QDir(instalados.path()).filePath(QStringLiteral("config.db"));
    QList<ArquivoConfig::LinhaConfig> antigas;
    QString legendaEnviada;
    for (ArquivoConfig::LinhaConfig linha : ArquivoConfig::ler(padrao)) {
        const QString nome = linha.value(QStringLiteral("nome"));
        if (nome == QLatin1String("texto legenda imagem")) {
            legendaEnviada = linha.value(QStringLiteral("valor"));
            continue;
        }
        if (nome == QLatin1String("campo de pesquisa"))
            linha.insert(QStringLiteral("valor"), QStringLiteral("151,96"));
        antigas.append(linha);
    }
    ASSERT_FALSE(legendaEnviada.isEmpty());
    ArquivoConfig::gravar(p.pastas().snapshotConfig(), antigas);
    {
        // The database as the previous version's last start left it.
        MensagensFalsas m;
        TdtmPrincipal dtm(p.pastas(), m);
        dtm.abrirBD();
        CLNegConfig neg(dtm);
        neg.loadConfig(false);
    }

    const Inicio primeiro = iniciar(p.pastas(), padrao);
    ASSERT_TRUE(primeiro.terminou);
    EXPECT_EQ(primeiro.legenda, legendaEnviada);
    EXPECT_EQ(primeiro.pesquisa, QStringLiteral("151,96"));
    ASSERT_EQ(primeiro.avisos.size(), 1) << primeiro.avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(primeiro.avisos.first().startsWith(QStringLiteral("Esta versão trouxe 1 configuração(ões) nova(s)")));
    EXPECT_TRUE(primeiro.avisos.first().contains(QStringLiteral("\"texto legenda imagem\"")));
    const QString linhaLog = QStringLiteral(" - Configuração nova desta versão acrescentada: \"texto legenda imagem\" (whatsapp) = \"%1\"")
                                 .arg(legendaEnviada);
    EXPECT_EQ(primeiro.log.filter(QStringLiteral("Configuração")).size(), 1) << primeiro.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(primeiro.log.filter(linhaLog).size(), 1) << primeiro.log.join(QLatin1Char('\n')).toStdString();

    const Inicio segundo = iniciar(p.pastas(), padrao);
    ASSERT_TRUE(segundo.terminou);
    EXPECT_EQ(segundo.legenda, legendaEnviada);
    EXPECT_EQ(segundo.pesquisa, QStringLiteral("151,96"));
    EXPECT_TRUE(segundo.avisos.isEmpty()) << segundo.avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(segundo.log.filter(QStringLiteral("Configuração")).isEmpty()) << segundo.log.join(QLatin1Char('\n')).toStdString();
}

// A damaged shipped configuration does not keep the program from starting: the user's settings
// work as they are and the log says why nothing new came.
TEST(InicioDepoisDeAtualizar, configuracaoEnviadaDanificadaSoDeixaAvisoNoLog)
{
    PastasTemporarias p;
    instalarConfiguracao(p.executavel.path(), {});
    QTemporaryDir instalados;
    const QString padrao = QDir(instalados.path()).filePath(QStringLiteral("config.db"));
    escreverArquivo(padrao, QByteArray("não é uma configuração ").repeated(100));

    const Inicio inicio = iniciar(p.pastas(), padrao);
    ASSERT_TRUE(inicio.terminou);
    EXPECT_TRUE(inicio.avisos.isEmpty()) << inicio.avisos.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(inicio.log.filter(QStringLiteral("As configurações novas desta versão não puderam ser acrescentadas")).size(), 1)
        << inicio.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(inicio.pesquisa, QStringLiteral("150,95"));
}

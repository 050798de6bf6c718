#include "app/AplicacaoPombalestro.h"
#include "app/Aplicativo.h"
#include "app/ArgumentosMotor.h"
#include "app/ArquivosRuntime.h"
#include "app/Disposicao.h"
#include "app/EncerramentoPorSinal.h"
#include "app/Estilos.h"
#include "app/TraducoesQt.h"
#include "app/TForm1.h"
#include "core/Alocador.h"
#include "core/ArquivosPrivados.h"
#include "core/Falhas.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QScreen>
#include <unistd.h>
#include <vector>

namespace {
QString pastaDoExecutavel(const char *argv0)
{
    const QFileInfo proprio(QStringLiteral("/proc/self/exe"));
    if (proprio.exists())
        return QFileInfo(proprio.canonicalFilePath()).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}
} // namespace

int main(int argc, char **argv)
{
    Alocador::devolverBlocosGrandes();
    // Before any file is made: what the program writes is the user's alone.
    ArquivosPrivados::usarMascaraPrivada();
    const Disposicao::Escolha disposicao = Disposicao::escolher(Disposicao::ambienteDoSistema(pastaDoExecutavel(argv[0])));
    Disposicao::preparar(disposicao);
    const Pastas &pastas = disposicao.pastas;
    // Anything that names a file relative to the current folder lands in the working folder.
    QDir::setCurrent(pastas.atual);

    // Runtime files first: nothing of the browser may start before they are in place.
    ArquivosRuntime::prepararRuntime(pastas);

    // The engine's switches go after the program's own arguments; argv must outlive the app.
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    argumentos = ArgumentosMotor::comSwitches(argumentos, ::geteuid() == 0);
    std::vector<QByteArray> textos;
    for (const QString &a : argumentos)
        textos.push_back(a.toLocal8Bit());
    std::vector<char *> argvMotor;
    for (QByteArray &t : textos)
        argvMotor.push_back(t.data());
    argvMotor.push_back(nullptr);
    int argcMotor = static_cast<int>(textos.size());

    // A start says nothing unless something is wrong: the browser engine's account of its own
    // settings and the web pages' console messages are not for the user (QT_LOGGING_RULES
    // still turns them on).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName(QStringLiteral("Pombalestro"));
    QCoreApplication::setApplicationName(QStringLiteral("Pombalestro"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    AplicacaoPombalestro aplicacao(argcMotor, argvMotor.data());
    // Qt's own dialogs and buttons ("Cancel", "Save As", "Look in") in Portuguese.
    if (!TraducoesQt::instalar(aplicacao))
        qWarning("As traduções do Qt para português (qtbase_pt_BR) não foram encontradas");
    if (!Estilos::aplicar(aplicacao, QStringLiteral("Windows10")))
        qWarning("O estilo visual \"Windows10\" não pôde ser aplicado");

    Aplicativo programa(pastas);
    programa.configPadrao = QDir(disposicao.instalados).filePath(QStringLiteral("config.db"));
    programa.criarJanelas();

    EncerramentoPorSinal sinais;
    QObject::connect(&sinais, &EncerramentoPorSinal::encerrar, programa.form1, &TForm1::encerrarPorSinal);

    // Without a window manager (a bare X server) "maximised" means nothing: take the screen.
    if (QScreen *tela = QGuiApplication::primaryScreen())
        programa.form1->setGeometry(tela->availableGeometry());
    programa.form1->showMaximized();
    Falhas::iniciarDesacoplado(programa.form1->operacoesIniciais());
    return aplicacao.exec();
}

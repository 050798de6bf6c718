#include "app/AplicacaoPombalestro.h"
#include "app/ArgumentosMotor.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>
#include <unistd.h>

// Window tests run on the offscreen platform unless the test asks for a real display.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("POMBALESTRO_TESTE_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The browser engine gets the program's own switches (no sandbox when the tests run as root).
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", ArgumentosMotor::switches(::geteuid() == 0).join(QLatin1Char(' ')).toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The program's own application object, so failures in event handlers are handled as in use.
    AplicacaoPombalestro app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

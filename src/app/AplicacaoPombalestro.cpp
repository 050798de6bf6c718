#include "app/AplicacaoPombalestro.h"

#include "core/Falhas.h"

#include <QIcon>

AplicacaoPombalestro::AplicacaoPombalestro(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The menu entry and the icon the desktop shows for the program's windows.
    setDesktopFileName(QStringLiteral("br.com.pombalestro.Pombalestro"));
    setWindowIcon(QIcon(QStringLiteral(":/icone/pombalestro.svg")));
}

bool AplicacaoPombalestro::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (...) {
        Falhas::tratar(std::current_exception());
        return false;
    }
}

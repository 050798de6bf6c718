#include "app/AplicacaoPombalestro.h"

#include "core/Falhas.h"
#include "dialogs/CentralizacaoJanelas.h"

#include <QIcon>

// The icon is among the resources of a static library: naming them pulls them into the program.
static void iniciarRecursos()
{
    Q_INIT_RESOURCE(recursos);
}

AplicacaoPombalestro::AplicacaoPombalestro(int &argc, char **argv)
    : QApplication(argc, argv)
{
    iniciarRecursos();
    // The menu entry and the icon the desktop shows for the program's windows.
    setDesktopFileName(QStringLiteral("br.com.pombalestro.Pombalestro"));
    setWindowIcon(QIcon(QStringLiteral(":/icone/pombalestro.svg")));
    installEventFilter(new CentralizacaoJanelas(this));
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

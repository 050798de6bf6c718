#include "app/AplicacaoPombalestro.h"

#include "core/Falhas.h"

AplicacaoPombalestro::AplicacaoPombalestro(int &argc, char **argv)
    : QApplication(argc, argv)
{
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

#pragma once

#include <QApplication>

// The application object. Every event handler runs inside notify(), so a failure that no
// operation caught ends here and goes to the program-wide handler instead of ending the program.
class AplicacaoPombalestro : public QApplication
{
    Q_OBJECT

public:
    AplicacaoPombalestro(int &argc, char **argv);
    bool notify(QObject *receptor, QEvent *evento) override;
};

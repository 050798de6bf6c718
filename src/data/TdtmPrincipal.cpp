#include "data/TdtmPrincipal.h"

TdtmPrincipal::TdtmPrincipal(QObject *parent)
    : QObject(parent)
{
}

#include "extraction/TdtmExtrator.h"

TdtmExtrator::TdtmExtrator(QObject *parent)
    : QObject(parent)
{
}

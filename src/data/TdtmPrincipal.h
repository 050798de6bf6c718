#pragma once

#include <QObject>

class TdtmPrincipal : public QObject
{
    Q_OBJECT

public:
    explicit TdtmPrincipal(QObject *parent = nullptr);
};

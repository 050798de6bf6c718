#pragma once

#include <QObject>

class TdtmExtrator : public QObject
{
    Q_OBJECT

public:
    explicit TdtmExtrator(QObject *parent = nullptr);
};

#pragma once

#include <QPoint>
#include <QString>
#include <optional>

// A click point as the registry stores it: two whole numbers separated by "," or ";", x first,
// in pixels from the top-left corner of the browser's page area. Only the first ";" counts as a
// separator, so "10;20;30" is not a point. No value when the text is not a point.
std::optional<QPoint> lerPontoClique(const QString &textoPonto);

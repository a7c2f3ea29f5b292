#pragma once

#include <QString>

// File dialog filters are written in the classic "Description|pattern|Description|pattern|"
// form throughout the program. QtFilterFromClassic turns one into Qt's
// "Description (pattern);;Description (pattern)" form: a description that already names its
// pattern in brackets is kept as it is.
QString QtFilterFromClassic(const QString& classic);

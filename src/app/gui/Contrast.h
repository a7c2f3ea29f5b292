#pragma once

#include <QColor>

// Colours that can be read on their background, whatever colours the user or the desktop's
// theme chose. Contrast is measured as the accessibility guidelines measure it: from 1:1 (the
// same colour) to 21:1 (black on white). Text wants 4.5:1, the edges of controls 3:1.

constexpr double TextContrast = 4.5;
constexpr double EdgeContrast = 3.0;

double RelativeLuminance(const QColor& color);
double ContrastRatio(const QColor& a, const QColor& b);

// `wanted` itself when it reaches the ratio on `background`; else the nearest shade of it that
// does (lighter on a dark background, darker on a light one), and at worst black or white.
QColor ReadableOn(const QColor& background, const QColor& wanted, double ratio = TextContrast);

/*
 * Rounds twips to whole pixels: 720 at 96 DPI give 48.
 */
#include "app/gui/Twips.h"

#include <QWidget>
#include <cmath>

int TwipsToPixels(int twips, const QWidget& widget) {
    return static_cast<int>(std::lround(twips * widget.logicalDpiX() / 1440.0));
}

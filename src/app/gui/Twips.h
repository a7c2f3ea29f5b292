#pragma once

class QWidget;

// Window geometry is kept in twips (1/1440 inch). A widget's logical DPI turns them into pixels,
// so sizes follow the screen the widget is on. (Heights: TwipsToPixelsY in
// tool/gui/ActivityView.h.)
int TwipsToPixels(int twips, const QWidget& widget);

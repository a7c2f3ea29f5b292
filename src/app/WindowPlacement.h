#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where windows go, in screen pixels, measured by their frames (title bar and borders
// included). A window is centred as the program asks, unless that would put a part of it off
// its screen: then it is moved just far enough to lie on the screen. A window larger than its
// screen keeps its top left corner, and with it the title bar, on the screen.

// The top left corner of a frame of the given size centred on `over`, kept on `screen`.
QPoint CentredOn(const QRect& over, const QSize& frame, const QRect& screen);

// A frame kept on the screen: made smaller where it is larger than the screen, as far as its
// smallest size allows, then moved onto the screen.
QRect KeptOnScreen(const QRect& frame, const QSize& smallestFrame, const QRect& screen);

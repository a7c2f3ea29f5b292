#pragma once

class QRect;
class QSize;
class QWidget;

// The program's windows placed by their real size, and kept on their screens (the rules are in
// app/WindowPlacement.h).

// The size of a window's frame on screen: the window's own size once laid out (a window not
// shown yet is sized now as showing it would size it), and the frame the window manager puts
// around it. Before a window was ever shown its frame is unknown; the frame of `framedLike`, a
// window of the program that is shown, stands in for it.
QSize FrameSizeOf(QWidget& window, const QWidget* framedLike = nullptr);

// The part of the window's screen that windows may use (without panels and docks).
QRect ScreenAreaOf(const QWidget& window);

// Centres the window on `over`, or on its screen; it stays on that screen either way.
void CentreWindowOver(QWidget& window, const QWidget& over);
void CentreWindowOnScreen(QWidget& window);

// A shown window whose contents grew (a larger font) is made to fit its screen again: smaller
// where its layout allows, then moved onto the screen. A hidden window is left alone; it is
// placed when it is shown.
void KeepWindowOnScreen(QWidget& window);

// From now on, whenever the window grows by itself (its contents need more room, at a font
// set before it was shown as well as after), it is kept on its screen as above.
void KeepOnScreenWhenGrown(QWidget& window);

#include "app/gui/Topmost.h"

#include <QWidget>

namespace {

void setStaysOnTop(QWidget* window, bool onTop) {
    if (!window)
        return;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window flag re-creates the native window and hides it; put it back where it
    // was, as it was.
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
}

} // namespace

void SetTopmost(QWidget* window) {
    setStaysOnTop(window, true);
}

void ClearTopmost(QWidget* window) {
    setStaysOnTop(window, false);
}

bool IsTopmost(const QWidget* window) {
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

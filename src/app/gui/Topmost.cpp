#include "app/gui/Topmost.h"

#include <QWidget>
#include <QWindow>

namespace {

void setStaysOnTop(QWidget* window, bool onTop) {
    if (!window)
        return;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    QWindow* native = window->windowHandle();
    if (!native) {
        // Not made yet: the window is made with the flag when it is first shown.
        window->setWindowFlags(flags);
        return;
    }
    // The desktop is told about the change of the window as it stands. Changing the widget's
    // flags would make a new native window, which the desktop places anew, and from a place
    // read before the desktop had placed the first one.
    window->overrideWindowFlags(flags);
    native->setFlags(flags);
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

#include "app/gui/WindowPlace.h"

#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace {

QSize FrameMargins(const QWidget& window) {
    return window.frameGeometry().size() - window.size();
}

} // namespace

QSize FrameSizeOf(QWidget& window, const QWidget* framedLike) {
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize(); // what showing it would do
    QSize margins = FrameMargins(window);
    if (margins.isNull() && framedLike && framedLike->isVisible())
        margins = FrameMargins(*framedLike);
    return window.size() + margins;
}

QRect ScreenAreaOf(const QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void CentreWindowOver(QWidget& window, const QWidget& over) {
    window.move(CentredOn(over.frameGeometry(), FrameSizeOf(window, &over), ScreenAreaOf(over)));
}

void CentreWindowOnScreen(QWidget& window) {
    const QRect area = ScreenAreaOf(window);
    if (area.isEmpty())
        return;
    window.move(CentredOn(area, FrameSizeOf(window), area));
}

void KeepWindowOnScreen(QWidget& window) {
    if (!window.isVisible())
        return;
    if (QLayout* layout = window.layout())
        layout->activate(); // the sizes the new contents need, now
    const QRect area = ScreenAreaOf(window);
    if (area.isEmpty())
        return;
    const QSize margins = FrameMargins(window);
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize()) + margins;
    const QRect frame = window.frameGeometry();
    const QRect kept = KeptOnScreen(frame, smallest, area);
    if (kept.size() != frame.size())
        window.resize(kept.size() - margins);
    if (kept.topLeft() != frame.topLeft())
        window.move(kept.topLeft());
}

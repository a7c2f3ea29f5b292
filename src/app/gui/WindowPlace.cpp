#include "app/gui/WindowPlace.h"

#include "app/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

QSize FrameMargins(const QWidget& window) {
    return window.frameGeometry().size() - window.size();
}

// Lays the window out now for the contents it has: a font set since the last layout makes
// them larger, and a window never shown has sizes its layouts measured before that. Every
// control's measure is taken afresh. A window smaller than its contents need grows to them
// here, as it would once shown.
void LayOutNow(QWidget& window) {
    window.ensurePolished(); // as showing it does first
    for (QWidget* control : window.findChildren<QWidget*>())
        control->updateGeometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = window.layout()) {
        layout->invalidate();
        layout->activate();
    }
}

// Watches one window's size; lives as its child.
class ScreenKeeper final : public QObject {
public:
    static constexpr const char* Name = "screenKeeper";

    explicit ScreenKeeper(QWidget& window) : QObject(&window), m_window(window) {
        setObjectName(QLatin1String(Name));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window)
            return false;
        bool grew = event->type() == QEvent::Show; // it may have grown just before
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            grew = resize->size().width() > resize->oldSize().width() ||
                   resize->size().height() > resize->oldSize().height();
        }
        if (grew && !(m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            // Once the resize is over and the frame has its new size.
            QTimer::singleShot(0, this, [this] { KeepWindowOnScreen(m_window); });
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

void KeepOnScreenWhenGrown(QWidget& window) {
    if (!window.findChild<QObject*>(QLatin1String(ScreenKeeper::Name), Qt::FindDirectChildrenOnly))
        new ScreenKeeper(window);
}

QSize FrameSizeOf(QWidget& window, const QWidget* framedLike) {
    LayOutNow(window);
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
    LayOutNow(window);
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

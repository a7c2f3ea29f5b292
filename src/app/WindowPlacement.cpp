#include "app/WindowPlacement.h"

#include <algorithm>

namespace {

// The start of a span of `length` moved as little as possible to lie in [low, low + room);
// a span longer than the room starts at low.
int KeptInside(int start, int length, int low, int room) {
    if (length >= room)
        return low;
    return std::clamp(start, low, low + room - length);
}

} // namespace

QPoint CentredOn(const QRect& over, const QSize& frame, const QRect& screen) {
    const int left = over.left() + over.width() / 2 - frame.width() / 2;
    const int top = over.top() + over.height() / 2 - frame.height() / 2;
    return {KeptInside(left, frame.width(), screen.left(), screen.width()),
            KeptInside(top, frame.height(), screen.top(), screen.height())};
}

QRect KeptOnScreen(const QRect& frame, const QSize& smallestFrame, const QRect& screen) {
    const int width = std::max(std::min(frame.width(), screen.width()), smallestFrame.width());
    const int height = std::max(std::min(frame.height(), screen.height()), smallestFrame.height());
    return {KeptInside(frame.left(), width, screen.left(), screen.width()),
            KeptInside(frame.top(), height, screen.top(), screen.height()), width, height};
}

/*
 * Measures contrast from linear light and, where a wanted colour falls short, moves it step by
 * step towards black or white until it reads.
 */
#include "app/gui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(const QColor& color) {
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double one = RelativeLuminance(a);
    const double two = RelativeLuminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

QColor ReadableOn(const QColor& background, const QColor& wanted, double ratio) {
    if (ContrastRatio(background, wanted) >= ratio)
        return wanted;
    // Towards white on a dark background, towards black on a light one, keeping the hue: the
    // first shade that reads is the one nearest to the colour asked for.
    const bool darkBackground =
        ContrastRatio(background, Qt::white) >= ContrastRatio(background, Qt::black);
    const QColor end = darkBackground ? QColor(Qt::white) : QColor(Qt::black);
    const QColor from = wanted.toRgb();
    // White wanted on white at 4.5 stops at step 11: a 45% grey gives about 4.76, the 50% grey of
    // step 10 only about 3.98.
    for (int step = 1; step <= 20; ++step) {
        const double t = step / 20.0;
        const QColor shade =
            QColor::fromRgbF(static_cast<float>(from.redF() + (end.redF() - from.redF()) * t),
                             static_cast<float>(from.greenF() + (end.greenF() - from.greenF()) * t),
                             static_cast<float>(from.blueF() + (end.blueF() - from.blueF()) * t));
        if (ContrastRatio(background, shade) >= ratio)
            return shade;
    }
    // Reached only for ratios above about 4.58, the square root of 21, which the better of black
    // and white meets on every background.
    return end;
}

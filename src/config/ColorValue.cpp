/*
 * Converts colours between settings text, 32-bit references and 0xRRGGBB values. Going to RGB
 * swaps the outer bytes: 0x336699 becomes 0x996633.
 */
#include "config/ColorValue.h"

#include "interpret/TextRules.h"

std::int32_t ColorFromText(const QString& text) {
    return ClampToInt32(RoundHalfEven(value(text)));
}

QString ColorText(std::int32_t color) {
    return QString::number(color);
}

std::uint32_t ColorRefToRgb(std::int32_t color) {
    const auto ref = static_cast<std::uint32_t>(color);
    const std::uint32_t red = ref & 0xFF;
    const std::uint32_t green = (ref >> 8) & 0xFF;
    const std::uint32_t blue = (ref >> 16) & 0xFF;
    return (red << 16) | (green << 8) | blue;
}

std::int32_t ColorRefFromRgb(int red, int green, int blue) {
    // Only the low byte of each part is kept, so 256 becomes 0 instead of spilling into the next
    // colour.
    const auto ref = static_cast<std::uint32_t>(red & 0xFF) |
                     (static_cast<std::uint32_t>(green & 0xFF) << 8) |
                     (static_cast<std::uint32_t>(blue & 0xFF) << 16);
    return static_cast<std::int32_t>(ref);
}

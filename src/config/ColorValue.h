#pragma once

#include <QString>
#include <cstdint>

// Colours are stored as signed decimal 32-bit colour references: red in the low byte, then
// green, then blue. A value with the top bit set names a system colour by the index in its
// low byte.

inline constexpr std::int32_t kSystemButtonFace = static_cast<std::int32_t>(0x8000000F);
inline constexpr std::int32_t kSystemButtonText = static_cast<std::int32_t>(0x80000012);
inline constexpr const char* kDefaultBackcolor = "-2147483633";
inline constexpr const char* kDefaultForecolor = "-2147483630";

// The stored text read as a colour reference: its leading number, 0 when there is none.
std::int32_t ColorFromText(const QString& text);
// The colour reference as the settings file stores it.
QString ColorText(std::int32_t color);

inline bool IsSystemColor(std::int32_t color) {
    return color < 0;
}
inline int SystemColorIndex(std::int32_t color) {
    return color & 0xFF;
}

// 0xRRGGBB of a plain colour reference (the top byte is ignored).
std::uint32_t ColorRefToRgb(std::int32_t color);
// The colour reference of a red, green, blue triple (each 0..255).
std::int32_t ColorRefFromRgb(int red, int green, int blue);

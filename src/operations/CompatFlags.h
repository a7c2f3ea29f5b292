#pragma once

#include <QString>
#include <QStringList>
#include <array>

// HDLoader's per-game compatibility modes, numbered 1 to 8.
inline constexpr int CompatFlagCount = 8;
using CompatFlagSet = std::array<bool, CompatFlagCount>; // index = flag number - 1

// The menu captions of the eight flags, in flag order.
QStringList CompatFlagCaptions();

// The flags argument of an install: "+" and the number of every chosen flag, ascending, such as
// "+1+3"; empty when none is chosen.
QString CompatFlagsText(const CompatFlagSet& checked);

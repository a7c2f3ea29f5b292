/*
 * Splits a millisecond count into hours, minutes and seconds by integer division, dropping the
 * fraction of a second, so 3 725 999 ms gives "01:02:05".
 */
#include "jobs/ElapsedText.h"

namespace {

QString TwoDigits(std::uint32_t n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString ElapsedText(std::uint32_t ms, std::uint32_t nowTick) {
    if (ms == nowTick)
        return QStringLiteral("00:00:00");
    std::uint32_t s = ms / 1000;
    const std::uint32_t h = s / 3600;
    s -= h * 3600;
    const std::uint32_t m = s / 60;
    const std::uint32_t sec = s % 60;
    return TwoDigits(h) + u':' + TwoDigits(m) + u':' + TwoDigits(sec);
}

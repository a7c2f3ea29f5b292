#pragma once

#include <QString>
#include <cstdint>

// The elapsed-time text of the status window: hours, minutes and seconds, each with at least
// two digits, joined by ":" (61 500 ms gives "00:01:01"; hours are not limited to two digits).
// ms equal to the current tick stands for a start tick that was never set, and reads as
// "00:00:00".
QString ElapsedText(std::uint32_t ms, std::uint32_t nowTick);

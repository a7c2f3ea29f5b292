#pragma once

#include <cstdint>

// The system's millisecond uptime counter, cut to 32 bits as the program's run state keeps it:
// it wraps after about 49.7 days, and a difference of two ticks taken in unsigned 32-bit
// arithmetic stays right across the wrap.
std::uint32_t TickCount();

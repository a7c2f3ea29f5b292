#pragma once

#include <QString>

// Checks that a networked console answers: one ICMP echo, at most 500 ms.
class Pinger {
public:
    virtual ~Pinger() = default;
    // Round-trip time in milliseconds (0 included), or -1 when nobody answers or the address
    // cannot be used.
    virtual int PingConsole(const QString& address) = 0;
};

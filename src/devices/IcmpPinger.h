#pragma once

#include "devices/IcmpEcho.h"
#include "platform/Pinger.h"

#include <functional>

// An ICMP socket for one echo: a datagram ICMP socket where the system lets unprivileged
// users have one (net.ipv4.ping_group_range), otherwise a raw socket (which needs
// CAP_NET_RAW). fd is -1 when neither could be opened.
struct IcmpSocket {
    int fd = -1;
    bool datagram = false; // datagram sockets deliver no IP header and set the identifier
};

// The console check on Linux: one echo request with the payload "hello" to the address, at
// most the timeout long. Blocks the calling thread without processing events, like the
// check it stands for; the wait is bounded by the timeout.
class IcmpPinger final : public Pinger {
public:
    using SocketOpener = std::function<IcmpSocket()>;

    // The system's own ICMP socket, opened close-on-exec so tool runs do not inherit it.
    static IcmpSocket OpenIcmpSocket();

    // Tests shorten the timeout or hand in a socket of their own (or none); the socket is
    // closed by the pinger after the echo either way.
    explicit IcmpPinger(int timeoutMs = EchoTimeoutMs, SocketOpener opener = OpenIcmpSocket);

    // Round-trip milliseconds (0 included), or -1 for every failure.
    int PingConsole(const QString& address) override;

    // The status of one echo to the address, with reply filled in; -1 without sending when
    // the address is unusable or no socket can be had.
    int IcmpPing(const QString& address, EchoReply& reply);

    // Linux sockets need no start-up or clean-up; these keep the order of the check (start,
    // echo, clean up) in one place should a platform need it.
    bool SocketsInitialize() { return true; }
    void SocketsCleanup() {}

private:
    int m_timeoutMs;
    SocketOpener m_opener;
    std::uint16_t m_sequence = 0;
};

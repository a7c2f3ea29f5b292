/*
 * Checks whether a console answers by sending it one ICMP echo and waiting, within a fixed time
 * budget, for the packet that answers it. PingConsole wraps IcmpPing, which parses the address,
 * takes a socket from the opener and sends, then polls and reads until ClassifyIcmpPacket
 * recognises an answer, the time runs out or a socket call fails. The socket's datagram flag
 * decides both where the identifier comes from and whether an IP header is expected in front of
 * the message.
 */
#include "devices/IcmpPinger.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Closes the socket on every way out of an echo.
class SocketGuard {
public:
    explicit SocketGuard(int fd) : m_fd(fd) {}
    ~SocketGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketGuard(const SocketGuard&) = delete;
    SocketGuard& operator=(const SocketGuard&) = delete;

private:
    int m_fd;
};

// The identifier a datagram ICMP socket put on our request: the kernel uses the socket's
// local "port".
std::optional<std::uint16_t> DatagramIdentifier(int fd) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return std::nullopt;
    return ntohs(local.sin_port);
}

} // namespace

IcmpSocket IcmpPinger::OpenIcmpSocket() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0)
        return {fd, true};
    fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    return {fd, false};
}

IcmpPinger::IcmpPinger(int timeoutMs, SocketOpener opener)
    : m_timeoutMs(timeoutMs), m_opener(std::move(opener)) {}

int IcmpPinger::PingConsole(const QString& address) {
    if (!SocketsInitialize())
        return -1;
    EchoReply reply{};
    const int status = IcmpPing(address, reply);
    SocketsCleanup();
    // Success is judged by the returned status, not by reply.status: a fresh EchoReply already
    // holds 0, which equals IpSuccess, and an early -1 leaves it untouched.
    return status == IpSuccess ? static_cast<int>(reply.roundTripTime) : -1;
}

int IcmpPinger::IcmpPing(const QString& address, EchoReply& reply) {
    const std::optional<std::uint32_t> target = ParseConsoleAddress(address);
    if (!target)
        return -1;
    // Calling an empty std::function would throw, so a missing opener becomes a default socket
    // with fd -1 and ends as a failed echo.
    const IcmpSocket socket = m_opener ? m_opener() : IcmpSocket{};
    if (socket.fd < 0)
        return -1;
    SocketGuard guard(socket.fd);

    // A raw socket sees every ICMP packet of the host, so our echo carries an identifier and a
    // sequence number of its own; a datagram socket gets its identifier from the kernel.
    std::uint16_t identifier =
        static_cast<std::uint16_t>(QRandomGenerator::global()->bounded(65536));
    const std::uint16_t sequence = ++m_sequence;
    const QByteArray request =
        BuildEchoRequest(identifier, sequence, QByteArray(EchoPayload, EchoPayloadSize));

    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = *target;

    QElapsedTimer clock;
    clock.start();
    if (::sendto(socket.fd, request.constData(), static_cast<size_t>(request.size()), 0,
                 reinterpret_cast<const sockaddr*>(&destination),
                 sizeof destination) != request.size()) {
        reply.status = IpGeneralFailure;
        return reply.status;
    }
    // Read only after the send: an unbound datagram socket gets its local port, and so its
    // identifier, when it first sends.
    if (socket.datagram) {
        const std::optional<std::uint16_t> assigned = DatagramIdentifier(socket.fd);
        if (!assigned) {
            reply.status = IpGeneralFailure;
            return reply.status;
        }
        identifier = *assigned;
    }

    // Stays in place when the loop ends through one of its two timeout breaks.
    reply.status = IpRequestTimedOut;
    char buffer[1500];
    for (;;) {
        // Recomputed on each pass, so unrelated packets and interrupted calls use up the budget
        // instead of restarting it: with 500 ms allowed and 120 ms gone, poll waits at most 380
        // ms.
        const qint64 remaining = m_timeoutMs - clock.elapsed();
        if (remaining <= 0)
            break;
        pollfd waiting{socket.fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(remaining));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            reply.status = IpGeneralFailure;
            break;
        }
        if (ready == 0)
            break;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // MSG_DONTWAIT keeps a readiness report with no packet behind it from blocking past the
        // timeout; EAGAIN then leads back to poll.
        const ssize_t received = ::recvfrom(socket.fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            reply.status = IpGeneralFailure;
            break;
        }
        const std::optional<EchoAnswer> answer = ClassifyIcmpPacket(
            QByteArray(buffer, received), !socket.datagram, identifier, sequence);
        if (!answer)
            continue; // someone else's packet: keep waiting for ours
        reply.status = answer->status;
        reply.address = from.sin_addr.s_addr;
        reply.roundTripTime = static_cast<std::uint32_t>(clock.elapsed());
        reply.data = answer->data;
        reply.dataSize = static_cast<std::uint16_t>(answer->data.size());
        break;
    }
    return reply.status;
}

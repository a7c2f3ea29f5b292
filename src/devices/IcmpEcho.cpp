/*
 * Builds ICMP echo requests and decides whether a received packet answers one of them.
 * BuildEchoRequest stamps an identifier and a sequence number into the request, and
 * ClassifyIcmpPacket needs the same pair to recognise the reply or an error report about it.
 * Opening sockets, sending and waiting are left to the caller. ICMP fields are read and written
 * high byte first, whatever the machine's own byte order.
 */
#include "devices/IcmpEcho.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

constexpr std::uint8_t IcmpEchoReplyType = 0;
constexpr std::uint8_t IcmpUnreachableType = 3;
constexpr std::uint8_t IcmpSourceQuenchType = 4;
constexpr std::uint8_t IcmpEchoRequestType = 8;
constexpr std::uint8_t IcmpTimeExceededType = 11;
constexpr std::uint8_t IcmpParamProblemType = 12;
constexpr int IcmpHeaderSize = 8;
constexpr int MinIpHeaderSize = 20;
constexpr char IpProtocolIcmp = 1;

// The caller must make sure that at + 1 is inside the array. Going through uint8_t stops a byte of
// 0x80 or more from being sign-extended where char is signed.
std::uint16_t ReadU16(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(bytes[at]) << 8) |
                                      static_cast<std::uint8_t>(bytes[at + 1]));
}

// The ICMP message of a packet, past the IP header when there is one; empty when malformed.
QByteArray IcmpMessage(const QByteArray& packet, bool withIpHeader) {
    if (!withIpHeader)
        return packet;
    if (packet.size() < MinIpHeaderSize)
        return {};
    const auto first = static_cast<std::uint8_t>(packet[0]);
    // The low four bits give the header length in 32-bit words: 0x45 means 5 * 4 = 20 bytes, 0x46
    // means 24 with options. The high four bits are the IP version.
    const int headerSize = (first & 0x0f) * 4;
    if ((first >> 4) != 4 || headerSize < MinIpHeaderSize || packet.size() < headerSize)
        return {};
    return packet.mid(headerSize);
}

std::int32_t ErrorStatus(std::uint8_t type, std::uint8_t code) {
    switch (type) {
    case IcmpUnreachableType:
        switch (code) {
        case 0:
            return IpDestNetUnreachable;
        case 1:
            return IpDestHostUnreachable;
        case 2:
            return IpDestProtUnreachable;
        case 3:
            return IpDestPortUnreachable;
        // Unreachable codes without a status of their own are reported as an unreachable host.
        default:
            return IpDestHostUnreachable;
        }
    case IcmpTimeExceededType:
        return code == 1 ? IpTtlExpiredReassem : IpTtlExpiredTransit;
    case IcmpParamProblemType:
        return IpParamProblem;
    case IcmpSourceQuenchType:
        return IpSourceQuench;
    default:
        return IpGeneralFailure;
    }
}

} // namespace

std::optional<std::uint32_t> ParseConsoleAddress(const QString& address) {
    const QByteArray text = address.toLocal8Bit();
    // A NUL inside the text would end the parse early and let trailing text through.
    if (text.contains('\0'))
        return std::nullopt;
    in_addr parsed{};
    // inet_aton also takes short forms, so "10.1" is read as 10.0.0.1. The result is in network
    // byte order, ready for a socket address.
    if (inet_aton(text.constData(), &parsed) == 0)
        return std::nullopt;
    if (parsed.s_addr == INADDR_NONE || parsed.s_addr == 0)
        return std::nullopt;
    return parsed.s_addr;
}

std::uint16_t IcmpChecksum(const QByteArray& bytes) {
    std::uint32_t sum = 0;
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += ReadU16(bytes, i);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (i < bytes.size())
        sum += static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 8;
    // Adds the carries back into the low 16 bits, repeating because the addition may carry again.
    // Bytes ff ff 00 02 sum to 0x10001, which folds to 0x0002, and the complement is 0xfffd.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum & 0xffff);
}

QByteArray BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                            const QByteArray& payload) {
    QByteArray packet(IcmpHeaderSize, '\0');
    packet[0] = static_cast<char>(IcmpEchoRequestType);
    packet[4] = static_cast<char>(identifier >> 8);
    packet[5] = static_cast<char>(identifier & 0xff);
    packet[6] = static_cast<char>(sequence >> 8);
    packet[7] = static_cast<char>(sequence & 0xff);
    packet += payload;
    // The checksum covers header and payload, so it has to come after both are in place and while
    // bytes 2 and 3 are still zero.
    const std::uint16_t sum = IcmpChecksum(packet);
    packet[2] = static_cast<char>(sum >> 8);
    packet[3] = static_cast<char>(sum & 0xff);
    return packet;
}

// An empty result means the packet is not about this request, which says nothing on whether the
// console is reachable. An error report gives an answer too, with its status and no payload.
std::optional<EchoAnswer> ClassifyIcmpPacket(const QByteArray& packet, bool withIpHeader,
                                             std::uint16_t identifier, std::uint16_t sequence) {
    const QByteArray message = IcmpMessage(packet, withIpHeader);
    // Also catches the empty message that IcmpMessage returns for a malformed packet, and makes
    // the fixed offsets below valid.
    if (message.size() < IcmpHeaderSize)
        return std::nullopt;
    const auto type = static_cast<std::uint8_t>(message[0]);
    const auto code = static_cast<std::uint8_t>(message[1]);

    if (type == IcmpEchoReplyType) {
        if (code != 0 || ReadU16(message, 4) != identifier || ReadU16(message, 6) != sequence)
            return std::nullopt;
        return EchoAnswer{IpSuccess, message.mid(IcmpHeaderSize)};
    }

    // An error report quotes the IP header and the first 8 bytes of the datagram it is about:
    // it concerns us only when that datagram is our echo request.
    if (type == IcmpUnreachableType || type == IcmpTimeExceededType ||
        type == IcmpParamProblemType || type == IcmpSourceQuenchType) {
        const QByteArray quotedPacket = message.mid(IcmpHeaderSize);
        // The quoted datagram has its IP header even when the outer packet came without one, hence
        // the fixed true.
        const QByteArray quoted = IcmpMessage(quotedPacket, true);
        // The size test must stay first: at least 8 bytes past an IP header of 20 or more prove
        // that byte 9, the IP protocol field, exists.
        if (quoted.size() < IcmpHeaderSize || quotedPacket[9] != IpProtocolIcmp ||
            static_cast<std::uint8_t>(quoted[0]) != IcmpEchoRequestType ||
            ReadU16(quoted, 4) != identifier || ReadU16(quoted, 6) != sequence)
            return std::nullopt;
        return EchoAnswer{ErrorStatus(type, code), {}};
    }
    return std::nullopt;
}

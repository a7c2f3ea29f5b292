#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The pure parts of a console check: reading the address, building the echo request and
// deciding whether a received packet answers it. The socket work lives in IcmpPinger.

// Status words of an echo, in the numbering of the IP helper status codes that callers know:
// only "success or not" is acted upon, the other values tell the reasons apart when debugging.
enum IcmpStatus : std::int32_t {
    IpSuccess = 0,
    IpDestNetUnreachable = 11002,
    IpDestHostUnreachable = 11003,
    IpDestProtUnreachable = 11004,
    IpDestPortUnreachable = 11005,
    IpRequestTimedOut = 11010,
    IpTtlExpiredTransit = 11013,
    IpTtlExpiredReassem = 11014,
    IpParamProblem = 11015,
    IpSourceQuench = 11016,
    IpGeneralFailure = 11050,
};

inline constexpr int EchoTimeoutMs = 500;
inline constexpr char EchoPayload[] = "hello"; // sent without its terminator
inline constexpr int EchoPayloadSize = 5;

// The outcome of one echo, filled by IcmpPing.
struct EchoReply {
    std::uint32_t address = 0;       // the replying host, network byte order
    std::int32_t status = 0;         // an IcmpStatus value
    std::uint32_t roundTripTime = 0; // milliseconds
    std::uint16_t dataSize = 0;
    QByteArray data; // the echoed payload
};

// The address text as the classic dotted parser reads it (one to four parts, each decimal,
// octal with a leading 0 or hexadecimal with 0x), in network byte order. The text is
// converted to the locale's 8-bit encoding first. No value for text that is not an address,
// for 0.0.0.0 and for 255.255.255.255: those must never be pinged.
std::optional<std::uint32_t> ParseConsoleAddress(const QString& address);

// The Internet checksum (one's complement of the one's complement sum of 16-bit words).
std::uint16_t IcmpChecksum(const QByteArray& bytes);

// An ICMP echo request (type 8) with the identifier, sequence number and payload, checksum set.
QByteArray BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                            const QByteArray& payload);

// What a received packet means for the echo (identifier, sequence): no value when it is not
// about that echo (another program's, our own request seen on loopback, a truncated packet);
// IpSuccess for its echo reply; another IcmpStatus for an error report that quotes the echo.
// withIpHeader: raw sockets deliver the IP header in front of the ICMP message, datagram
// ICMP sockets do not.
struct EchoAnswer {
    std::int32_t status = IpSuccess;
    QByteArray data; // the echoed payload of a reply
};
std::optional<EchoAnswer> ClassifyIcmpPacket(const QByteArray& packet, bool withIpHeader,
                                             std::uint16_t identifier, std::uint16_t sequence);

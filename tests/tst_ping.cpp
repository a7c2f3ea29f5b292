/*
 * Tests the console ping in two layers. The packet functions are fed hand-built byte arrays, so
 * parsing, checksum and classification need no network. IcmpPinger is then run against loopback
 * with the system's own socket, with one that never hears the answer, and with none at all.
 * Whether a user may open ICMP sockets depends on the system, so the loopback tests ask
 * SystemLetsUsPing and adapt their expectation or skip.
 */
#include "devices/IcmpEcho.h"
#include "devices/IcmpPinger.h"

#include <QDir>
#include <QtTest>

#include <arpa/inet.h>
#include <linux/filter.h>
#include <sys/socket.h>
#include <unistd.h>

// Every echo of this test goes to 127.0.0.0/8.
namespace {

std::uint32_t Address(const char* dotted) {
    // The result is in network byte order, which is therefore the order the parsed and replied
    // addresses are compared in.
    return inet_addr(dotted);
}

int OpenDescriptorCount() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                                .size());
}

bool SystemLetsUsPing() {
    // Asks by trying: a socket is opened with the pinger's own opener and closed again, and a
    // negative descriptor means the system refused.
    const IcmpSocket socket = IcmpPinger::OpenIcmpSocket();
    if (socket.fd < 0)
        return false;
    ::close(socket.fd);
    return true;
}

// The system's ICMP socket with a filter that drops every packet before it reaches us: the
// loopback host answers, but the answer never arrives.
IcmpSocket DeafSocket() {
    IcmpSocket socket = IcmpPinger::OpenIcmpSocket();
    if (socket.fd < 0)
        return socket;
    // A one-instruction filter that returns 0, the number of bytes to keep, so each packet is
    // discarded whole.
    sock_filter dropAll = BPF_STMT(BPF_RET | BPF_K, 0);
    sock_fprog program{1, &dropAll};
    // The filter is attached before the pinger gets the socket, so no answer can slip in ahead of
    // it. The kernel copies the program, which lets the local array go when this function returns.
    if (::setsockopt(socket.fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) != 0) {
        ::close(socket.fd);
        // An empty IcmpSocket looks to the pinger like a refused one.
        return {};
    }
    return socket;
}

QByteArray IpHeader(int headerBytes, int protocol = 1) {
    QByteArray header(headerBytes, '\0');
    // The high half is IP version 4, the low half the header length in 32-bit words: 20 bytes give
    // 0x45, 24 give 0x46. The length must thus be a multiple of 4.
    header[0] = static_cast<char>(0x40 | (headerBytes / 4));
    header[9] = static_cast<char>(protocol);
    return header;
}

QByteArray EchoReplyPacket(std::uint16_t identifier, std::uint16_t sequence) {
    // A reply differs from its request only in the type byte here. The checksum is still the
    // request's, so the rows that expect success rely on the classifier not checking it.
    QByteArray packet = BuildEchoRequest(identifier, sequence, QByteArrayLiteral("hello"));
    packet[0] = 0; // echo reply
    return packet;
}

// An error report of the given type and code that quotes the echo (identifier, sequence).
QByteArray ErrorReport(int type, int code, std::uint16_t identifier, std::uint16_t sequence) {
    QByteArray packet(8, '\0');
    packet[0] = static_cast<char>(type);
    packet[1] = static_cast<char>(code);
    // An error report quotes the IP header and the first 8 bytes of the packet that caused it. For
    // an echo those 8 bytes end with the identifier and sequence, which is all that is needed to
    // match it.
    packet +=
        IpHeader(20) + BuildEchoRequest(identifier, sequence, QByteArrayLiteral("hello")).left(8);
    return packet;
}

} // namespace

// Lets QTest store the optional status in a data column; it has to stand at global scope, before
// the first use.
Q_DECLARE_METATYPE(std::optional<std::int32_t>)

class TestPing : public QObject {
    Q_OBJECT
private slots:
    void parseAddress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("expected"); // 0: unusable
        QTest::newRow("dotted quad") << "127.0.0.1" << Address("127.0.0.1");
        // With fewer than four parts the last one fills the remaining bytes, so the 1 in 10.1
        // covers three bytes and gives 10.0.0.1.
        QTest::newRow("two parts") << "10.1" << Address("10.0.0.1");
        QTest::newRow("three parts") << "127.0.1" << Address("127.0.0.1");
        // 127 * 16777216 + 1 = 2130706433, the whole address as one number.
        QTest::newRow("one part") << "2130706433" << Address("127.0.0.1");
        QTest::newRow("octal") << "0177.0.0.01" << Address("127.0.0.1");
        QTest::newRow("hexadecimal") << "0x7f.0x0.0.0x1" << Address("127.0.0.1");
        QTest::newRow("console default") << "192.168.0.10" << Address("192.168.0.10");
        QTest::newRow("empty") << "" << 0u;
        QTest::newRow("zero") << "0.0.0.0" << 0u;
        QTest::newRow("all ones") << "255.255.255.255" << 0u;
        QTest::newRow("all ones, one part") << "0xffffffff" << 0u;
        QTest::newRow("host name") << "localhost" << 0u;
        QTest::newRow("five parts") << "1.2.3.4.5" << 0u;
        QTest::newRow("part too large") << "256.0.0.1" << 0u;
        // A leading zero makes the part octal, and 8 is no octal digit.
        QTest::newRow("bad octal digit") << "08.0.0.1" << 0u;
        QTest::newRow("leading blank") << " 127.0.0.1" << 0u;
        // Cut at the NUL, as a C string would be, this text would pass for a good address; it must
        // be refused as a whole.
        QTest::newRow("text after NUL") << QStringLiteral("127.0.0.1") + QChar(0) + "x" << 0u;
    }
    void parseAddress() {
        QFETCH(QString, text);
        QFETCH(quint32, expected);
        const std::optional<std::uint32_t> parsed = ParseConsoleAddress(text);
        if (expected == 0)
            QVERIFY(!parsed);
        else
            QCOMPARE(parsed.value_or(0), expected);
    }

    void echoRequestCarriesPayloadAndValidChecksum() {
        const QByteArray packet = BuildEchoRequest(0x1234, 0x0102, QByteArrayLiteral("hello"));
        QCOMPARE(packet.size(), 8 + 5);
        QCOMPARE(static_cast<int>(packet[0]), 8);
        // Identifier and sequence are written high byte first.
        QCOMPARE(packet.mid(4, 4), QByteArray("\x12\x34\x01\x02", 4));
        QCOMPARE(packet.mid(8), QByteArrayLiteral("hello"));
        QCOMPARE(IcmpChecksum(packet), std::uint16_t(0)); // a correct checksum sums to zero
    }

    void classifyPacket_data() {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<bool>("withIpHeader");
        QTest::addColumn<std::optional<std::int32_t>>("status");
        // An empty status stands for a packet the pinger must ignore and keep waiting past.
        const std::optional<std::int32_t> notOurs;
        QTest::newRow("our reply, datagram socket")
            << EchoReplyPacket(7, 3) << false << std::optional<std::int32_t>(IpSuccess);
        QTest::newRow("our reply, raw socket") << IpHeader(20) + EchoReplyPacket(7, 3) << true
                                               << std::optional<std::int32_t>(IpSuccess);
        // Four bytes of options move the ICMP part to offset 24, so its start must come from the
        // header's length field, not from a fixed 20.
        QTest::newRow("our reply after IP options") << IpHeader(24) + EchoReplyPacket(7, 3) << true
                                                    << std::optional<std::int32_t>(IpSuccess);
        QTest::newRow("reply to another identifier") << EchoReplyPacket(8, 3) << false << notOurs;
        QTest::newRow("reply to another sequence") << EchoReplyPacket(7, 2) << false << notOurs;
        // On loopback a raw socket also receives the outgoing request; identifier and sequence
        // match, and only the type tells it from a reply.
        QTest::newRow("our own request seen on loopback")
            << IpHeader(20) + BuildEchoRequest(7, 3, "hello") << true << notOurs;
        // Six bytes end just before the sequence number.
        QTest::newRow("truncated reply") << EchoReplyPacket(7, 3).left(6) << false << notOurs;
        QTest::newRow("IP header only") << IpHeader(20) << true << notOurs;
        QTest::newRow("empty") << QByteArray() << true << notOurs;
        QTest::newRow("host unreachable for our echo")
            << IpHeader(20) + ErrorReport(3, 1, 7, 3) << true
            << std::optional<std::int32_t>(IpDestHostUnreachable);
        QTest::newRow("TTL expired for our echo")
            << IpHeader(20) + ErrorReport(11, 0, 7, 3) << true
            << std::optional<std::int32_t>(IpTtlExpiredTransit);
        QTest::newRow("unreachable for another echo")
            << IpHeader(20) + ErrorReport(3, 1, 9, 3) << true << notOurs;
        QByteArray quotingUdp = ErrorReport(3, 3, 7, 3);
        // The quoted IP header starts at byte 8 and its protocol field is 9 bytes in. With 17 for
        // UDP there, the matching numbers behind it must not count as our echo.
        quotingUdp[8 + 9] = 17;
        QTest::newRow("unreachable quoting a UDP datagram")
            << IpHeader(20) + quotingUdp << true << notOurs;
        // Keeps the error header, the quoted IP header and 4 bytes of the echo, so the identifier
        // and sequence are missing.
        QTest::newRow("unreachable with its quote cut short")
            << IpHeader(20) + ErrorReport(3, 1, 7, 3).left(8 + 20 + 4) << true << notOurs;
    }
    void classifyPacket() {
        QFETCH(QByteArray, packet);
        QFETCH(bool, withIpHeader);
        QFETCH(std::optional<std::int32_t>, status);
        const std::optional<EchoAnswer> answer = ClassifyIcmpPacket(packet, withIpHeader, 7, 3);
        // A mismatch ends the test here, so the answer is only dereferenced below when there is
        // one.
        QCOMPARE(answer.has_value(), status.has_value());
        if (status) {
            QCOMPARE(answer->status, *status);
        }
    }

    void loopbackAnswers_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("127.0.0.1") << "127.0.0.1";
        QTest::newRow("short form 127.1") << "127.1";
        QTest::newRow("another loopback address") << "127.0.0.2";
    }
    void loopbackAnswers() {
        QFETCH(QString, address);
        IcmpPinger pinger;
        const int result = pinger.PingConsole(address);
        if (!SystemLetsUsPing()) {
            // Neither a datagram ICMP socket (ping_group_range) nor a raw one is allowed here.
            QCOMPARE(result, -1);
            return;
        }
        QVERIFY2(result >= 0, qPrintable(QString::number(result)));
        QVERIFY(result < EchoTimeoutMs);
    }

    void echoReplyHoldsPayload() {
        if (!SystemLetsUsPing())
            QSKIP("ICMP sockets are not permitted for this user");
        IcmpPinger pinger;
        EchoReply reply{};
        QCOMPARE(pinger.IcmpPing(QStringLiteral("127.0.0.1"), reply), int(IpSuccess));
        QCOMPARE(reply.data, QByteArrayLiteral("hello"));
        QCOMPARE(reply.address, Address("127.0.0.1"));
    }

    void unusableAddressesSendNothing_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0.0.0.0";
        QTest::newRow("all ones") << "255.255.255.255";
        QTest::newRow("not an address") << "console";
        QTest::newRow("trailing dot garbage") << "127.0.0.1.x";
    }
    void unusableAddressesSendNothing() {
        QFETCH(QString, address);
        int opened = 0;
        // The opener is passed in, so the test can count how often the pinger asks for a socket.
        IcmpPinger pinger(EchoTimeoutMs, [&] {
            ++opened;
            return IcmpPinger::OpenIcmpSocket();
        });
        EchoReply reply{};
        QCOMPARE(pinger.IcmpPing(address, reply), -1);
        QCOMPARE(pinger.PingConsole(address), -1);
        QCOMPARE(opened, 0); // no socket, so no packet
    }

    void noSocketGivesMinusOne() {
        IcmpPinger pinger(EchoTimeoutMs, [] { return IcmpSocket{}; });
        EchoReply reply{};
        QCOMPARE(pinger.IcmpPing(QStringLiteral("127.0.0.1"), reply), -1);
        QCOMPARE(pinger.PingConsole(QStringLiteral("127.0.0.1")), -1);
    }

    void unansweredEchoTimesOut() {
        IcmpPinger pinger(100, DeafSocket);
        QElapsedTimer clock;
        clock.start();
        EchoReply reply{};
        const int status = pinger.IcmpPing(QStringLiteral("127.0.0.1"), reply);
        if (SystemLetsUsPing()) {
            // IcmpPing names the timeout, while PingConsole reduces it to -1, as the last check
            // shows.
            QCOMPARE(status, int(IpRequestTimedOut));
            QVERIFY(clock.elapsed() >= 100); // it did wait for an answer
        } else {
            QCOMPARE(status, -1);
        }
        QCOMPARE(pinger.PingConsole(QStringLiteral("127.0.0.1")), -1);
    }

    void checksLeaveNothingOpen() {
        const int before = OpenDescriptorCount();
        IcmpPinger deaf(50, DeafSocket);
        QCOMPARE(deaf.PingConsole(QStringLiteral("127.0.0.1")), -1);
        QCOMPARE(OpenDescriptorCount(), before);

        IcmpPinger pinger;
        // Two checks on one pinger: the second must work as well as the first.
        const int first = pinger.PingConsole(QStringLiteral("127.0.0.1"));
        const int second = pinger.PingConsole(QStringLiteral("127.0.0.1"));
        QCOMPARE(OpenDescriptorCount(), before);
        QCOMPARE(first >= 0, SystemLetsUsPing());
        QCOMPARE(second >= 0, SystemLetsUsPing());
    }
};

QTEST_GUILESS_MAIN(TestPing)
#include "tst_ping.moc"

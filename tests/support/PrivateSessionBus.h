#pragma once

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

// Tests that speak D-Bus run on a session bus of their own: the test program starts itself
// again under dbus-run-session, with the system bus pointed at an address where nothing
// listens, so that no test can ever reach the machine's buses. Use in place of QTEST_MAIN.
namespace privatebus {

inline constexpr const char* Marker = "KESTOVA_PRIVATE_SESSION_BUS";

inline bool OnPrivateBus() {
    const char* marker = std::getenv(Marker);
    return marker && std::strcmp(marker, "1") == 0;
}

// Replaces this process with itself under dbus-run-session; returns only when that failed.
inline int RestartOnPrivateBus(int argc, char** argv) {
    std::vector<char*> args;
    args.push_back(const_cast<char*>("dbus-run-session"));
    args.push_back(const_cast<char*>("--"));
    args.push_back(const_cast<char*>("env"));
    args.push_back(const_cast<char*>("KESTOVA_PRIVATE_SESSION_BUS=1"));
    args.push_back(const_cast<char*>("DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus"));
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror("dbus-run-session could not be started (scripts/deps.sh --test installs it)");
    return 1;
}

} // namespace privatebus

#define KESTOVA_PRIVATE_BUS_TEST_MAIN(TestObject)                                                  \
    int main(int argc, char** argv) {                                                              \
        if (!privatebus::OnPrivateBus())                                                           \
            return privatebus::RestartOnPrivateBus(argc, argv);                                    \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

#pragma once

#include "platform/PowerTexts.h"

#include <QDBusConnection>
#include <QObject>

// Asks the login manager (logind) to power the computer off or to suspend it, interactively:
// where the system wants it, it asks the user for their password first. The answer arrives
// later through answered(); nothing waits for it.
class LogindPower final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* Service = "org.freedesktop.login1";
    static constexpr const char* Path = "/org/freedesktop/login1";
    static constexpr const char* Interface = "org.freedesktop.login1.Manager";
    // Long enough for a user to type a password into the authorisation prompt.
    static constexpr int AnswerTimeoutMs = 5 * 60 * 1000;

    // The bus logind is reached on: the system bus in the program, a private bus in tests.
    explicit LogindPower(const QDBusConnection& bus, QObject* parent = nullptr);

    void request(PowerAction action);

signals:
    // problem is empty when logind took the request, else the reason it gave (or why it could
    // not be asked).
    void answered(PowerAction action, const QString& problem);

private:
    QDBusConnection m_bus;
};

#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

// Messages for the desktop's notification service (org.freedesktop.Notifications on the
// session bus), for desktops without a notification area to show a balloon at. Each message
// carries the program's name and icon, and names the program's menu entry so that the desktop
// can group it with the program.
class DesktopNotifications final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* Service = "org.freedesktop.Notifications";
    static constexpr const char* Path = "/org/freedesktop/Notifications";
    static constexpr const char* AppName = "Kestova";
    static constexpr const char* IconName = "kestova";
    static constexpr const char* DesktopEntry = "kestova";

    // Asks the service at once which kind of body text it reads, so that the first message
    // already goes out in that form.
    explicit DesktopNotifications(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    // Sends one message without waiting for the answer; false when there is no session bus.
    bool notify(const QString& title, const QString& text);

    // Whether the service reads markup in the body, once it has said so.
    std::optional<bool> serviceReadsMarkup() const { return m_markup; }

    // The body as the service shows it as it stands: a service that reads markup in the body
    // ("body-markup") gets the text escaped, so that "Tom & Jerry <Demo>" is not taken for
    // markup; any other service gets it unchanged.
    static QString BodyText(const QString& text, bool serviceReadsMarkup);

private:
    QDBusConnection m_bus;
    std::optional<bool> m_markup; // until the service has said: as most services, it does
};

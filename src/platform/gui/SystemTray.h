#pragma once

#include "platform/gui/Tray.h"

#include <QDBusConnection>

class DesktopNotifications;
class QSystemTrayIcon;
class QTimer;

class SystemTray final : public Tray {
    Q_OBJECT
public:
    // How often the desktop is asked whether its notification area is still there.
    static constexpr int AvailabilityPollMs = 1500;

    // Balloons that no notification area can show go to the desktop's notification service
    // on the given bus.
    explicit SystemTray(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                        QObject* parent = nullptr);
    ~SystemTray() override;
    void add(const QIcon& icon, const QString& tip) override;
    void setTip(const QString& tip) override;
    void showBalloon(const QString& title, const QString& text) override;
    void remove() override;
    void setContextMenu(QMenu* menu) override;
    bool available() const override;

private:
    void pollAvailability();

    DesktopNotifications* m_notifications = nullptr;
    QSystemTrayIcon* m_icon = nullptr;
    QTimer* m_poll = nullptr;
    bool m_available = false;
};

#pragma once

#include "platform/gui/Tray.h"

class QSystemTrayIcon;
class QTimer;

class SystemTray final : public Tray {
    Q_OBJECT
public:
    // How often the desktop is asked whether its notification area is still there.
    static constexpr int AvailabilityPollMs = 1500;

    explicit SystemTray(QObject* parent = nullptr);
    ~SystemTray() override;
    void add(const QIcon& icon, const QString& tip) override;
    void setTip(const QString& tip) override;
    void showBalloon(const QString& title, const QString& text) override;
    void remove() override;
    void setContextMenu(QMenu* menu) override;
    bool available() const override;

private:
    void pollAvailability();

    QSystemTrayIcon* m_icon = nullptr;
    QTimer* m_poll = nullptr;
    bool m_available = false;
};

#pragma once

#include "platform/gui/Tray.h"

class QSystemTrayIcon;

class SystemTray final : public Tray {
    Q_OBJECT
public:
    explicit SystemTray(QObject* parent = nullptr);
    ~SystemTray() override;
    void add(const QIcon& icon, const QString& tip) override;
    void setTip(const QString& tip) override;
    void showBalloon(const QString& title, const QString& text) override;
    void remove() override;

private:
    QSystemTrayIcon* m_icon = nullptr;
};

#pragma once

#include <QObject>
#include <QString>

class QIcon;
class QMenu;

// The notification-area icon. The desktop implementation uses QSystemTrayIcon; tests use a
// double that records tips and balloons and can raise the mouse events.
//
// Desktops differ: a StatusNotifierItem host reports a left click as a single click and never
// as a double-click, and some desktops have no notification area at all. So the icon's menu is
// handed to the tray, which shows it itself, and callers ask available() before they hide a
// window into the icon. Where no notification area can show a balloon, the tray hands it to
// the desktop's notification service instead.
class Tray : public QObject {
    Q_OBJECT
public:
    static constexpr int TipLength = 127;
    static constexpr int BalloonTitleLength = 63;
    static constexpr int BalloonTextLength = 255;

    using QObject::QObject;
    ~Tray() override = default;

    virtual void add(const QIcon& icon, const QString& tip) = 0;
    virtual void setTip(const QString& tip) = 0;                             // cut to TipLength
    virtual void showBalloon(const QString& title, const QString& text) = 0; // cut to fit
    virtual void remove() = 0;

    // The menu the icon opens on a right click; the tray pops it up itself.
    virtual void setContextMenu(QMenu* menu) { m_menu = menu; }
    QMenu* contextMenu() const { return m_menu; }

    // Whether the desktop has a notification area right now. availabilityChanged() tells when
    // one appears or goes away while the program runs.
    virtual bool available() const { return true; }

signals:
    void clicked(); // a single left click (the only activation some trays report)
    void leftDoubleClicked();
    void rightClicked(); // after the tray has popped up its menu
    void availabilityChanged(bool available);

private:
    QMenu* m_menu = nullptr;
};

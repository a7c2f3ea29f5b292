#pragma once

#include <QObject>
#include <QString>

class QIcon;

// The notification-area icon. The desktop implementation uses QSystemTrayIcon; tests use a
// double that records tips and balloons and can raise the two mouse events.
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

signals:
    void leftDoubleClicked();
    void rightClicked();
};

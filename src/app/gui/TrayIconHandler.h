#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QMenu;
class Tray;

// The program's icon in the notification area, from start-up to exit: its tip, its balloons and
// its mouse events. A left click or double-click brings the windows back; a right click pops up
// the tray menu, which the tray is given to show itself.
class TrayIconHandler final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* BalloonTitle = "Kestova";

    TrayIconHandler(Tray& tray, QMenu* mnuSystray, std::function<void()> restoreFromTray,
                    QObject* parent = nullptr);

    void AddTrayIcon();                    // tip: the application title
    void SetTrayTip(const QString& text);  // cut to the tip's 127 characters
    void ShowBalloon(const QString& text); // title "Kestova", text cut to 255 characters
    void RemoveTrayIcon();

    // The application title set at start-up, else the window's design caption.
    static QString ApplicationTitle();

private:
    Tray& m_tray;
    QPointer<QMenu> m_menu;
    std::function<void()> m_restore;
};

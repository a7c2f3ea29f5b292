/*
 * Keeps the program's icon in the desktop's notification area and turns its activations into the
 * Tray signals. The first add() creates the icon and a timer. Each tick compares the desktop's
 * current answer with the last one seen and emits a signal only when they differ. Balloons go
 * through the icon where possible, otherwise to the notification service. remove() stops the timer
 * and deletes the icon, and a later add() builds a new one.
 */
#include "platform/gui/SystemTray.h"

#include "platform/gui/DesktopNotifications.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

SystemTray::SystemTray(const QDBusConnection& bus, QObject* parent)
    : Tray(parent), m_notifications(new DesktopNotifications(bus, this)) {}

SystemTray::~SystemTray() {
    remove();
}

void SystemTray::add(const QIcon& icon, const QString& tip) {
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        m_icon->setContextMenu(contextMenu());
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    switch (reason) {
                    case QSystemTrayIcon::Trigger:
                        emit clicked();
                        break;
                    case QSystemTrayIcon::DoubleClick:
                        emit leftDoubleClicked();
                        break;
                    case QSystemTrayIcon::Context:
                        emit rightClicked();
                        break;
                    default:
                        break;
                    }
                });
    }
    m_icon->setIcon(icon);
    setTip(tip);
    // Qt puts the icon into a notification area that appears later by itself; the program
    // only needs to know whether there is one.
    m_icon->show();
    // This is the starting point for pollAvailability(): add() itself emits nothing, so a caller
    // asks available() for the initial state.
    m_available = QSystemTrayIcon::isSystemTrayAvailable();
    if (!m_poll) {
        m_poll = new QTimer(this);
        connect(m_poll, &QTimer::timeout, this, &SystemTray::pollAvailability);
    }
    m_poll->start(AvailabilityPollMs);
}

// Without an icon the tip is dropped, not remembered; add() brings its own.
void SystemTray::setTip(const QString& tip) {
    if (m_icon)
        m_icon->setToolTip(tip.left(TipLength));
}

void SystemTray::showBalloon(const QString& title, const QString& text) {
    const QString shortTitle = title.left(BalloonTitleLength);
    const QString shortText = text.left(BalloonTextLength);
    // A balloon needs an icon in a notification area to point at; without one (as on a
    // desktop that has none) the desktop's notification service shows the message.
    if (m_icon && available() && QSystemTrayIcon::supportsMessages())
        m_icon->showMessage(shortTitle, shortText, QSystemTrayIcon::Information);
    else
        m_notifications->notify(shortTitle, shortText);
}

void SystemTray::remove() {
    if (m_poll)
        m_poll->stop();
    if (!m_icon)
        return;
    m_icon->hide();
    delete m_icon;
    m_icon = nullptr;
}

void SystemTray::setContextMenu(QMenu* menu) {
    // The base class keeps the menu even while there is no icon, so one set before add() is
    // attached when the icon is created.
    Tray::setContextMenu(menu);
    if (m_icon)
        m_icon->setContextMenu(menu);
}

bool SystemTray::available() const {
    // Asks the desktop afresh, because m_available is only as recent as the last poll and is not
    // updated before add() or after remove().
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTray::pollAvailability() {
    const bool now = QSystemTrayIcon::isSystemTrayAvailable();
    if (now == m_available)
        return;
    m_available = now;
    emit availabilityChanged(now);
}

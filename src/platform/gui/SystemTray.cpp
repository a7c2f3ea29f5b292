#include "platform/gui/SystemTray.h"

#include <QIcon>
#include <QSystemTrayIcon>

SystemTray::SystemTray(QObject* parent) : Tray(parent) {}

SystemTray::~SystemTray() {
    remove();
}

void SystemTray::add(const QIcon& icon, const QString& tip) {
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick)
                        emit leftDoubleClicked();
                    else if (reason == QSystemTrayIcon::Context)
                        emit rightClicked();
                });
    }
    m_icon->setIcon(icon);
    setTip(tip);
    m_icon->show();
}

void SystemTray::setTip(const QString& tip) {
    if (m_icon)
        m_icon->setToolTip(tip.left(TipLength));
}

void SystemTray::showBalloon(const QString& title, const QString& text) {
    if (m_icon && QSystemTrayIcon::supportsMessages())
        m_icon->showMessage(title.left(BalloonTitleLength), text.left(BalloonTextLength),
                            QSystemTrayIcon::Information);
}

void SystemTray::remove() {
    if (!m_icon)
        return;
    m_icon->hide();
    delete m_icon;
    m_icon = nullptr;
}

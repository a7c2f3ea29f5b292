#include "app/gui/TrayIconHandler.h"

#include "app/gui/AppIcon.h"
#include "app/gui/frmMain.h"
#include "platform/ApplicationTitle.h"
#include "platform/gui/Tray.h"

#include <QMenu>

TrayIconHandler::TrayIconHandler(Tray& tray, QMenu* mnuSystray,
                                 std::function<void()> restoreFromTray, QObject* parent)
    : QObject(parent), m_tray(tray), m_menu(mnuSystray), m_restore(std::move(restoreFromTray)) {
    // Whatever activation the tray reports brings the windows back: StatusNotifierItem hosts
    // send a single click and never a double-click.
    const auto restore = [this] {
        if (m_restore)
            m_restore();
    };
    connect(&m_tray, &Tray::clicked, this, restore);
    connect(&m_tray, &Tray::leftDoubleClicked, this, restore);
}

QString TrayIconHandler::ApplicationTitle() {
    const QString title = ::ApplicationTitle();
    return title.isEmpty() ? QLatin1String(frmMain::DesignCaption) : title;
}

void TrayIconHandler::AddTrayIcon() {
    // The tray pops the menu up itself on a right click, on every kind of notification area.
    m_tray.setContextMenu(m_menu);
    m_tray.add(AppIcon(), ApplicationTitle().left(Tray::TipLength));
}

void TrayIconHandler::SetTrayTip(const QString& text) {
    m_tray.setTip(text.left(Tray::TipLength));
}

void TrayIconHandler::ShowBalloon(const QString& text) {
    m_tray.showBalloon(QLatin1String(BalloonTitle), text.left(Tray::BalloonTextLength));
}

void TrayIconHandler::RemoveTrayIcon() {
    m_tray.remove();
}

#include "app/gui/TrayIconHandler.h"

#include "app/gui/frmMain.h"
#include "platform/gui/Tray.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>

TrayIconHandler::TrayIconHandler(Tray& tray, QMenu* mnuSystray,
                                 std::function<void()> restoreFromTray, QObject* parent)
    : QObject(parent), m_tray(tray), m_menu(mnuSystray), m_restore(std::move(restoreFromTray)) {
    connect(&m_tray, &Tray::leftDoubleClicked, this, [this] {
        if (m_restore)
            m_restore();
    });
    connect(&m_tray, &Tray::rightClicked, this, &TrayIconHandler::rightClicked);
}

QString TrayIconHandler::ApplicationTitle() {
    // Without a display name of its own Qt answers with the executable's name.
    const QString title = QGuiApplication::applicationDisplayName();
    if (title.isEmpty() || title == QGuiApplication::applicationName())
        return QLatin1String(frmMain::DesignCaption);
    return title;
}

void TrayIconHandler::AddTrayIcon() {
    QIcon icon(QStringLiteral(":/kestova/kestova.svg"));
    if (icon.isNull())
        icon = QGuiApplication::windowIcon();
    m_tray.add(icon, ApplicationTitle().left(Tray::TipLength));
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

void TrayIconHandler::rightClicked() {
    if (m_menu)
        m_menu->popup(QCursor::pos());
}

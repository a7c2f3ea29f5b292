/*
 * Moves the main window, and the status window with it, between shown and put away, and keeps the
 * tray menu entry's caption in step. The caption is the state itself: isHidden() compares its
 * text, so each path that hides or restores must also set it. Hiding goes through PutAway, which
 * picks hide or minimize by the tray's availability. The tray menu, outside callers and the event
 * filter on both windows all restore through RestoreFromTray.
 */
#include "app/gui/TrayWindows.h"

#include "app/AppState.h"
#include "app/gui/frmMain.h"
#include "platform/gui/Tray.h"

#include <QAction>
#include <QEvent>
#include <QPushButton>
#include <QWindowStateChangeEvent>

namespace {

const QString MinimizeCaption = QStringLiteral("Minimize");
const QString MaximizeCaption = QStringLiteral("Maximize");

void bringBack(QWidget& window) {
    // show() leaves a minimized window minimized, so that state needs showNormal() as well.
    window.show();
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace

TrayWindows::TrayWindows(frmMain& window, const AppState& state, QObject* parent)
    : QObject(parent), m_window(window), m_state(state) {
    connect(m_window.cmdMinimize, &QPushButton::clicked, this, &TrayWindows::cmdMinimize_Click);
    connect(m_window.mnuMinimize, &QAction::triggered, this, &TrayWindows::mnuMinimize_Click);
    m_window.installEventFilter(this);
}

void TrayWindows::setStatusWindow(QWidget* statusWindow, std::function<QString()> currentTag) {
    if (m_status)
        m_status->removeEventFilter(this);
    m_status = statusWindow;
    m_currentTag = std::move(currentTag);
    if (m_status)
        m_status->installEventFilter(this);
}

void TrayWindows::setTray(Tray& tray) {
    m_tray = &tray;
    connect(&tray, &Tray::availabilityChanged, this, &TrayWindows::trayAvailabilityChanged);
}

bool TrayWindows::isHidden() const {
    return m_window.mnuMinimize->text() == MaximizeCaption;
}

bool TrayWindows::jobRunning() const {
    return m_state.blnRunningQueueJob || m_state.blnRunningInstallNow;
}

bool TrayWindows::trayAvailable() const {
    // Until setTray is called, a tray counts as available and windows are hidden.
    return !m_tray || m_tray->available();
}

void TrayWindows::PutAway(QWidget* window) {
    if (trayAvailable())
        window->hide();
    else
        window->showMinimized();
}

void TrayWindows::cmdMinimize_Click() {
    PutAway(&m_window);
    m_window.mnuMinimize->setText(MaximizeCaption);
}

void TrayWindows::mnuMinimize_Click() {
    if (m_window.mnuMinimize->text() != MinimizeCaption) {
        RestoreFromTray();
        return;
    }
    if (jobRunning() && m_status) {
        PutAway(m_status);
        // Tells a status window put away here from one that was not open, so losing the tray does
        // not bring up the latter.
        m_statusPutAway = true;
    }
    PutAway(&m_window);
    m_window.mnuMinimize->setText(MaximizeCaption);
}

void TrayWindows::RestoreFromTray() {
    if (m_restoring)
        return;
    // Showing the windows raises state changes while the caption still reads "Maximize"; the flag
    // keeps eventFilter from starting a second restore.
    m_restoring = true;
    bringBack(m_window);
    // The progress comes back in front of the main window, as it was put away.
    if (m_status) {
        // A job that ended while the windows were hidden can leave a tag such as "100"; the status
        // window then still comes back.
        const bool showsProgress = m_currentTag && !m_currentTag().isEmpty();
        if (jobRunning() || showsProgress)
            bringBack(*m_status);
    }
    m_statusPutAway = false;
    m_window.mnuMinimize->setText(MinimizeCaption);
    m_restoring = false;
}

void TrayWindows::trayAvailabilityChanged(bool available) {
    if (available || !isHidden())
        return;
    // The icon the windows were hidden into is gone: put them on the task bar instead.
    if (!m_window.isVisible())
        m_window.showMinimized();
    if (m_statusPutAway && m_status && !m_status->isVisible())
        m_status->showMinimized();
}

bool TrayWindows::eventFilter(QObject* watched, QEvent* event) {
    // A window minimized in place of hiding is brought back from the task bar: that is the
    // way back from the notification area on this desktop, with everything it restores.
    if (event->type() == QEvent::WindowStateChange && !m_restoring && isHidden()) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const auto* window = static_cast<QWidget*>(watched);
        // Only leaving the minimized state counts: normal to minimized, as in
        // trayAvailabilityChanged, has an old state without the flag and restores nothing.
        if ((change->oldState() & Qt::WindowMinimized) && window->isVisible() &&
            !window->isMinimized())
            RestoreFromTray();
    }
    return QObject::eventFilter(watched, event);
}

#include "app/gui/TrayWindows.h"

#include "app/AppState.h"
#include "app/gui/frmMain.h"

#include <QAction>
#include <QPushButton>

namespace {

const QString MinimizeCaption = QStringLiteral("Minimize");
const QString MaximizeCaption = QStringLiteral("Maximize");

} // namespace

TrayWindows::TrayWindows(frmMain& window, const AppState& state, QObject* parent)
    : QObject(parent), m_window(window), m_state(state) {
    connect(m_window.cmdMinimize, &QPushButton::clicked, this, &TrayWindows::cmdMinimize_Click);
    connect(m_window.mnuMinimize, &QAction::triggered, this, &TrayWindows::mnuMinimize_Click);
}

void TrayWindows::setStatusWindow(QWidget* statusWindow, std::function<QString()> currentTag) {
    m_status = statusWindow;
    m_currentTag = std::move(currentTag);
}

bool TrayWindows::isHidden() const {
    return m_window.mnuMinimize->text() == MaximizeCaption;
}

bool TrayWindows::jobRunning() const {
    return m_state.blnRunningQueueJob || m_state.blnRunningInstallNow;
}

void TrayWindows::cmdMinimize_Click() {
    m_window.hide();
    m_window.mnuMinimize->setText(MaximizeCaption);
}

void TrayWindows::mnuMinimize_Click() {
    if (m_window.mnuMinimize->text() != MinimizeCaption) {
        RestoreFromTray();
        return;
    }
    if (jobRunning() && m_status)
        m_status->hide();
    m_window.hide();
    m_window.mnuMinimize->setText(MaximizeCaption);
}

void TrayWindows::RestoreFromTray() {
    if (m_status) {
        const bool showsProgress = m_currentTag && !m_currentTag().isEmpty();
        if (jobRunning() || showsProgress)
            m_status->show();
    }
    m_window.show();
    if (m_window.isMinimized())
        m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
    m_window.mnuMinimize->setText(MinimizeCaption);
}

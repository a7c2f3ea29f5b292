/*
 * Routes both ways of opening the settings to one slot, which asks a callback for the window on
 * each call and keeps no pointer to it. With no callback, or no window from it, nothing happens.
 */
#include "app/gui/SettingsOpener.h"

#include "app/gui/WindowPlace.h"
#include "app/gui/frmMain.h"

#include <QAction>
#include <QPushButton>

SettingsOpener::SettingsOpener(frmMain& window, std::function<QWidget*()> settingsWindow,
                               std::function<void()> selectFirstTab, QObject* parent)
    : QObject(parent), m_window(window), m_settingsWindow(std::move(settingsWindow)),
      m_selectFirstTab(std::move(selectFirstTab)) {
    connect(m_window.cmdSettings, &QPushButton::clicked, this, &SettingsOpener::OpenSettings);
    connect(m_window.mnuSettings, &QAction::triggered, this, &SettingsOpener::OpenSettings);
}

void SettingsOpener::OpenSettings() {
    QWidget* settings = m_settingsWindow ? m_settingsWindow() : nullptr;
    if (!settings)
        return;
    if (m_selectFirstTab)
        m_selectFirstTab();
    // Placed before show(), so it appears in its final position.
    CentreWindowOver(*settings, m_window);
    settings->show();
    settings->raise();
    settings->activateWindow();
}

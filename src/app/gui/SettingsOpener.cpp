#include "app/gui/SettingsOpener.h"

#include "app/gui/frmMain.h"

#include <QAction>
#include <QPushButton>

SettingsOpener::SettingsOpener(frmMain& window, QWidget* settingsWindow,
                               std::function<void()> selectFirstTab, QObject* parent)
    : QObject(parent), m_window(window), m_settings(settingsWindow),
      m_selectFirstTab(std::move(selectFirstTab)) {
    connect(m_window.cmdSettings, &QPushButton::clicked, this, &SettingsOpener::OpenSettings);
    connect(m_window.mnuSettings, &QAction::triggered, this, &SettingsOpener::OpenSettings);
}

QPoint SettingsOpener::CentredOn(const QRect& mainFrame, const QSize& size) {
    return {mainFrame.left() + mainFrame.width() / 2 - size.width() / 2,
            mainFrame.top() + mainFrame.height() / 2 - size.height() / 2};
}

void SettingsOpener::OpenSettings() {
    if (!m_settings)
        return;
    if (m_selectFirstTab)
        m_selectFirstTab();
    // A window that has not been shown yet has no frame; it will get one like the main
    // window's.
    QSize frame = m_settings->frameGeometry().size();
    if (!m_settings->testAttribute(Qt::WA_WState_Created) || frame == m_settings->size())
        frame = m_settings->size() + (m_window.frameGeometry().size() - m_window.size());
    m_settings->move(CentredOn(m_window.frameGeometry(), frame));
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

#include "app/gui/SettingsOpener.h"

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

QPoint SettingsOpener::CentredOn(const QRect& mainFrame, const QSize& size) {
    return {mainFrame.left() + mainFrame.width() / 2 - size.width() / 2,
            mainFrame.top() + mainFrame.height() / 2 - size.height() / 2};
}

void SettingsOpener::OpenSettings() {
    QWidget* settings = m_settingsWindow ? m_settingsWindow() : nullptr;
    if (!settings)
        return;
    if (m_selectFirstTab)
        m_selectFirstTab();
    // A window that has not been shown yet has no frame; it will get one like the main
    // window's.
    QSize frame = settings->frameGeometry().size();
    if (!settings->testAttribute(Qt::WA_WState_Created) || frame == settings->size())
        frame = settings->size() + (m_window.frameGeometry().size() - m_window.size());
    settings->move(CentredOn(m_window.frameGeometry(), frame));
    settings->show();
    settings->raise();
    settings->activateWindow();
}

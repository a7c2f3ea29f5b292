#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class frmMain;
class QWidget;

// Opens the settings window from the main window's "Settings & Tools" button and from the tray
// menu's entry: on its first tab, centred on the main window, not modal. Opening it rereads
// nothing; the window shows the settings as they are.
class SettingsOpener final : public QObject {
    Q_OBJECT
public:
    // settingsWindow gives the settings window, creating it again when it was destroyed.
    SettingsOpener(frmMain& window, std::function<QWidget*()> settingsWindow,
                   std::function<void()> selectFirstTab, QObject* parent = nullptr);

public slots:
    void OpenSettings();

private:
    frmMain& m_window;
    std::function<QWidget*()> m_settingsWindow;
    std::function<void()> m_selectFirstTab;
};

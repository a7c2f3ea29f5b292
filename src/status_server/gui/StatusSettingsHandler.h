#pragma once

#include <QObject>
#include <QPointer>

class Settings;
class StatusServer;
class frmSettings;

// The settings window's part of the status server: the port box beside the option, stored as
// StatusPort the moment it changes, and the Test button. One handler for each settings window;
// it lives as long as the window.
class StatusSettingsHandler final : public QObject {
    Q_OBJECT
public:
    StatusSettingsHandler(frmSettings* window, const Settings& settings, StatusServer& server);

    // Shows the stored port (80 when none, or when the setting holds no port number).
    void LoadStatusPort();

private:
    QPointer<frmSettings> m_window;
    const Settings& m_settings;
    StatusServer& m_server;
};

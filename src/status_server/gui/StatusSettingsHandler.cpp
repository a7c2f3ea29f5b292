/*
 * Ties the settings window's port box and Test button to the stored setting and the server.
 * Changes in the box go to the setting, LoadStatusPort() brings the setting back to the box, and a
 * server already listening is not touched by either.
 */
#include "status_server/gui/StatusSettingsHandler.h"

#include "config/SettingsStore.h"
#include "config/gui/frmSettings.h"
#include "status_server/StatusPage.h"
#include "status_server/gui/StatusServer.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

StatusSettingsHandler::StatusSettingsHandler(frmSettings* window, const Settings& settings,
                                             StatusServer& server)
    : QObject(window), m_window(window), m_settings(settings), m_server(server) {
    // The handler is the context of both connections and a child of the window, so they end with
    // it.
    connect(window->cmdTest, &QPushButton::clicked, this, [this] { m_server.RunTest(); });
    connect(window->txtStatusPort, &QSpinBox::valueChanged, this, [this](int port) {
        m_settings.write(QStringLiteral("StatusPort"), QString::number(port));
    });
    LoadStatusPort();
}

void StatusSettingsHandler::LoadStatusPort() {
    const std::optional<quint16> port =
        StatusPortFrom(m_settings.read(QStringLiteral("StatusPort")));
    // Showing the stored value writes nothing: the file keeps what it has, and a missing key
    // stays missing.
    const QSignalBlocker blocker(m_window->txtStatusPort);
    m_window->txtStatusPort->setValue(port.value_or(DefaultStatusPort));
}

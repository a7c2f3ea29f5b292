#pragma once

#include "config/gui/GuiSettingsHandler.h"
#include "config/gui/SettingsTargets.h"
#include "config/gui/ToolConfigHandler.h"

#include <QObject>
#include <QPointer>

class Dialogs;
class Settings;
class frmSettings;

// Owns the settings window and its handlers for the whole run. The window is created hidden
// (which applies every stored setting) and is normally only hidden and shown again; when a
// saving close finds no place for the tool's file it is destroyed, and the next window() call
// creates it anew with its full creation sequence.
class SettingsWindowHost final : public QObject {
    Q_OBJECT
public:
    SettingsWindowHost(const Settings& settings, Dialogs& dialogs, SettingsTargets targets,
                       QObject* parent = nullptr);
    ~SettingsWindowHost() override;

    // The window, created (hidden) when it does not exist.
    frmSettings* window();
    // The window when it exists, without creating it.
    frmSettings* existingWindow() const { return m_window; }

    ToolConfigHandler* toolConfig() const { return m_toolConfig; }
    GuiSettingsHandler* guiSettings() const { return m_guiSettings; }

    // Selects a tab and shows its frame (0 "HDL_Dump", 1 "GUI", 2 "Tools").
    void SelectTab(int index);

    // The window's closing rules, whoever closes it (its buttons, its close box, the exit):
    // a saving close writes the tool's file first.
    void CloseWindow();

signals:
    // A new window exists and its settings are loaded; handlers of its other controls attach
    // here.
    void created(frmSettings* window);

private:
    void create();
    void showFrameOf(int index);
    void destroyWindow();

    const Settings& m_settings;
    Dialogs& m_dialogs;
    SettingsTargets m_targets;
    QPointer<frmSettings> m_window;
    QPointer<ToolConfigHandler> m_toolConfig;
    QPointer<GuiSettingsHandler> m_guiSettings;
};

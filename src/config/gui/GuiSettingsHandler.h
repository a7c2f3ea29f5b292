#pragma once

#include "config/FontValue.h"
#include "config/gui/SettingsTargets.h"

#include <QObject>
#include <QPointer>
#include <cstdint>

class Dialogs;
class QCheckBox;
class Settings;
class ToolConfigHandler;
class frmSettings;

// The GUI tab: fills it from config.cfg and applies it to the program's windows (font,
// colours, stay-on-top, sound captions), stores every change at once, runs the pickers and
// "Use Defaults".
class GuiSettingsHandler final : public QObject {
    Q_OBJECT
public:
    GuiSettingsHandler(frmSettings* window, const Settings& settings, Dialogs& dialogs,
                       ToolConfigHandler& toolConfig, SettingsTargets targets,
                       QObject* parent = nullptr);

    void LoadGuiSettings();
    void ApplyFont(const QString& name, int size, bool bold, bool italic);
    // foreground true: the text colour of every control; false: the background of every
    // control and then of the windows themselves.
    void ApplyColors(bool foreground, std::int32_t color);
    void UseDefaults(); // "Use Defaults", after its question

    static QString DefaultsQuestion();

private:
    void bindSwitch(QCheckBox* box, const char* key);
    void shutdownChanged();
    void standbyChanged();
    void stayOnTopChanged();
    void colorsChanged();
    void pickColor(bool foreground);
    void pickFont();
    void pickDefaultIso();
    void pickDiskDatabase();
    void popUpSounds();
    void applyFontSetting(const QString& font);
    QList<QWidget*> windows() const;

    QPointer<frmSettings> m_window;
    const Settings& m_settings;
    Dialogs& m_dialogs;
    ToolConfigHandler& m_toolConfig;
    SettingsTargets m_targets;
};

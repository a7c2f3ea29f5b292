#pragma once

#include "config/ToolConfig.h"

#include <QObject>
#include <QPointer>

class Dialogs;
class QLineEdit;
class Settings;
class frmSettings;

// The HDL_Dump tab: finds the Application Data folder, reads the tool's configuration file
// into the tab and writes it back on a saving close.
class ToolConfigHandler final : public QObject {
    Q_OBJECT
public:
    ToolConfigHandler(frmSettings* window, const Settings& settings, Dialogs& dialogs,
                      QLineEdit* txtIP, QObject* parent = nullptr);

    void LocateAppDataFolder();
    void BrowseAppDataFolder(); // the "..." button of the Application Data path
    void ReadToolConfig();

    // Kept: the file could not be read before and the user chose to keep it as it is.
    enum class WriteResult { Written, FolderNotSet, Failed, Kept };
    WriteResult WriteToolConfig();

    // Whether closing the window writes the tool file: set by "Save and Exit", cleared by
    // "Exit without Saving", used by every later closing.
    bool SaveOnClose = false;

    ToolOptions options() const;
    void setOptions(const ToolOptions& options);

    // The message of a folder without the tool's file, and of a missing folder at start-up.
    static QString ConfigNotFoundText();
    static QString LocateFolderText();
    static QString NotSavedText();
    static QString ReplaceUnreadText(const QString& path);
    static QString NotOrdinaryText(const QString& path);

    // The tool's file is a few hundred bytes; anything far bigger is not that file.
    static constexpr qint64 kMaxToolConfigBytes = 64 * 1024;

private:
    void setOptionControlsEnabled(bool enabled);
    void showFolder(const QString& folder);

    QPointer<frmSettings> m_window;
    const Settings& m_settings;
    Dialogs& m_dialogs;
    QPointer<QLineEdit> m_txtIP;
    QString m_unreadFile; // the tool file that was there but could not be read
};

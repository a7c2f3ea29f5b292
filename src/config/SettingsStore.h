#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <functional>

// The program's own settings live in one INI file, config.cfg, section "hdl_dump". Nothing is
// cached: a handler reads a value when it needs it and every change is written at once. Keys are
// matched without regard to case; a missing file, section or key reads as "". A write replaces
// only its own key and keeps every other line (a NUL byte in a value included); a write that
// fails leaves the old file as it was.
//
// A file that exists but cannot be read (no read permission, not an ordinary file, far too
// large) is never written over: writing to it would lose every setting it holds.

// Where the settings file lives: in the program's folder when that folder is the user's own (a
// build folder, an unpacked copy; see ProgramFolderIsUsersOwn), otherwise, for an installed
// program, in $XDG_CONFIG_HOME/kestova/ ($HOME/.config/kestova/ when that is unset or not
// absolute).
QString SettingsFilePath(const QString& appDir);
// The same rule with everything it depends on given.
QString SettingsFileLocation(const QString& appDir, bool appDirIsUsersOwn,
                             const QString& xdgConfigHome, const QString& home);

// The largest settings file read; a bigger one is not a settings file of this program.
inline constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

enum class IniStatus {
    Stored,     // read or written
    Missing,    // read: no file (every key reads as "")
    Unreadable, // the file exists but cannot be read; it is left untouched
    WriteFailed // the file was read but the new text could not be stored
};

struct IniResult {
    IniStatus status = IniStatus::Stored;
    QString reason; // why, for Unreadable and WriteFailed
    bool ok() const { return status == IniStatus::Stored || status == IniStatus::Missing; }
};

QString ReadIniValue(const QString& section, const QString& key, const QString& file,
                     IniResult* result = nullptr);
IniResult WriteIniValue(const QString& section, const QString& key, const QString& value,
                        const QString& file);
// Several keys in one load and one save, in the order given.
IniResult WriteIniValues(const QString& section, const QList<QPair<QString, QString>>& values,
                         const QString& file);

struct DefaultSetting {
    const char* key;
    const char* value;
};

// Keys 1 to 17 with their defaults, in the order a fresh file lists them. ApplicationData is
// not among them: resetting never forgets where the tool's configuration lives. The demo's run
// script reads this table as it stands, one {"key", "value"} a line.
inline constexpr std::array<DefaultSetting, 17> kDefaultSettings{{
    {"DefaultISO", ""},
    {"ClosePS2", "0"},
    {"TurnOffPC", "0"},
    {"StandbyPC", "0"},
    {"TurnOffPS2", "0"},
    {"IP", "192.168.0.10"},
    {"StayOnTop", "1"},
    {"ViewOutput", "0"},
    {"BalloonTips", "0"},
    {"Backcolor", "-2147483633"},
    {"Forecolor", "-2147483630"},
    {"UseColor", "0"},
    {"Font", "Tahoma,8,False,False,"},
    {"StatusServer", "0"},
    {"CloseStatus", "1"},
    {"TaskSound", "[none selected]"},
    {"TasksSound", "[none selected]"},
}};

IniResult WriteDefaultSettings(const QString& file);

// The default value of a key ("" for a key without one), matched without regard to case.
QString DefaultSettingValue(const QString& key);

// What the user is told, once, when the settings file cannot be read or written.
QString SettingsProblemText(const QString& file, const IniResult& result);

// The settings file of this run, bound to its path, so callers say only the key.
//
// When the file cannot be used, the run goes on in memory: a file that cannot be read reads as
// the defaults, and values that could not be stored are kept and read back until the program
// ends (and are stored with the next write that succeeds). The problem handler is told once.
class Settings {
public:
    static constexpr const char* Section = "hdl_dump";
    using ProblemHandler = std::function<void(const QString& text)>;

    explicit Settings(QString file) : m_file(std::move(file)) {}

    const QString& file() const { return m_file; }
    bool fileExists() const;

    void setProblemHandler(ProblemHandler handler) { m_problem = std::move(handler); }

    QString read(const QString& key) const;
    void write(const QString& key, const QString& value) const;
    void writeDefaults() const;

private:
    void store(const QList<QPair<QString, QString>>& values) const;
    void report(const IniResult& result) const;

    QString m_file;
    ProblemHandler m_problem;
    mutable QList<QPair<QString, QString>> m_unsaved; // key as written, value
    mutable bool m_reported = false;
};

// Whether balloons are shown: "BalloonTips" is 0 unless the user turned them off.
bool BalloonsOn(const Settings& settings);

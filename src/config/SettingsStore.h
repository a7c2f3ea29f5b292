#pragma once

#include <QString>
#include <array>

// The program's own settings live in one INI file, config.cfg in the program's folder, section
// "hdl_dump". Nothing is cached: a handler reads a value when it needs it and every change is
// written at once. Keys are matched without regard to case; a missing file, section or key
// reads as "", and so does a file that cannot be read. A write replaces only its own key and
// keeps every other line; a write that fails leaves the old file as it was.

QString ReadIniValue(const QString& section, const QString& key, const QString& file);
void WriteIniValue(const QString& section, const QString& key, const QString& value,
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

void WriteDefaultSettings(const QString& file);

// The settings file of this run, bound to its path, so callers say only the key.
class Settings {
public:
    static constexpr const char* Section = "hdl_dump";

    explicit Settings(QString file) : m_file(std::move(file)) {}

    const QString& file() const { return m_file; }
    bool fileExists() const;

    QString read(const QString& key) const {
        return ReadIniValue(QLatin1String(Section), key, m_file);
    }
    void write(const QString& key, const QString& value) const {
        WriteIniValue(QLatin1String(Section), key, value, m_file);
    }
    void writeDefaults() const { WriteDefaultSettings(m_file); }

private:
    QString m_file;
};

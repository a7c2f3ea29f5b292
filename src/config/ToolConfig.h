#pragma once

#include <QList>
#include <QString>

// The outside tool keeps its own options in a small text file in the user's Application Data
// folder (on Linux: the home folder, with dot-named files). Each line reads
//   "key" = "value"
// and ends with a line feed. These are the pure text rules of that file; ToolConfigHandler
// applies them to the settings window.

inline constexpr const char* kToolConfigFileName = ".hdl_dump.conf";
inline constexpr const char* kDiscDatabaseFileName = ".hdl_dump.list";
inline constexpr const char* kDefaultTargetKbps = "2300";
inline constexpr const char* kDefaultConsoleAddress = "192.168.0.10";

// The home folder with a trailing "/" ("/" stays as it is).
QString HomeAppDataFolder();

// A folder path with a trailing "/" added when it has none (empty stays empty).
QString WithTrailingSlash(const QString& folder);

// The tool file in a folder as ApplicationData holds it (an empty folder gives the bare name).
QString ToolConfigPath(const QString& appDataFolder);

// True for an existing folder that can be listed.
bool FolderExists(const QString& path);

// Every backslash doubled, and back.
QString DoubleBackslashes(const QString& text);
QString SingleBackslashes(const QString& text);

struct ToolConfigLine {
    QString key;   // quotes removed, trimmed
    QString value; // quotes removed, not trimmed
};

// Splits the file's text into key/value lines: lines end at line feeds (text after the last one
// is not a line), carriage returns are removed, empty lines before the first non-empty line are
// dropped, and key and value are split at the first " = ". A line without " = " has an empty key.
QList<ToolConfigLine> ParseToolConfig(const QString& text);

// The tool options as the HDL_Dump tab shows them.
struct ToolOptions {
    QString discDatabase; // shown with single backslashes
    bool autoThrottle = false;
    bool enableAspi = true;
    bool limitTo28bit = true;
    bool toxicOS = false;
    QString targetKbps;
    bool useCompression = false;
    bool operator==(const ToolOptions&) const = default;
};

// Applies the file's text to options by each key's read rule; unknown keys and last_ip are
// ignored, and keys the file lacks leave their option as it is.
void ApplyToolConfig(const QString& text, const QString& appDataFolder, ToolOptions& options);

// Builds the file's text from the options, in the order the tool lists its keys. The write
// rules fill blank fields in place: an empty target rate becomes "2300", an empty address
// becomes the default address, and a blank database path is set to the Application Data file
// (no line is written for it then).
QString BuildToolConfig(ToolOptions& options, QString& consoleAddress,
                        const QString& appDataFolder);

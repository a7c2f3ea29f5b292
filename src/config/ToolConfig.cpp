/*
 * Translates between the outside tool's option text and ToolOptions, with the path and backslash
 * helpers this needs. Reading runs through ParseToolConfig, which yields unquoted pairs, into
 * ApplyToolConfig, which changes only options whose keys it meets. BuildToolConfig goes the other
 * way and puts its fallback values into the caller's variables, so the caller can show them. Files
 * are neither read nor written here; the caller passes the text.
 */
#include "config/ToolConfig.h"

#include "interpret/TextRules.h"

#include <QDir>
#include <QFileInfo>

QString HomeAppDataFolder() {
    return WithTrailingSlash(QDir::homePath());
}

QString WithTrailingSlash(const QString& folder) {
    // An empty folder must not become "/", or an unset path would turn into the root folder.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString ToolConfigPath(const QString& appDataFolder) {
    return appDataFolder + QLatin1String(kToolConfigFileName);
}

bool FolderExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isDir() && info.isReadable();
}

QString DoubleBackslashes(const QString& text) {
    QString result = text;
    return result.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

QString SingleBackslashes(const QString& text) {
    QString result = text;
    // The search goes on after each replaced pair, so four backslashes become two, and a lone
    // backslash stays as it is.
    return result.replace(QLatin1String("\\\\"), QLatin1String("\\"));
}

QList<ToolConfigLine> ParseToolConfig(const QString& text) {
    // Even empty text splits into one element, so removeLast has something to take.
    QStringList lines = text.split(QLatin1Char('\n'));
    lines.removeLast(); // what follows the last line feed is not a line
    QList<ToolConfigLine> result;
    bool started = false;
    for (QString line : std::as_const(lines)) {
        line.remove(QLatin1Char('\r'));
        if (!started && line.isEmpty())
            continue;
        started = true;
        ToolConfigLine entry;
        const qsizetype at = line.indexOf(QLatin1String(" = "));
        if (at >= 0) {
            // For "target_kbps" = "2300" with its quotes, at is 13: the key is cut from the first
            // 14 characters and the value from position 16 on. A further " = " stays in the value.
            entry.key = line.left(at + 1).remove(QLatin1Char('"')).trimmed();
            entry.value = line.mid(at + 3).remove(QLatin1Char('"'));
        }
        result << entry;
    }
    return result;
}

void ApplyToolConfig(const QString& text, const QString& appDataFolder, ToolOptions& options) {
    const auto yes = [](const QString& value) { return value == QLatin1String("yes"); };
    for (const ToolConfigLine& line : ParseToolConfig(text)) {
        const QString& key = line.key;
        QString value = line.value;
        if (key == QLatin1String("disc_database_file")) {
            // The fallback is doubled because SingleBackslashes below runs on it as well as on
            // values from the file.
            if (value.isEmpty())
                value = DoubleBackslashes(appDataFolder) + QLatin1String(kDiscDatabaseFileName);
            options.discDatabase = SingleBackslashes(value);
        } else if (key == QLatin1String("auto_throttle")) {
            // The leading :: reaches the number function, which the local string named value
            // hides.
            options.autoThrottle = RoundHalfEven(::value(value)) == 1;
        } else if (key == QLatin1String("enable_aspi")) {
            options.enableAspi = yes(value);
        } else if (key == QLatin1String("limit_to_28bit")) {
            options.limitTo28bit = yes(value);
        } else if (key == QLatin1String("partition_naming")) {
            // Only "toxicos" says anything; other values leave the choice as it was.
            if (value == QLatin1String("toxicos"))
                options.toxicOS = true;
        } else if (key == QLatin1String("target_kbps")) {
            options.targetKbps = value.isEmpty() ? QLatin1String(kDefaultTargetKbps) : value;
        } else if (key == QLatin1String("use_compression")) {
            options.useCompression = yes(value);
        }
    }
}

QString BuildToolConfig(ToolOptions& options, QString& consoleAddress,
                        const QString& appDataFolder) {
    QString text;
    const auto line = [&text](const char* key, const QString& value) {
        text += QLatin1Char('"') + QLatin1String(key) + QLatin1String("\" = \"") + value +
                QLatin1String("\"\n");
    };
    const auto yesNo = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };

    // A blank path is filled in for the caller but gets no line in this text; a later call with
    // the same options writes it.
    if (!options.discDatabase.trimmed().isEmpty()) {
        line("disc_database_file", DoubleBackslashes(options.discDatabase));
    } else {
        options.discDatabase = appDataFolder.isEmpty()
                                   ? QString()
                                   : appDataFolder + QLatin1String(kDiscDatabaseFileName);
    }
    line("auto_throttle", options.autoThrottle ? QStringLiteral("1") : QStringLiteral("0"));
    line("enable_aspi", yesNo(options.enableAspi));
    if (consoleAddress.isEmpty())
        consoleAddress = QLatin1String(kDefaultConsoleAddress);
    line("last_ip", consoleAddress);
    line("limit_to_28bit", yesNo(options.limitTo28bit));
    line("partition_naming",
         options.toxicOS ? QStringLiteral("toxicos") : QStringLiteral("standard"));
    if (options.targetKbps.isEmpty())
        options.targetKbps = QLatin1String(kDefaultTargetKbps);
    line("target_kbps", options.targetKbps);
    line("use_compression", yesNo(options.useCompression));
    // The closing blank line parses as an entry with an empty key, which ApplyToolConfig passes
    // over.
    return text + QLatin1String("\r\n");
}

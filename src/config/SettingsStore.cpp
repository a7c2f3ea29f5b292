#include "config/SettingsStore.h"

#include "interpret/TextRules.h"
#include "platform/FileWrite.h"
#include "platform/OrdinaryFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

// Values are UTF-8 bytes kept as they are; no wide-character conversion is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace {

// The INI parser reads text up to its first NUL byte. A NUL inside the file is carried through
// as a marker that the file does not hold, and turned back into the NUL when the file is saved,
// so that writing one key never cuts off the lines after it.
class NulGuard {
public:
    explicit NulGuard(const QByteArray& data) {
        if (!data.contains('\0'))
            return;
        // Private-use characters, tried in turn until one does not occur in the file.
        for (char16_t c = 0xE000; c < 0xF8FF; ++c) {
            const QByteArray candidate = QString(QChar(c)).toUtf8();
            if (!data.contains(candidate)) {
                m_marker = candidate;
                return;
            }
        }
    }
    bool active() const { return !m_marker.isEmpty(); }
    QByteArray protect(QByteArray data) const {
        return active() ? data.replace('\0', m_marker) : data;
    }
    QByteArray restore(QByteArray data) const {
        return active() ? data.replace(m_marker, QByteArray(1, '\0')) : data;
    }

private:
    QByteArray m_marker;
};

struct LoadedIni {
    CSimpleIniA ini;
    NulGuard guard{QByteArray()};
    IniResult result;
};

void configure(CSimpleIniA& ini) {
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false); // key=value, as the classic profile writer puts it
}

IniResult unreadable(const QString& reason) {
    return IniResult{IniStatus::Unreadable, reason};
}

// Loads the file. A missing file loads as empty; a file that exists but cannot be read is
// reported as Unreadable and must not be written over.
void load(LoadedIni& loaded, const QString& file) {
    configure(loaded.ini);
    const QFileInfo info(file);
    if (!info.exists()) {
        loaded.result = IniResult{IniStatus::Missing, QString()};
        return;
    }
    QString reason;
    const std::optional<QByteArray> read = ReadOrdinaryFile(file, kMaxSettingsFileBytes, &reason);
    if (!read) {
        loaded.result = unreadable(reason);
        return;
    }
    const QByteArray& data = *read;
    loaded.guard = NulGuard(data);
    const QByteArray text = loaded.guard.protect(data);
    if (loaded.ini.LoadData(text.constData(), static_cast<size_t>(text.size())) < 0) {
        loaded.result = unreadable(QStringLiteral("its text cannot be read as settings"));
        return;
    }
    loaded.result = IniResult{IniStatus::Stored, QString()};
}

IniResult save(const LoadedIni& loaded, const QString& file) {
    std::string saved;
    if (loaded.ini.Save(saved) < 0)
        return IniResult{IniStatus::WriteFailed,
                         QStringLiteral("the settings text could not be made")};
    const QByteArray text =
        loaded.guard.restore(QByteArray(saved.data(), static_cast<qsizetype>(saved.size())));
    // The folder of a settings file outside the program's folder may not exist yet.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return IniResult{IniStatus::WriteFailed,
                         QStringLiteral("the folder %1 could not be made").arg(folder)};
    // Written beside the old file and renamed over it, so a failed write never leaves half a
    // settings file behind; the writer is unbuffered, so that a write that fails (a full disk)
    // is seen and the old file is kept.
    if (const QString reason = WriteFileReplacing(file, text); !reason.isEmpty())
        return IniResult{IniStatus::WriteFailed, reason};
    return IniResult{IniStatus::Stored, QString()};
}

} // namespace

QString SettingsFilePath(const QString& appDir) {
    return SettingsFileLocation(appDir, ProgramFolderIsUsersOwn(appDir),
                                qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

QString SettingsFileLocation(const QString& appDir, bool appDirIsUsersOwn,
                             const QString& xdgConfigHome, const QString& home) {
    if (appDirIsUsersOwn)
        return appDir + QStringLiteral("config.cfg");
    // A relative XDG_CONFIG_HOME is not valid and is ignored.
    const QString configHome =
        QDir::isAbsolutePath(xdgConfigHome) ? xdgConfigHome : home + QStringLiteral("/.config");
    return QDir::cleanPath(configHome) + QStringLiteral("/kestova/config.cfg");
}

QString ReadIniValue(const QString& section, const QString& key, const QString& file,
                     IniResult* result) {
    LoadedIni loaded;
    load(loaded, file);
    if (result)
        *result = loaded.result;
    const char* value =
        loaded.ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    if (!value)
        return QString();
    return QString::fromUtf8(loaded.guard.restore(QByteArray(value)));
}

IniResult WriteIniValues(const QString& section, const QList<QPair<QString, QString>>& values,
                         const QString& file) {
    LoadedIni loaded;
    load(loaded, file);
    if (!loaded.result.ok())
        return loaded.result;
    const QByteArray sectionName = section.toUtf8();
    for (const auto& [key, value] : values) {
        const QByteArray text = loaded.guard.protect(value.toUtf8());
        if (loaded.ini.SetValue(sectionName.constData(), key.toUtf8().constData(),
                                text.constData()) < 0)
            return IniResult{IniStatus::WriteFailed,
                             QStringLiteral("the value of %1 could not be set").arg(key)};
    }
    return save(loaded, file);
}

IniResult WriteIniValue(const QString& section, const QString& key, const QString& value,
                        const QString& file) {
    return WriteIniValues(section, {qMakePair(key, value)}, file);
}

namespace {

QList<QPair<QString, QString>> defaultValues() {
    QList<QPair<QString, QString>> values;
    for (const DefaultSetting& setting : kDefaultSettings)
        values << qMakePair(QString::fromUtf8(setting.key), QString::fromUtf8(setting.value));
    return values;
}

} // namespace

IniResult WriteDefaultSettings(const QString& file) {
    // One load and one save for all seventeen keys; the order of the table is the order in
    // which a fresh file lists them.
    return WriteIniValues(QLatin1String(Settings::Section), defaultValues(), file);
}

QString DefaultSettingValue(const QString& key) {
    for (const DefaultSetting& setting : kDefaultSettings)
        if (key.compare(QLatin1String(setting.key), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(setting.value);
    return QString();
}

QString SettingsProblemText(const QString& file, const IniResult& result) {
    const QString path = QDir::toNativeSeparators(file);
    if (result.status == IniStatus::Unreadable)
        return QStringLiteral("The settings file %1 cannot be read: %2.\n\n"
                              "Kestova goes on with its default settings and leaves that file "
                              "as it is. Settings you change now last until Kestova ends.")
            .arg(path, result.reason);
    return QStringLiteral("The settings file %1 cannot be written: %2.\n\n"
                          "Settings you change now last until Kestova ends.")
        .arg(path, result.reason);
}

bool Settings::fileExists() const {
    return QFileInfo(m_file).isFile();
}

QString Settings::read(const QString& key) const {
    for (const auto& [unsavedKey, value] : std::as_const(m_unsaved))
        if (unsavedKey.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    IniResult result;
    const QString value = ReadIniValue(QLatin1String(Section), key, m_file, &result);
    if (result.status == IniStatus::Unreadable) {
        report(result);
        return DefaultSettingValue(key);
    }
    return value;
}

void Settings::write(const QString& key, const QString& value) const {
    store({qMakePair(key, value)});
}

void Settings::writeDefaults() const {
    store(defaultValues());
}

void Settings::store(const QList<QPair<QString, QString>>& values) const {
    // Values kept from earlier failed writes go along, so the file catches up once it can.
    for (const auto& entry : values) {
        const auto same = [&entry](const QPair<QString, QString>& unsaved) {
            return unsaved.first.compare(entry.first, Qt::CaseInsensitive) == 0;
        };
        m_unsaved.removeIf(same);
        m_unsaved << entry;
    }
    const IniResult result = WriteIniValues(QLatin1String(Section), m_unsaved, m_file);
    if (result.ok()) {
        m_unsaved.clear();
        return;
    }
    report(result);
}

void Settings::report(const IniResult& result) const {
    if (m_reported)
        return;
    m_reported = true;
    if (m_problem)
        m_problem(SettingsProblemText(m_file, result));
}

bool BalloonsOn(const Settings& settings) {
    return value(settings.read(QStringLiteral("BalloonTips"))) == 0;
}

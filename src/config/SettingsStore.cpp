#include "config/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Values are UTF-8 bytes kept as they are; no wide-character conversion is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace {

// Loads the file into ini; a missing or unreadable file leaves ini empty.
void load(CSimpleIniA& ini, const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = in.readAll();
    ini.LoadData(data.constData(), static_cast<size_t>(data.size()));
}

bool save(const CSimpleIniA& ini, const QString& file) {
    std::string text;
    if (ini.Save(text) < 0)
        return false;
    // Written beside the old file and renamed over it, so a failed write never leaves half a
    // settings file behind.
    // Unbuffered, so that a write that fails (a full disk) is seen and the old file is kept.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (out.write(text.data(), static_cast<qint64>(text.size())) !=
        static_cast<qint64>(text.size())) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

void configure(CSimpleIniA& ini) {
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false); // key=value, as the classic profile writer puts it
}

} // namespace

QString ReadIniValue(const QString& section, const QString& key, const QString& file) {
    CSimpleIniA ini;
    configure(ini);
    load(ini, file);
    const char* value =
        ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return value ? QString::fromUtf8(value) : QString();
}

void WriteIniValue(const QString& section, const QString& key, const QString& value,
                   const QString& file) {
    CSimpleIniA ini;
    configure(ini);
    load(ini, file);
    if (ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(),
                     value.toUtf8().constData()) < 0)
        return;
    save(ini, file);
}

void WriteDefaultSettings(const QString& file) {
    // One load and one save for all seventeen keys; the order of the table is the order in
    // which a fresh file lists them.
    CSimpleIniA ini;
    configure(ini);
    load(ini, file);
    for (const DefaultSetting& setting : kDefaultSettings)
        ini.SetValue(Settings::Section, setting.key, setting.value);
    save(ini, file);
}

bool Settings::fileExists() const {
    return QFileInfo(m_file).isFile();
}

/*
 * Builds captions from sound names and reads them back, doubling each '&' so that Qt shows it
 * instead of taking it as a shortcut mark.
 */
#include "app/SoundCaption.h"

QString SoundOrNone(const QString& sound) {
    return sound.isEmpty() ? QLatin1String(NoSoundSelected) : sound;
}

QString SoundCaption(const char* prefix, const QString& sound) {
    QString shown = SoundOrNone(sound);
    return QLatin1String(prefix) + shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The first ": " ends the prefix; later ones belong to the sound.
QString SoundOfCaption(const QString& caption) {
    const qsizetype colon = caption.indexOf(QLatin1String(": "));
    if (colon < 0)
        return QString();
    QString sound = caption.mid(colon + 2);
    return sound.replace(QLatin1String("&&"), QLatin1String("&"));
}

#pragma once

#include <QString>

// The captions of the two sound entries of the sound menu. While the program runs a caption is
// the record of the choice: its fixed prefix followed by the sound file's path or
// "[none selected]".

inline constexpr const char* TaskSoundPrefix = "Sound when task completes: ";
inline constexpr const char* TasksSoundPrefix = "Sound when all tasks complete: ";
inline constexpr const char* NoSoundSelected = "[none selected]";

// The sound, or "[none selected]" for an empty one.
QString SoundOrNone(const QString& sound);

// The caption for a sound. A menu caption takes "&" as the mark of a shortcut letter, so a
// path's own "&" is doubled to show as it is.
QString SoundCaption(const char* prefix, const QString& sound);

// The sound a caption names: the text after its first colon and blank, "&" single again.
QString SoundOfCaption(const QString& caption);

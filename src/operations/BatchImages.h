#pragma once

#include <QString>
#include <QStringList>

// The image files that the tool installs, by the ending of their names (any case): plain ISO
// files, Nero images, RecordNow! Global images, Sony's intermediate files and CDRWIN cue sheets.
bool IsImageFileName(const QString& fileName);

// The images among files and folders handed to the program at once (chosen, dropped or named on
// its command line): a file stands for itself, a folder for the images in it and in its
// sub-folders (in name order). A ".bin" with a ".cue" of the same name beside it is taken
// through its cue sheet, and no image is offered twice. Order is kept otherwise.
QStringList ImagesIn(const QStringList& paths);

// How the batch window names a game: by its image's file name without the extension (the
// default) or by the label the disc carries.
enum class BatchNameSource { FileName, DiscLabel };

// The config.cfg key that remembers the choice ("1": disc labels; anything else: file names).
QString BatchNamesSettingKey();
BatchNameSource BatchNameSourceFromSetting(const QString& value);
QString BatchNameSourceSetting(BatchNameSource source);

// The file name of the path (after its last "/" or "\") without its extension (from its last
// dot on); a name that is only an extension ("/x/.iso") stays whole.
QString FileNameWithoutExtension(const QString& path);

// A game's name by the chosen rule; a disc without a label is named by its file.
QString BatchGameName(const QString& path, const QString& discLabel, BatchNameSource source);

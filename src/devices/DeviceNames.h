#pragma once

#include <QString>
#include <QStringList>

// How the target disk, a networked console and a game source are named on the tool's command
// lines, and the texts shown when one of them cannot be used.

// The tool's device name at the start of a disk list entry: the text up to and including its
// first colon ("hdd1:  [40.0 GB]" gives "hdd1:"); empty when the entry has no colon.
QString DiskDeviceName(const QString& entry);

// The text that names the target on a command line: the address exactly as typed for a
// networked console, otherwise the device name of the chosen disk entry.
QString DeviceReference(bool lanMode, const QString& address, const QString& diskEntry);

// The device name of an optical drive entry ("cd1:  [4.19GB]"). The drive number is the third
// character of the entry (a non-digit counts as 0); opticalDriveNames holds one field per drive
// number, each ended by a comma: "0" when the drive has no other name, otherwise the name the
// tool reaches it by ("e:"). Without such a name the entry's first four characters serve.
QString OpticalDeviceName(const QString& entry, const QString& opticalDriveNames);

// Arguments of the commands that read a target or identify a game. An image path always goes
// in double quotes; device names and addresses are written bare.
QString TocArguments(const QString& deviceReference);
QString PoweroffArguments(const QString& address);
QString DiscInfoArguments(const QString& opticalDeviceName);
QString ImageInfoArguments(const QString& imagePath);

// The file-open filter of the image browser (classic form) and its default extension.
QString ImageFileFilter();
QString ImageDefaultExtension();

// Messages.
QString ConsoleNotFoundMessage(const QString& address);
// A "poweroff" that failed: the console stays on, and the tool's account (ToolFailureText).
QString PoweroffFailedMessage(const QString& address, const QString& failure);
// Images handed to the program from outside: the first is not a file that exists; the window
// is locked by a run; several were handed over and only the first was opened.
QString MissingImageText(const QString& path);
QString BusyOpeningText(const QStringList& paths);
// Files and folders handed to the program that hold no image of a known kind.
QString NoImagesText(const QStringList& paths);
QString ImagesNotOpenedText(const QString& opened, const QStringList& notOpened);
// The tool could not identify a game from the source (an image path or a drive's name); its
// own account follows.
QString DiscInfoFailedText(const QString& source, const QString& toolText);
QString NoHddSelectedMessage();
QString EnterAddressMessage();
// With the tool's account of disks it could not read (see ToolNotice), after a blank line.
QString NoPs2HddFoundMessage(const QString& toolNotice = QString());

#pragma once

#include <QString>

// The tool's messages that the program acts on. The tool on Windows words them as its system
// does; the Linux tool prints the C library's words ("0000006f (111): Connection refused"), and
// the bridge that runs it prints lines of its own that start with "hdl_dump: ". Each test below
// knows every wording of one message, so the readers of the output ask here and nowhere else.

// The connection to the console was lost or refused (its server is not running).
bool SaysConnectionLost(const QString& text);

// No console answered at the address.
bool SaysConsoleNotFound(const QString& text);

// The disk holds no PS2 partition table.
bool SaysNotPs2Disk(const QString& text);

// The file to be written exists already.
bool SaysFileExists(const QString& text);

// The disk (the PS2 disk or the computer's) is full.
bool SaysNoSpace(const QString& text);

// The lines the bridge printed to explain why it could not run a command (a disk the user has
// no rights on, a missing real tool, a verb the real tool lacks), a permission the tool was
// refused, or a disk the tool cannot use, joined by CR LF; empty when there are none.
QString ToolNotice(const QString& text);

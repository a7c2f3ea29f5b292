#pragma once

#include <QString>

// The commands that change a disk without copying data (delete, modify, initialize, backup_toc,
// restore_toc, poweroff) print nothing when they succeed; whatever they print is the tool's
// account of a failure. The text to show the user for such an output: the output with its line
// breaks and surrounding blanks trimmed, empty when the command printed nothing (or only the
// character of code 0 that stands for "no answer after every retry").
QString ToolFailureText(const QString& output);

#pragma once

#include "tool/RunEnd.h"

#include <QString>

// The commands that change a disk without copying data (delete, modify, initialize, backup_toc,
// restore_toc, poweroff) print nothing when they succeed; whatever they print is the tool's
// account of a failure. The text to show the user for such a run: empty only when the tool
// printed nothing and exited with status 0. Otherwise what the tool printed, with its line
// breaks and surrounding blanks trimmed (the character of code 0 that stands for "no answer
// after every retry" is no text), or, when it printed nothing, how it ended: that it could not
// start and why, the signal that ended it, its exit status.
QString ToolFailureText(const ToolRun& run);

// The program's device names on a command line, turned into the real tool's device paths.
#pragma once

#include "BlockDevices.h"

#include <optional>
#include <string>
#include <vector>

namespace bridge {

// "hdd3:" or "cd0:" (letters in any case); false for everything else, console addresses too.
bool IsDriveName(const std::string& text);

struct MappedArguments {
    std::vector<std::string> arguments; // as the real tool takes them
    std::vector<const Drive*> drives;   // the drives named, in argument order
    std::string unknownName;            // set when a name matched no drive
};

// Maps every argument after the verb that is a drive name, or ends in "@" and a drive name
// (a game on another disk), to the drive's path; every other argument stays as it is.
MappedArguments MapArguments(const std::vector<std::string>& arguments,
                             const std::vector<Drive>& drives);

// Whether the verb writes to the drive it names first.
bool WritesFirstDrive(const std::string& verb);

} // namespace bridge

// The program's device names on a command line, turned into the real tool's device paths. Only
// the arguments where a verb takes a device are read: a game name or a file path that looks
// like a device name is passed on as it is.
#pragma once

#include "BlockDevices.h"

#include <string>
#include <vector>

namespace bridge {

// "hdd3:" or "cd0:" (letters in any case); false for everything else, console addresses too.
bool IsDriveName(const std::string& text);

// Where a verb takes devices: bit p-1 for the p-th argument after the verb, and which of them
// it writes. A device argument may also be "name@device" (a game on that device); the tool
// splits it at the first "@", and so does the bridge.
struct VerbShape {
    unsigned devices = 0;
    unsigned writes = 0;
};
VerbShape ShapeOf(const std::string& verb);

// The device named by an argument in a device position: the argument itself, or the part after
// its first "@". Empty when it names no drive.
std::string DriveNameIn(const std::string& argument);

struct NamedDrive {
    const Drive* drive = nullptr;
    bool written = false;
};

struct MappedArguments {
    std::vector<std::string> arguments; // as the real tool takes them
    std::vector<NamedDrive> drives;     // the drives named, in argument order
    std::string unknownName;            // set when a name matched no connected drive
};

// Whether any device position of the command line holds a drive name.
bool NamesDrive(const std::vector<std::string>& arguments);

// Maps the drive names in the verb's device positions to the drives' paths.
MappedArguments MapArguments(const std::vector<std::string>& arguments, const DriveList& drives);

} // namespace bridge

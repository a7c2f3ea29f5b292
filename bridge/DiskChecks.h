// The bridge's checks before a command reaches the real tool: a disk name whose disk is not
// here, a disk this computer uses, a disk image file the command would make grow. Each refusal
// is one line for the user, starting with "hdl_dump: ".
#pragma once

#include "BlockDevices.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bridge {

// "hdl_dump: hdd1: (serial:WD-1234) is not connected."
std::string NotConnectedNotice(const std::string& name, const std::string& identity);

// Why the command may not write the drive, or empty when it may: the computer uses the disk,
// or the disk is an image file that the command would make larger than it is (`zero` writes
// until the file system is full; `restore_toc` of a table from a larger disk writes past the
// end). `arguments` are the command's own, verb first.
std::string RefusalToWrite(const std::vector<std::string>& arguments, const Drive& drive);

// A device path or file a command names itself in a position it writes (a command line edited
// by hand): the drive it is, for RefusalToWrite. A block device stands for its whole disk (a
// partition for the disk that holds it), a regular file for a disk image; false for anything
// else, which the tool judges for itself.
bool DriveAtPath(const SystemRoot& root, const std::string& path, Drive& drive);

// The size of the table-of-contents backup the real tool writes for a disk of that size: 1 KiB
// for every 64 MiB begun. A larger table is from a larger disk.
std::uint64_t TableBytesFor(std::uint64_t diskBytes);

// The line for a real tool that leads back to the bridge.
std::string LeadsBackNotice(const std::string& how);

} // namespace bridge

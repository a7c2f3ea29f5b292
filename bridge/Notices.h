// The lines the bridge prints itself, each starting with "hdl_dump: " so the program can tell
// them from the real tool's own words.
#pragma once

#include "BlockDevices.h"

#include <string>

namespace bridge {

inline constexpr const char* kNoticePrefix = "hdl_dump: ";

// A disk that could not be opened: names the device, says what the error means and what can
// be done about it. Missing rights (EACCES) are the user's, or for root a security policy's;
// EPERM is the system refusing whatever the rights are; EROFS a device or file system that is
// read-only. `root` tells whether the bridge runs as root; the short form asks the system.
std::string CannotOpenNotice(const Drive& drive, int error, bool root);
std::string CannotOpenNotice(const Drive& drive, int error);
std::string NoRealToolNotice();
std::string CannotRunNotice(const std::string& path, int error);
std::string NoSuchDriveNotice(const std::string& name);
std::string CannotDeleteNotice(const std::string& toolPath);
std::string CannotFormatNotice(const std::string& toolPath);

// Writes the line and its LF at once, unbuffered.
void PrintLine(const std::string& line);

} // namespace bridge

// The lines the bridge prints itself, each starting with "hdl_dump: " so the program can tell
// them from the real tool's own words.
#pragma once

#include "BlockDevices.h"

#include <string>

namespace bridge {

inline constexpr const char* kNoticePrefix = "hdl_dump: ";

// A disk that could not be opened: names the device and, when rights are missing, what to do.
std::string CannotOpenNotice(const Drive& drive, int error);
std::string NoRealToolNotice();
std::string CannotRunNotice(const std::string& path, int error);
std::string NoSuchDriveNotice(const std::string& name);
std::string CannotDeleteNotice(const std::string& toolPath);
std::string CannotFormatNotice(const std::string& toolPath);

// Writes the line and its LF at once, unbuffered.
void PrintLine(const std::string& line);

} // namespace bridge

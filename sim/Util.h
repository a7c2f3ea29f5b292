// Small helpers of the stand-in tool: files written beside and renamed into place, key=value
// description files, text output with the tool's CR LF line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// One failure of a verb: the line the tool prints and its exit code.
struct Failure {
    std::string message;
    int exitCode = 101;
};

// Exit codes: the real tool returns 100 plus an error number.
constexpr int kExitUsage = 100;
constexpr int kExitInterrupted = 109;
constexpr int kExitDifferent = 108;  // compare_iin: the contents differ
constexpr int kExitNotFound = 102;   // 100 + ENOENT
constexpr int kExitIo = 105;         // 100 + EIO
constexpr int kExitExists = 117;     // 100 + EEXIST
constexpr int kExitInvalid = 122;    // 100 + EINVAL
constexpr int kExitNoSpace = 128;    // 100 + ENOSPC
constexpr int kExitInUse = 116;      // 100 + EBUSY (the bridge: a disk the computer uses)
constexpr int kExitNotReady = 106;   // 100 + ENXIO
constexpr int kExitConnection = 210; // 100 + ETIMEDOUT
constexpr int kExitConnReset = 204;  // 100 + ECONNRESET

// Writes text to standard output at once (the caller adds the line ends).
void Print(const std::string& text);
// Prints one line followed by CR LF.
void PrintLine(const std::string& line);

bool FileExists(const std::string& path);
bool DirExists(const std::string& path);
std::optional<std::string> ReadWholeFile(const std::string& path);
// Writes the file beside its final name, syncs it and renames it into place, so a reader sees
// either the old or the new content, never a part.
bool WriteFileAtomic(const std::string& path, const std::string& content);
// Writes all the bytes, going on after a write a signal interrupted (EINTR) unless
// stopRequested (when given) returns non-zero then. False on any failure, errno telling why.
bool WriteAll(int fd, const void* data, std::size_t size, int (*stopRequested)() = nullptr);
// Removes a file or a folder with everything in it; true when nothing is left.
bool RemoveTree(const std::string& path);
bool MakeDirs(const std::string& path);
std::vector<std::string> ListDir(const std::string& path);
// Renames without replacing an existing target; false (errno EEXIST) when the target exists.
bool RenameNoReplace(const std::string& from, const std::string& to);
std::string DirName(const std::string& path);
std::string BaseName(const std::string& path);
std::string JoinPath(const std::string& a, const std::string& b);
// A name unique to this run for files written beside their final place.
std::string TempSuffix();

using KeyValues = std::map<std::string, std::string>;
// key=value per line; the value runs to the end of the line; CR is dropped; other lines ignored.
KeyValues ParseKeyValues(const std::string& text);
std::string FormatKeyValues(const KeyValues& values);
std::optional<KeyValues> ReadKeyValues(const std::string& path);

std::string Trim(const std::string& text);
std::string ToLower(std::string text);
// A whole unsigned decimal number, nothing else around it.
std::optional<std::uint64_t> ParseUnsigned(const std::string& text);
// A decimal number with an optional fraction ("74.5").
std::optional<double> ParseDecimal(const std::string& text);
bool HasControlChars(const std::string& text);

} // namespace sim

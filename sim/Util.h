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

// Exit codes, as the real tool's builds exit in the same situations: 1 for a failure the
// system reports in its own words (a file that exists or is missing, a connection refused or
// lost, a device that is not ready, an input or output error), otherwise a code of the tool's
// own. A SIGTERM ends the program as the signal does (see EndBySignal).
constexpr int kExitSystem = 1;
constexpr int kExitUsage = 100;        // unknown verb, wrong arguments
constexpr int kExitBadIsofs = 111;     // a cue sheet's track holds no ISO file system
constexpr int kExitNoPartition = 103;  // no game of that name
constexpr int kExitNoSpace = 106;      // not enough free space on the PS2 disk
constexpr int kExitDifferent = 108;    // compare_iin: the contents differ
constexpr int kExitInterrupted = 109;  // stopped by SIGINT
constexpr int kExitNameExists = 110;   // a game of that name exists
constexpr int kExitNotPs2Disc = 112;   // not a PlayStation CD-ROM/DVD-ROM
constexpr int kExitUnsupported = 114;  // an input or output the tool cannot use
constexpr int kExitInUse = 116;        // the bridge's refusal of a disk this computer uses
constexpr int kExitInvalidInput = 116; // an input the tool knows but cannot read
constexpr int kExitBrokenLink = 121;   // a cue sheet names a file that is not there
constexpr int kExitDiagNotPs2 = 101;   // diag: the disk holds no PS2 table of contents
constexpr int kExitTocBroken = 107;    // no table of contents that reads (also an unformatted disk)

// One failure of a verb: the line the tool prints and its exit code.
struct Failure {
    std::string message;
    int exitCode = kExitSystem;
};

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

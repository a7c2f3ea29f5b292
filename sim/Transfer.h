// Copying a game's data with the tool's progress lines, an optional rate limit, and a prompt stop
// on SIGINT / SIGTERM or when the console at either end is switched off.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sim {

// Installs the SIGINT / SIGTERM handlers (no SA_RESTART, so waits wake at once) and ignores
// SIGPIPE: a reader that has gone must not kill a copy half-way.
void InstallSignalHandlers();
// 0, SIGINT or SIGTERM.
int PendingSignal();
// Blocks or unblocks SIGINT and SIGTERM around a commit that must not be cut in two.
void BlockStopSignals(bool block);
// Ends the program as the signal ends a program that does not catch it (what is left to undo
// must be undone first), as the real tool ends on SIGTERM.
[[noreturn]] void EndBySignal(int signo);

// The remaining-time text of a progress line: "17 sec", "3 min", "1 min, 5 sec".
std::string RemainingText(std::uint64_t seconds);
// One progress line without its CR: "  5%" or " 42%, 17 sec remaining, 3.20 MB/sec" + 9 blanks.
std::string ProgressLine(int percent, bool withEstimate, std::uint64_t remainingSeconds,
                         double megabytesPerSecond);

enum class TransferResult { Done, Interrupted, Terminated, ConnectionLost, IoError, Different };

struct TransferOptions {
    std::uint64_t rateBytesPerSecond = 0; // 0: as fast as the files allow
    // Asked a few times a second; false stops the copy as a lost connection.
    std::function<bool()> connectionAlive;
};

// Copies `bytes` bytes from the start of `sourcePath` into the open file `destFd`, printing
// progress lines (never 100%; the caller prints that once its work is committed).
// `error` receives errno on IoError.
TransferResult CopyWithProgress(const std::string& sourcePath, int destFd, std::uint64_t bytes,
                                const TransferOptions& options, int& error);

// Reads `bytes` bytes from the start of both files and compares them, with the same progress
// lines, pace and stops as a copy; Different as soon as they differ.
TransferResult CompareWithProgress(const std::string& firstPath, const std::string& secondPath,
                                   std::uint64_t bytes, const TransferOptions& options, int& error);

} // namespace sim

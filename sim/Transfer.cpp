#include "Transfer.h"

#include <cstring>

#include <optional>

#include <functional>

#include "Util.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sim {

namespace {

// Set by the signal handlers; a signal handler can reach nothing else.
volatile std::sig_atomic_t g_pendingSignal = 0;
volatile std::sig_atomic_t g_continued = 0;

extern "C" void OnStopSignal(int signo) {
    if (g_pendingSignal == 0)
        g_pendingSignal = signo;
}

extern "C" void OnContinue(int) {
    g_continued = 1;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The time a transfer has run: the time since it started without the time the process was
// held (SIGSTOP ... SIGCONT). The pace and the estimates go by it, so a held transfer goes on
// at its rate when it is continued instead of catching up in a burst. Tick() is called at
// every turn of the transfer: a turn that follows a SIGCONT counts the time since the turn
// before as held.
class RunClock {
public:
    RunClock() : start_(Clock::now()) { g_continued = 0; }

    void Tick() {
        const double wall = SecondsSince(start_);
        if (g_continued) {
            g_continued = 0;
            held_ += wall - lastTick_;
        }
        lastTick_ = wall;
    }
    double Seconds() const { return lastTick_ - held_; }

private:
    Clock::time_point start_;
    double lastTick_ = 0;
    double held_ = 0;
};

// Collects progress lines and writes them a few times a second, as the tool's console did.
class ProgressPrinter {
public:
    ProgressPrinter(std::uint64_t total, const RunClock& clock) : total_(total), clock_(clock) {}

    void Update(std::uint64_t done) {
        int percent = total_ == 0 ? 0 : static_cast<int>(done * 100 / total_);
        if (percent > 99)
            percent = 99; // 100% is printed by the caller once the result is committed
        const double elapsed = clock_.Seconds();
        const bool estimate = elapsed >= 1.0 && done > 0;
        if (percent != lastPercent_ || (estimate && elapsed - lastLineAt_ >= 0.5)) {
            std::uint64_t remaining = 0;
            double speed = 0;
            if (estimate) {
                const double bytesPerSecond = static_cast<double>(done) / elapsed;
                speed = bytesPerSecond / 1048576.0;
                remaining = static_cast<std::uint64_t>(
                    static_cast<double>(total_ - done) / bytesPerSecond + 0.999);
            }
            pending_ += ProgressLine(percent, estimate, remaining, speed) + "\r";
            lastPercent_ = percent;
            lastLineAt_ = elapsed;
        }
        if (!pending_.empty() && elapsed - lastFlushAt_ >= 0.25)
            Flush();
    }

    void Flush() {
        if (!pending_.empty())
            Print(pending_);
        pending_.clear();
        lastFlushAt_ = clock_.Seconds();
    }

private:
    std::uint64_t total_;
    const RunClock& clock_;
    std::string pending_;
    int lastPercent_ = -1;
    double lastLineAt_ = 0;
    double lastFlushAt_ = 0;
};

TransferResult StopResult() {
    return g_pendingSignal == SIGINT ? TransferResult::Interrupted : TransferResult::Terminated;
}

} // namespace

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    struct sigaction cont {};
    cont.sa_handler = OnContinue;
    sigemptyset(&cont.sa_mask);
    cont.sa_flags = SA_RESTART;
    ::sigaction(SIGCONT, &cont, nullptr);
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    sigemptyset(&ign.sa_mask);
    ::sigaction(SIGPIPE, &ign, nullptr);
}

int PendingSignal() {
    return g_pendingSignal;
}

void BlockStopSignals(bool block) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    ::sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

void EndBySignal(int signo) {
    std::fflush(stdout);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(signo, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signo);
    std::_Exit(128 + signo);
}

std::string RemainingText(std::uint64_t seconds) {
    if (seconds < 60)
        return std::to_string(seconds) + " sec";
    const std::uint64_t minutes = seconds / 60, rest = seconds % 60;
    if (rest == 0)
        return std::to_string(minutes) + " min";
    return std::to_string(minutes) + " min, " + std::to_string(rest) + " sec";
}

std::string ProgressLine(int percent, bool withEstimate, std::uint64_t remainingSeconds,
                         double megabytesPerSecond) {
    char buf[160];
    if (!withEstimate) {
        std::snprintf(buf, sizeof buf, "%3d%%", percent);
        return buf;
    }
    std::snprintf(buf, sizeof buf, "%3d%%, %s remaining, %.2f MB/sec         ", percent,
                  RemainingText(remainingSeconds).c_str(), megabytesPerSecond);
    return buf;
}

namespace {

// One step of a transfer: handles up to `want` bytes at offset `done` and returns how many it
// handled, 0 for a source that ended early, or -1 with errno set. A step may also end the
// transfer with a result of its own.
using TransferStep = std::function<ssize_t(std::uint64_t done, std::size_t want,
                                           std::optional<TransferResult>& endWith)>;

// The pace, progress lines, stop signals and console watch that every transfer shares.
TransferResult RunWithProgress(std::uint64_t bytes, const TransferOptions& options, int& error,
                               const TransferStep& step) {
    RunClock clock;
    ProgressPrinter progress(bytes, clock);
    progress.Update(0);
    std::size_t chunk = 4u << 20;
    if (options.rateBytesPerSecond > 0) // about 20 steps a second keep the pace smooth
        chunk = static_cast<std::size_t>(
            std::clamp<std::uint64_t>(options.rateBytesPerSecond / 20, 4096, 1u << 20));
    std::uint64_t done = 0;
    double lastCheck = 0;
    TransferResult result = TransferResult::Done;

    while (done < bytes) {
        if (g_pendingSignal) {
            result = StopResult();
            break;
        }
        clock.Tick();
        const double elapsed = clock.Seconds();
        if (options.connectionAlive && elapsed - lastCheck >= 0.1) {
            lastCheck = elapsed;
            if (!options.connectionAlive()) {
                result = TransferResult::ConnectionLost;
                break;
            }
        }
        if (options.rateBytesPerSecond > 0) {
            const double due =
                static_cast<double>(done) / static_cast<double>(options.rateBytesPerSecond);
            if (due > elapsed) { // ahead of the pace: wait in short steps to stay stoppable
                const double wait = std::min(due - elapsed, 0.02);
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
                progress.Update(done);
                continue;
            }
        }
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk, bytes - done));
        std::optional<TransferResult> endWith;
        const ssize_t n = step(done, want, endWith);
        if (endWith) {
            result = *endWith;
            break;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n == 0 ? EIO : errno; // a source shorter than its recorded size is damaged
            result = TransferResult::IoError;
            break;
        }
        done += static_cast<std::uint64_t>(n);
        progress.Update(done);
    }
    progress.Flush();
    return result;
}

} // namespace

TransferResult CopyWithProgress(const std::string& sourcePath, int destFd, std::uint64_t bytes,
                                const TransferOptions& options, int& error) {
    error = 0;
    int src = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (src < 0) {
        error = errno;
        return TransferResult::IoError;
    }
    ::posix_fadvise(src, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> buffer;
    bool useCopyRange = true;
    const TransferResult result = RunWithProgress(
        bytes, options, error,
        [&](std::uint64_t done, std::size_t want, std::optional<TransferResult>& endWith) {
            if (useCopyRange) {
                loff_t inOff = static_cast<loff_t>(done);
                const ssize_t n = ::copy_file_range(src, &inOff, destFd, nullptr, want, 0);
                if (n >= 0 || (errno != EXDEV && errno != EINVAL && errno != ENOSYS &&
                               errno != EOPNOTSUPP && errno != EBADF))
                    return n;
                useCopyRange = false;
            }
            if (buffer.size() < want)
                buffer.resize(want);
            ssize_t n = ::pread(src, buffer.data(), want, static_cast<off_t>(done));
            if (n > 0 &&
                !WriteAll(destFd, buffer.data(), static_cast<std::size_t>(n), PendingSignal)) {
                if (g_pendingSignal) {
                    endWith = StopResult();
                    return ssize_t{0};
                }
                n = -1;
            }
            return n;
        });
    ::close(src);
    return result;
}

TransferResult CompareWithProgress(const std::string& firstPath, const std::string& secondPath,
                                   std::uint64_t bytes, const TransferOptions& options,
                                   int& error) {
    error = 0;
    int first = ::open(firstPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (first < 0) {
        error = errno;
        return TransferResult::IoError;
    }
    int second = ::open(secondPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (second < 0) {
        error = errno;
        ::close(first);
        return TransferResult::IoError;
    }
    ::posix_fadvise(first, 0, 0, POSIX_FADV_SEQUENTIAL);
    ::posix_fadvise(second, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::vector<char> a, b;
    const TransferResult result = RunWithProgress(
        bytes, options, error,
        [&](std::uint64_t done, std::size_t want, std::optional<TransferResult>& endWith) {
            a.resize(want);
            b.resize(want);
            const ssize_t n = ::pread(first, a.data(), want, static_cast<off_t>(done));
            if (n <= 0)
                return n;
            const ssize_t m =
                ::pread(second, b.data(), static_cast<std::size_t>(n), static_cast<off_t>(done));
            if (m < 0)
                return m;
            if (m != n || std::memcmp(a.data(), b.data(), static_cast<std::size_t>(n)) != 0)
                endWith = TransferResult::Different;
            return n;
        });
    ::close(first);
    ::close(second);
    return result;
}

} // namespace sim

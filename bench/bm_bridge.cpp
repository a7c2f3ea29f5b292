// What the bridge adds between the real tool and the program: the delay of each output line
// (the time from the tool writing a line to the reader having it), run directly and through
// the bridge, and the start-up of one short command of the real hdl_dump. Run by hand:
// build/bm_bridge (KESTOVA_REAL_HDL_DUMP_DIR=... for the real tool's start-up)
#include "BenchSupport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const kBridge = KESTOVA_BUILD_DIR "/bridge/hdl_dump";
const char* const kStampTool = KESTOVA_BUILD_DIR "/fake_tool";

// Runs the program with its output (both channels) on a pipe and calls onLine for every line
// as it arrives, with the time it arrived.
template <typename OnLine> int RunReading(const std::vector<std::string>& argv, OnLine onLine) {
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string pending;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const long long now = MonotonicNs();
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            onLine(pending.substr(0, end), now);
            pending.erase(0, end + 1);
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Line delay: the stamping tool writes "T<clock>" lines 2 ms apart.
void LineDelay(benchmark::State& state, bool throughBridge) {
    ::setenv("KESTOVA_REAL_HDL_DUMP", kStampTool, 1);
    const std::vector<std::string> argv =
        throughBridge ? std::vector<std::string>{kBridge, "--script", "stamp:200:2"}
                      : std::vector<std::string>{kStampTool, "--script", "stamp:200:2"};
    std::vector<double> delaysMs;
    for (auto _ : state) {
        RunReading(argv, [&](const std::string& line, long long now) {
            if (line.size() > 1 && line[0] == 'T')
                delaysMs.push_back((now - std::atoll(line.c_str() + 1)) / 1e6);
        });
    }
    state.counters["median_ms"] = Percentile(delaysMs, 0.5);
    state.counters["p99_ms"] = Percentile(delaysMs, 0.99);
    state.counters["lines"] = static_cast<double>(delaysMs.size());
}

void BM_LineDelayDirect(benchmark::State& state) {
    LineDelay(state, false);
}
void BM_LineDelayThroughBridge(benchmark::State& state) {
    LineDelay(state, true);
}
BENCHMARK(BM_LineDelayDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_LineDelayThroughBridge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Start-up: one short command of the real tool (its usage text for an unknown verb), from the
// start to the last line, directly and through the bridge.
void StartUp(benchmark::State& state, bool throughBridge) {
    const char* dir = std::getenv("KESTOVA_REAL_HDL_DUMP_DIR");
    if (!dir) {
        state.SkipWithError("KESTOVA_REAL_HDL_DUMP_DIR is not set");
        for (auto _ : state) {
        }
        return;
    }
    const std::string tool = std::string(dir) + "/hdl_dump-0.9.2";
    ::setenv("KESTOVA_REAL_HDL_DUMP", tool.c_str(), 1);
    const std::vector<std::string> argv = {throughBridge ? kBridge : tool, "toc"};
    std::vector<double> ms;
    for (auto _ : state) {
        const long long start = MonotonicNs();
        long long last = start;
        RunReading(argv, [&](const std::string&, long long now) { last = now; });
        ms.push_back((last - start) / 1e6);
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
}

void BM_RealToolStartDirect(benchmark::State& state) {
    StartUp(state, false);
}
void BM_RealToolStartThroughBridge(benchmark::State& state) {
    StartUp(state, true);
}
BENCHMARK(BM_RealToolStartDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);
BENCHMARK(BM_RealToolStartThroughBridge)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50);

} // namespace

BENCHMARK_MAIN();

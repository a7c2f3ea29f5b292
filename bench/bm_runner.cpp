// How fast the runner hands a tool's output on, how soon a line reaches GotData, and what
// waiting for a silent tool costs. Run by hand: build/bm_runner
#include "BenchSupport.h"

#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace {

constexpr long long kThroughputBytes = 64LL * 1024 * 1024;

QString FakeTool() {
    return QStringLiteral(KESTOVA_BUILD_DIR "/fake_tool");
}

QString Script(const QStringList& instructions) {
    QString line = QuoteArg(FakeTool()) + QStringLiteral(" --script");
    for (const QString& instruction : instructions)
        line += QStringLiteral(" \"") + instruction + u'"';
    return line;
}

// 64 MiB through ExecuteCommand with a GotData handler connected.
void BM_RunnerThroughput(benchmark::State& state) {
    cStdIO runner;
    long long received = 0;
    long long chunks = 0;
    QObject::connect(&runner, &cStdIO::GotData, [&](const QString& chunk) {
        received += chunk.size();
        ++chunks;
    });
    const QString command = Script({QStringLiteral("bytes:%1").arg(kThroughputBytes)});
    for (auto _ : state) {
        received = 0;
        const QString output = runner.ExecuteCommand(command);
        benchmark::DoNotOptimize(output.size());
        if (received != kThroughputBytes)
            state.SkipWithError("output lost");
    }
    state.SetBytesProcessed(state.iterations() * kThroughputBytes);
    state.counters["chunks"] =
        benchmark::Counter(static_cast<double>(chunks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunnerThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same tool writing to /dev/null: the ceiling the tool itself sets.
void BM_ToolToDevNull(benchmark::State& state) {
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(FakeTool(), {QStringLiteral("--script"),
                                   QStringLiteral("bytes:%1").arg(kThroughputBytes)});
        process.waitForFinished(-1);
    }
    state.SetBytesProcessed(state.iterations() * kThroughputBytes);
}
BENCHMARK(BM_ToolToDevNull)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the tool's write of one line to GotData; the tool writes a line every 5 ms.
void BM_RunnerLatency(benchmark::State& state) {
    cStdIO runner;
    std::vector<double> latenciesMs;
    QObject::connect(&runner, &cStdIO::GotData, [&](const QString& chunk) {
        const long long now = MonotonicNs();
        for (QStringView line : QStringView(chunk).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(u'T'))
                latenciesMs.push_back((now - line.mid(1).toLongLong()) / 1e6);
    });
    const QString command = Script({QStringLiteral("stamp:100:5")});
    for (auto _ : state)
        runner.ExecuteCommand(command);
    if (!latenciesMs.empty()) {
        state.counters["median_ms"] = Percentile(latenciesMs, 0.5);
        state.counters["p99_ms"] = Percentile(latenciesMs, 0.99);
        state.counters["lines"] = static_cast<double>(latenciesMs.size());
    }
}
BENCHMARK(BM_RunnerLatency)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The program's own CPU time while a tool runs silently for 10 s, as a share of that time.
void BM_RunnerIdleCpu(benchmark::State& state) {
    cStdIO runner;
    const QString command = Script({QStringLiteral("sleep:10000")});
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = CpuSeconds();
        const long long wallBefore = MonotonicNs();
        runner.ExecuteCommand(command);
        cpu += CpuSeconds() - cpuBefore;
        wall += (MonotonicNs() - wallBefore) / 1e9;
    }
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
}
BENCHMARK(BM_RunnerIdleCpu)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the runner's event loop
    return RunBenchmarks(argc, argv);
}

// The queue runner at work on the stand-in tool, with the real windows offscreen: what the run
// costs in throughput against the same command run directly, how long the event loop is held
// while a job streams progress, the program's CPU time while a rate-limited job runs, and what a
// held job costs and how it goes on once resumed.
// Run by hand: build/bm_queue
#include "BenchSupport.h"
#include "StandInProgram.h"

#include "app/gui/Program.h"
#include "app/gui/frmMain.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Pinger.h"
#include "platform/gui/Desktop.h"
#include "support/NullPlatform.h"
#include "support/SimState.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// The stand-in's disk hdd2: and the program started on it in local mode.
struct QueueBench : StandInProgram {
    QueueBench() {
        ok = ok && sim({"sim_add_disk", "hdd2:", "81920", "formatted"}) && sim({"sim_rate", "0"});
        program->mainWindow().optLocal->click();
        QComboBox* disks = program->mainWindow().cmbHD;
        disks->setCurrentIndex(disks->findText("hdd2:", Qt::MatchStartsWith));
        ok = ok && disks->currentIndex() >= 0;
    }

    QString image(int megabytes) {
        const QString path = dir.filePath(QStringLiteral("image-%1.iso").arg(megabytes));
        if (!QFile::exists(path))
            sim({"sim_make_image", path, "dvd", "BENCH", "SLUS_123.45",
                 QString::number(megabytes)});
        return path;
    }
    QStringList installArguments(const QString& imagePath) const {
        return {"inject_dvd", "hdd2:", "Bench Game", imagePath, "SLUS_123.45"};
    }
    // One install through "Start Job Queue"; the game is taken off the disk again afterwards.
    bool runQueued(const QString& imagePath) {
        JobQueue& queue = program->jobQueue();
        queue.clearJobs();
        const int row =
            queue.AddJob("Install", imagePath, "hdd2:", "Bench Game", "SLUS_123.45", "DVD-ROM", "");
        queue.setJobCommand(row, "inject_dvd hdd2: \"Bench Game\" " + QuoteArg(imagePath) +
                                     " SLUS_123.45");
        program->mainWindow().cmdStart->click();
        return queue.jobResult(row) == JobComplete;
    }
    bool removeGame() const { return sim({"delete", "hdd2:", "Bench Game"}); }
};

constexpr int kThroughputMiB = 512;

// 512 MiB installed through the queue runner (status window, interpreter and activity view
// live) against the same command run directly by the stand-in; the ratios are the share of the
// direct run's throughput the whole queue run and the install job itself keep. A slow write
// now and then (the disk settling, another program) moves one pair of runs a lot, so the
// medians of the pairs' ratios are reported beside the ratios of the totals.
void BM_QueueInstallThroughput(benchmark::State& state) {
    QueueBench bench;
    const QString image = bench.image(kThroughputMiB);
    if (!bench.ok || !QFile::exists(image)) {
        state.SkipWithError("set-up failed");
        return;
    }
    double queuedSeconds = 0;
    double directSeconds = 0;
    // The install job alone: from its row turning Active to the end of its tool run (the
    // run's other steps, such as reading the game list again, left out).
    double jobSeconds = 0;
    std::vector<double> queuePercents;
    std::vector<double> jobPercents;
    QElapsedTimer job;
    QObject::connect(&bench.program->jobQueue(), &QAbstractItemModel::dataChanged,
                     &bench.program->jobQueue(), [&] {
                         if (bench.program->jobQueue().jobResult(1) == JobActive)
                             job.start();
                     });
    QObject::connect(&bench.program->StdIO(), &cStdIO::Complete, &bench.program->StdIO(), [&] {
        if (job.isValid()) {
            jobSeconds += job.nsecsElapsed() / 1e9;
            job.invalidate();
        }
    });
    // Each run starts with the disk's earlier writes settled (sync, not timed), and the two take
    // turns at going first: the run that follows the removal of a copy is otherwise the slower.
    bool queuedFirst = true;
    for (auto _ : state) {
        QElapsedTimer clock;
        bool queued = true;
        bool direct = true;
        double queuedRun = 0;
        double directRun = 0;
        const double jobBefore = jobSeconds;
        const auto runQueued = [&] {
            state.PauseTiming();
            ::sync();
            state.ResumeTiming();
            clock.start();
            queued = bench.runQueued(image);
            queuedRun = clock.nsecsElapsed() / 1e9;
        };
        const auto runDirect = [&] {
            state.PauseTiming();
            ::sync();
            clock.start();
            direct = bench.sim(bench.installArguments(image));
            directRun = clock.nsecsElapsed() / 1e9;
            state.ResumeTiming();
        };
        if (queuedFirst)
            runQueued();
        else
            runDirect();
        state.PauseTiming();
        const bool removed = bench.removeGame();
        state.ResumeTiming();
        if (queuedFirst)
            runDirect();
        else
            runQueued();
        state.PauseTiming();
        if (!queued || !removed || !direct || !bench.removeGame())
            state.SkipWithError("install failed");
        queuedSeconds += queuedRun;
        directSeconds += directRun;
        queuePercents.push_back(100.0 * directRun / queuedRun);
        jobPercents.push_back(100.0 * directRun / (jobSeconds - jobBefore));
        state.ResumeTiming();
        queuedFirst = !queuedFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * kThroughputMiB * 1024LL * 1024LL);
    state.counters["queue_MiBps"] = kThroughputMiB * n / queuedSeconds;
    state.counters["direct_MiBps"] = kThroughputMiB * n / directSeconds;
    state.counters["queue_percent_of_direct"] = 100.0 * directSeconds / queuedSeconds;
    state.counters["job_percent_of_direct"] = 100.0 * directSeconds / jobSeconds;
    state.counters["queue_percent_median"] = Percentile(queuePercents, 0.5);
    state.counters["job_percent_median"] = Percentile(jobPercents, 0.5);
}
BENCHMARK(BM_QueueInstallThroughput)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// A 0-ms timer measures how long the event loop is held at a time while an install streams
// progress (96 MiB at 32 MiB/s, about 3 s): the gaps between its firings.
void BM_EventLoopStallDuringProgress(benchmark::State& state) {
    QueueBench bench;
    const QString image = bench.image(96);
    if (!bench.ok || !bench.sim({"sim_rate", "32768"})) {
        state.SkipWithError("set-up failed");
        return;
    }
    std::vector<double> gapsMs;
    for (auto _ : state) {
        QElapsedTimer since;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (since.isValid())
                gapsMs.push_back(since.nsecsElapsed() / 1e6);
            since.start();
        });
        probe.start();
        const bool done = bench.runQueued(image);
        probe.stop();
        state.PauseTiming();
        if (!done || !bench.removeGame())
            state.SkipWithError("install failed");
        state.ResumeTiming();
    }
    if (!gapsMs.empty()) {
        state.counters["p99_ms"] = Percentile(gapsMs, 0.99);
        state.counters["worst_ms"] = Percentile(gapsMs, 1.0);
        state.counters["samples"] = static_cast<double>(gapsMs.size());
    }
}
BENCHMARK(BM_EventLoopStallDuringProgress)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The program's own CPU time while a rate-limited install runs for about 20 s (40 MiB at
// 2 MiB/s), as a share of that time.
void BM_CpuWhileRateLimitedJobRuns(benchmark::State& state) {
    QueueBench bench;
    const QString image = bench.image(40);
    if (!bench.ok || !bench.sim({"sim_rate", "2048"})) {
        state.SkipWithError("set-up failed");
        return;
    }
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = CpuSeconds();
        QElapsedTimer clock;
        clock.start();
        const bool done = bench.runQueued(image);
        cpu += CpuSeconds() - cpuBefore;
        wall += clock.nsecsElapsed() / 1e9;
        if (!done)
            state.SkipWithError("install failed");
    }
    state.counters["run_s"] = wall;
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
}
BENCHMARK(BM_CpuWhileRateLimitedJobRuns)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// A job held for 5 s in the middle of a 2 MiB/s install (24 MiB): the CPU time Kestova and the
// tool use while it is held (both should be none), and the share of the rate the copy reaches
// in the first second after Resume (it should be all of it: nothing to catch up, no slow start).
double ToolCpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_PausedJobCostsNothing(benchmark::State& state) {
    QueueBench bench;
    constexpr int rateKiB = 2048;
    const QString image = bench.image(24);
    if (!bench.ok || !bench.sim({"sim_rate", QString::number(rateKiB)})) {
        state.SkipWithError("set-up failed");
        return;
    }
    const QString games = bench.dir.filePath("state/devices/hdd2/games");
    const auto written = [&] { return UnfinishedGameBytes(games); };
    frmStatus& status = bench.program->statusWindow();
    cStdIO& runner = bench.program->StdIO();
    double kestovaCpuMs = 0, toolCpuMs = 0, resumedPercent = 0, firstOutputMs = -1;
    bool started = false;
    for (auto _ : state) {
        // The steps run from the event loop the queue run waits in, as a user's clicks would.
        qint64 pid = 0, before = 0;
        double kestovaBefore = 0, toolBefore = 0;
        QElapsedTimer sinceResume;
        const auto afterResume = [&] {
            const double seconds = sinceResume.nsecsElapsed() / 1e9;
            resumedPercent =
                100.0 * static_cast<double>(written() - before) / (rateKiB * 1024.0 * seconds);
        };
        const auto resume = [&] {
            kestovaCpuMs = (CpuSeconds() - kestovaBefore) * 1000.0;
            toolCpuMs = (ToolCpuSeconds(pid) - toolBefore) * 1000.0;
            before = written();
            sinceResume.start();
            status.cmdPause->click();
            QTimer::singleShot(1000, afterResume);
        };
        const auto measureHold = [&] {
            kestovaBefore = CpuSeconds();
            toolBefore = ToolCpuSeconds(pid);
            QTimer::singleShot(5000, resume);
        };
        const auto pause = [&] {
            pid = runner.RunningProcessId();
            status.cmdPause->click();
            QTimer::singleShot(200, measureHold); // the hold has taken effect
        };
        QObject::connect(&runner, &cStdIO::GotData, &runner, [&] {
            if (sinceResume.isValid() && firstOutputMs < 0)
                firstOutputMs = sinceResume.nsecsElapsed() / 1e6;
            if (started || !status.lblSpeed->text().contains("MB/sec"))
                return;
            started = true;
            QTimer::singleShot(1000, pause); // a second at the rate first
        });
        const bool done = bench.runQueued(image);
        if (!done || !started || firstOutputMs < 0)
            state.SkipWithError("the install did not finish after Resume");
    }
    state.counters["held_kestova_cpu_ms"] = kestovaCpuMs;
    state.counters["held_tool_cpu_ms"] = toolCpuMs;
    state.counters["first_output_after_resume_ms"] = firstOutputMs;
    state.counters["first_second_percent_of_rate"] = resumedPercent;
}
BENCHMARK(BM_PausedJobCostsNothing)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}

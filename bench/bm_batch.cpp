// Reading the disc information of a batch of images through the batch window (the real windows
// offscreen, the stand-in answering at once) against the stand-in's own time for the same
// "cdvd_info2" runs started one after another. The batch may cost the tool's time plus 5 %.
// Run by hand: build/bm_batch
#include "BenchSupport.h"
#include "StandInProgram.h"

#include "app/gui/frmMain.h"
#include "operations/gui/BatchInstall.h"
#include "operations/gui/InstallJobCreator.h"
#include "tool/cStdIO.h"
#include "tool/gui/ToolDispatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kImages = 200;

void BM_BatchReadAgainstTheTool(benchmark::State& state) {
    StandInProgram bench;
    const QString image = bench.dir.filePath(QStringLiteral("game.iso"));
    if (!bench.ok || !bench.sim({"sim_make_image", image, "dvd", "BENCH", "SLUS_123.45", "1"})) {
        state.SkipWithError("set-up failed");
        return;
    }
    // Every image a name of its own (the batch lists a file once).
    QStringList images;
    for (int i = 0; i < kImages; ++i) {
        const QString link = bench.dir.filePath(QStringLiteral("game %1.iso").arg(i));
        if (!QFile::link(image, link)) {
            state.SkipWithError("set-up failed");
            return;
        }
        images << link;
    }
    Program& program = *bench.program;
    double batchSeconds = 0;
    double toolSeconds = 0;
    bool toolFirst = true;
    for (auto _ : state) {
        const auto runTool = [&] {
            QElapsedTimer clock;
            clock.start();
            for (const QString& path : images) {
                QProcess process;
                process.setProcessChannelMode(QProcess::MergedChannels);
                process.start(bench.tool(), {"cdvd_info2", path});
                process.waitForFinished(-1);
                benchmark::DoNotOptimize(process.readAll());
            }
            toolSeconds += clock.nsecsElapsed() / 1e9;
        };
        const auto runBatch = [&] {
            BatchInstall batch(BatchInstall::Services{
                program.mainWindow(),
                program.state(),
                program.dispatch(),
                program.StdIO(),
                program.settings(),
                bench.dialogs,
                program.jobQueue(),
                [&program] { return program.installJobCreator().CurrentRequest(); },
                {},
                {}});
            batch.Open({}); // the window itself is made once in a program's life
            QElapsedTimer clock;
            clock.start();
            batch.Open(images);
            batchSeconds += clock.nsecsElapsed() / 1e9;
            if (batch.model().readyRows().size() != kImages)
                state.SkipWithError("an image was not read");
        };
        // The two take turns at going first.
        if (toolFirst) {
            runTool();
            runBatch();
        } else {
            runBatch();
            runTool();
        }
        toolFirst = !toolFirst;
    }
    const double iterations = static_cast<double>(state.iterations());
    // The same commands through the program's one dispatch and through its runner alone, without
    // the batch window: where the time beyond the tool's own goes.
    {
        QElapsedTimer clock;
        clock.start();
        for (const QString& path : images)
            benchmark::DoNotOptimize(program.dispatch().HDL_Command("cdvd_info2 \"" + path + "\""));
        state.counters["dispatch_s"] = clock.nsecsElapsed() / 1e9;
        state.counters["ratio_to_dispatch"] =
            batchSeconds / iterations / (clock.nsecsElapsed() / 1e9);
        clock.start();
        for (const QString& path : images)
            benchmark::DoNotOptimize(
                program.StdIO().ExecuteProgram(bench.tool(), "cdvd_info2 \"" + path + "\""));
        state.counters["runner_s"] = clock.nsecsElapsed() / 1e9;
    }
    state.counters["tool_s"] = toolSeconds / iterations;
    state.counters["batch_s"] = batchSeconds / iterations;
    state.counters["ratio"] = toolSeconds > 0 ? batchSeconds / toolSeconds : 0;
    state.counters["within_5pct"] = batchSeconds <= toolSeconds * 1.05 ? 1 : 0;
}
BENCHMARK(BM_BatchReadAgainstTheTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}

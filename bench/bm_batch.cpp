// Reading the disc information of a batch of images through the batch window (the real windows
// offscreen, the stand-in answering at once, the target a disk of 100 games shown in the main
// window, each entry checked as the program checks it) against the stand-in's own time for the
// same runs started one after another: a "cdvd_info2" for each image, then the "toc" and
// "hdl_toc" of the target that its check reads. The batch may cost the tool's time plus 5 %.
// Run by hand: build/bm_batch
#include "BenchSupport.h"
#include "StandInProgram.h"

#include "app/AppState.h"
#include "app/gui/frmMain.h"
#include "jobs/gui/QueueChecker.h"
#include "operations/gui/BatchInstall.h"
#include "operations/gui/InstallJobCreator.h"
#include "tool/cStdIO.h"
#include "tool/gui/ToolDispatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <benchmark/benchmark.h>

namespace {

constexpr int kImages = 200;
constexpr int kGamesOnTheDisk = 100;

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
    // The target a user would have: a local disk with a library of games, its table shown.
    if (!bench.sim({"sim_add_disk", "hdd1:", "409600", "formatted"})) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (int i = 0; i < kGamesOnTheDisk; ++i)
        if (!bench.sim({"sim_add_game", "hdd1:", QStringLiteral("Library Game %1").arg(i), "dvd",
                        "1048576",
                        QStringLiteral("SLUS_%1.%2")
                            .arg(200 + i)
                            .arg(i % 100, 2, 10, QLatin1Char('0'))})) {
            state.SkipWithError("set-up failed");
            return;
        }
    program.mainWindow().optLocal->click();
    program.mainWindow().cmdAttach->click();
    if (program.state().FreeSpaceMB.isEmpty()) {
        state.SkipWithError("the disk's table was not read");
        return;
    }
    double batchSeconds = 0;
    double toolSeconds = 0;
    bool toolFirst = true;
    for (auto _ : state) {
        const auto runTool = [&] {
            QElapsedTimer clock;
            clock.start();
            const auto tool = [&](const QStringList& arguments) {
                QProcess process;
                process.setProcessChannelMode(QProcess::MergedChannels);
                process.start(bench.tool(), arguments);
                process.waitForFinished(-1);
                benchmark::DoNotOptimize(process.readAll());
            };
            for (const QString& path : images)
                tool({"cdvd_info2", path});
            // Once the images are read, the batch reads the target's table for its check.
            tool({"toc", "hdd1:"});
            tool({"hdl_toc", "hdd1:"});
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
            // Each entry checked as the program checks it, against the queue and the table the
            // main window shows.
            batch.setCheck(QueueBatchCheck(program.queueCheck()),
                           [&program] { program.queueCheck().ForgetTables(); });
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
BENCHMARK(BM_BatchReadAgainstTheTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

} // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}

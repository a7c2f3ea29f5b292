// Reading the tool's output: a large table of contents into the game list, and a long stream of
// progress lines through the interpreter, chunk by chunk and line by line as the program feeds it.
#include "app/AppState.h"
#include "app/gui/PercentBar.h"
#include "app/gui/TrayProgressTip.h"
#include "interpret/OutputFeed.h"
#include "interpret/gui/OutputInterpreter.h"
#include "jobs/JobResults.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/StatusWindowView.h"
#include "jobs/gui/frmStatus.h"
#include "support/NullPlatform.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

class ThreeJobs final : public JobResults {
public:
    int jobCount() const override { return 3; }
    QString jobResult(int row) const override { return results[row - 1]; }
    void setJobResult(int row, const QString& result) override {
        if (row >= 1 && row <= 3)
            results[row - 1] = result;
    }
    QString results[3];
};

QString TocText(int games) {
    QString text = QStringLiteral("type     size flags          startup        name\r\n");
    for (int i = 0; i < games; ++i) {
        // Columns: type 1-3, size 5-11, flags 15-29, startup 30-40, name from 44.
        text += QStringLiteral("DVD %1KB %2SLUS_123.%3   Game number %4\r\n")
                    .arg(4480000 - i, 7)
                    .arg(i % 2 ? QStringLiteral("1+3") : QString(), -15)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(i);
    }
    return text + QStringLiteral("total 2000000MB, used 1500000MB, available 500000MB\r\n");
}

QString ProgressText(qsizetype bytes) {
    QString text;
    int percent = 0;
    while (text.size() < bytes) {
        text +=
            QStringLiteral("%1%, 1 min, 5 sec remaining, 3.20 MB/sec         \r").arg(percent, 3);
        percent = (percent + 1) % 100; // never 100: the job keeps running
    }
    return text.left(bytes);
}

void BM_TocParse10k(benchmark::State& bench) {
    AppState state;
    NullDialogs dialogs;
    QWidget window;
    InterpreterTargets targets;
    targets.lstHD = new QTreeWidget(&window);
    targets.lstHD->setColumnCount(5);
    targets.picDiskSpace = new PercentBarWidget(3000, &window);
    targets.lblDiskSpace = new QLabel(&window);
    targets.fmBrowse = new QGroupBox(&window);
    targets.cmbHD = new QComboBox(&window);
    OutputInterpreter interpreter(state, dialogs, nullptr, targets);
    const QString toc = TocText(10000);
    for (auto _ : bench) {
        state.blnReadingTOC = true;
        interpreter.ParseOutput(toc);
        benchmark::DoNotOptimize(targets.lstHD->topLevelItemCount());
    }
    if (targets.lstHD->topLevelItemCount() != 10000)
        bench.SkipWithError("the game list was not filled");
    bench.SetBytesProcessed(bench.iterations() * toc.size());
}
BENCHMARK(BM_TocParse10k)->Unit(benchmark::kMillisecond);

// 1 MiB of progress lines read into the status window of job 2 of 3, in chunks of about what
// one read of the tool's pipe brings. lineByLine: the chunks cut into lines first, each line
// read on its own, as the program reads them.
void ProgressStream(benchmark::State& bench, bool lineByLine) {
    AppState state;
    NullDialogs dialogs;
    NullTray tray;
    ThreeJobs jobs;
    frmStatus status;
    status.show();
    RunProgress progress;
    StatusWindowView view(status, progress);
    TrayProgressTip tip(progress, tray);
    InterpreterTargets targets;
    targets.progress = &progress;
    OutputInterpreter interpreter(state, dialogs, &jobs, targets);
    OutputFeed feed;
    constexpr qsizetype MiB = 1024 * 1024;
    constexpr qsizetype chunk = 4096;
    const QString stream = ProgressText(MiB);
    state.CurrentJobNumber = 2;
    for (auto _ : bench) {
        state.blnRunningQueueJob = true;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            if (!lineByLine) {
                interpreter.ParseOutput(stream.mid(at, chunk));
                continue;
            }
            for (const QString& piece : feed.take(stream.mid(at, chunk)))
                interpreter.ParseOutput(piece);
        }
        if (lineByLine)
            interpreter.ParseOutput(feed.flush());
        QCoreApplication::processEvents(); // the bars' paint
    }
    if (!state.blnRunningQueueJob || status.picCurrent->tag().isEmpty())
        bench.SkipWithError("the progress was not read");
    bench.SetBytesProcessed(bench.iterations() * MiB);
}

void BM_ProgressStream(benchmark::State& bench) {
    ProgressStream(bench, false);
}
BENCHMARK(BM_ProgressStream)->Unit(benchmark::kMillisecond);

void BM_ProgressStreamFed(benchmark::State& bench) {
    ProgressStream(bench, true);
}
BENCHMARK(BM_ProgressStreamFed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Throughput of the stand-in hdl_dump: installing and extracting a 512 MiB image without a rate
// limit, beside a plain copy of the same file. Target: each at least half the plain copy's speed.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>

namespace {

constexpr int kImageMiB = 512;

// Holds what the three benchmarks share: a temporary folder with the tool's state, one source
// image and one formatted disk.
class SimBench {
public:
    SimBench() {
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("HDL_DUMP_SIM_HOME"), dir_.filePath(QStringLiteral("state")));
        env_.insert(QStringLiteral("HOME"), dir_.path());
        image_ = dir_.filePath(QStringLiteral("big.iso"));
        run({"sim_make_image", image_, "dvd", "BIG", "SLUS_123.45", QString::number(kImageMiB)});
        run({"sim_add_disk", "hdd0:", "4096", "formatted"});
    }

    // Blocks until the tool exits, so a timed call includes starting the process. A crash comes
    // back as -1, which the callers' test against 0 also catches.
    int run(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump"), args);
        // -1 lifts QProcess's default limit of 30 seconds.
        p.waitForFinished(-1);
        p.readAll();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString image_;
    QTemporaryDir dir_;
    QProcessEnvironment env_;

    QString out() const { return dir_.filePath(QStringLiteral("out.iso")); }
};

// Built on the first call, before that benchmark's timed loop, then reused by the others.
SimBench& Fixture() {
    static SimBench bench;
    return bench;
}

void SetRate(benchmark::State& state) {
    // The 64-bit product matters: four iterations already make 2^31 bytes, too many for a 32-bit
    // int.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kImageMiB) * 1048576);
}

} // namespace

static void BM_SimInjectThroughput(benchmark::State& state) {
    SimBench& b = Fixture();
    for (auto _ : state) {
        if (b.run({"inject_dvd", "hdd0:", "Big Game", b.image_}) != 0) {
            state.SkipWithError("inject failed");
            break;
        }
        state.PauseTiming();
        // Untimed, and frees the name for the next pass.
        b.run({"delete", "hdd0:", "Big Game"});
        state.ResumeTiming();
    }
    SetRate(state);
}
// Wall time counts here because the work happens in a child process.
BENCHMARK(BM_SimInjectThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_SimExtractThroughput(benchmark::State& state) {
    SimBench& b = Fixture();
    // One untimed install supplies the game that every pass extracts.
    b.run({"inject_dvd", "hdd0:", "Big Game", b.image_});
    for (auto _ : state) {
        if (b.run({"extract", "hdd0:", "Big Game", b.out()}) != 0) {
            state.SkipWithError("extract failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(b.out());
        state.ResumeTiming();
    }
    // Also reached after a failed extract, since break leaves only the loop; the disk is shared
    // with the install benchmark.
    b.run({"delete", "hdd0:", "Big Game"});
    SetRate(state);
}
BENCHMARK(BM_SimExtractThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same bytes copied the way cp does.
static void BM_PlainFileCopy(benchmark::State& state) {
    SimBench& b = Fixture();
    for (auto _ : state) {
        // Overwriting copes with an out.iso left by a failed extract.
        std::filesystem::copy_file(b.image_.toStdString(), b.out().toStdString(),
                                   std::filesystem::copy_options::overwrite_existing);
        state.PauseTiming();
        QFile::remove(b.out());
        state.ResumeTiming();
    }
    SetRate(state);
}
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

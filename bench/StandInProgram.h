#pragma once

// The whole program offscreen on a copy of the stand-in tool, with quiet platform doubles: the
// base of the benchmarks that drive the real windows.

#include "BenchSupport.h"

#include "app/gui/Program.h"
#include "platform/Pinger.h"
#include "platform/gui/Desktop.h"
#include "support/NullPlatform.h"
#include "tool/ToolLocation.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

class QuietDesktop final : public Desktop {
public:
    void shutdown() override {}
    void standby() override {}
    void playSound(const QString&) override {}
    void openUrl(const QString&) override {}
    void showTaskProgress(double, int) override {}
    void clearTaskProgress() override {}
};

class NoConsole final : public Pinger {
public:
    int PingConsole(const QString&) override { return -1; }
};

// A program folder with the stand-in, its own state and home folders, and the program started.
struct StandInProgram {
    StandInProgram() {
        programDir = dir.filePath("program") + u'/';
        QDir().mkpath(programDir);
        QDir().mkpath(dir.filePath("state"));
        QDir().mkpath(dir.filePath("home"));
        qputenv("HDL_DUMP_SIM_HOME", QFile::encodeName(dir.filePath("state")));
        qputenv("HOME", QFile::encodeName(dir.filePath("home")));
        SetAppDirForTesting(programDir);
        const QString standIn = QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump");
        ok = QFile::copy(standIn, tool()) &&
             QFile::setPermissions(tool(), QFile::permissions(standIn));
        program = std::make_unique<Program>(dialogs, desktop, tray, pinger);
        program->Start();
    }
    ~StandInProgram() {
        program.reset();
        SetAppDirForTesting(QString());
    }
    StandInProgram(const StandInProgram&) = delete;
    StandInProgram& operator=(const StandInProgram&) = delete;

    QString tool() const { return programDir + "hdl_dump"; }
    // Runs the stand-in as the program would; true when it exited with status 0.
    bool sim(const QStringList& arguments) const {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool(), arguments);
        return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QTemporaryDir dir;
    QString programDir;
    bool ok = false;
    NullDialogs dialogs;
    QuietDesktop desktop;
    NullTray tray;
    NoConsole pinger;
    std::unique_ptr<Program> program;
};

// main() of a benchmark program that builds windows: offscreen unless a platform is named.
inline int RunWindowBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}

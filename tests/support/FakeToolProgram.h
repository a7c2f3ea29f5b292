#pragma once

#include "app/gui/Program.h"
#include "devices/gui/TocSafetyNet.h"
#include "jobs/gui/DiskTableReader.h"
#include "support/FakeDialogs.h"
#include "support/FakePlatform.h"
#include "support/FakeTool.h"
#include "tool/ToolLocation.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// The whole program on the scriptable fake tool: a program folder with the fake tool and a
// config.cfg of the given lines (none when withConfig is false), a home folder of its own, the
// platform doubles. The program is created, not started: call start().
struct FakeToolProgram {
    explicit FakeToolProgram(const QStringList& configLines = {}, bool withConfig = true)
        : oldHome(qgetenv("HOME")) {
        // The settings window looks for the tool's configuration in the home folder.
        qputenv("HOME", home.path().toLocal8Bit());
        SetAppDirForTesting(folder.path());
        if (withConfig) {
            QFile file(folder.path() + QStringLiteral("config.cfg"));
            if (file.open(QIODevice::WriteOnly))
                file.write(("[hdl_dump]\n" + configLines.join(u'\n') + u'\n').toUtf8());
        }
        program = std::make_unique<Program>(dialogs, desktop, tray, pinger);
        program->setDiskAccess(diskAccess);
    }
    ~FakeToolProgram() {
        program.reset();
        SetAppDirForTesting(QString());
        qputenv("HOME", oldHome);
    }
    FakeToolProgram(const FakeToolProgram&) = delete;
    FakeToolProgram& operator=(const FakeToolProgram&) = delete;

    Program& start() {
        program->Start();
        // The fake tool cannot name a disk, back up its table or list its partitions; the
        // safety net and the queue check's tables are tested on the stand-in.
        program->safetyNet().setEnabled(false);
        program->tableReader().setEnabled(false);
        return *program;
    }

    QByteArray oldHome;
    QTemporaryDir home;
    FakeToolFolder folder;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakeTray tray;
    FakePinger pinger;
    FakeDiskAccess diskAccess;
    std::unique_ptr<Program> program;
};

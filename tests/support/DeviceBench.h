#pragma once

#include "app/AppState.h"
#include "app/gui/Program.h"
#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "devices/gui/SourceSelection.h"
#include "devices/gui/TargetSelection.h"
#include "interpret/gui/OutputInterpreter.h"
#include "operations/gui/CompatMenu.h"
#include "support/FakeDialogs.h"
#include "support/FakePlatform.h"
#include "support/SimFixture.h"
#include "tool/cStdIO.h"
#include "tool/gui/ActivityView.h"
#include "tool/gui/ToolDispatch.h"

#include <QGuiApplication>
#include <QLineEdit>

#include <memory>

// The real program offscreen, started as the start-up sequence starts it, with the stand-in
// tool in a temporary program folder and the platform doubles. Every command the program
// starts through the dispatch is recorded in commands (its argument text).
struct DeviceBench {
    // consoleCheck: the console check to use instead of the fake one.
    explicit DeviceBench(Pinger* consoleCheck = nullptr)
        : program(Started(dialogs, desktop, tray, consoleCheck ? *consoleCheck : pinger)),
          window(program->mainWindow()), state(program->state()), settings(program->settings()),
          runner(program->StdIO()), interpreter(program->interpreter()),
          view(program->activityView()), tool(program->dispatch()), compat(program->compatMenu()),
          target(program->targetSelection()), source(program->sourceSelection()) {
        program->setDiskAccess(diskAccess);
        // The pointer each time the tool's output arrives.
        QObject::connect(&runner, &cStdIO::GotData, &runner, [this] {
            if (QGuiApplication::overrideCursor())
                busyShapes << QGuiApplication::overrideCursor()->shape();
        });

        // Each command the dispatch runs, as the activity view is given it to show.
        QObject::connect(&tool, &ToolDispatch::commandStarting, &tool,
                         [this](const QString& arguments) { commands << arguments; });
    }

    QStringList commandsWith(const QString& verb) const {
        QStringList found;
        for (const QString& command : commands)
            if (command == verb || command.startsWith(verb + u' '))
                found << command;
        return found;
    }

    // The fixture comes first: the program's folder (and with it config.cfg) is the temporary
    // one from the moment the program is created.
    SimFixture sim;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakeTray tray;
    FakePinger pinger;
    FakeDiskAccess diskAccess;
    std::unique_ptr<Program> program;

    frmMain& window;
    AppState& state;
    const Settings& settings;
    cStdIO& runner;
    OutputInterpreter& interpreter;
    ActivityView& view;
    ToolDispatch& tool;
    CompatMenu& compat;
    TargetSelection& target;
    SourceSelection& source;
    QStringList commands;
    QList<Qt::CursorShape> busyShapes; // the pointer each time output arrived

private:
    static std::unique_ptr<Program> Started(Dialogs& dialogs, Desktop& desktop, Tray& tray,
                                            Pinger& pinger) {
        auto program = std::make_unique<Program>(dialogs, desktop, tray, pinger);
        program->Start(); // writes the default settings into the empty program folder
        return program;
    }
};

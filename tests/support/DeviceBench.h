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

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include <memory>

// The real main window offscreen with the device and source handlers, the real interpreter and
// dispatch, the stand-in tool in a temporary program folder, and the platform doubles. Every
// command the program starts is recorded in commands (its argument text).
struct DeviceBench {
    // consoleCheck: the console check to use instead of the fake one.
    explicit DeviceBench(Pinger* consoleCheck = nullptr) : settings(sim.configPath()) {
        settings.writeDefaults();
        window.cmbType->addItems({QStringLiteral("CD-ROM"), QStringLiteral("DVD-ROM")});
        window.cmbType->setCurrentIndex(1);

        interpreter = std::make_unique<OutputInterpreter>(state, dialogs, tray, nullptr,
                                                          MainWindowTargets(window));

        view = std::make_unique<ActivityView>(&window, window.fmOutput, window.chkOutput,
                                              window.txtCommand, window.txtOutput, settings);
        tool = std::make_unique<ToolDispatch>(runner, state, dialogs, *view);
        const auto parse = [this](const QString& text) {
            if (QGuiApplication::overrideCursor())
                busyShapes << QGuiApplication::overrideCursor()->shape();
            interpreter->ParseOutput(text);
        };
        tool->setParseOutput(parse);

        // The activity view shows each command's arguments as it starts; the box is emptied
        // again so the same command twice in a row is seen twice.
        QObject::connect(window.txtCommand, &QLineEdit::textChanged, window.txtCommand,
                         [this](const QString& text) {
                             if (text.isEmpty())
                                 return;
                             commands << text;
                             const QSignalBlocker blocker(window.txtCommand);
                             window.txtCommand->clear();
                         });

        compat = std::make_unique<CompatMenu>(&window, window.cmdCompat);
        target = std::make_unique<TargetSelection>(
            window, state, *tool, parse, consoleCheck ? *consoleCheck : pinger, settings, dialogs);
        source = std::make_unique<SourceSelection>(window, state, *tool, parse, settings, dialogs,
                                                   *compat);
    }

    QStringList commandsWith(const QString& verb) const {
        QStringList found;
        for (const QString& command : commands)
            if (command == verb || command.startsWith(verb + u' '))
                found << command;
        return found;
    }

    SimFixture sim;
    Settings settings;
    frmMain window;
    AppState state;
    FakeDialogs dialogs;
    FakePinger pinger;
    FakeTray tray;
    cStdIO runner;
    std::unique_ptr<OutputInterpreter> interpreter;
    std::unique_ptr<ActivityView> view;
    std::unique_ptr<ToolDispatch> tool;
    std::unique_ptr<CompatMenu> compat;
    std::unique_ptr<TargetSelection> target;
    std::unique_ptr<SourceSelection> source;
    QStringList commands;
    QList<Qt::CursorShape> busyShapes; // the pointer each time output was interpreted
};

#include "app/SingleInstance.h"
#include "app/StartArguments.h"
#include "app/gui/Program.h"
#include "config/SettingsStore.h"
#include "devices/IcmpPinger.h"
#include "platform/StopSignals.h"
#include "platform/gui/LinuxDesktop.h"
#include "platform/gui/QtDialogs.h"
#include "platform/gui/SystemTray.h"
#include "tool/ToolLocation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The menu entry the desktop matches the windows and the task bar entry with.
    QGuiApplication::setDesktopFileName(QStringLiteral("kestova"));
    // The program ends through its exit procedure only: the main window may be hidden in the
    // notification area while no other window is open.
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Manage PlayStation 2 games on an HDLoader disk."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("images"),
                                 QStringLiteral("Disc image files to open on the Install page."),
                                 QStringLiteral("[images...]"));
    parser.process(app);
    const QStringList images =
        ImagePathsFromArguments(parser.positionalArguments(), QDir::currentPath());

    // One program at a time writes the settings and the job queue: a second start hands its
    // files to the running program and ends.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                            QFileInfo(SettingsFilePath(AppDir())).absolutePath());
    switch (instance.start(images)) {
    case SingleInstance::Start::HandedOver:
        std::fputs("Kestova is already running: it has been brought forward", stdout);
        std::fputs(images.isEmpty() ? ".\n" : " and given the files to open.\n", stdout);
        return 0;
    case SingleInstance::Start::Alone:
        std::fprintf(stderr, "kestova: %s; this Kestova runs without a hand-over.\n",
                     qPrintable(instance.problem()));
        break;
    case SingleInstance::Start::First:
        break;
    }

    QtDialogs dialogs;
    LinuxDesktop desktop(dialogs);
    SystemTray tray;
    IcmpPinger pinger;

    Program program(dialogs, desktop, tray, pinger);
    QObject::connect(&program, &Program::ended, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::filesReceived, &program, &Program::OpenFiles);
    // The session ending, the terminal going away or CTRL+C: the exit procedure, as Exit.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &program, &Program::ExitProgram);
    program.Start();
    if (!images.isEmpty())
        QTimer::singleShot(0, &program, [&program, &images] { program.OpenFiles(images); });
    return app.exec();
}

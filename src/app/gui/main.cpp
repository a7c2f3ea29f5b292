#include "app/gui/Program.h"
#include "devices/IcmpPinger.h"
#include "platform/gui/LinuxDesktop.h"
#include "platform/gui/QtDialogs.h"
#include "platform/gui/SystemTray.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The program ends through its exit procedure only: the main window may be hidden in the
    // notification area while no other window is open.
    app.setQuitOnLastWindowClosed(false);

    QtDialogs dialogs;
    LinuxDesktop desktop(dialogs);
    SystemTray tray;
    IcmpPinger pinger;

    Program program(dialogs, desktop, tray, pinger);
    QObject::connect(&program, &Program::ended, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    program.Start();
    return app.exec();
}

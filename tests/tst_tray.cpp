/*
 * Tests how the main window and the status window leave for the tray, come back from it, and fall
 * back to the task bar when there is no notification area, and how icon and balloon texts reach
 * the tray. The text tests drive a TrayIconHandler alone against a tray that records its calls.
 * The window tests build a TrayFixture, which joins a real main window, TrayWindows, the handler
 * and the GUI lock to a FakeTray. They click buttons, trigger menu entries or play tray events,
 * then check visibility and the wording of mnuMinimize, which reads "Maximize" while the windows
 * are away and "Minimize" once they are back.
 */
#include "app/AppState.h"
#include "app/gui/GuiLock.h"
#include "app/gui/Topmost.h"
#include "app/gui/TrayIconHandler.h"
#include "app/gui/TrayWindows.h"
#include "app/gui/frmMain.h"
#include "support/FakePlatform.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// Records exactly what it is given, so the tests see what the handler itself cuts.
class RawTray final : public Tray {
public:
    // QIcon::pixmap gives a null pixmap for an icon without a usable image, so one missing or
    // broken resource leaves iconDrawn false. The tip arrives here as well as through setTip,
    // which lets a test read the title straight after AddTrayIcon.
    void add(const QIcon& icon, const QString& text) override {
        // What a notification area asks for: a small picture that is really drawn.
        iconDrawn = !icon.pixmap(QSize(22, 22)).isNull() && !icon.pixmap(QSize(16, 16)).isNull();
        tip = text;
        ++adds;
    }
    void setTip(const QString& text) override { tip = text; }
    void showBalloon(const QString& title, const QString& text) override {
        balloons << qMakePair(title, text);
    }
    void remove() override { ++removes; }
    bool iconDrawn = false;
    int adds = 0;
    int removes = 0;
    QString tip;
    QList<QPair<QString, QString>> balloons;
};

// The main window, a stand-in status window, and the tray wiring the program uses.
struct TrayFixture {
    // Member order matters: windows and icon take references to window, state and tray, so those
    // must be built first and destroyed last. The status window is a bare QWidget that starts out
    // hidden; a test that needs it on screen shows it itself.
    frmMain window;
    QWidget status;
    QString currentTag; // the status window's current percentage
    AppState state;
    FakeTray tray;
    TrayWindows windows{window, state};
    // The callback looks up windows only when a tray event asks for a restore, through the
    // fixture's own address.
    TrayIconHandler icon{tray, window.mnuSystray, [this] { windows.RestoreFromTray(); }};
    GuiLock lock{window};

    explicit TrayFixture(bool notificationArea = true) {
        // Set before the tray is handed over, so that setTray and AddTrayIcon already meet the
        // tray with or without its notification area.
        tray.hasNotificationArea = notificationArea;
        windows.setTray(tray);
        // The callback reads currentTag anew at each call, so a test may change the percentage
        // after the fixture is built and the next restore sees it.
        windows.setStatusWindow(&status, [this] { return currentTag; });
        icon.AddTrayIcon();
        window.show();
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own objects, so no window or tray state carries over
// to the next.
class TestTray : public QObject {
    Q_OBJECT

private slots:
    void addShowsTheApplicationTitle();
    void textsAreCutToTheirFields_data();
    void textsAreCutToTheirFields();
    void balloonTitleAndText();
    void removeTakesTheIconAway();

    void minimizeButtonHidesOnlyTheMainWindow();
    void trayMenuMinimize_data();
    void trayMenuMinimize();
    void restoreShowsTheStatusWindowWhenItHasProgress_data();
    void restoreShowsTheStatusWindowWhenItHasProgress();
    void restoreKeepsTheProgressAboveAMainWindowOnTop();
    void doubleClickWhileShownChangesNothing();
    void rightClickPopsUpTheTrayMenu();
    void singleClickRestores();
    void withoutNotificationAreaWindowsMinimize_data();
    void withoutNotificationAreaWindowsMinimize();
    void notificationAreaGoingAwayPutsHiddenWindowsOnTheTaskBar();
    void notificationAreaAppearingLeavesMinimizedWindowsReachable();
    void lockedTrayMenuIsGreyedButDoubleClickRestores();
};

void TestTray::addShowsTheApplicationTitle() {
    RawTray tray;
    QMenu menu;
    // The restore callback is left empty because no click is played here.
    TrayIconHandler handler(tray, &menu, {});
    handler.AddTrayIcon();
    QCOMPARE(tray.adds, 1);
    // The blank at the front belongs to the expected text.
    QCOMPARE(tray.tip, QStringLiteral(" Kestova v1.5 by Orvell"));
    QVERIFY(tray.iconDrawn); // the program's own icon, from its resources
}

// The rows sit on both sides of each limit: 127 characters for the tip and 255 for a balloon. A
// text of 128 loses one character in the tip but reaches the balloon whole; one of 400 is cut to
// 127 and 255.
void TestTray::textsAreCutToTheirFields_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("tipShown");
    QTest::addColumn<int>("balloonShown");
    QTest::newRow("short") << 20 << 20 << 20;
    QTest::newRow("tip exactly full") << 127 << 127 << 127;
    QTest::newRow("one over the tip") << 128 << 127 << 128;
    QTest::newRow("balloon exactly full") << 255 << 127 << 255;
    QTest::newRow("over both") << 400 << 127 << 255;
}

void TestTray::textsAreCutToTheirFields() {
    QFETCH(int, length);
    QFETCH(int, tipShown);
    QFETCH(int, balloonShown);
    RawTray tray;
    QMenu menu;
    TrayIconHandler handler(tray, &menu, {});
    QString text;
    // Running through the alphabet makes neighbouring characters differ, so a cut taken from the
    // wrong end shows up as well as a wrong length. At length 400 the first 127 characters start
    // with "a", the last 127 with "n".
    for (int i = 0; i < length; ++i)
        text += QChar(u'a' + i % 26);
    handler.SetTrayTip(text);
    QCOMPARE(tray.tip, text.left(tipShown));
    handler.ShowBalloon(text);
    QCOMPARE(tray.balloons.constLast().second, text.left(balloonShown));
}

void TestTray::balloonTitleAndText() {
    FakeTray tray;
    QMenu menu;
    TrayIconHandler handler(tray, &menu, {});
    handler.AddTrayIcon();
    handler.SetTrayTip(QStringLiteral("50% - Installing Game"));
    handler.ShowBalloon(QStringLiteral("Job added to job queue"));
    QCOMPARE(tray.balloons.size(), 1);
    QCOMPARE(tray.balloons.constFirst().first, QStringLiteral("Kestova"));
    QCOMPARE(tray.balloons.constFirst().second, QStringLiteral("Job added to job queue"));
    QCOMPARE(tray.tip, QStringLiteral("50% - Installing Game")); // a balloon leaves the tip
}

void TestTray::removeTakesTheIconAway() {
    FakeTray tray;
    QMenu menu;
    TrayIconHandler handler(tray, &menu, {});
    handler.AddTrayIcon();
    QVERIFY(tray.present);
    handler.RemoveTrayIcon();
    QVERIFY(!tray.present);
    QCOMPARE(tray.removeCount, 1);
}

void TestTray::minimizeButtonHidesOnlyTheMainWindow() {
    TrayFixture f;
    f.status.show();
    f.state.blnRunningQueueJob = true; // even during a job, the button leaves the status window
    f.window.cmdMinimize->click();
    QVERIFY(!f.window.isVisible());
    QVERIFY(f.status.isVisible());
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Maximize"));
    QVERIFY(f.windows.isHidden());

    f.window.mnuMinimize->trigger(); // now reads "Maximize": brings the windows back
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Minimize"));
}

// The tray menu entry takes the status window along when either kind of job runs, unlike the
// Minimize button, which leaves it alone.
void TestTray::trayMenuMinimize_data() {
    QTest::addColumn<bool>("queueJob");
    QTest::addColumn<bool>("installNow");
    QTest::addColumn<bool>("statusHidden");
    QTest::newRow("no job: status window left as it is") << false << false << false;
    QTest::newRow("queue job: status window hidden too") << true << false << true;
    QTest::newRow("install now: status window hidden too") << false << true << true;
}

void TestTray::trayMenuMinimize() {
    QFETCH(bool, queueJob);
    QFETCH(bool, installNow);
    QFETCH(bool, statusHidden);
    TrayFixture f;
    f.status.show();
    f.state.blnRunningQueueJob = queueJob;
    f.state.blnRunningInstallNow = installNow;
    f.window.mnuMinimize->trigger();
    QVERIFY(!f.window.isVisible());
    // Showing the status window first gives this check its meaning: it would be hidden anyway in a
    // fresh fixture.
    QCOMPARE(f.status.isHidden(), statusHidden);
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Maximize"));

    f.tray.doubleClick();
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Minimize"));
    if (queueJob || installNow)
        QVERIFY(f.status.isVisible());
}

// The status window comes back when a job runs or when the percentage is not empty; either is
// enough. "100" with no job therefore still brings it back, while an empty percentage does so only
// during a job.
void TestTray::restoreShowsTheStatusWindowWhenItHasProgress_data() {
    QTest::addColumn<bool>("queueJob");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("statusShown");
    QTest::newRow("idle, no progress") << false << QString() << false;
    QTest::newRow("idle, progress of a finished run") << false << QStringLiteral("100") << true;
    QTest::newRow("job running") << true << QString() << true;
}

// The status window is not shown beforehand, so it can only be visible because the restore showed
// it. The window system activates windows with a delay, which is why the check for the front
// window polls instead of comparing once.
void TestTray::restoreShowsTheStatusWindowWhenItHasProgress() {
    QFETCH(bool, queueJob);
    QFETCH(QString, tag);
    QFETCH(bool, statusShown);
    TrayFixture f;
    f.window.cmdMinimize->click();
    // Job flag and percentage are set after the minimize, so the result depends on what holds at
    // the time of the restore.
    f.state.blnRunningQueueJob = queueJob;
    f.currentTag = tag;
    f.tray.doubleClick();
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.status.isVisible(), statusShown);
    // The window with the progress is the one in front.
    QTRY_COMPARE(QApplication::activeWindow(), statusShown ? &f.status : &f.window);
}

// A main window kept on top ("Keep GUI windows on top") would cover the status window brought
// back with it, as during Install Now, which does not put the status window on top itself.
void TestTray::restoreKeepsTheProgressAboveAMainWindowOnTop() {
    TrayFixture f;
    SetTopmost(&f.window);
    f.window.cmdMinimize->click();
    f.state.blnRunningInstallNow = true;
    // Makes sure the topmost state found at the end comes from the restore and was not there
    // before.
    QVERIFY(!IsTopmost(&f.status));
    f.tray.doubleClick();
    QVERIFY(f.status.isVisible());
    QVERIFY(IsTopmost(&f.status));
}

// A restore with nothing to restore must not move the window, flip the menu text or bring up an
// idle status window.
void TestTray::doubleClickWhileShownChangesNothing() {
    TrayFixture f;
    const QRect before = f.window.geometry();
    f.tray.doubleClick();
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.geometry(), before);
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Minimize"));
    QVERIFY(!f.status.isVisible());
}

void TestTray::rightClickPopsUpTheTrayMenu() {
    TrayFixture f;
    QVERIFY(!f.window.mnuSystray->isVisible());
    f.tray.rightClick();
    // This line is reached with the menu still open, so the right click has to return without
    // waiting for the menu to close.
    QVERIFY(f.window.mnuSystray->isVisible());
    f.window.mnuSystray->hide();
    QCOMPARE(f.window.mnuSystray->actions().size(), 5); // three entries and two separators
}

void TestTray::singleClickRestores() {
    // StatusNotifierItem hosts report a left click once and never as a double-click.
    TrayFixture f;
    f.window.cmdMinimize->click();
    QVERIFY(!f.window.isVisible());
    f.tray.click();
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Minimize"));
    QCOMPARE(f.tray.contextMenu(), f.window.mnuSystray); // the tray shows the menu itself
}

// Only the tray menu row expects the status window to be minimized too; the button leaves it alone
// even during a job.
void TestTray::withoutNotificationAreaWindowsMinimize_data() {
    QTest::addColumn<bool>("fromTrayMenu");
    QTest::addColumn<bool>("jobRunning");
    QTest::newRow("Minimize button") << false << false;
    QTest::newRow("Minimize button during a job") << false << true;
    QTest::newRow("tray menu entry during a job") << true << true;
}

void TestTray::withoutNotificationAreaWindowsMinimize() {
    QFETCH(bool, fromTrayMenu);
    QFETCH(bool, jobRunning);
    TrayFixture f(false);
    f.status.show();
    f.state.blnRunningQueueJob = jobRunning;
    if (fromTrayMenu)
        f.window.mnuMinimize->trigger();
    else
        f.window.cmdMinimize->click();
    // Still on the task bar, never hidden where nothing could bring it back.
    QVERIFY(f.window.isVisible());
    // Qt still counts a minimized window as visible, so both checks are needed to tell "on the
    // task bar" from "hidden".
    QVERIFY(f.window.isMinimized());
    QCOMPARE(f.status.isMinimized(), fromTrayMenu);
    QVERIFY(f.status.isVisible());
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Maximize"));

    // The user brings the window back from the task bar: that is a restore.
    if (fromTrayMenu)
        f.status.showNormal();
    else
        f.window.showNormal();
    // In the tray menu row only the status window was shown normally, so this proves the main
    // window follows it back.
    QVERIFY(!f.window.isMinimized());
    QVERIFY(!f.status.isMinimized());
    QVERIFY(f.status.isVisible());
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Minimize"));
}

// Both windows are hidden when the notification area disappears, which would leave no icon to
// bring them back. They must turn into minimized windows, and restoring the main one must restore
// the status window with it.
void TestTray::notificationAreaGoingAwayPutsHiddenWindowsOnTheTaskBar() {
    TrayFixture f;
    f.status.show();
    f.state.blnRunningQueueJob = true;
    f.window.mnuMinimize->trigger();
    QVERIFY(!f.window.isVisible());
    QVERIFY(!f.status.isVisible());

    f.tray.setAvailable(false);
    QVERIFY(f.window.isVisible());
    QVERIFY(f.window.isMinimized());
    QVERIFY(f.status.isVisible());
    QVERIFY(f.status.isMinimized());

    f.window.showNormal();
    QVERIFY(!f.window.isMinimized());
    QVERIFY(!f.status.isMinimized());
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Minimize"));
}

void TestTray::notificationAreaAppearingLeavesMinimizedWindowsReachable() {
    TrayFixture f(false);
    f.window.cmdMinimize->click();
    QVERIFY(f.window.isMinimized());
    f.tray.setAvailable(true);
    QVERIFY(f.window.isVisible()); // still on the task bar ...
    // The icon must restore a window that was minimized rather than hidden, since it was put away
    // before the area existed.
    f.tray.click();                // ... and the new icon brings it back too
    QVERIFY(!f.window.isMinimized());
    QCOMPARE(f.window.mnuMinimize->text(), QStringLiteral("Minimize"));
}

// The lock disables the menu entries, and a disabled QAction ignores trigger(), so the way back
// has to be the tray's double-click, which does not go through mnuMinimize. The status window was
// not shown before; the running job brings it up.
void TestTray::lockedTrayMenuIsGreyedButDoubleClickRestores() {
    TrayFixture f;
    f.state.blnRunningQueueJob = true;
    f.lock.EnableGUI(false);
    for (QAction* entry : {f.window.mnuSettings, f.window.mnuMinimize, f.window.mnuExit})
        QVERIFY2(!entry->isEnabled(), qPrintable(entry->objectName()));
    QVERIFY(f.window.cmdMinimize->isEnabled());

    f.window.cmdMinimize->click();
    QVERIFY(!f.window.isVisible());
    f.tray.doubleClick();
    QVERIFY(f.window.isVisible());
    QVERIFY(f.status.isVisible());
    f.lock.EnableGUI(true);
    QVERIFY(f.window.mnuExit->isEnabled());
}

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestTray)
#include "tst_tray.moc"

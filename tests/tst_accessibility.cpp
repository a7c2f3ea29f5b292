// What assistive technology reads of the main and status windows: every control that shows a
// changing value gives its current text, the percentage bars are progress bars with their value
// and range, and every action of the status window and the job queue is reached with the
// keyboard. (The events that tell of a change reach assistive technology only through a
// platform's bridge, which the offscreen platform has not.)
#include "app/gui/PercentBar.h"
#include "app/gui/frmMain.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/JobQueueHandler.h"
#include "jobs/gui/frmStatus.h"
#include "support/FakeDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

namespace {

// Searches children at any depth by object name and gives null when there is none, which the
// caller checks.
QWidget* Control(QWidget& window, const QString& name) {
    return window.findChild<QWidget*>(name);
}

// Sets the text a control shows, as the program's parts do.
void Show(QWidget* control, const QString& text) {
    // A widget of another kind is left unchanged without a word; the caller then misses its text
    // and fails.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setText(text);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(control))
        box->setPlainText(text);
}

// The widgets that Tab reaches, in order, starting from the first one of the window.
QList<QWidget*> TabStops(QWidget& window, QWidget* first) {
    // Tab moves in a ring, so the walk ends when it meets a widget already listed: with A, B and C
    // it lists three and stops at the second A. A widget that keeps Tab for itself ends the walk
    // too, as focus stays on it. A window with more than 40 stops would be cut off at 40.
    QList<QWidget*> stops;
    first->setFocus(Qt::TabFocusReason);
    for (int presses = 0; presses < 40; ++presses) {
        // Null while no window of the program is active, which would give an empty list, so
        // ShowAndActivate() has to come first.
        QWidget* focused = QApplication::focusWidget();
        if (!focused || stops.contains(focused))
            break;
        stops << focused;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    Q_UNUSED(window);
    return stops;
}

// Gives false when the window does not become active within Qt's waiting time; the keyboard tests
// check this before they send a key.
bool ShowAndActivate(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void changingValuesAreRead_data() {
        QTest::addColumn<bool>("statusWindow");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("meaning"); // found in the name or the description
        // The angle brackets have to arrive as plain characters, since the test looks for the
        // whole text unchanged.
        QTest::newRow("job title") << true << "lblJob"
                                   << "Installing [Alpha <Quest>] onto Device [hdd2:]"
                                   << "Running job";
        QTest::newRow("current elapsed") << true << "lblCurrentElapsed"
                                         << "00:01:05"
                                         << "Current job elapsed time";
        QTest::newRow("overall elapsed") << true << "lblOverallElapsed"
                                         << "01:10:00"
                                         << "Overall elapsed time";
        // From here to the speed row, and for disk space, the meaning is part of the text itself,
        // so a name that holds the text meets both checks.
        QTest::newRow("task counter") << true << "lblTask"
                                      << "Currently on Job 2 of 4"
                                      << "Currently on Job";
        QTest::newRow("remaining time") << true << "lblRemaining"
                                        << "Time Remaining: 1 min, 5 sec"
                                        << "Time Remaining";
        QTest::newRow("speed") << true << "lblSpeed"
                               << "Speed: 3.00 MB/sec"
                               << "Speed";
        QTest::newRow("status page notice")
            << true << "lblServer"
            << "The status page cannot be reached: port 80 is in use."
            << "Remote status page";
        QTest::newRow("disk space") << false << "lblDiskSpace"
                                    << "40.00GB Total - 4.19GB Used - 35.81GB Available"
                                    << "Available";
        QTest::newRow("game size") << false << "txtGameSize"
                                   << "4.19GB"
                                   << "Game size";
        QTest::newRow("image path") << false << "txtISO"
                                    << "/games/alpha quest.iso"
                                    << "ISO File";
        QTest::newRow("activity command") << false << "txtCommand"
                                          << "hdl_toc hdd1:"
                                          << "Command";
        QTest::newRow("activity output") << false << "txtOutput"
                                         << " 37%, 1 min remaining, 3.00 MB/sec"
                                         << "HDL_Dump output";
    }
    void changingValuesAreRead() {
        QFETCH(bool, statusWindow);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, meaning);
        frmMain main;
        frmStatus status;
        QWidget& window = statusWindow ? static_cast<QWidget&>(status) : main;
        window.show();
        QWidget* widget = Control(window, control);
        QVERIFY(widget);
        // Taken before the text changes, so the reads below show that the interface follows the
        // control and does not keep the text it had at first.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        Show(widget, text);

        const QString name = iface->text(QAccessible::Name);
        const QString value = iface->text(QAccessible::Value);
        // Qt gives a line edit's content as its value, and a label's text as its name when no
        // other name is set, so either place counts.
        QVERIFY2(name.contains(text) || value.contains(text),
                 qPrintable(QStringLiteral("name \"%1\", value \"%2\"").arg(name, value)));
        // The bar between name and description keeps a match from running across the two.
        QVERIFY2((name + u'|' + iface->text(QAccessible::Description)).contains(meaning),
                 qPrintable(name + u'|' + iface->text(QAccessible::Description)));
    }

    void barsAreProgressBars_data() {
        QTest::addColumn<bool>("statusWindow");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("disk space") << false << "picDiskSpace"
                                    << "HDD space used";
        QTest::newRow("current job") << true << "picCurrent"
                                     << "Current job completion";
        QTest::newRow("overall") << true << "picOverall"
                                 << "Overall completion";
    }
    void barsAreProgressBars() {
        QFETCH(bool, statusWindow);
        QFETCH(QString, control);
        QFETCH(QString, name);
        frmMain main;
        frmStatus status;
        QWidget& window = statusWindow ? static_cast<QWidget&>(status) : main;
        window.show();
        auto* bar = window.findChild<PercentBarWidget*>(control);
        QVERIFY(bar);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ProgressBar);
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);

        // 50 of 200 must read as 25% in the text, while the value interface gives the raw 50 with
        // the range 0 to 200.
        std::int32_t maximum = 200;
        std::int32_t current = 50;
        PercentBar(*bar, maximum, current);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("25%"));
        QCOMPARE(value->currentValue().toDouble(), 50.0);
        QCOMPARE(value->minimumValue().toDouble(), 0.0);
        QCOMPARE(value->maximumValue().toDouble(), 200.0);

        // A value above the maximum leaves the bar as it was.
        maximum = 100;
        // The maximum drops from 200 to 100, which shows that the range follows the call: 18 of
        // 100 reads 18%.
        current = 18;
        PercentBar(*bar, maximum, current);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("18%"));
        QCOMPARE(value->currentValue().toDouble(), 18.0);
        QCOMPARE(value->maximumValue().toDouble(), 100.0);
        // One above the maximum of 100, the smallest whole value that is out of range; the 18 from
        // the call before has to stay.
        std::int32_t above = 101;
        PercentBar(*bar, maximum, above);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("18%"));
        QCOMPARE(value->currentValue().toDouble(), 18.0);
    }

    // Stop, Minimize and the three end-action boxes, in reading order; each acts from the
    // keyboard.
    void statusWindowByKeyboard() {
        frmStatus status;
        QVERIFY(ShowAndActivate(status));
        // The whole list is compared, so a changed order or an extra stop fails. cmdStopAfter is
        // absent because Qt's Tab order skips disabled widgets.
        const QList<QWidget*> stops = TabStops(status, status.chkShutdownPS2);
        QCOMPARE(stops, (QList<QWidget*>{status.chkShutdownPS2, status.chkShutdown,
                                         status.chkStandby, status.cmdMinimize, status.cmdStop}));

        // "Stop after this job", usable during a queue run, stands before Stop.
        status.cmdStopAfter->setEnabled(true);
        QCOMPARE(TabStops(status, status.chkShutdownPS2),
                 (QList<QWidget*>{status.chkShutdownPS2, status.chkShutdown, status.chkStandby,
                                  status.cmdMinimize, status.cmdStopAfter, status.cmdStop}));
        QCOMPARE(status.cmdStopAfter->accessibleName(), QStringLiteral("Stop after this job"));

        // Set up before the keys, as a spy records only what comes after it. Counts of 1 show that
        // a key press gives one click on its own button and none on the other.
        QSignalSpy stop(status.cmdStop, &QPushButton::clicked);
        QSignalSpy minimize(status.cmdMinimize, &QPushButton::clicked);
        QTest::keyClick(status.cmdStop, Qt::Key_Space);
        QTest::keyClick(status.cmdMinimize, Qt::Key_Space);
        QCOMPARE(stop.count(), 1);
        QCOMPARE(minimize.count(), 1);
        QTest::keyClick(status.chkStandby, Qt::Key_Space);
        QVERIFY(status.chkStandby->isChecked());
    }

    // The job list and the page's buttons are Tab stops; the row the keyboard reaches is
    // selected, removed with Delete and its command edited with the context-menu key or
    // Shift+F10.
    void jobQueueByKeyboard() {
        frmMain main;
        JobQueue queue;
        FakeDialogs dialogs;
        // Declared after the window, queue and dialogs it works on, so it is destroyed before
        // them.
        JobQueueHandler handler(queue, dialogs,
                                JobQueueWidgets{main.lstJob, main.cmdStart, main.cmdRemove,
                                                main.cmdClear, main.cmdControls,
                                                main.lblCommandLine, main.optInstall,
                                                main.optBrowse, main.fmInstall, main.fmBrowse});
        // Two jobs are needed: one to act on, and one to show that its neighbour is not touched.
        for (const char* name : {"A", "B"}) {
            // AddJob gives back the row of the new job, and job rows count from 1 here: A is 1 and
            // B is 2.
            const int row = queue.AddJob(QStringLiteral("Install"), QStringLiteral("/a.iso"),
                                         QStringLiteral("hdd1:"), QLatin1String(name), QString(),
                                         QStringLiteral("DVD-ROM"), QString());
            queue.setJobCommand(row, QStringLiteral("inject_dvd hdd1: ") + QLatin1String(name));
        }
        // Hidden widgets take no focus, so the page has to be shown before the walk.
        main.fmJob->show();
        QVERIFY(ShowAndActivate(main));
        const QList<QWidget*> stops = TabStops(main, main.lstJob);
        // Only presence is checked, not order, so other stops of the main window do no harm. The
        // buttons can be among the stops only if Tab leaves the job list rather than moving inside
        // it.
        for (QWidget* action :
             {static_cast<QWidget*>(main.lstJob), static_cast<QWidget*>(main.cmdStart),
              static_cast<QWidget*>(main.cmdRemove), static_cast<QWidget*>(main.cmdClear),
              static_cast<QWidget*>(main.cmdControls)})
            QVERIFY2(stops.contains(action), qPrintable(action->objectName()));

        // Tab into the list: the row it stands on is the selected one.
        main.cmdControls->setFocus(Qt::TabFocusReason);
        // cmdControls comes right before the job list in the ring, so a single Tab must get there.
        QTest::keyClick(main.cmdControls, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), main.lstJob);
        QCOMPARE(handler.selectedJob(), 1);
        QTest::keyClick(main.lstJob, Qt::Key_Down);
        QCOMPARE(handler.selectedJob(), 2);
        // The context-menu key and Shift+F10 open the command line of that row.
        dialogs.answerText(QStringLiteral("inject_cd hdd1: B"));
        // Model rows count from 0, so this is the middle of the first row, while the second is
        // selected. The keyboard event must change job 2 all the same: the selection decides, not
        // the position.
        const QPoint cell = main.lstJob->visualRect(queue.index(0, 0)).center();
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, cell,
                                  main.lstJob->mapToGlobal(cell));
        // sendEvent returns after the event is handled, so the answer has to be ready beforehand
        // and the command can be compared at once.
        QApplication::sendEvent(main.lstJob, &menuKey);
        QCOMPARE(queue.jobCommand(2), QStringLiteral("inject_cd hdd1: B"));
        // A different text, so that the comparison cannot pass on what the context-menu key left.
        dialogs.answerText(QStringLiteral("inject_cd hdd1: B2"));
        QTest::keyClick(main.lstJob, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(queue.jobCommand(2), QStringLiteral("inject_cd hdd1: B2"));
        QCOMPARE(queue.jobCommand(1), QStringLiteral("inject_dvd hdd1: A"));
        QTest::keyClick(main.lstJob, Qt::Key_Delete);
        QCOMPARE(queue.jobCount(), 1);
        // The count alone would not tell which job went; the one left must be A.
        QCOMPARE(queue.job(1).Name, QStringLiteral("A"));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"

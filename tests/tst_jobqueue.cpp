/*
 * Exercises a job list model and the widget handler driving it, by building a small window, faking
 * user actions and comparing the model, the widgets and the recorded dialogs with expected values.
 * QueuePage wires a real queue, a fake dialog provider and the handler to live widgets, so a click
 * or context-menu event runs through the handler into the queue before the test reads it back. Job
 * rows count from 1 in the queue's and handler's own calls but from 0 in Qt model indexes. Dialog
 * answers have to be set before the action that opens the box, because events are delivered
 * synchronously.
 */
#include "app/gui/Twips.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/JobQueueHandler.h"
#include "support/FakeDialogs.h"
#include "support/ForwardingDialogs.h"

#include <QAbstractItemModelTester>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Compared character for character by both tests that expect a refused edit, so the handler's
// wording and this one have to change together.
const QString NotEditable = QStringLiteral(
    "You cannot edit the command-line for jobs that are completed or currently active.");

// The Job Queue page and the two pages beneath it, as the main window lays them out.
struct QueuePage {
    // Declaration order matters. The window comes first because the widgets below are created as
    // its children, and it is destroyed last, deleting them after the handler, dialogs and queue
    // are gone.
    QWidget window;
    QTreeView* lstJob = new QTreeView(&window);
    QPushButton* cmdStart = new QPushButton(QStringLiteral("Start Job Queue"), &window);
    QPushButton* cmdRemove = new QPushButton(QStringLiteral("Remove Job"), &window);
    QPushButton* cmdClear = new QPushButton(QStringLiteral("Clear Jobs"), &window);
    QPushButton* cmdControls = new QPushButton(QStringLiteral("Go Back to Main Window"), &window);
    QLabel* lblCommandLine = new QLabel(&window);
    QRadioButton* optInstall = new QRadioButton(QStringLiteral("Install"), &window);
    QRadioButton* optBrowse = new QRadioButton(QStringLiteral("Browse, Backup, Delete"), &window);
    QRadioButton* optJobQueue = new QRadioButton(QStringLiteral("Job Queue"), &window);
    QGroupBox* fmInstall = new QGroupBox(QStringLiteral("Install"), &window);
    QGroupBox* fmBrowse = new QGroupBox(QStringLiteral("Browse"), &window);
    JobQueue queue;
    FakeDialogs dialogs;
    // Declared last because its initializer takes the queue, the dialogs and the widget pointers
    // above; moved higher, it would receive pointers not yet set.
    JobQueueHandler handler{queue, dialogs,
                            JobQueueWidgets{lstJob, cmdStart, cmdRemove, cmdClear, cmdControls,
                                            lblCommandLine, optInstall, optBrowse, fmInstall,
                                            fmBrowse}};

    QueuePage() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 lstJob, cmdStart, cmdRemove, cmdClear, cmdControls, lblCommandLine, optInstall,
                 optBrowse, optJobQueue, fmInstall, fmBrowse})
            layout->addWidget(w);
        // The main window's view switching: an option shows its frame and hides the others.
        // Job Queue leaves both frames as they are, the job page lying over them.
        QObject::connect(optInstall, &QRadioButton::toggled, &window, [this](bool on) {
            // The toggled signal also fires when an option is switched off. Ignoring that case is
            // what leaves the Install frame shown when Job Queue becomes the checked option.
            if (on) {
                fmInstall->show();
                fmBrowse->hide();
            }
        });
        QObject::connect(optBrowse, &QRadioButton::toggled, &window, [this](bool on) {
            if (on) {
                fmBrowse->show();
                fmInstall->hide();
            }
        });
        // The three options share one parent, so Qt keeps them mutually exclusive. Checking
        // Install here runs the handler connected above, which is why the connections come first;
        // the page thus starts with Install shown and Browse hidden.
        optInstall->setChecked(true);
        fmBrowse->hide();
        window.show();
    }

    // Adds a job the way the adding operations do and gives it a state.
    int add(const QString& name, const QString& result = JobPending,
            const QString& command = QString()) {
        // AddJob returns the new job's row counted from 1, and the two calls below use that row to
        // address the job.
        const int row = queue.AddJob(QStringLiteral("Install"), QStringLiteral("/isos/a.iso"),
                                     QStringLiteral("hdd1:"), name, QStringLiteral("SLUS_123.45"),
                                     QStringLiteral("DVD-ROM"), QStringLiteral("+1"));
        // Without an explicit command the name is built in, so add("Game") stores "inject_dvd
        // hdd1: Game". Tests rely on that to tell whose command was changed.
        queue.setJobCommand(row, command.isEmpty() ? QStringLiteral("inject_dvd hdd1: ") + name
                                                   : command);
        // A new job starts as Pending, so any other state has to be written after the job is
        // added.
        queue.setJobResult(row, result);
        return row;
    }

    // Not the opposite of buttonsDisabled: if only some of the three buttons are enabled, both
    // functions return false. Tests that check both therefore also catch a mixed state.
    bool buttonsEnabled() const {
        return cmdStart->isEnabled() && cmdRemove->isEnabled() && cmdClear->isEnabled();
    }
    bool buttonsDisabled() const {
        return !cmdStart->isEnabled() && !cmdRemove->isEnabled() && !cmdClear->isEnabled();
    }

    QStringList names() const {
        QStringList list;
        // Runs from 1 up to and including jobCount, as job numbers do; an empty queue gives an
        // empty list.
        for (int row = 1; row <= queue.jobCount(); ++row)
            list << queue.job(row).Name;
        return list;
    }

    void rightClickRow(int row) {
        // Job row 2 is model row 1, hence the subtraction. The rectangle is in viewport
        // coordinates, so the event goes to the viewport and not to the view itself.
        const QRect cell = lstJob->visualRect(queue.index(row - 1, 0));
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                lstJob->viewport()->mapToGlobal(cell.center()));
        // Returns only after the event has been handled, including any dialog the handler opens,
        // so callers can check the outcome straight away.
        QApplication::sendEvent(lstJob->viewport(), &event);
    }
};

} // namespace

class TestJobQueue : public QObject {
    Q_OBJECT
private slots:
    void addJobAppendsPendingRow() {
        JobQueue queue;
        // Stays attached for the whole test and reports through Qt Test if the insertions below
        // break the item model contract, such as a row count that disagrees with the signals sent.
        QAbstractItemModelTester tester(&queue,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(queue.AddJob("Install", "/isos/My Game.iso", "hdd1:", "My Game", "SLUS_203.12",
                              "DVD-ROM", "+1+3"),
                 1);
        // Empty fields are accepted, and the second job gets row 2, which shows that jobs are
        // appended and not put in front.
        QCOMPARE(queue.AddJob("Delete", "hdd1:", "", "Old Game", "", "", ""), 2);
        const JobRecord first = queue.job(1);
        QCOMPARE(first.Result, QStringLiteral("Pending"));
        QCOMPARE(first.Task, QStringLiteral("Install"));
        QCOMPARE(first.Source, QStringLiteral("/isos/My Game.iso"));
        QCOMPARE(first.Destination, QStringLiteral("hdd1:"));
        QCOMPARE(first.Name, QStringLiteral("My Game"));
        QCOMPARE(first.Startup, QStringLiteral("SLUS_203.12"));
        QCOMPARE(first.Type, QStringLiteral("DVD-ROM"));
        QCOMPARE(first.Flags, QStringLiteral("+1+3"));
        QVERIFY(first.JobCommand.isEmpty());
        QCOMPARE(queue.job(2).Name, QStringLiteral("Old Game"));

        // The view shows the eight fields in their column order; the command is not a column.
        QCOMPARE(queue.columnCount(), 8);
        const QStringList shown = {"Pending", "Install",     "/isos/My Game.iso", "hdd1:",
                                   "My Game", "SLUS_203.12", "DVD-ROM",           "+1+3"};
        // Model row 0 is job 1. The loop pins the column order, so swapping two columns fails here
        // even if the record itself is right.
        for (int column = 0; column < 8; ++column)
            QCOMPARE(queue.index(0, column).data().toString(), shown[column]);
    }

    void columnsHaveCaptionsAndWidths() {
        QueuePage page;
        const QStringList captions = {"Result", "Task",    "Source", "Destination",
                                      "Name",   "Startup", "Type",   "Flags"};
        // Widths are given in twips, 1440 to the inch, and the expected value goes through the
        // same conversion with the same view, so the test doesn't depend on the screen's
        // resolution.
        const int twips[] = {1000, 1125, 1100, 1375, 1700, 1200, 900, 1000};
        for (int column = 0; column < 8; ++column) {
            QCOMPARE(page.queue.headerData(column, Qt::Horizontal).toString(), captions[column]);
            QCOMPARE(page.lstJob->columnWidth(column), TwipsToPixels(twips[column], *page.lstJob));
        }
        // Creating the handler is enough to attach the queue to the view; the page never sets the
        // model itself.
        QCOMPARE(page.lstJob->model(), &page.queue);
        QCOMPARE(page.lblCommandLine->text(),
                 QStringLiteral(
                     "Right mouse-click to view\\edit the command-line for the selected job."));
    }

    void resultsOutsideTheQueueAreIgnored() {
        JobQueue queue;
        queue.AddJob("Install", "a", "b", "c", "", "", "");
        // Goes through the JobResults interface, so the range checks are tested as a caller
        // holding only that type would meet them.
        JobResults& results = queue;
        // With one job only row 1 exists, so 0 and 2 test the values just below and just above the
        // range. Job 1 must still be Pending afterwards.
        results.setJobResult(0, JobComplete);
        results.setJobResult(2, JobComplete);
        QCOMPARE(results.jobCount(), 1);
        QCOMPARE(results.jobResult(1), JobPending);
        // QString compares null and empty as equal, so this accepts either for a row outside the
        // queue.
        QCOMPARE(results.jobResult(2), QString());
        // Created after the ignored writes so that the count of 1 belongs to the valid write
        // alone.
        QSignalSpy changed(&queue, &QAbstractItemModel::dataChanged);
        results.setJobResult(1, "Error (File already exists)");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(queue.index(0, 0).data().toString(),
                 QStringLiteral("Error (File already exists)"));
    }

    void addingEnablesTheButtons() {
        QueuePage page;
        QVERIFY(page.buttonsDisabled()); // the list starts empty
        page.add("A");
        QVERIFY(page.buttonsEnabled());
    }

    void clearJobsRemovesEveryState() {
        QueuePage page;
        page.add("A", JobComplete);
        page.add("B", JobPending);
        page.add("C", "Error (Insufficient disk space)");
        page.add("D", JobAborted);
        page.cmdClear->click();
        QCOMPARE(page.queue.jobCount(), 0);
        // The job count and the row count the view sees are checked separately, since the two must
        // agree after a clear.
        QCOMPARE(page.queue.rowCount(), 0);
        QVERIFY(page.buttonsDisabled());
    }

    void removeJob_data() {
        QTest::addColumn<int>("rows");
        // Counted from 1, with 0 meaning that no job is selected. Column names and types here must
        // match the QFETCH lines in removeJob, or the test stops with a failure.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("the last remaining row") << 1 << 1 << QStringList{} << false;
        QTest::newRow("one of several") << 3 << 2 << QStringList{"A", "C"} << true;
        QTest::newRow("the bottom row") << 3 << 3 << QStringList{"A", "B"} << true;
        QTest::newRow("nothing selected") << 2 << 0 << QStringList{"A", "B"} << true;
    }
    void removeJob() {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(QStringList, left);
        QFETCH(bool, enabled);
        QueuePage page;
        const QStringList names = {"A", "B", "C"};
        // The first job is Complete and the others Pending, so the case with a single row also
        // shows that a finished job can be removed.
        for (int i = 0; i < rows; ++i)
            page.add(names[i], i == 0 ? JobComplete : JobPending);
        page.handler.selectJob(selected);
        page.cmdRemove->click();
        // For three rows with row 2 selected, B goes and A, C remain. With nothing selected the
        // list is unchanged and the buttons stay enabled.
        QCOMPARE(page.names(), left);
        QCOMPARE(page.buttonsEnabled(), enabled);
        QCOMPARE(page.buttonsDisabled(), !enabled);
        // Removing asks for no confirmation.
        QVERIFY(page.dialogs.shown().isEmpty());
    }

    void removeKeepsASelectionForTheNextRemove() {
        QueuePage page;
        page.add("A");
        page.add("B");
        page.add("C");
        page.handler.selectJob(2);
        page.cmdRemove->click();
        // After B is removed, C moves up from row 3 to row 2 and the selection stays on that
        // number.
        QCOMPARE(page.handler.selectedJob(), 2); // now C
        page.cmdRemove->click();
        QCOMPARE(page.names(), QStringList{"A"});
        // Removing C took away the bottom row, so row 2 no longer exists and the selection falls
        // back to row 1, the new last row.
        QCOMPARE(page.handler.selectedJob(), 1);
    }

    void deleteKeyFollowsTheButton() {
        QueuePage page;
        page.add("A");
        page.add("B");
        page.handler.selectJob(1);
        page.window.activateWindow();
        // The view can only hold keyboard focus in an active window, and activation is
        // asynchronous on many platforms, so the test waits before setting focus.
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        page.lstJob->setFocus();
        page.cmdRemove->setEnabled(false); // the window is locked while the queue runs
        QTest::keyClick(page.lstJob, Qt::Key_Delete);
        QCOMPARE(page.queue.jobCount(), 2);
        // The same key press now removes A, which proves that the press above was blocked by the
        // disabled button and not by missing focus.
        page.cmdRemove->setEnabled(true);
        QTest::keyClick(page.lstJob, Qt::Key_Delete);
        QCOMPARE(page.names(), QStringList{"B"});
    }

    void editAllowed_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("stored");
        const QString old = QStringLiteral("inject_dvd hdd1: Game");
        QTest::newRow("pending") << JobPending << "inject_cd hdd1: Game"
                                 << "inject_cd hdd1: Game";
        QTest::newRow("aborted") << JobAborted << "inject_cd hdd2: Game"
                                 << "inject_cd hdd2: Game";
        QTest::newRow("error") << "Error (The parameter is incorrect)"
                               << "delete hdd1: Game"
                               << "delete hdd1: Game";
        // Blanks count only when deciding whether the answer is empty; a real command is stored
        // untrimmed.
        QTest::newRow("blanks around kept as typed") << JobPending << "  inject_cd hdd1: Game  "
                                                     << "  inject_cd hdd1: Game  ";
        QTest::newRow("only spaces keeps the old command") << JobPending << "   " << old;
        QTest::newRow("empty keeps the old command") << JobPending << "" << old;
    }
    void editAllowed() {
        QFETCH(QString, result);
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        QueuePage page;
        // Fills row 1 so that the edited job is row 2; an edit that lands on the wrong row then
        // shows up in the check of job 1 below.
        page.add("Other");
        const int row = page.add("Game", result, "inject_dvd hdd1: Game");
        page.dialogs.answerText(answer);
        page.rightClickRow(row);
        // One box means the edit is saved without a further message.
        QCOMPARE(page.dialogs.shown().size(), 1);
        const FakeDialogs::Shown& box = page.dialogs.shown().first();
        QCOMPARE(box.kind, QStringLiteral("input"));
        QCOMPARE(box.title, QStringLiteral("Edit command"));
        QCOMPARE(box.text, QStringLiteral("Make changes and click OK to save."));
        QCOMPARE(box.request.fileName, QStringLiteral("inject_dvd hdd1: Game")); // default text
        QCOMPARE(page.queue.jobCommand(row), stored);
        QCOMPARE(page.queue.jobCommand(1), QStringLiteral("inject_dvd hdd1: Other"));
        // The visible columns are not touched.
        QCOMPARE(page.queue.job(row).Name, QStringLiteral("Game"));
        QCOMPARE(page.queue.job(row).Result, result);
    }

    void cancelKeepsTheCommand() {
        QueuePage page;
        const int row = page.add("Game");
        // No value stands for Cancel, unlike an empty string, which is OK pressed on an empty
        // field. Both leave the command as it was.
        page.dialogs.answerText(std::nullopt);
        page.rightClickRow(row);
        QCOMPARE(page.queue.jobCommand(row), QStringLiteral("inject_dvd hdd1: Game"));
    }

    void editRefused_data() {
        QTest::addColumn<QString>("result");
        QTest::newRow("active") << JobActive;
        QTest::newRow("complete") << JobComplete;
        QTest::newRow("verified") << JobVerified;
    }
    void editRefused() {
        QFETCH(QString, result);
        QueuePage page;
        const int row = page.add("Game", result);
        // An answer is ready although no input box should open: if the handler did ask, the
        // command would change and the checks below would fail.
        page.dialogs.answerText(QStringLiteral("delete hdd1: Game"));
        page.rightClickRow(row);
        QCOMPARE(page.dialogs.shown().size(), 1);
        const FakeDialogs::Shown& box = page.dialogs.shown().first();
        QCOMPARE(box.kind, QStringLiteral("message"));
        QCOMPARE(box.text, NotEditable);
        QCOMPARE(box.icon, MessageIcon::Exclamation);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QCOMPARE(page.queue.jobCommand(row), QStringLiteral("inject_dvd hdd1: Game"));
    }

    void editOfAJobThatStartedMeanwhileIsRefused() {
        // The queue runs on while the box is open; a job it reaches meanwhile keeps its command.
        JobQueue queue;
        const int row = queue.AddJob("Install", "a", "hdd1:", "Game", "", "", "");
        queue.setJobCommand(row, "inject_dvd hdd1: Game");
        // Like the program's dialogs: the queue runner may mark the job Active while the box
        // is open.
        struct StartingDialogs final : ForwardingDialogs {
            // A local struct can't use the enclosing function's variables, so the queue is passed
            // in by pointer. It isn't owned and has to be set before the box can open.
            JobQueue* queue = nullptr;
            std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& text) override {
                // Called only to record the box; its result is dropped in favour of the fixed
                // answer returned below.
                fake.input(prompt, title, text);
                queue->setJobResult(1, JobActive);
                return QStringLiteral("inject_cd hdd1: Game");
            }
        } dialogs;
        dialogs.queue = &queue;
        QTreeView view;
        // Only the view is supplied and the other widgets keep their defaults, so the handler has
        // to work without them.
        JobQueueHandler handler(queue, dialogs, JobQueueWidgets{&view});
        handler.selectJob(row);
        // The job is Pending when the edit starts, so the box opens; input then marks it Active
        // and still returns a new command. The old command survives only if the state is checked
        // again after the box closes.
        handler.EditCommand();
        QCOMPARE(queue.jobCommand(row), QStringLiteral("inject_dvd hdd1: Game"));
        QCOMPARE(dialogs.fake.messageTexts(), QStringList{NotEditable});
    }

    void rightClickOnEmptyListDoesNothing() {
        QueuePage page;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                page.lstJob->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(page.lstJob->viewport(), &event);
        QVERIFY(page.dialogs.shown().isEmpty());
    }

    void rightClickEditsTheRowUnderThePointer() {
        QueuePage page;
        page.add("A");
        page.add("B");
        // Selects the other row first, so the test fails if the handler edits the current
        // selection and not the row that was clicked.
        page.handler.selectJob(1);
        page.dialogs.answerText(QStringLiteral("inject_cd hdd1: B"));
        page.rightClickRow(2);
        QCOMPARE(page.handler.selectedJob(), 2);
        QCOMPARE(page.queue.jobCommand(2), QStringLiteral("inject_cd hdd1: B"));
        QCOMPARE(page.queue.jobCommand(1), QStringLiteral("inject_dvd hdd1: A"));
    }

    void contextMenuKeyEditsTheSelectedRow() {
        QueuePage page;
        page.add("A");
        page.add("B");
        page.add("C");
        page.handler.selectJob(3);
        page.dialogs.answerText(QStringLiteral("inject_cd hdd1: C"));
        // From the keyboard the event's position is wherever the view puts it, here on row 1.
        const QPoint onFirstRow = page.lstJob->visualRect(page.queue.index(0, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, onFirstRow,
                                page.lstJob->mapToGlobal(onFirstRow));
        // A keyboard context menu goes to the view that has focus, so this event is sent to the
        // view, while the mouse events go to its viewport. Row 3 must be edited even though the
        // position lies on row 1.
        QApplication::sendEvent(page.lstJob, &event);
        QCOMPARE(page.queue.jobCommand(3), QStringLiteral("inject_cd hdd1: C"));
        QCOMPARE(page.queue.jobCommand(1), QStringLiteral("inject_dvd hdd1: A"));
    }

    void goBack_data() {
        QTest::addColumn<bool>("fromInstall");
        QTest::newRow("to Install") << true;
        QTest::newRow("to Browse") << false;
    }
    void goBack() {
        QFETCH(bool, fromInstall);
        QueuePage page;
        (fromInstall ? page.optInstall : page.optBrowse)->setChecked(true);
        page.optJobQueue->setChecked(true); // the job page lies over the page beneath
        QVERIFY(!page.optInstall->isChecked() && !page.optBrowse->isChecked());
        // The clicked signal comes from a click but not from setChecked, so these spies show that
        // the handler goes back by clicking the option, as a user would.
        QSignalSpy installClicked(page.optInstall, &QRadioButton::clicked);
        QSignalSpy browseClicked(page.optBrowse, &QRadioButton::clicked);
        page.cmdControls->click();
        // Both options are unchecked by now, so the way back has to come from the frame still
        // showing. Coming from Browse, fmBrowse is visible and fmInstall hidden, so optBrowse gets
        // the one click.
        QCOMPARE(page.optInstall->isChecked(), fromInstall);
        QCOMPARE(page.optBrowse->isChecked(), !fromInstall);
        QCOMPARE(installClicked.size(), fromInstall ? 1 : 0);
        QCOMPARE(browseClicked.size(), fromInstall ? 0 : 1);
    }

    void goBackWithNeitherPageDoesNothing() {
        QueuePage page;
        // Hides both frames directly, a state the options never produce, leaving the handler no
        // page to return to.
        page.fmInstall->hide();
        page.fmBrowse->hide();
        page.optJobQueue->setChecked(true);
        page.cmdControls->click();
        QVERIFY(page.optJobQueue->isChecked());
    }
};

// Supplies a main that creates the application object widgets need and runs the private slots,
// pairing a slot with the one of the same name ending in _data. The include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestJobQueue)
#include "tst_jobqueue.moc"

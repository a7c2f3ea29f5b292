/*
 * Tests the main window together with the handlers that drive it: switching views, locking the
 * controls, choosing sounds, opening the settings, closing, staying on top and showing the
 * activity. Tests of the bare window create a frmMain alone; those that need views, job queue and
 * lock use MainWindowFixture, and others add a single handler, with FakeDialogs or a temporary
 * settings file where it needs them. The last two tests open the real modal dialogs and answer
 * them from a timer.
 */
#include "app/SoundCaption.h"
#include "app/gui/GuiLock.h"
#include "app/gui/MainViews.h"
#include "app/gui/SettingsOpener.h"
#include "app/gui/SoundMenu.h"
#include "app/gui/Topmost.h"
#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "jobs/JobQueue.h"
#include "jobs/gui/JobQueueHandler.h"
#include "operations/gui/CompatMenu.h"
#include "platform/gui/QtDialogs.h"
#include "support/FakeDialogs.h"
#include "tool/gui/ActivityView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

namespace {

// The main window with the handlers that give its views their behaviour, as the program wires
// them.
struct MainWindowFixture {
    // The handlers below work on this window's widgets, so it is declared first: members are
    // destroyed in reverse order, and the window must outlive them. For the same reason the queue
    // and the dialogs come before the job handler that takes them.
    frmMain window;
    MainViews views{window};
    JobQueue queue;
    FakeDialogs dialogs;
    JobQueueHandler jobs{queue, dialogs,
                         JobQueueWidgets{window.lstJob, window.cmdStart, window.cmdRemove,
                                         window.cmdClear, window.cmdControls, window.lblCommandLine,
                                         window.optInstall, window.optBrowse, window.fmInstall,
                                         window.fmBrowse}};
    GuiLock lock{window};
};

QStringList Names(const QList<QObject*>& objects) {
    QStringList names;
    for (const QObject* object : objects)
        names << object->objectName();
    return names;
}

// Asks the accessibility layer, as a screen reader would, instead of reading a property of the
// widget. A widget without an accessible interface gives an empty name, which the callers' checks
// then reject.
QString SpokenName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Tells whether the object itself is switched on, whatever its parents are. isEnabled() would not
// do for a widget, as it is also false inside a disabled frame; WA_ForceDisabled is set only when
// the widget itself was disabled. Anything that is not a widget must be a QAction, because the
// second cast is not checked for null.
bool OwnState(const QObject* object) {
    if (auto* widget = qobject_cast<const QWidget*>(object))
        return !widget->testAttribute(Qt::WA_ForceDisabled);
    return qobject_cast<const QAction*>(object)->isEnabled();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void controlsAreNamedTypedAndAccessible_data();
    void controlsAreNamedTypedAndAccessible();
    void startsInTheInstallView();
    void noButtonIsADefaultButton();
    void gameListEditsOnlyTheFirstColumn();

    void navigation_data();
    void navigation();
    void goBackReturnsToTheViewUnderTheJobFrame_data();
    void goBackReturnsToTheViewUnderTheJobFrame();

    void lockGreysAllButTheExceptions();
    void unlockRestoresEveryStateExactly();
    void unlockDoesNotPinControlsToADisabledParent();
    void secondLockKeepsTheFirstRecord();
    void unlockWithoutLockChangesNothing();

    void chooseSoundThenCancel_data();
    void chooseSoundThenCancel();
    void soundPathWithAmpersandReadsBack();

    void settingsWindowOpensCentredOnItsFirstTab();
    void closeBoxGoesThroughTheExitProcedure();
    void topmostKeepsPlaceAndSize();
    void activityViewMakesTheWindowTallAndShortAgain();

    void nothingIsClippedAtCommonFontSizes_data();
    void nothingIsClippedAtCommonFontSizes();

    void dialogsShowMarkupAsItIs();
    void enterNeverConfirmsAQuestion_data();
    void enterNeverConfirmsAQuestion();
};

void TestMainWindow::controlsAreNamedTypedAndAccessible_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    const QList<std::pair<const char*, QStringList>> groups{
        {"QGroupBox",
         {"fmMain", "fmHDDSpace", "fmNavigation", "fmInstall", "fmBrowse", "fmJob", "fmOutput"}},
        {"QPushButton",
         {"cmdAttach",  "cmdISO",      "cmdAddGame",   "cmdStart",     "cmdRemove",
          "cmdClear",   "cmdBackupPC", "cmdBackupHDD", "cmdBackupPS2", "cmdControls",
          "cmdCompat",  "cmdExit",     "cmdMinimize",  "cmdSettings",  "cmdShutdownPS2",
          "cmdMakeISO", "cmdInstall",  "cmdDelete",    "cmdAbout",     "cmdSaveList"}},
        {"QRadioButton",
         {"optLAN", "optLocal", "optJobQueue", "optInstall", "optBrowse", "optISO", "optOptical"}},
        {"QCheckBox", {"chkOutput"}},
        {"QLineEdit",
         {"txtIP", "txtISO", "txtGameName", "txtGameStartup", "txtGameSize", "txtCommand"}},
        {"QPlainTextEdit", {"txtOutput"}},
        {"QComboBox", {"cmbHD", "cmbOptical", "cmbType"}},
        {"QLabel",
         {"lblIP", "lblDiskSpace", "lblSource", "lblGameInfo", "lblDVD9", "lblCommandLine",
          "lblCommand"}},
        {"PercentBarWidget", {"picDiskSpace"}},
        {"QTreeWidget", {"lstHD"}},
        {"QTreeView", {"lstJob"}},
        {"QMenu", {"mnuSystray", "mnuSounds", "mnuBackup", "mnuDelete"}},
        {"QAction",
         {"mnuSettings", "mnuMinimize", "mnuExit", "mnuTaskSound", "mnuTasksSound", "mnuHDD0",
          "mnuHDD4", "mnuDeleteNow", "mnuDeleteQueue"}},
    };
    // One row per control, named after it, so a failure points straight at the control that is
    // missing or has the wrong type.
    for (const auto& [type, names] : groups)
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name << QString::fromLatin1(type);
}

void TestMainWindow::controlsAreNamedTypedAndAccessible() {
    QFETCH(QString, name);
    QFETCH(QString, type);
    frmMain window;
    QObject* control = window.findChild<QObject*>(name);
    QVERIFY2(control, qPrintable(name));
    // className() gives the exact class, so a subclass with its own Q_OBJECT does not pass as its
    // base. PercentBarWidget therefore has to be listed under its own name.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), type);
    // What a screen reader announces for it.
    if (auto* widget = qobject_cast<QWidget*>(control); widget && !qobject_cast<QMenu*>(widget))
        QVERIFY2(!SpokenName(widget).trimmed().isEmpty(), qPrintable(name));
}

void TestMainWindow::startsInTheInstallView() {
    frmMain window;
    QCOMPARE(window.windowTitle(), QStringLiteral(" Kestova v1.5 by Orvell"));
    QVERIFY(window.optInstall->isChecked());
    // The window is not shown in this test, so isVisible() would be false for every frame.
    // isHidden() tells which frames were hidden explicitly, and so which ones will appear with the
    // window.
    QVERIFY(!window.fmInstall->isHidden());
    QVERIFY(window.fmBrowse->isHidden());
    QVERIFY(window.fmJob->isHidden());
    QVERIFY(window.fmOutput->isHidden());
    QVERIFY(window.optLAN->isChecked());
    QCOMPARE(window.txtIP->text(), QStringLiteral("192.168.0.10"));
    QVERIFY(window.optISO->isChecked());
    QCOMPARE(window.fmBrowse->title(), QStringLiteral("Browse, Backup, and Delete - 0 Games"));
    // A doubled ampersand is how Qt writes a literal one in a button text, where a single one
    // marks the shortcut letter. The spoken name must have it only once.
    QCOMPARE(window.cmdSettings->text(), QStringLiteral("Settings && Tools"));
    QCOMPARE(SpokenName(window.cmdSettings), QStringLiteral("Settings & Tools"));
    QCOMPARE(SpokenName(window.txtIP), QStringLiteral("IP address"));
    // A caption the program changes is announced as it reads now.
    window.cmdAttach->setText(QStringLiteral("Refresh HDD"));
    QCOMPARE(SpokenName(window.cmdAttach), QStringLiteral("Refresh HDD"));
    window.lblDiskSpace->setText(QStringLiteral("40.00GB Total"));
    QCOMPARE(SpokenName(window.lblDiskSpace), QStringLiteral("40.00GB Total"));
    QCOMPARE(window.mnuMinimize->text(), QStringLiteral("Minimize"));
    QCOMPARE(window.mnuTaskSound->text(), QStringLiteral("Sound when task completes: [none]"));
    QCOMPARE(window.mnuTasksSound->text(), QStringLiteral("Sound when all tasks complete: [none]"));
    QCOMPARE(window.lstHD->headerItem()->text(0), QStringLiteral("Game Title"));
    QCOMPARE(window.lstHD->headerItem()->text(4), QStringLiteral("Flags"));
    QCOMPARE(window.lstHD->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void TestMainWindow::noButtonIsADefaultButton() {
    frmMain window;
    const QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
    // The count fails when a button is added to or dropped from commandButtons(), and the loop
    // then makes sure that each entry really belongs to this window.
    QCOMPARE(window.commandButtons().size(), 20);
    for (QPushButton* button : window.commandButtons())
        QVERIFY(buttons.contains(button));
    for (QPushButton* button : buttons) {
        QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
        // An auto-default button becomes the default as soon as it has the focus, so isDefault()
        // alone would not rule out that Enter presses it later.
        QVERIFY2(!button->autoDefault(), qPrintable(button->objectName()));
    }
}

void TestMainWindow::gameListEditsOnlyTheFirstColumn() {
    frmMain window;
    // There is no MainViews in this test, so checking the option does not switch the frames; they
    // are swapped by hand to bring the game list on screen.
    window.optBrowse->setChecked(true);
    window.fmInstall->hide();
    window.fmBrowse->show();
    window.show();
    // Rows are added by the game list reader, which knows nothing of editing.
    auto* item = new QTreeWidgetItem({QStringLiteral("Game A"), QStringLiteral("SLUS_200.01"),
                                      QStringLiteral("1.00GB"), QStringLiteral("DVD"), QString()});
    window.lstHD->addTopLevelItem(item);
    // A new QTreeWidgetItem is not editable by itself. The flag must have been added by the window
    // when the row went in, without help from the code that made the row.
    QVERIFY(item->flags().testFlag(Qt::ItemIsEditable));

    window.lstHD->editItem(item, 1);
    // An open editor is a QLineEdit somewhere below the list, so finding one tells whether editing
    // has begun. The refused column goes first, while no editor from the allowed one can be there.
    QVERIFY(!window.lstHD->findChild<QLineEdit*>());
    window.lstHD->editItem(item, 0);
    QVERIFY(window.lstHD->findChild<QLineEdit*>());
}

void TestMainWindow::navigation_data() {
    QTest::addColumn<QString>("from"); // the view selected before
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("installShown");
    QTest::addColumn<bool>("browseShown");
    QTest::addColumn<bool>("jobShown");
    QTest::newRow("install to browse") << "optInstall"
                                       << "optBrowse" << false << true << false;
    QTest::newRow("browse to install") << "optBrowse"
                                       << "optInstall" << true << false << false;
    // With the job queue on top, the view chosen before keeps its shown state, so that going back
    // has something to return to. That is why two of the three flags are true here.
    QTest::newRow("install to job queue keeps install beneath")
        << "optInstall"
        << "optJobQueue" << true << false << true;
    QTest::newRow("browse to job queue keeps browse beneath")
        << "optBrowse"
        << "optJobQueue" << false << true << true;
    QTest::newRow("job queue to browse") << "optJobQueue"
                                         << "optBrowse" << false << true << false;
}

void TestMainWindow::navigation() {
    QFETCH(QString, from);
    QFETCH(QString, select);
    QFETCH(bool, installShown);
    QFETCH(bool, browseShown);
    QFETCH(bool, jobShown);
    MainWindowFixture f;
    f.window.show();
    // click() works on an enabled button even when it is not on screen. The row that leaves the
    // job queue therefore does not depend on the navigation options being visible at that moment.
    f.window.findChild<QRadioButton*>(from)->click();
    f.window.findChild<QRadioButton*>(select)->click();
    // isHidden() reads the frame's own flag. isVisible() would also be false when a parent is
    // hidden, so it could not show that a view is kept beneath the job frame.
    QCOMPARE(!f.window.fmInstall->isHidden(), installShown);
    QCOMPARE(!f.window.fmBrowse->isHidden(), browseShown);
    QCOMPARE(!f.window.fmJob->isHidden(), jobShown);
    // The job frame covers the whole upper area, the device and navigation frames included.
    QCOMPARE(f.window.pnlUpper->isVisible(), !jobShown);
    QCOMPARE(f.window.fmJob->isVisible(), jobShown);
}

void TestMainWindow::goBackReturnsToTheViewUnderTheJobFrame_data() {
    QTest::addColumn<QString>("view");
    QTest::newRow("from install") << "optInstall";
    QTest::newRow("from browse") << "optBrowse";
}

void TestMainWindow::goBackReturnsToTheViewUnderTheJobFrame() {
    QFETCH(QString, view);
    MainWindowFixture f;
    f.window.show();
    auto* option = f.window.findChild<QRadioButton*>(view);
    option->click();
    // Recorded before the job frame opens, so that one pair of checks serves both rows: true from
    // install, where the install frame must come back, and false from browse, where the browse
    // frame must.
    const bool install = !f.window.fmInstall->isHidden();
    f.window.optJobQueue->click();
    QVERIFY(f.window.fmJob->isVisible());
    // In the job frame this button is the way back. It must select the earlier option again as
    // well as swap the frames, or the navigation would show one view and the window another.
    f.window.cmdControls->click();
    QVERIFY(option->isChecked());
    QVERIFY(f.window.fmJob->isHidden());
    QVERIFY(f.window.pnlUpper->isVisible());
    QCOMPARE(!f.window.fmInstall->isHidden(), install);
    QCOMPARE(!f.window.fmBrowse->isHidden(), !install);
}

void TestMainWindow::lockGreysAllButTheExceptions() {
    MainWindowFixture f;
    // Its entries, such as mnuDone and mnuFlags0, are created by the menu and not by the window's
    // own form. The lock must find them too, so the menu has to exist before the lock is applied.
    CompatMenu compat(&f.window, f.window.cmdCompat); // parents its menu to the window
    f.window.cmdAttach->setEnabled(true);
    f.lock.EnableGUI(false);
    QVERIFY(f.lock.isLocked());

    const QStringList walked = Names(f.lock.controls());
    // A sample of each kind: a button, a text field, menu entries of the window and entries of the
    // compatibility menu. It keeps the loop below from passing just because few controls were
    // walked.
    for (const char* name : {"cmdAttach", "txtIP", "mnuSettings", "mnuMinimize", "mnuExit",
                             "mnuTaskSound", "mnuHDD3", "mnuDeleteNow", "mnuDone", "mnuFlags0"})
        QVERIFY2(walked.contains(QLatin1String(name)), name);
    QVERIFY(!walked.contains(QStringLiteral("pnlUpper"))); // a container, not a control

    for (QObject* control : f.lock.controls()) {
        const bool exception = GuiLock::Exceptions().contains(control->objectName());
        // Compares both ways: an exception that was greyed fails, and so does any other control
        // that was left on.
        QVERIFY2(OwnState(control) == exception, qPrintable(control->objectName()));
    }
    // The user can still switch views, watch the activity, hide the window and read the lists.
    for (QWidget* usable : std::initializer_list<QWidget*>{
             f.window.optBrowse, f.window.optJobQueue, f.window.chkOutput, f.window.cmdMinimize,
             f.window.lstHD, f.window.lstJob, f.window.txtOutput, f.window.cmdControls})
        QVERIFY2(usable->isEnabled(), qPrintable(usable->objectName()));
    // click() does nothing on a disabled button, so these clicks change the view only if the
    // options still work under the lock.
    f.window.optBrowse->click();
    QVERIFY(!f.window.fmBrowse->isHidden());
    f.window.optJobQueue->click();
    f.window.cmdControls->click();
    QVERIFY(f.window.fmJob->isHidden());
}

void TestMainWindow::unlockRestoresEveryStateExactly() {
    MainWindowFixture f;
    CompatMenu compat(&f.window, f.window.cmdCompat);
    // A mix: some enabled that start disabled, some disabled that start enabled, exceptions
    // among both.
    f.window.cmdAddGame->setEnabled(true);
    f.window.cmdExit->setEnabled(false);
    // Menu entries are actions, not widgets, so their state is kept in a different place. The mix
    // needs some of both kinds to prove that the lock records and restores each.
    f.window.mnuHDD[2]->setEnabled(false);
    f.window.mnuExit->setEnabled(false);
    f.window.lstHD->setEnabled(false);
    compat.flagAction(3)->setEnabled(false);

    // The state is noted after the changes above and before the lock, as this is the moment that
    // unlocking must bring back.
    QList<std::pair<QObject*, bool>> before;
    for (QObject* control : f.lock.controls())
        before.append({control, OwnState(control)});

    f.lock.EnableGUI(false);
    f.lock.EnableGUI(true);
    QVERIFY(!f.lock.isLocked());
    for (const auto& [control, enabled] : before)
        QVERIFY2(OwnState(control) == enabled, qPrintable(control->objectName()));
    // The loop compares only what controls() lists. These three are checked by name, so a control
    // that the lock failed to list but still changed would be noticed.
    QVERIFY(!f.window.cmdExit->isEnabled());
    QVERIFY(f.window.cmdAddGame->isEnabled());
    QVERIFY(!f.window.lstHD->isEnabled());
}

void TestMainWindow::unlockDoesNotPinControlsToADisabledParent() {
    MainWindowFixture f;
    // Disabling a frame greys its children without marking them as disabled themselves. If the
    // lock noted isEnabled(), it would store false for txtGameName and on unlocking disable the
    // field in its own right. The field would then stay grey after the frame is enabled again.
    f.window.fmInstall->setEnabled(false); // greys the install fields with it
    QVERIFY(!f.window.txtGameName->isEnabled());
    f.lock.EnableGUI(false);
    f.lock.EnableGUI(true);
    f.window.fmInstall->setEnabled(true);
    QVERIFY(f.window.txtGameName->isEnabled());
    QVERIFY(f.window.optOptical->isEnabled());
}

void TestMainWindow::secondLockKeepsTheFirstRecord() {
    MainWindowFixture f;
    QVERIFY(f.window.cmdExit->isEnabled());
    f.lock.EnableGUI(false);
    // By now everything but the exceptions is grey. If this call took a new record, the unlock
    // would restore that grey state: cmdExit, enabled at first, would be stored as disabled and
    // stay so.
    f.lock.EnableGUI(false);
    f.lock.EnableGUI(true);
    QVERIFY(f.window.cmdExit->isEnabled());
    QVERIFY(f.window.mnuExit->isEnabled());
}

void TestMainWindow::unlockWithoutLockChangesNothing() {
    MainWindowFixture f;
    f.window.cmdExit->setEnabled(false);
    // Unlocking means putting a record back, not switching everything on. Without a record,
    // cmdExit must stay as it was just set and cmdStart must stay disabled as it started.
    f.lock.EnableGUI(true);
    QVERIFY(!f.window.cmdExit->isEnabled());
    QVERIFY(!f.window.cmdStart->isEnabled());
}

void TestMainWindow::chooseSoundThenCancel_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("task sound") << "mnuTaskSound"
                                << "TaskSound"
                                << "Sound when task completes: ";
    QTest::newRow("all tasks sound") << "mnuTasksSound"
                                     << "TasksSound"
                                     << "Sound when all tasks complete: ";
}

void TestMainWindow::chooseSoundThenCancel() {
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(QString, prefix);
    QTemporaryDir dir;
    // The settings live in a temporary folder, so the user's own file is not touched. The folder
    // is declared first and is removed last, after the objects that use it are gone.
    const Settings settings(dir.filePath(QStringLiteral("config.cfg")));
    // Gives both sounds their stored default. The final check on the other sound reads that value,
    // so it depends on this call.
    settings.writeDefaults();
    frmMain window;
    FakeDialogs dialogs;
    SoundMenu sounds(window.mnuTaskSound, window.mnuTasksSound, dialogs, settings);
    auto* action = window.findChild<QAction*>(entry);
    const QString chosen = QStringLiteral("/home/user/sounds/done.wav");

    dialogs.answerText(chosen);
    action->trigger();
    // The choice must arrive in two places, in the caption that the user reads and in the settings
    // file, and the two must agree.
    QCOMPARE(action->text(), prefix + chosen);
    QCOMPARE(settings.read(key), chosen);
    const FakeDialogs::Shown& shown = dialogs.shown().constLast();
    QCOMPARE(shown.kind, QStringLiteral("open"));
    QCOMPARE(shown.request.title, QStringLiteral("Select Sound File"));
    // Pairs of a description and a pattern separated by bars, closed by a bar at the end.
    QCOMPARE(shown.request.filter, QStringLiteral("Wave files (*.wav)|*.wav|All Files (*.*)|*.*|"));

    dialogs.answerText(std::nullopt); // cancelled: the sound is switched off
    action->trigger();
    QCOMPARE(action->text(), prefix + QStringLiteral("[none selected]"));
    QCOMPARE(settings.read(key), QStringLiteral("[none selected]"));

    // The dialog can report no choice as nullopt or as an empty string, and an empty path must not
    // be stored as if it were a file.
    dialogs.answerText(QString()); // an empty name counts as no choice too
    action->trigger();
    QCOMPARE(settings.read(key), QStringLiteral("[none selected]"));
    // The other sound is untouched.
    const QString other = key == QLatin1String("TaskSound") ? QStringLiteral("TasksSound")
                                                            : QStringLiteral("TaskSound");
    QCOMPARE(settings.read(other), QStringLiteral("[none selected]"));
}

void TestMainWindow::soundPathWithAmpersandReadsBack() {
    QTemporaryDir dir;
    const Settings settings(dir.filePath(QStringLiteral("config.cfg")));
    frmMain window;
    FakeDialogs dialogs;
    SoundMenu sounds(window.mnuTaskSound, window.mnuTasksSound, dialogs, settings);
    // Both special parts are deliberate. In a menu text an ampersand marks the shortcut letter,
    // and a colon with a space also ends the caption's fixed part. Cutting the caption at the last
    // such colon would give only "of day.wav".
    const QString path = QStringLiteral("/music/R&B/end: of day.wav");
    dialogs.answerText(path);
    window.mnuTaskSound->trigger();
    QCOMPARE(sounds.taskSound(), path);
    QCOMPARE(SoundOfCaption(window.mnuTaskSound->text()), path);
    QCOMPARE(settings.read(QStringLiteral("TaskSound")), path);
    // An empty path given directly is shown in the same words as a cancelled choice, so readers of
    // the caption have one form of "no sound" to deal with.
    sounds.showTasksSound(QString());
    QCOMPARE(sounds.tasksSound(), QStringLiteral("[none selected]"));
}

void TestMainWindow::settingsWindowOpensCentredOnItsFirstTab() {
    frmMain window;
    window.setGeometry(100, 80, 800, 400);
    window.show();
    QWidget settings;
    settings.resize(300, 200);
    // The opener takes two functions, one that supplies the settings window and one that selects
    // its first tab. A plain widget and a counter are enough here to see both at work.
    int firstTabSelected = 0;
    SettingsOpener opener(
        window, [&]() -> QWidget* { return &settings; }, [&] { ++firstTabSelected; });

    window.cmdSettings->click();
    QVERIFY(settings.isVisible());
    QVERIFY(!settings.isModal());
    QCOMPARE(firstTabSelected, 1);
    const QRect main = window.frameGeometry();
    const QRect frame = settings.frameGeometry();
    // The halves are taken separately, as whole numbers, and the order matters for odd sizes:
    // widths of 800 and 301 give 400 - 150 = 250, while half of the difference, 499, would give
    // 249.
    QCOMPARE(frame.left(), main.left() + main.width() / 2 - frame.width() / 2);
    QCOMPARE(frame.top(), main.top() + main.height() / 2 - frame.height() / 2);

    settings.hide();
    window.mnuSettings->trigger();
    QVERIFY(settings.isVisible());
    // The menu entry takes the same path as the button, and the first tab is selected at every
    // opening, not only when the window is first shown.
    QCOMPARE(firstTabSelected, 2);
}

void TestMainWindow::closeBoxGoesThroughTheExitProcedure() {
    frmMain window;
    window.show();
    QSignalSpy requested(&window, &frmMain::closeRequested);
    // close() returns false when the window refuses the close event. The window stays open and
    // only emits closeRequested, which leaves the decision to the exit procedure.
    QVERIFY(!window.close());
    QCOMPARE(requested.size(), 1);
    QVERIFY(window.isVisible());
    // Once the exit is under way the window must let itself be closed. The signal count stays at
    // 1, so closing does not start the exit procedure again.
    window.setExitInProgress(true);
    QVERIFY(window.close());
    QCOMPARE(requested.size(), 1);
}

void TestMainWindow::topmostKeepsPlaceAndSize() {
    frmMain window;
    window.setGeometry(120, 90, 820, 360);
    window.show();
    const QRect before = window.geometry();
    SetTopmost(&window);
    QVERIFY(IsTopmost(&window));
    // In Qt, changing the flags of a shown window hides it, and showing it again can move it.
    // Visibility and geometry are therefore checked along with the flag.
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), before);
    ClearTopmost(&window);
    QVERIFY(!IsTopmost(&window));
    QCOMPARE(window.geometry(), before);
}

void TestMainWindow::activityViewMakesTheWindowTallAndShortAgain() {
    QTemporaryDir dir;
    const Settings settings(dir.filePath(QStringLiteral("config.cfg")));
    frmMain window;
    ActivityView activity(&window, window.fmOutput, window.chkOutput, window.txtCommand,
                          window.txtOutput, settings);
    window.show();
    const int compact = window.height();
    // At least, not exactly: the height in twips is a minimum, and the layout may need more with a
    // larger font. The height measured here is the one the window must return to.
    QVERIFY(compact >= TwipsToPixelsY(frmMain::CompactHeightTwips, window));

    window.chkOutput->click();
    QVERIFY(window.fmOutput->isVisible());
    QVERIFY(window.height() >= TwipsToPixelsY(frmMain::ActivityHeightTwips, window));
    QVERIFY(window.height() > compact);
    // The output box has room for several lines.
    QVERIFY(window.txtOutput->height() >= 4 * window.txtOutput->fontMetrics().lineSpacing());

    window.chkOutput->click();
    QVERIFY(window.fmOutput->isHidden());
    // Exactly the earlier height, so that opening and closing the activity view repeatedly does
    // not make the window grow.
    QCOMPARE(window.height(), compact);
}

void TestMainWindow::nothingIsClippedAtCommonFontSizes_data() {
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("view");
    // Five sizes by three views make 15 rows, with names such as "8 pt optInstall".
    for (int size : {8, 9, 10, 12, 14})
        for (const char* view : {"optInstall", "optBrowse", "optJobQueue"})
            QTest::addRow("%d pt %s", size, view) << size << QString::fromLatin1(view);
}

void TestMainWindow::nothingIsClippedAtCommonFontSizes() {
    QFETCH(int, pointSize);
    QFETCH(QString, view);
    // The application font is shared by all tests in this program, so the old one is kept and put
    // back at the end.
    const QFont original = QApplication::font();
    QFont font = original;
    font.setPointSize(pointSize);
    QApplication::setFont(font);
    {
        // The font must be set before the window is built, so that the window is laid out with it
        // from the start. The inner block destroys the window again before the old font returns.
        MainWindowFixture f;
        f.window.show();
        f.window.fmOutput->show(); // the activity view too
        f.window.findChild<QRadioButton*>(view)->click();
        // Captions of the widest state the program gives them.
        f.window.cmdAttach->setText(QStringLiteral("Refresh HDD"));
        f.window.lblDVD9->show();
        f.window.fmBrowse->setTitle(QStringLiteral("Browse, Backup, and Delete - 100 Games"));
        // New captions and newly shown widgets only post a request for a new layout. The first
        // round handles those requests, activate() completes the layout at once, and the second
        // round delivers what follows from it, so the sizes below are final.
        QApplication::processEvents();
        f.window.layout()->activate();
        QApplication::processEvents();
        for (QWidget* widget : f.window.findChildren<QWidget*>()) {
            // Widgets of the views not on screen have no meaningful size, and windows of their
            // own, such as menus, are not part of this layout.
            if (!widget->isVisible() || widget->isWindow())
                continue;
            // Buttons of every kind, check boxes and radio buttons included, and labels on a
            // single line. A wrapping label is left out because the height it needs depends on its
            // width.
            const bool captioned =
                qobject_cast<QAbstractButton*>(widget) ||
                (qobject_cast<QLabel*>(widget) && !qobject_cast<QLabel*>(widget)->wordWrap());
            if (!captioned)
                continue;
            const QSize need = widget->minimumSizeHint();
            QVERIFY2(widget->width() >= need.width() && widget->height() >= need.height(),
                     qPrintable(QStringLiteral("%1: %2x%3 < %4x%5")
                                    .arg(widget->objectName())
                                    .arg(widget->width())
                                    .arg(widget->height())
                                    .arg(need.width())
                                    .arg(need.height())));
            // Inside its frame, and the frame inside the window.
            const QRect inWindow(widget->mapTo(&f.window, QPoint(0, 0)), widget->size());
            QVERIFY2(f.window.rect().contains(inWindow), qPrintable(widget->objectName()));
        }
    }
    QApplication::setFont(original);
}

// A game called "<b>Fast</b> Lane" reads so in a message and in a prompt; no text is markup.
void TestMainWindow::dialogsShowMarkupAsItIs() {
    // Taken as rich text, this name would lose its tags and appear as "Fast Lane" with a bold
    // first word.
    const QString name = QStringLiteral("<b>Fast</b> Lane");
    QtDialogs dialogs;
    QStringList seen;
    // The dialog calls below block until the dialog is closed, so the reading has to be queued
    // before each of them. The timer then fires inside the dialog's own event loop, where the
    // dialog is the active modal widget.
    auto readAndClose = [&seen](auto close) {
        QTimer::singleShot(0, [&seen, close] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Only labels set to plain text are collected. One left on automatic detection would
            // be missing from the list, and the comparison at the end would fail even though its
            // text is right.
            for (const QLabel* label : modal->findChildren<QLabel*>())
                if (!label->text().isEmpty() && label->textFormat() == Qt::PlainText)
                    seen << label->text();
            close(modal);
        });
    };
    readAndClose([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
    dialogs.message("Delete " + name + "?", MessageIcon::Question, MessageButtons::YesNo, "");
    readAndClose([](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); });
    // Accepted without typing, the prompt returns the name it was filled with, tags and all.
    const auto typed = dialogs.input("New name for " + name + ":", "Rename", name);
    QCOMPARE(seen, (QStringList{"Delete " + name + "?", "New name for " + name + ":"}));
    QCOMPARE(typed, std::optional<QString>(name));
}

// Every Yes/No question confirms something that cannot be undone: a stray Enter or Escape
// answers No. Messages without No keep their usual default.
void TestMainWindow::enterNeverConfirmsAQuestion_data() {
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::newRow("Yes/No, Enter")
        << MessageButtons::YesNo << int(Qt::Key_Return) << MessageAnswer::No;
    QTest::newRow("Yes/No, Escape")
        << MessageButtons::YesNo << int(Qt::Key_Escape) << MessageAnswer::No;
    // With three buttons, Enter must still mean No and not Cancel, which is a different answer.
    QTest::newRow("Yes/No/Cancel, Enter")
        << MessageButtons::YesNoCancel << int(Qt::Key_Return) << MessageAnswer::No;
    QTest::newRow("OK, Enter") << MessageButtons::Ok << int(Qt::Key_Return) << MessageAnswer::Ok;
}

void TestMainWindow::enterNeverConfirmsAQuestion() {
    QFETCH(MessageButtons, buttons);
    QFETCH(int, key);
    QFETCH(MessageAnswer, answer);
    QtDialogs dialogs;
    // Queued first, because message() does not return until a key has closed the dialog. The key
    // goes to the dialog itself, as from a user who has not moved the focus.
    QTimer::singleShot(0, [key] {
        if (QWidget* modal = QApplication::activeModalWidget())
            QTest::keyClick(modal, Qt::Key(key));
    });
    QCOMPARE(dialogs.message(QStringLiteral("ARE YOU 100% SURE?"), MessageIcon::Critical, buttons,
                             QStringLiteral("Format")),
             answer);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

// Choosing the target disk: local disks and networked consoles, Refresh (button and Enter in
// the address box), the console check, power-off, the "IP" setting and the copy-to-disk menu,
// against the stand-in tool.
#include "app/gui/PercentBar.h"
#include "devices/DeviceNames.h"
#include "devices/DiskAccessTexts.h"
#include "devices/IcmpPinger.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "tool/ArgumentCheck.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <unistd.h>

namespace {

const QString Console = QStringLiteral("127.0.0.2"); // the demo set's console

// The seven buttons that need a loaded target. Refresh and power-off are left out because the
// tests press them while no list is loaded.
QList<QPushButton*> GameButtons(const frmMain& w) {
    return {w.cmdAddGame,   w.cmdInstall, w.cmdBackupPC, w.cmdBackupPS2,
            w.cmdBackupHDD, w.cmdDelete,  w.cmdSaveList};
}

// Used negated to check that a whole group is off: one enabled button is enough to fail the check.
// In Qt, isEnabled() is also false for a button whose parent widget is disabled.
bool AnyEnabled(const QList<QPushButton*>& buttons) {
    for (const QPushButton* button : buttons)
        if (button->isEnabled())
            return true;
    return false;
}

// Takes column 0 of the top-level rows in list order, so comparing the result checks the order of
// the games as well as their names. An empty list gives an empty QStringList.
QStringList GameNames(const QTreeWidget& list) {
    QStringList names;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        names << list.topLevelItem(row)->text(0);
    return names;
}

} // namespace

// Tests that use the window build their own bench, one per data row, so no window, settings or
// command log carries over between them. The usual course is to fill the simulated devices and the
// pinger's answers, work the widgets, then compare the logged tool commands and the messages
// shown.
class TestTargetSelection : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test function, so the scale is in force for the
    // whole class.
    void initTestCase() { SetWaitScale(0.01); }

    // The reference is the text up to and including the first colon: "hdd2:  [1:2]" gives "hdd2:",
    // not "hdd2:  [1:". Without a colon there is no device name, and the result is empty.
    void diskDeviceName_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("reference");
        QTest::newRow("entry with size") << "hdd1:  [40.0 GB]"
                                         << "hdd1:";
        QTest::newRow("below one gigabyte") << "hdd0:  [.7 GB]"
                                            << "hdd0:";
        QTest::newRow("first colon only") << "hdd2:  [1:2]"
                                          << "hdd2:";
        QTest::newRow("no colon") << "hdd1  [40.0 GB]"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void diskDeviceName() {
        QFETCH(QString, entry);
        QFETCH(QString, reference);
        QCOMPARE(DiskDeviceName(entry), reference);
        // The first argument picks the source. With false the address is ignored and the entry is
        // cut down to its device name; with true the entry is ignored.
        QCOMPARE(DeviceReference(false, QStringLiteral("10.0.0.1"), entry), reference);
        // A console is named by its address exactly as typed, blanks and all.
        QCOMPARE(DeviceReference(true, QStringLiteral(" 10.1 "), entry), QStringLiteral(" 10.1 "));
    }

    void consoleNotFoundMessage() {
        // The wording, including its CRLF line ends, is spelled out here alone in this class. The
        // refresh and power-off tests call the same function for their expected text, so they
        // would not notice a changed sentence.
        QCOMPARE(ConsoleNotFoundMessage(QStringLiteral("127.0.0.9")),
                 QStringLiteral("A PS2 console could not be found at IP address: 127.0.0.9\r\n"
                                "\r\n"
                                "Verify the following:\r\n"
                                "\r\n"
                                "1. The PS2 console is currently running hdld_svr.elf and it is "
                                "fully initialized.\r\n"
                                "2. The IP address you entered matches the IP address configured "
                                "in mc0:SYS-CONF/IPCONFIG.DAT"));
    }

    void localModeListsAndRefreshesDisks() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;

        w.optLocal->click();
        // This compares the whole log, so it also shows that switching to local mode reads no
        // table of contents yet.
        QCOMPARE(b.commands, QStringList{QStringLiteral("query")});
        QCOMPARE(w.cmbHD->count(), 2); // hdd3: is not PS2-formatted
        QCOMPARE(w.cmbHD->currentIndex(), 0);
        // Two blanks and a bracket follow the device name. The refresh below has to cut this entry
        // back to "hdd1:" for the tool's command line.
        QVERIFY(w.cmbHD->currentText().startsWith(QLatin1String("hdd1:  [")));
        QVERIFY(!w.cmbHD->isHidden());
        QVERIFY(w.txtIP->isHidden());
        QVERIFY(w.lblIP->isHidden());
        QVERIFY(w.cmdShutdownPS2->isHidden());
        QCOMPARE(w.cmdAttach->text(), QStringLiteral("Refresh HDD"));
        QCOMPARE(w.lblDiskSpace->text(), QStringLiteral("(no active device)"));
        QCOMPARE(w.lstHD->topLevelItemCount(), 0); // the disk is read on Refresh only
        QVERIFY(b.dialogs.shown().isEmpty());

        // The checks follow click() directly, with no wait for events. The refresh must therefore
        // run the tool, read its output and fill the list before click() returns; a refresh that
        // finished later would fail here.
        w.cmdAttach->click();
        QCOMPARE(b.commands.last(), QStringLiteral("hdl_toc hdd1:"));
        QCOMPARE(GameNames(*w.lstHD),
                 (QStringList{QStringLiteral("Crystal Harbor Legends"),
                              QStringLiteral("Pixel Racer"), QStringLiteral("Moonlight Tactics")}));
        // Only the total is fixed. The rest of the label is left open, so a change to the used or
        // free figures does not break this line.
        QVERIFY(w.lblDiskSpace->text().startsWith(QLatin1String("40.00GB Total - ")));
        QCOMPARE(w.fmBrowse->title(), QStringLiteral("Browse, Backup, and Delete - 3 Games"));
        QVERIFY(w.cmdAddGame->isEnabled());
        QVERIFY(w.cmdInstall->isEnabled());
        // The flag must be down again after a refresh that succeeded, one that failed and one that
        // was refused; the tests below check the other two cases.
        QVERIFY(!b.state.blnReadingTOC);
        QVERIFY(b.dialogs.shown().isEmpty());

        // The second disk is named by its own device name.
        w.cmbHD->setCurrentIndex(1);
        // The list still holds the three games of the first disk here, so the count of 0 below
        // shows that a refresh replaces the old rows and does not add to them.
        w.cmdAttach->click();
        QCOMPARE(b.commands.last(), QStringLiteral("hdl_toc hdd2:"));
        QCOMPARE(w.lstHD->topLevelItemCount(), 0);
        QVERIFY(w.lblDiskSpace->text().startsWith(QLatin1String("80.00GB Total - ")));
        // Asks the simulated tool directly. Exit code 0 shows that the second disk can be read, so
        // the empty list above means a disk without games and not a failed read.
        QVERIFY(b.sim.run({QStringLiteral("hdl_toc"), QStringLiteral("hdd2:")}).exitCode == 0);

        // The hourglass was up while the tool's output was read, and is gone afterwards.
        QVERIFY(!b.busyShapes.isEmpty());
        // Equal counts mean that each recorded shape was the wait cursor. The check before it is
        // needed, because with nothing recorded 0 == 0 would pass.
        QVERIFY(b.busyShapes.count(Qt::WaitCursor) == b.busyShapes.size());
        // Qt keeps override cursors on a stack and returns null only when the stack is empty, so a
        // single missing restore would show up here.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void localModeKeepsChosenDisk() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        w.optLocal->click();
        w.cmbHD->setCurrentIndex(1);
        w.optLAN->click();
        // The choice lasts only as long as the mode: index 1 becomes -1 on the way to LAN mode and
        // 0 after the return to local mode. A LAN refresh, by contrast, keeps the index.
        QCOMPARE(w.cmbHD->currentIndex(), -1);
        QVERIFY(w.cmbHD->isHidden());
        QVERIFY(!w.txtIP->isHidden());
        QVERIFY(!w.cmdShutdownPS2->isHidden());
        QCOMPARE(w.cmdAttach->text(), QStringLiteral("Refresh PS2"));
        QCOMPARE(b.commandsWith(QStringLiteral("query")).size(), 1); // LAN mode runs nothing

        // Back in local mode the query runs again and the first disk is chosen.
        w.optLocal->click();
        QCOMPARE(b.commandsWith(QStringLiteral("query")).size(), 2);
        QCOMPARE(w.cmbHD->currentIndex(), 0);
    }

    void localModeWithoutPs2Disks_data() {
        QTest::addColumn<bool>("unformattedDisk");
        QTest::newRow("no disk at all") << false;
        QTest::newRow("only an unformatted disk") << true;
    }
    // The bench starts without disks, and the second row adds one that is not PS2-formatted. Both
    // must end alike: one message, and the window back in LAN mode although the user had just
    // clicked the local option.
    void localModeWithoutPs2Disks() {
        QFETCH(bool, unformattedDisk);
        DeviceBench b;
        if (unformattedDisk)
            QVERIFY2(b.sim.addDisk(QStringLiteral("hdd0:"), 76288, false),
                     qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        w.optLocal->click();

        QVERIFY(w.optLAN->isChecked());
        QVERIFY(!w.optLocal->isChecked());
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{QStringLiteral("No PS2 formatted HDD's were found on your system.")});
        QCOMPARE(b.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        QVERIFY(w.cmbHD->isHidden());
        QVERIFY(!w.txtIP->isHidden());
        QCOMPARE(w.cmdAttach->text(), QStringLiteral("Refresh PS2"));
        QCOMPARE(w.lblDiskSpace->text(), QStringLiteral("(no active device)"));
        QVERIFY(!AnyEnabled(GameButtons(w)));
        QVERIFY(b.commandsWith(QStringLiteral("hdl_toc")).isEmpty());
    }

    // A tool that could not open a disk says so in its device list; the message that no PS2
    // disk was found carries that account, so the user learns which disk and what to do.
    void localModeNamesADiskTheToolCouldNotOpen() {
        // Replaces the simulated tool with a shell script that ignores its arguments and prints
        // the same device list for any command.
        DeviceBench b;
        const QString notice = QStringLiteral(
            "hdl_dump: permission denied on /dev/sdb (hdd0:). To use this disk, add your user to "
            "the group that owns it");
        // Removing the tool first makes open() create a new file. Otherwise it would write into
        // the existing one, or into its target if the path were a link.
        QFile::remove(b.sim.toolPath());
        QFile tool(b.sim.toolPath());
        QVERIFY(tool.open(QIODevice::WriteOnly));
        // The doubled backslashes reach the script as \n and \t for printf to expand, while the
        // single \n are real line breaks in the script. The notice sits inside printf's
        // single-quoted format, so it must contain neither a single quote nor a percent sign.
        tool.write("#!/bin/sh\nprintf 'Hard drives:\\n\\thdd0: 476940 MB\\n" + notice.toUtf8() +
                   "\\n\\nOptical drives:\\n\\nOptical drives via SPTI:\\n'\n");
        // Closing writes out the buffered text and has to happen before the click below runs the
        // script.
        tool.close();
        // The shell has to read the script as well as execute it, so both rights are set.
        // setPermissions() replaces the whole set of rights and does not add to it.
        QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
        // The answer is set before the click because the question is put and answered while
        // click() is still running. After a No, no rights may be requested, which the last check
        // confirms.
        b.dialogs.answerMessage(MessageAnswer::No); // the offer of rights on the disk
        b.window.optLocal->click();
        QVERIFY(b.window.optLAN->isChecked());
        // One message is expected, not two: the usual sentence, a blank line and the tool's
        // notice, all wrapped in the question that offers access.
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{AllowAccessQuestion(
                     QStringLiteral("No PS2 formatted HDD's were found on your system.\r\n"
                                    "\r\n") +
                     notice)});
        QVERIFY(b.diskAccess.asked.isEmpty());
    }

    void lanModeConsoleAnswers() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        b.pinger.answers.insert(Console, 0); // a round trip of 0 ms is an answer too
        w.txtIP->setText(Console);

        w.cmdAttach->click();
        // The local query comes first even in LAN mode, because it supplies the copy destinations.
        // The console's table of contents is read after it.
        QCOMPARE(b.commands, (QStringList{QStringLiteral("query"), "hdl_toc " + Console}));
        QCOMPARE(b.pinger.pinged, QStringList{Console});
        QCOMPARE(GameNames(*w.lstHD),
                 (QStringList{QStringLiteral("Orbital Drift"), QStringLiteral("Tiny Tanks")}));
        QVERIFY(w.lblDiskSpace->text().startsWith(QLatin1String("120.00GB Total - ")));
        QVERIFY(w.cmdAddGame->isEnabled());
        QVERIFY(w.cmdInstall->isEnabled());
        QVERIFY(w.cmdBackupHDD->isEnabled()); // the local disks are copy destinations
        QVERIFY(b.dialogs.shown().isEmpty());

        // The local disk list is read again on every LAN refresh, keeping the chosen disk.
        QCOMPARE(w.cmbHD->count(), 2);
        QVERIFY(w.cmbHD->isHidden());
        w.cmbHD->setCurrentIndex(1);
        w.cmdAttach->click();
        QCOMPARE(b.commandsWith(QStringLiteral("query")).size(), 2);
        // The disk box is hidden in LAN mode, yet its choice must survive the new query. The list
        // count below stays at 2 and does not become 4, because the rows are replaced.
        QCOMPARE(w.cmbHD->currentIndex(), 1);
        QCOMPARE(w.lstHD->topLevelItemCount(), 2);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // No demo set is loaded, so the local query finds no disk. Local mode reports that with a
    // message, but for a LAN refresh it is normal and must stay silent.
    void lanModeWithoutLocalDisksSaysNothing() {
        DeviceBench b;
        QVERIFY(b.sim.console(Console, true, 40960));
        b.pinger.answers.insert(Console, 3);
        b.window.txtIP->setText(Console);
        b.window.cmdAttach->click();
        QCOMPARE(b.window.cmbHD->count(), 0);
        QVERIFY(b.dialogs.shown().isEmpty());
        QCOMPARE(b.window.fmBrowse->title(),
                 QStringLiteral("Browse, Backup, and Delete - 0 Games"));
        // A console without games is still a valid target, so adding games is allowed with "0
        // Games" in the title.
        QVERIFY(b.window.cmdAddGame->isEnabled());
    }

    void lanModeNobodyAnswers_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("loopback address without a console") << "127.0.0.3";
        // The classic dotted parser reads 127.9 as 127.0.0.9. The short form is accepted as an
        // address, and it reaches both the pinger and the message as typed, not expanded.
        QTest::newRow("short form") << "127.9";
    }
    void lanModeNobodyAnswers() {
        QFETCH(QString, address);
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        w.txtIP->setText(address);

        w.cmdAttach->click();
        // The address is pinged once, without a second attempt, and the failed check ends the
        // refresh before hdl_toc.
        QCOMPARE(b.pinger.pinged, QStringList{address});
        QCOMPARE(b.dialogs.messageTexts(), QStringList{ConsoleNotFoundMessage(address)});
        QVERIFY(b.dialogs.lastMessage()->text.contains(address));
        QCOMPARE(b.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        QCOMPARE(b.commands, QStringList{QStringLiteral("query")}); // no hdl_toc
        QVERIFY(!w.cmdAddGame->isEnabled());
        QVERIFY(!w.cmdInstall->isEnabled());
        QCOMPARE(w.lstHD->topLevelItemCount(), 0);
        QVERIFY(!b.state.blnReadingTOC);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void refreshRefusesWithoutTarget_data() {
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("local mode, no disk chosen")
            << true << "127.0.0.2" << NoHddSelectedMessage();
        QTest::newRow("empty address") << false << "" << EnterAddressMessage();
        QTest::newRow("address holding a double quote")
            << false << "127.0.0.2\" 127.0.0.3"
            << ArgumentProblem(ArgumentKind::ConsoleAddress, "127.0.0.2\" 127.0.0.3");
        // The classic dotted parser stops at the blank, so the console would answer; the
        // words after it would become arguments of their own.
        QTest::newRow("address holding a blank")
            << false << "127.0.0.2 hdd1:"
            << ArgumentProblem(ArgumentKind::ConsoleAddress, "127.0.0.2 hdd1:");
        QTest::newRow("address holding a tab")
            << false << "127.0.0.2\thdd1:"
            << ArgumentProblem(ArgumentKind::ConsoleAddress, "127.0.0.2\thdd1:");
    }
    void refreshRefusesWithoutTarget() {
        QFETCH(bool, local);
        QFETCH(QString, address);
        QFETCH(QString, message);
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        // The pinger would answer for the address in each row, even the malformed ones. A refusal
        // can therefore only come from the checks made before the ping, not from a silent console.
        b.pinger.answers.insert(address, 1);
        w.txtIP->setText(address);
        if (local) {
            w.optLocal->click();
            // Local mode chooses the first disk by itself, so the choice has to be cleared by hand
            // to reach this case.
            w.cmbHD->setCurrentIndex(-1);
        }
        // The local row has already run one query by now, the others nothing. Comparing with this
        // snapshot shows that the refusal comes before any command, including the local query that
        // starts a LAN refresh.
        const QStringList before = b.commands;

        w.cmdAttach->click();
        QCOMPARE(b.dialogs.messageTexts(), QStringList{message});
        QCOMPARE(b.commands, before);
        QVERIFY(b.pinger.pinged.isEmpty());
        QVERIFY(!b.state.blnReadingTOC);
    }

    void enterInAddressBoxRefreshes_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void enterInAddressBoxRefreshes() {
        QFETCH(int, key);
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        b.pinger.answers.insert(Console, 1);
        w.txtIP->setText(Console);
        QSignalSpy returnPressed(w.txtIP, &QLineEdit::returnPressed);
        QSignalSpy edited(w.txtIP, &QLineEdit::textEdited);

        // The cast matters: a plain int would select the overload of keyClick() that takes a char,
        // and the key code would be cut to a character. The key must start the same refresh as the
        // button does.
        QTest::keyClick(w.txtIP, static_cast<Qt::Key>(key));
        QCOMPARE(b.commands, (QStringList{QStringLiteral("query"), "hdl_toc " + Console}));
        QCOMPARE(w.lstHD->topLevelItemCount(), 2);
        QCOMPARE(w.txtIP->text(), Console);
        QCOMPARE(returnPressed.count(), 0); // the box never saw the key
        QCOMPARE(edited.count(), 0);
    }

    void typingInAddressBox() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        b.pinger.answers.insert(Console, 1);
        w.txtIP->setText(Console);
        // Setting the text from code is enough to store the address; neither typing nor a refresh
        // is needed.
        QCOMPARE(b.settings.read(QStringLiteral("IP")), Console);
        w.cmdAttach->click();
        QCOMPARE(w.lstHD->topLevelItemCount(), 2);

        w.txtIP->setFocus();
        w.txtIP->end(false);
        QTest::keyClick(w.txtIP, Qt::Key_5);
        QCOMPARE(b.settings.read(QStringLiteral("IP")), QStringLiteral("127.0.0.25"));
        // The loaded games belong to the old address. One changed character must empty the list
        // and turn off the game buttons, or they would act on a console that the box no longer
        // names.
        QCOMPARE(w.lstHD->topLevelItemCount(), 0);
        QCOMPARE(w.lblDiskSpace->text(), QStringLiteral("(no active device)"));
        QCOMPARE(w.picDiskSpace->value(), 0.0);
        QVERIFY(!AnyEnabled(GameButtons(w)));
        QCOMPARE(b.commandsWith(QStringLiteral("hdl_toc")).size(), 1); // typing runs nothing

        // Emptying the box is stored too.
        w.txtIP->clear();
        QCOMPARE(b.settings.read(QStringLiteral("IP")), QString());
    }

    void choosingDiskSetsCopyMenu_data() {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QList<bool>>("enabled"); // mnuHDD(0) to mnuHDD(2)
        // The entry at the chosen index is disabled and the others stay enabled, so a disk cannot
        // be copied onto itself. With index -1 nothing is excluded.
        QTest::newRow("second disk") << 1 << QList<bool>{true, false, true};
        QTest::newRow("third disk") << 2 << QList<bool>{true, true, false};
        QTest::newRow("first disk") << 0 << QList<bool>{false, true, true};
        QTest::newRow("no disk") << -1 << QList<bool>{true, true, true};
    }
    void choosingDiskSetsCopyMenu() {
        QFETCH(int, chosen);
        QFETCH(QList<bool>, enabled);
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        // A third usable disk, since hdd3: of the demo set is not listed. Menu entries therefore
        // go by position in the disk box, not by the number in the device name.
        QVERIFY2(b.sim.addDisk(QStringLiteral("hdd4:"), 20480), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        w.optLocal->click();
        QCOMPARE(w.cmbHD->count(), 3);
        QVERIFY(!w.mnuHDD[0]->isEnabled()); // the first disk is chosen at first

        // In the "first disk" row the index is 0 already, so the box reports no change. The menu
        // must then still be right from the moment the list was filled.
        w.cmbHD->setCurrentIndex(chosen);
        QList<bool> actual;
        for (int index = 0; index < 3; ++index)
            actual << w.mnuHDD[static_cast<std::size_t>(index)]->isEnabled();
        QCOMPARE(actual, enabled);
        QVERIFY(!b.commandsWith(QStringLiteral("hdl_toc")).size()); // choosing runs nothing
    }

    void powerOffAsksNothing() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        b.pinger.answers.insert(Console, 1);
        w.txtIP->setText(Console);
        // Loads the list first, so that the empty list after the power-off shows it was cleared
        // and not that it had never been filled.
        w.cmdAttach->click();
        QCOMPARE(w.lstHD->topLevelItemCount(), 2);

        w.cmdShutdownPS2->click();
        QVERIFY(b.dialogs.shown().isEmpty());
        QCOMPARE(b.commands.last(), "poweroff " + Console);
        QCOMPARE(w.lstHD->topLevelItemCount(), 0);
        QCOMPARE(w.lblDiskSpace->text(), QStringLiteral("(no active device)"));
        QVERIFY(!AnyEnabled(GameButtons(w)));
        QVERIFY(!QGuiApplication::overrideCursor());
        // The stand-in's console is off now: it no longer answers the tool.
        QVERIFY(b.sim.run({QStringLiteral("hdl_toc"), Console})
                    .output.contains(QLatin1String("A connection attempt failed")));
    }

    void powerOffRefused_data() {
        QTest::addColumn<QString>("address");
        // Only the first row relies on a silent console. In the others the pinger is set to
        // answer, so the refusal has to come from the address itself.
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("message");
        QTest::newRow("nobody answers")
            << "127.0.0.3" << false << ConsoleNotFoundMessage("127.0.0.3");
        QTest::newRow("empty address") << "" << true << EnterAddressMessage();
        QTest::newRow("address holding a double quote")
            << "127.0.0.2\"" << true
            << ArgumentProblem(ArgumentKind::ConsoleAddress, "127.0.0.2\"");
        QTest::newRow("address holding a blank")
            << "127.0.0.2 hdd1:" << true
            << ArgumentProblem(ArgumentKind::ConsoleAddress, "127.0.0.2 hdd1:");
        QTest::newRow("address holding a tab")
            << "127.0.0.2\t" << true
            << ArgumentProblem(ArgumentKind::ConsoleAddress, "127.0.0.2\t");
    }
    void powerOffRefused() {
        QFETCH(QString, address);
        QFETCH(bool, answers);
        QFETCH(QString, message);
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        if (answers)
            b.pinger.answers.insert(address, 1);
        b.window.txtIP->setText(address);
        b.window.cmdShutdownPS2->click();
        QCOMPARE(b.dialogs.messageTexts(), QStringList{message});
        QVERIFY(b.commandsWith(QStringLiteral("poweroff")).isEmpty());
        // Reads the demo console directly, whatever address the row used; after a power-off this
        // same command would fail.
        QVERIFY(b.sim.run({QStringLiteral("hdl_toc"), Console}).exitCode == 0); // still on
    }

    // What a new user sees with the demo set: the program's settings name the demo console's
    // loopback address, and the real console check reaches it (every echo stays on 127.0.0.0/8).
    void demoSetWithRealConsoleCheck() {
        // Opening an ICMP socket can need rights that the test's user lacks, so this probe leads
        // to a skip and not to a failure. The descriptor serves only the probe and is closed
        // before the real pinger is used.
        const IcmpSocket socket = IcmpPinger::OpenIcmpSocket();
        if (socket.fd < 0)
            QSKIP("This system lets no one here send ICMP echo requests.");
        ::close(socket.fd);
        // Declared before the bench, which is given its address. Locals are destroyed in reverse
        // order, so the pinger outlives its user.
        IcmpPinger echo;
        DeviceBench b(&echo);
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;

        w.txtIP->setText(Console);
        w.cmdAttach->click();
        QCOMPARE(b.dialogs.messageTexts(), QStringList());
        QCOMPARE(GameNames(*w.lstHD),
                 (QStringList{QStringLiteral("Orbital Drift"), QStringLiteral("Tiny Tanks")}));

        w.optLocal->click();
        w.cmdAttach->click();
        // Three games instead of the console's two show that the list now comes from the first
        // local disk.
        QCOMPARE(w.lstHD->topLevelItemCount(), 3);
        QCOMPARE(b.dialogs.messageTexts(), QStringList());
    }

    void toolMissing() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        b.sim.removeTool();
        frmMain& w = b.window;
        b.pinger.answers.insert(Console, 1);
        w.txtIP->setText(Console);
        // Switching to local mode, refreshing and powering off must each show this text once,
        // which gives the three messages expected below.
        const QString missing = ToolDispatch::ToolMissingText();

        w.optLocal->click();
        // The failed switch falls back to LAN mode, so the next two clicks act on the console
        // address. That address is valid and would answer, but the missing tool must be noticed
        // before any ping.
        QVERIFY(w.optLAN->isChecked()); // back in LAN mode
        QVERIFY(w.cmbHD->isHidden());
        w.cmdAttach->click();
        w.cmdShutdownPS2->click();
        QCOMPARE(b.dialogs.messageTexts(), (QStringList{missing, missing, missing}));
        QVERIFY(b.commands.isEmpty());
        QVERIFY(b.pinger.pinged.isEmpty());
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests; a slot
// ending in _data only supplies rows for its partner. The class is defined in a .cpp file, so its
// generated moc code has to be included after it.
QTEST_MAIN(TestTargetSelection)
#include "tst_targetselection.moc"

// Choosing the source of a new game: an optical drive or an image file, how each is named on
// the "cdvd_info2" command line, the browse dialog and what the install fields show, against the
// stand-in tool.
#include "app/gui/GuiLock.h"
#include "devices/DeviceNames.h"
#include "platform/Waits.h"
#include "support/DeviceBench.h"
#include "support/FakeToolProgram.h"
#include "tool/ArgumentCheck.h"
#include "tool/RunEnd.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// The demo set: cd0: (d:) holds "SKY GARDEN", cd1: (e:) is empty.
QString DemoImage(const SimFixture& sim, const QString& file) {
    // Joins the path without looking for the file, so a wrong name shows up later as an image that
    // cannot be opened.
    return sim.statePath() + QStringLiteral("/images/") + file;
}

// A small CD image of the game "RETRO ARCADE" (SLUS_200.02); empty when it could not be made.
QString RetroImage(SimFixture& sim, const QString& file) {
    // The volume text given here is what the tests later expect in txtGameName. The kind "cd" is
    // why they expect "CD-ROM" there, while the type box falls back to "DVD-ROM" when the fields
    // are emptied.
    return sim.makeImage(file, QStringLiteral("cd"), QStringLiteral("RETRO ARCADE"),
                         QStringLiteral("SLUS_200.02"), 3);
}

// Tests call this before the step under test. With the flags set beforehand, a later false from
// AnyFlagChecked shows that the step cleared them, not that they were never set.
void CheckAllFlags(CompatMenu& compat) {
    for (int index = 0; index < CompatFlagCount; ++index)
        compat.flagAction(index)->setChecked(true);
}

// Stops at the first checked flag, so false means that all indexes from 0 to CompatFlagCount - 1
// were looked at and found clear.
bool AnyFlagChecked(CompatMenu& compat) {
    for (int index = 0; index < CompatFlagCount; ++index)
        if (compat.flagAction(index)->isChecked())
            return true;
    return false;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and "_data" at its end. The
// window tests build their bench inside the test function, so the recorded commands and dialogs
// start empty for each row and can be compared as whole lists.
class TestSourceSelection : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, and the scale is not set back, so it holds for the whole
    // program. A test added here must not count on waits of their full length.
    void initTestCase() { SetWaitScale(0.01); }

    // The digit after "cd" picks a part of the comma-separated drive names, counted from 0. "cd1:"
    // with "d:,E:," takes part 1, "E:", with its case kept. Where that part gives no letter, the
    // name is the entry's own start up to its colon.
    void opticalDeviceName_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("driveNames");
        QTest::addColumn<QString>("name");
        QTest::newRow("second drive with a letter") << "cd1:  [4.19GB]"
                                                    << "d:,E:,"
                                                    << "E:";
        // A part of "0" means the drive has no letter, so the result is "cd1:" and not "0".
        QTest::newRow("second drive without a letter") << "cd1:  [4.19GB]"
                                                       << "d:,0,"
                                                       << "cd1:";
        QTest::newRow("second drive not listed") << "cd1:  [4.19GB]"
                                                 << "d:,"
                                                 << "cd1:";
        // The closing comma leaves an empty third part in "d:,e:,". Drive 2 lands exactly on it,
        // and an empty part must count as no letter, or the tool would be given an empty device
        // name.
        QTest::newRow("list ends with its comma") << "cd2:  [.61GB]"
                                                  << "d:,e:,"
                                                  << "cd2:";
        QTest::newRow("no list at all") << "cd0:  [.61GB]"
                                        << ""
                                        << "cd0:";
        QTest::newRow("first drive") << "cd0:  [4.19GB]"
                                     << "d:,e:,"
                                     << "d:";
        // The "x" is read as 0, so part 0 of the list, "f:", is taken instead of falling back to
        // "cdx:".
        QTest::newRow("not a digit counts as drive 0") << "cdx:  [1.00GB]"
                                                       << "f:,e:,"
                                                       << "f:";
    }
    void opticalDeviceName() {
        QFETCH(QString, entry);
        QFETCH(QString, driveNames);
        QFETCH(QString, name);
        QCOMPARE(OpticalDeviceName(entry, driveNames), name);
        QCOMPARE(DiscInfoArguments(name), "cdvd_info2 " + name); // never quoted
    }

    // The plain row matters as much as the other one: it shows that the quotes do not depend on
    // blanks in the path.
    void imagePathAlwaysQuoted_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/games/disc.iso";
        QTest::newRow("with blanks") << "/my games/the disc.iso";
    }
    void imagePathAlwaysQuoted() {
        QFETCH(QString, path);
        QCOMPARE(ImageInfoArguments(path), "cdvd_info2 \"" + path + '"');
    }

    // One click leads to two runs: the query finds the drives, and because a single drive holds a
    // disc, that disc is read without waiting for a choice.
    void opticalWithOneDiscReadsIt() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        CheckAllFlags(b.compat);

        w.optOptical->click();
        // The whole list is compared, so order and count matter too. The disc is read through
        // "d:", the letter from the drive names, although the box shows the entry as "cd0:".
        QCOMPARE(b.commands,
                 (QStringList{QStringLiteral("query"), QStringLiteral("cdvd_info2 d:")}));
        // The demo set has two drives, but the empty one is not offered.
        QCOMPARE(w.cmbOptical->count(), 1);
        QVERIFY(w.cmbOptical->currentText().startsWith(QLatin1String("cd0:  [")));
        QVERIFY(w.cmbOptical->isEnabled());
        QVERIFY(!w.txtISO->isEnabled());
        QVERIFY(!w.cmdISO->isEnabled());
        QCOMPARE(w.txtGameName->text(), QStringLiteral("SKY GARDEN"));
        QCOMPARE(w.txtGameStartup->text(), QStringLiteral("SLUS_213.57"));
        QCOMPARE(w.cmbType->currentText(), QStringLiteral("DVD-ROM"));
        QVERIFY(w.cmdMakeISO->isEnabled()); // a disc can be imaged
        QVERIFY(!AnyFlagChecked(b.compat));
        QVERIFY(b.dialogs.shown().isEmpty());
        QVERIFY(!b.state.blnReadingDiscInfo);
        // Without this check the next comparison would also pass with no shapes recorded, as 0
        // equals 0.
        QVERIFY(!b.busyShapes.isEmpty());
        QCOMPARE(b.busyShapes.count(Qt::WaitCursor), b.busyShapes.size());
        // Override cursors are stacked in Qt, so a null pointer here means that each one set
        // during the two runs was taken off again.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void opticalWithTwoDiscsWaitsForChoice() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        const QString image =
            b.sim.makeImage(QStringLiteral("second.iso"), QStringLiteral("cd"),
                            QStringLiteral("RETRO TWO"), QStringLiteral("SLUS_200.03"), 4);
        QVERIFY2(!image.isEmpty(), qPrintable(b.sim.lastError()));
        // Puts a disc into the second drive, which is empty in the demo set, so that two drives
        // now have something to offer.
        QVERIFY2(b.sim.optical(QStringLiteral("cd1:"), QStringLiteral("e:"), image),
                 qPrintable(b.sim.lastError()));
        frmMain& w = b.window;

        w.optOptical->click();
        // The query ran but no disc was read: with two candidates the choice is left to the user.
        QCOMPARE(b.commands, QStringList{QStringLiteral("query")});
        QCOMPARE(w.cmbOptical->count(), 2);
        // An index of -1 means no entry is selected, so the box does not suggest a drive whose
        // disc has not been read.
        QCOMPARE(w.cmbOptical->currentIndex(), -1);
        QCOMPARE(w.txtGameName->text(), QString());

        // The user picks the second drive.
        w.cmbOptical->setCurrentIndex(1);
        // Qt sends activated only when the user picks an entry, not when code sets the index, so
        // the test has to send it itself after selecting the entry.
        emit w.cmbOptical->activated(1);
        QCOMPARE(b.commands.last(), QStringLiteral("cdvd_info2 e:")); // its SPTI name
        QCOMPARE(w.txtGameName->text(), QStringLiteral("RETRO TWO"));
        QCOMPARE(w.cmbType->currentText(), QStringLiteral("CD-ROM"));
    }

    void opticalWithoutDiscsFallsBack() {
        DeviceBench b;
        // The empty image path sets up a drive with no disc in it.
        QVERIFY2(b.sim.optical(QStringLiteral("cd0:"), QStringLiteral("d:"), QString()),
                 qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        w.optOptical->click();
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{QStringLiteral(
                     "There were no game disks found in any of your optical drives.")});
        // The click had checked the optical button. With nothing to read, the choice goes back to
        // image files, and the controls of the two sources must follow it.
        QVERIFY(w.optISO->isChecked());
        QVERIFY(!w.cmbOptical->isEnabled());
        QVERIFY(w.cmdISO->isEnabled());
        QVERIFY(w.txtISO->isEnabled());
        QVERIFY(b.commandsWith(QStringLiteral("cdvd_info2")).isEmpty());
        // The flag must be down on this path too, where no disc information run follows the query.
        QVERIFY(!b.state.blnQueryingOptical);
    }

    // The volume column is written into the image and the name column is what the field must show.
    // They differ only in the last row, where the volume is empty and "my game.iso" gives "my
    // game", without its extension.
    void browseImage_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("dualLayer");
        QTest::newRow("CD image") << "retro.iso"
                                  << "cd"
                                  << "RETRO ARCADE"
                                  << "RETRO ARCADE"
                                  << "CD-ROM" << false;
        QTest::newRow("file name with blanks") << "harbor nights.iso"
                                               << "dvd"
                                               << "HARBOR NIGHTS"
                                               << "HARBOR NIGHTS"
                                               << "DVD-ROM" << false;
        // A dual-layer image has the same type as other DVDs. Only the lblDVD9 label tells them
        // apart.
        QTest::newRow("dual-layer image") << "odyssey.iso"
                                          << "dvd9"
                                          << "GRAND ODYSSEY"
                                          << "GRAND ODYSSEY"
                                          << "DVD-ROM" << true;
        QTest::newRow("no game name: the file name serves") << "my game.iso"
                                                            << "dvd"
                                                            << ""
                                                            << "my game"
                                                            << "DVD-ROM" << false;
    }
    void browseImage() {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, volume);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, dualLayer);
        DeviceBench b;
        const QString image = b.sim.makeImage(file, kind, volume, QStringLiteral("SLUS_201.11"), 3);
        QVERIFY2(!image.isEmpty(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        b.settings.write(QStringLiteral("DefaultISO"), b.sim.filePath(QString()));
        CheckAllFlags(b.compat);
        // The answer has to be in place before the click, because the dialog is asked for and
        // answered while the click is being handled.
        b.dialogs.answerText(image);

        w.cmdISO->click();
        const FakeDialogs::Shown& dialog = b.dialogs.shown().first();
        QCOMPARE(dialog.kind, QStringLiteral("open"));
        QCOMPARE(dialog.request.filter, ImageFileFilter());
        QCOMPARE(dialog.request.initialDir, b.sim.filePath(QString()));
        QVERIFY(dialog.request.mustExist);
        QCOMPARE(dialog.request.defaultExt, QStringLiteral("*.iso"));

        QCOMPARE(b.commands, QStringList{"cdvd_info2 \"" + image + '"'});
        QCOMPARE(w.txtISO->text(), image);
        QCOMPARE(w.txtGameName->text(), name);
        QCOMPARE(w.txtGameStartup->text(), QStringLiteral("SLUS_201.11"));
        QCOMPARE(w.cmbType->currentText(), type);
        // isHidden looks at the label's own state. isVisible would also depend on the window being
        // on screen.
        QCOMPARE(!w.lblDVD9->isHidden(), dualLayer);
        QVERIFY(w.txtGameSize->text().endsWith(QLatin1String("GB")));
        QVERIFY(w.cmdCompat->isEnabled());
        QVERIFY(!w.cmdMakeISO->isEnabled()); // an image is not imaged again
        QVERIFY(!AnyFlagChecked(b.compat));
        // The file dialog is the one dialog shown, so reading the image brought up no message.
        QCOMPARE(b.dialogs.shown().size(), 1);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // An image handed over from outside (the command line, a second start) opens as Browse
    // opens it, from whichever page and source the window shows.
    void openedImageIsReadAsBrowseReadsIt_data() {
        // Names the button clicked before the image is opened. The "iso" row clicks nothing, as
        // the window starts on the install page with image files chosen.
        QTest::addColumn<QString>("before");
        QTest::newRow("install page, image files") << "iso";
        QTest::newRow("install page, optical drive") << "optical";
        QTest::newRow("browse page") << "browse";
        QTest::newRow("job queue page") << "jobs";
    }
    void openedImageIsReadAsBrowseReadsIt() {
        QFETCH(QString, before);
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        const QString image = RetroImage(b.sim, QStringLiteral("my game.iso"));
        QVERIFY2(!image.isEmpty(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        if (before == QLatin1String("optical"))
            w.optOptical->click();
        else if (before == QLatin1String("browse"))
            w.optBrowse->click();
        else if (before == QLatin1String("jobs"))
            w.optJobQueue->click();
        CheckAllFlags(b.compat);
        // In the optical row the click has already run "query" and "cdvd_info2 d:". Dropping them
        // lets the check below expect the same single command for all rows.
        b.commands.clear();

        b.source.OpenImages({image});

        QVERIFY(w.optInstall->isChecked());
        // The three pages share one place in the window, so the test also checks that the other
        // two are hidden, not just that the install page is shown.
        QVERIFY(!w.fmInstall->isHidden() && w.fmBrowse->isHidden() && w.fmJob->isHidden());
        QVERIFY(w.optISO->isChecked());
        QCOMPARE(b.commands, QStringList{"cdvd_info2 \"" + image + '"'});
        QCOMPARE(w.txtISO->text(), image);
        QCOMPARE(w.txtGameName->text(), QStringLiteral("RETRO ARCADE"));
        QCOMPARE(w.cmbType->currentText(), QStringLiteral("CD-ROM"));
        QVERIFY(w.cmdCompat->isEnabled());
        QVERIFY(!AnyFlagChecked(b.compat));
        QVERIFY2(b.dialogs.shown().isEmpty(), qPrintable(b.dialogs.messageTexts().join('|')));
    }

    // Nothing runs for an image that cannot be opened now; the user learns why, and the
    // fields keep what they showed.
    void imagesThatCannotBeOpenedAreNamed_data() {
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such file") << "missing";
        QTest::newRow("window locked by a run") << "locked";
        QTest::newRow("quote in the path") << "quote";
    }
    void imagesThatCannotBeOpenedAreNamed() {
        QFETCH(QString, reason);
        DeviceBench b;
        const QString good = RetroImage(b.sim, QStringLiteral("retro.iso"));
        QVERIFY2(!good.isEmpty(), qPrintable(b.sim.lastError()));
        // Opens a good image first, so that the fields hold something that the refused one could
        // wrongly overwrite.
        b.source.OpenImages({good});
        QCOMPARE(b.commands.size(), 1);
        // This path is the "missing" case as it stands, since no file is made under that name. The
        // other two rows replace both the path and the expected text.
        QString path = b.sim.filePath(QStringLiteral("gone.iso"));
        QString expected = MissingImageText(path);
        if (reason == QLatin1String("locked")) {
            // The readable image is used again, so the lock is the only thing that can keep it
            // from opening.
            path = good;
            expected = BusyOpeningText({path});
            b.program->guiLock().EnableGUI(false);
        } else if (reason == QLatin1String("quote")) {
            path = b.sim.filePath(QStringLiteral("odd\" name.iso"));
            // The file really exists under the odd name. Otherwise the missing-file message could
            // come first and the quote would not be tested.
            QVERIFY(QFile::copy(good, path));
            expected = ArgumentProblem(ArgumentKind::FilePath, path);
        }
        b.source.OpenImages({path});
        QCOMPARE(b.dialogs.messageTexts(), QStringList{expected});
        QCOMPARE(b.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        // Still the one run of the good image: the refusal came before the tool was started.
        QCOMPARE(b.commands.size(), 1);
        QCOMPARE(b.window.txtISO->text(), good);
        QCOMPARE(b.window.txtGameName->text(), QStringLiteral("RETRO ARCADE"));
    }

    // An image the tool cannot identify a game from is named with the tool's own words, and
    // nothing waits for a game line any more.
    void unreadableImageIsReportedWithTheToolsWords_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("toolSays");
        QTest::newRow("not a game disc") << "holiday-photos-not-ps2.iso"
                                         << ": not a Playstation CD-ROM/DVD-ROM.";
        QTest::newRow("not an image at all") << ""
                                             << ": bad ISOFS.";
    }
    void unreadableImageIsReportedWithTheToolsWords() {
        QFETCH(QString, file);
        QFETCH(QString, toolSays);
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        // For the row without a file name this is only the images folder. The branch below puts
        // the path of an empty file in its place.
        QString image = DemoImage(b.sim, file);
        if (file.isEmpty()) {
            image = b.sim.filePath(QStringLiteral("empty.iso"));
            QFile empty(image);
            // Opening for writing is what creates the file, and nothing is written, so it has 0
            // bytes. It is closed at the end of this block, before the tool reads it.
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
        b.source.OpenImages({image});
        QCOMPARE(b.commands, QStringList{"cdvd_info2 \"" + image + '"'});
        // The tool's line begins with the image path, so the expected words are the path followed
        // by the row's text, such as ": bad ISOFS." right after "empty.iso".
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{DiscInfoFailedText(image, image + toolSays)});
        QCOMPARE(b.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        // No game line arrived to end the reading, so the flag has to be lowered when the run
        // ends. The Add button also stays disabled, as there is no game to add.
        QVERIFY(!b.state.blnReadingDiscInfo);
        QCOMPARE(b.window.txtGameName->text(), QString());
        QVERIFY(!b.window.cmdAddGame->isEnabled());
    }

    // A tool that fails without a word (as the real one does for an empty file) is reported by
    // how it ended, once, and is not run again.
    void silentFailureIsReportedByHowTheToolEnded() {
        // Uses the scripted tool instead of the bench, because the test needs a run that prints
        // nothing and ends with a chosen exit code.
        FakeToolProgram app({QStringLiteral("IP=127.0.0.2")});
        app.folder.setScript({QStringLiteral("exit:114")});
        Program& program = app.start();
        const QString image = app.home.filePath(QStringLiteral("empty.iso"));
        QFile empty(image);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        program.sourceSelection().OpenImages({image});
        // The fake tool notes its arguments as it received them, parted by tabs, so the path
        // stands here without the quotes of the command line. A single entry shows that the
        // failure did not lead to a second run.
        QCOMPARE(app.folder.runs(), QStringList{"cdvd_info2\t" + image});
        QCOMPARE(app.dialogs.messageTexts(),
                 QStringList{DiscInfoFailedText(image, RunEndText(RunEnd::exited(114)))});
    }

    void browseCancelledEmptiesFields_data() {
        QTest::addColumn<bool>("emptyName"); // the dialog returned "" rather than cancelling
        QTest::newRow("cancelled") << false;
        QTest::newRow("empty file name") << true;
    }
    void browseCancelledEmptiesFields() {
        QFETCH(bool, emptyName);
        DeviceBench b;
        const QString image = RetroImage(b.sim, QStringLiteral("retro.iso"));
        QVERIFY2(!image.isEmpty(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        // A successful choice comes first and leaves the type at "CD-ROM" and the flags button
        // enabled, so that the reset after the second dialog can be seen.
        b.dialogs.answerText(image);
        w.cmdISO->click();
        QCOMPARE(w.cmbType->currentText(), QStringLiteral("CD-ROM"));
        QVERIFY(w.cmdCompat->isEnabled());

        // No value stands for a cancelled dialog and an empty string for one that returned no
        // name. Both must lead to the same emptied fields.
        b.dialogs.answerText(emptyName ? std::optional<QString>(QString()) : std::nullopt);
        w.cmdISO->click();
        QCOMPARE(w.txtISO->text(), QString());
        QCOMPARE(w.txtGameName->text(), QString());
        QCOMPARE(w.txtGameStartup->text(), QString());
        QCOMPARE(w.txtGameSize->text(), QString());
        QCOMPARE(w.cmbType->currentText(), QStringLiteral("DVD-ROM"));
        QVERIFY(!w.cmdCompat->isEnabled());
        QCOMPARE(b.commands.size(), 1); // nothing ran for the cancelled dialog
    }

    void browseWithoutDefaultFolder() {
        DeviceBench b;
        b.window.cmdISO->click(); // DefaultISO is empty in the defaults
        QCOMPARE(b.dialogs.shown().size(), 1);
        QCOMPARE(b.dialogs.shown().first().request.initialDir, QString());
    }

    void imagePathWithQuoteRefused() {
        DeviceBench b;
        const QString good = RetroImage(b.sim, QStringLiteral("retro.iso"));
        QVERIFY2(!good.isEmpty(), qPrintable(b.sim.lastError()));
        const QString bad = b.sim.filePath(QStringLiteral("odd\" name.iso"));
        QVERIFY(QFile::copy(good, bad));
        frmMain& w = b.window;
        b.dialogs.answerText(good);
        w.cmdISO->click();
        // Set after the good image was read, because choosing a new image clears the flags.
        b.compat.flagAction(2)->setChecked(true);

        b.dialogs.answerText(bad);
        w.cmdISO->click();
        QCOMPARE(b.dialogs.messageTexts(),
                 QStringList{ArgumentProblem(ArgumentKind::FilePath, bad)});
        QCOMPARE(b.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        QCOMPARE(b.commands.size(), 1); // nothing ran for the refused file
        // The previous choice is kept as it was.
        QCOMPARE(w.txtISO->text(), good);
        QCOMPARE(w.txtGameName->text(), QStringLiteral("RETRO ARCADE"));
        // A refused file does not count as a change of source, so the flag set above survives.
        QVERIFY(b.compat.flagAction(2)->isChecked());
    }

    void everySourceChangeClearsFlags_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("optical drive") << "optical";
        QTest::newRow("image files") << "iso";
        QTest::newRow("new image") << "browse";
    }
    void everySourceChangeClearsFlags() {
        QFETCH(QString, change);
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        // Image files are already chosen at the start, so this row goes to the optical drive first
        // to make the later click a real change.
        if (change == QLatin1String("iso"))
            w.optOptical->click();
        // Has to follow the click above, which clears flags itself. Set any earlier, they would be
        // gone before the change under test.
        CheckAllFlags(b.compat);
        if (change == QLatin1String("optical")) {
            w.optOptical->click();
        } else if (change == QLatin1String("iso")) {
            w.optISO->click();
        } else {
            b.dialogs.answerText(DemoImage(b.sim, QStringLiteral("retro-arcade-cd.iso")));
            w.cmdISO->click();
            // Makes sure that the image was read, so the cleared flags belong to an accepted
            // choice and not to a dialog that led nowhere.
            QCOMPARE(w.txtGameName->text(), QStringLiteral("RETRO ARCADE"));
        }
        QVERIFY(!AnyFlagChecked(b.compat));
    }

    void imageModeAfterOptical() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        frmMain& w = b.window;
        w.optOptical->click();
        QCOMPARE(w.txtGameName->text(), QStringLiteral("SKY GARDEN"));
        // Noted before the switch, because the size is the one text of the old disc that stays
        // while name and startup file are emptied.
        const QString size = w.txtGameSize->text();

        w.optISO->click();
        QCOMPARE(w.cmbOptical->currentIndex(), -1);
        QVERIFY(!w.cmbOptical->isEnabled());
        QVERIFY(w.cmdISO->isEnabled());
        QVERIFY(w.txtISO->isEnabled());
        QCOMPARE(w.txtGameName->text(), QString());
        QCOMPARE(w.txtGameStartup->text(), QString());
        QCOMPARE(w.txtGameSize->text(), size); // kept
        QVERIFY(!w.cmdCompat->isEnabled());
        QVERIFY(!w.cmdMakeISO->isEnabled());
        QVERIFY(w.lblDVD9->isHidden());
        // Both commands, the query and the disc read, come from the optical click at the start.
        QCOMPARE(b.commands.size(), 2); // image mode runs nothing
    }

    void toolMissing() {
        DeviceBench b;
        QVERIFY2(b.sim.demo(), qPrintable(b.sim.lastError()));
        // Removed only after the demo set is in place, so the missing tool is the one thing wrong
        // when the buttons are clicked.
        b.sim.removeTool();
        frmMain& w = b.window;
        w.optOptical->click();
        // With no tool to ask for drives, the choice falls back to image files, which also makes
        // the Browse button usable for the next click.
        QVERIFY(w.optISO->isChecked());
        w.cmdISO->click();
        // One message for each of the two clicks. As they account for both dialogs shown, Browse
        // checked for the tool before asking for a file.
        QCOMPARE(b.dialogs.messageTexts(),
                 (QStringList{ToolDispatch::ToolMissingText(), ToolDispatch::ToolMissingText()}));
        QCOMPARE(b.dialogs.shown().size(), 2); // no file dialog
        QVERIFY(b.commands.isEmpty());
    }
};

// This form of main creates a QApplication, which the widgets of the window need before the first
// of them is built.
QTEST_MAIN(TestSourceSelection)
#include "tst_sourceselection.moc"

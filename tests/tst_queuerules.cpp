// The queue runner's text rules: the elapsed-time text, the runner's own reading of a command
// line and the job titles built on it, and the small decisions of a run.
#include "jobs/ElapsedText.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueRules.h"
#include "support/RunEndColumn.h"
#include "tool/ToolLocation.h"

#include <QtTest>

#include <csignal>

// Checks the text and decision functions behind the job queue by feeding them fixed inputs and
// comparing whole results, with no tool started and no window opened. Most checks are
// table-driven: Qt Test runs a slot whose name ends in _data first, then calls the slot of the
// same name once per row, which fetches the columns by name and makes the comparison. Column names
// and types must therefore match between the two slots. No state is kept in the class, so the
// checks do not depend on their order. The rules build on each other: command lines are split into
// tokens, titles and output files are read from those, and result texts are derived from how a
// tool run ended.
class TestQueueRules : public QObject {
    Q_OBJECT
private slots:
    // The first value is the elapsed time in milliseconds and the second the current tick. The
    // tick matters for one case: an elapsed time equal to it means the start was still 0, so
    // nothing was really timed.
    void elapsedText_data() {
        QTest::addColumn<quint32>("ms");
        QTest::addColumn<quint32>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0u << 5000u << "00:00:00";
        QTest::newRow("61.5 s") << 61500u << 900000u << "00:01:01";
        QTest::newRow("1 h 2 min 6 s") << 3726000u << 9000000u << "01:02:06";
        // Fractions of a second are cut off, not rounded: 3599999 ms is 59 min 59.999 s and must
        // not show as 01:00:00.
        QTest::newRow("just under an hour") << 3599999u << 9000000u << "00:59:59";
        QTest::newRow("an hour") << 3600000u << 9000000u << "01:00:00";
        // 360000000 ms / 3600000 is 100 hours. The hours field has a minimum of two digits but no
        // maximum, and it does not roll over into days.
        QTest::newRow("hours beyond two digits") << 360000000u << 900000000u << "100:00:00";
        // With a start tick of 0, now - start gives now itself, here 123456. Without the special
        // case this would show 00:02:03 for a job that has no start time.
        QTest::newRow("start tick never set") << 123456u << 123456u << "00:00:00";
        // The start lies shortly before the 32-bit tick returns to 0. Unsigned subtraction still
        // gives the true distance: 5 - 0xFFFFF000 is 0x1005, or 4101 ms, which is shown as 4
        // seconds.
        QTest::newRow("across the tick's wrap")
            << static_cast<quint32>(5u - 0xFFFFF000u) << 5u << "00:00:04";
    }
    void elapsedText() {
        QFETCH(quint32, ms);
        QFETCH(quint32, now);
        QFETCH(QString, text);
        QCOMPARE(ElapsedText(ms, now), text);
    }

    void runnerSplit_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("tokens");
        // Quotes group blanks and are dropped from the token, a quoted nothing still fills its
        // place, and a backslash is an ordinary character, so Windows paths survive unchanged.
        QTest::newRow("quoted name and empty argument")
            << "inject_cd hdd1: \"A B\" C:\\x.iso \"\" +1"
            << QStringList{"inject_cd", "hdd1:", "A B", "C:\\x.iso", "", "+1"};
        // A blank ends the current token even when that token is empty. The second blank after
        // "delete" therefore yields an empty token and moves everything behind it one place on.
        QTest::newRow("consecutive blanks give empty tokens")
            << "delete  hdd1:  Game" << QStringList{"delete", "", "hdd1:", "", "Game"};
        // A blank at the very end has no token after it to separate, so it stays in the text: the
        // result is "b " and not "b" followed by an empty token.
        QTest::newRow("last blank belongs to the last token") << "a b " << QStringList{"a", "b "};
        QTest::newRow("leading blank fills no slot") << " a b" << QStringList{"a", "b"};
        QTest::newRow("quote left open runs to the end")
            << "extract hdd1: \"Long Name" << QStringList{"extract", "hdd1:", "Long Name"};
        // An empty line gives one empty token, not an empty list.
        QTest::newRow("empty line") << "" << QStringList{""};
        QTest::newRow("one word") << "query" << QStringList{"query"};
    }
    void runnerSplit() {
        QFETCH(QString, line);
        QFETCH(QStringList, tokens);
        QCOMPARE(QueueCommand::SplitCommandLine(line), tokens);
    }

    // Command lines as the program builds them (single blanks, quoted names and paths, "" for
    // an empty argument) are read alike by the runner's reading and by the splitter that runs
    // them, so the title names what actually runs.
    void bothSplittersAgreeOnBuiltLines_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("install")
            << "inject_dvd hdd1: \"Crystal Harbor\" \"/home/k/my games/ch.iso\" \"\" +1+3";
        QTest::newRow("extract") << "extract 127.0.0.2 \"Tiny Tanks\" \"/tmp/Tiny Tanks.iso\"";
        QTest::newRow("dump") << "dump d: /tmp/disc.iso";
        QTest::newRow("delete") << "delete hdd2: \"Orbital Drift\"";
        // The copy source is a game name and a device joined by @. It is quoted as a whole because
        // the name holds a blank, and must stay a single token.
        QTest::newRow("copy source") << "inject_cd 127.0.0.2 \"Pixel Racer\" \"Pixel Racer@hdd1:\"";
    }
    void bothSplittersAgreeOnBuiltLines() {
        QFETCH(QString, line);
        // The two functions share a name: the qualified one is the runner's reading, the other the
        // argument splitter. This compares them with each other only; the exact tokens are pinned
        // down in runnerSplit.
        QCOMPARE(QueueCommand::SplitCommandLine(line), SplitCommandLine(line));
    }

    // The file a job writes is read from its command as the tool will read it, so an edited
    // command is followed; the same command can be pointed at another file and still says
    // everything else it said.
    void outputFileOfACommand_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::newRow("extract, quoted")
            << "extract 127.0.0.2 \"Tiny Tanks\" \"/tmp/my isos/Tiny Tanks.iso\""
            << "/tmp/my isos/Tiny Tanks.iso";
        QTest::newRow("dump, bare") << "dump d: /tmp/disc.iso"
                                    << "/tmp/disc.iso";
        // Tabs separate arguments as blanks do here, and blanks at either end count for nothing,
        // so the file is still the third argument.
        QTest::newRow("edited with extra blanks") << "  dump\td:   other.iso "
                                                  << "other.iso";
        // Quotes may open and close in the middle of an argument. They are removed and the pieces
        // joined, giving one path that contains a blank.
        QTest::newRow("quotes inside an argument") << "dump d: /tmp/\"a b\".iso"
                                                   << "/tmp/a b.iso";
        QTest::newRow("empty file argument") << "dump d: \"\""
                                             << "";
        QTest::newRow("a verb that writes no file") << "inject_dvd hdd1: A a.iso"
                                                    << "";
        // The number of arguments must match the verb exactly: two after dump, three after
        // extract. With one more or one fewer it is not clear which one is the file, so none is
        // reported.
        QTest::newRow("one argument too many") << "dump d: a.iso b.iso"
                                               << "";
        QTest::newRow("one argument too few") << "extract hdd1: a.iso"
                                              << "";
        QTest::newRow("verb in another case") << "Dump d: a.iso"
                                              << "";
    }
    void outputFileOfACommand() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QCOMPARE(JobOutputFile(command), file);
        // The replacement path contains a blank on purpose: if it were put into the command
        // unquoted, it would split into two arguments and the checks below would fail.
        const QString elsewhere = QStringLiteral("/tmp/.x y.iso.k3x9q2mz.part");
        const QString redirected = CommandWritingTo(command, elsewhere);
        // A command without an output file has nothing to redirect and must come back character
        // for character, including its spacing and quotes.
        if (file.isEmpty()) {
            QCOMPARE(redirected, command);
            return;
        }
        // The comparison is made on arguments rather than text, since redirecting may change
        // spacing or quoting. For "dump d: /tmp/disc.iso" the expected list is dump, d: and the
        // new path.
        QStringList expected = SplitCommandLine(command);
        expected.last() = elsewhere;
        QCOMPARE(SplitCommandLine(redirected), expected);
        QCOMPARE(JobOutputFile(redirected), elsewhere);
    }

    // Arguments written out as one line are taken apart into the same arguments again.
    void joinedArgumentsSplitBack_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("bare") << QStringList{"dump", "d:", "/tmp/a.iso"};
        // The tab in the last argument must be protected as well as the blank, because the
        // splitter breaks at both.
        QTest::newRow("blanks and tabs") << QStringList{"extract", "h", "A B", "x\ty"};
        // Empty arguments have to be written out explicitly, above all at the start and end of the
        // line, or they would vanish when it is split again.
        QTest::newRow("empty arguments") << QStringList{"", "inject_cd", "", ""};
        QTest::newRow("none") << QStringList{};
    }
    void joinedArgumentsSplitBack() {
        QFETCH(QStringList, arguments);
        QCOMPARE(SplitCommandLine(JoinCommandLine(arguments)), arguments);
    }

    // Where they part: the runner's reading keeps an empty token for every further blank (the
    // title rules count tokens by position); the argument splitter never passes the tool an
    // argument that was not written.
    void splittersDifferOnRepeatedBlanks() {
        const QString line = QStringLiteral("delete  hdd1: Game");
        // The four tokens are delete, an empty one, hdd1: and Game.
        QCOMPARE(QueueCommand::SplitCommandLine(line).size(), 4);
        QCOMPARE(SplitCommandLine(line), (QStringList{"delete", "hdd1:", "Game"}));
    }

    void jobDescription_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        QTest::newRow("inject_dvd") << "inject_dvd hdd1: \"Crystal Harbor\" /x/ch.iso \"\" +1"
                                    << "Installing [Crystal Harbor] onto Device [hdd1:]";
        QTest::newRow("inject_cd") << "inject_cd 127.0.0.2 Racer d: SLUS_100.01"
                                   << "Installing [Racer] onto Device [127.0.0.2]";
        QTest::newRow("dump, slash path") << "dump d: \"/home/k/disc images/sky.iso\""
                                          << "Creating ISO File [sky.iso]";
        // Both slash and backslash end the folder part, whatever platform the test runs on, so the
        // title shows just the file name.
        QTest::newRow("dump, backslash path") << "dump d: C:\\images\\sky.iso"
                                              << "Creating ISO File [sky.iso]";
        QTest::newRow("dump, bare name") << "dump d: sky.iso"
                                         << "Creating ISO File [sky.iso]";
        QTest::newRow("extract") << "extract hdd1: \"Pixel Racer\" /tmp/pr.iso"
                                 << "Backing-up Game [Pixel Racer] to PC";
        QTest::newRow("delete") << "delete hdd2: \"Tiny Tanks\""
                                << "Deleting Game [Tiny Tanks] from Device [hdd2:]";
        QTest::newRow("unknown verb") << "modify hdd1: Old New"
                                      << "modify hdd1: Old New";
        QTest::newRow("verbs are case-sensitive") << "Delete hdd1: Game"
                                                  << "Delete hdd1: Game";
        // A delete title needs both a device and a game. With two tokens there is no game to name,
        // so the command itself serves as the title, as for an unknown verb.
        QTest::newRow("recognised verb, too few tokens") << "delete hdd1:"
                                                         << "delete hdd1:";
        // The tokens are delete, an empty one, hdd1: and Game. Device and name are taken by
        // position as the second and third, so the title names hdd1: as the game and an empty
        // device.
        QTest::newRow("repeated blank shifts the tokens") << "delete  hdd1: Game"
                                                          << "Deleting Game [hdd1:] from Device []";
    }
    void jobDescription() {
        QFETCH(QString, line);
        QFETCH(QString, title);
        QCOMPARE(JobDescription(line), title);
    }

    void jobKinds_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("progress");
        QTest::addColumn<bool>("deletion");
        QTest::newRow("inject_cd") << "inject_cd hdd1: A a.iso" << true << false;
        QTest::newRow("inject_dvd") << "inject_dvd hdd1: A a.iso" << true << false;
        QTest::newRow("extract") << "extract hdd1: A a.iso" << true << false;
        // The blank after the verb is part of the match, so a longer word that merely begins with
        // a known verb is not taken for it. The dumpx row checks the same for dump.
        QTest::newRow("extract needs its blank") << "extractx" << false << false;
        QTest::newRow("dump") << "dump d: a.iso" << true << false;
        QTest::newRow("dumpx") << "dumpx d: a.iso" << false << false;
        // A delete is not a progress job, and an unknown verb is neither kind, so code that tests
        // for one kind must not conclude the other from a false answer.
        QTest::newRow("delete") << "delete hdd1: A" << false << true;
        QTest::newRow("upper case") << "Inject_cd hdd1: A a.iso" << false << false;
        QTest::newRow("leading blank") << " inject_cd hdd1: A a.iso" << false << false;
    }
    void jobKinds() {
        QFETCH(QString, command);
        QFETCH(bool, progress);
        QFETCH(bool, deletion);
        QCOMPARE(IsProgressJob(command), progress);
        QCOMPARE(IsDeleteJob(command), deletion);
    }

    // Which commands work with a networked console, and so cannot be held.
    void talksToConsole_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("console");
        QTest::newRow("install to a disk")
            << QStringList{"inject_dvd", "hdd1:", "A", "a.iso", "SLUS_123.45"} << false;
        QTest::newRow("install to a console")
            << QStringList{"inject_dvd", "192.168.0.10", "A", "a.iso"} << true;
        QTest::newRow("copy from a console")
            << QStringList{"inject_cd", "hdd1:", "A", "A@127.0.0.2"} << true;
        QTest::newRow("copy of a name holding an @ from a console")
            << QStringList{"inject_cd", "hdd1:", "A@B", "A@B@127.0.0.2"} << true;
        QTest::newRow("copy between disks")
            << QStringList{"inject_cd", "hdd2:", "A", "A@hdd1:"} << false;
        // 10.1 would pass as a short address, but it stands where the game name belongs. For a
        // known verb only the places that can hold a device are examined.
        QTest::newRow("a game named like an address")
            << QStringList{"inject_cd", "hdd1:", "10.1", "10.1.iso"} << false;
        QTest::newRow("classic short address")
            << QStringList{"extract", "127.2", "A", "a.iso"} << true;
        // The last argument of extract is the file to write, so a file named like an address does
        // not make this a console job.
        QTest::newRow("backup from a disk")
            << QStringList{"extract", "hdd1:", "A", "1.2.3.4"} << false;
        QTest::newRow("compare with a console game")
            << QStringList{"compare_iin", "a.iso", "A@127.0.0.2"} << true;
        QTest::newRow("disc image") << QStringList{"dump", "d:", "a.iso"} << false;
        // With an unknown verb the meaning of each place is not known, so an address in any of
        // them counts.
        QTest::newRow("unknown verb, read whole") << QStringList{"copy", "x", "127.0.0.2"} << true;
        QTest::newRow("nothing") << QStringList{} << false;
    }
    void talksToConsole() {
        QFETCH(QStringList, arguments);
        // QTEST compares with the named column of the current row, which is why that column is not
        // fetched above.
        QTEST(TalksToConsole(arguments), "console");
    }

    void taskSound_data() {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("tasks");
        QTest::addColumn<int>("job");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("plays");
        // This text, not an empty string, is what these rows pass for "no sound chosen".
        const QString none = QStringLiteral("[none selected]");
        QTest::newRow("none chosen") << none << none << 1 << 3 << false;
        QTest::newRow("task only, middle job") << "t.wav" << none << 2 << 3 << true;
        QTest::newRow("task only, last job") << "t.wav" << none << 3 << 3 << true;
        QTest::newRow("both, middle job") << "t.wav"
                                          << "all.wav" << 2 << 3 << true;
        // Jobs count from 1, so job 3 of 3 is the last. Its own sound gives way to the all-tasks
        // sound, but only when one is chosen; otherwise the last job plays the task sound like the
        // others.
        QTest::newRow("both, last job: only all-tasks") << "t.wav"
                                                        << "all.wav" << 3 << 3 << false;
    }
    void taskSound() {
        QFETCH(QString, task);
        QFETCH(QString, tasks);
        QFETCH(int, job);
        QFETCH(int, count);
        QFETCH(bool, plays);
        QCOMPARE(PlaysTaskSound(task, tasks, job, count), plays);
    }

    void deviceHasQueuedJob() {
        JobQueue queue;
        // The second argument is the source and the third the destination. An install names its
        // device as destination, while the delete below has it as source and leaves the
        // destination empty.
        queue.AddJob("Install", "/x/a.iso", "hdd1:", "A", "SLUS_1", "DVD-ROM", "");
        queue.AddJob("Delete", "hdd2:", "", "B", "", "", "");
        queue.AddJob("Backup to PC", "hdd3:", "/tmp/c.iso", "C", "", "", "");
        queue.setJobResult(1, JobComplete); // any state counts
        QVERIFY(DeviceHasQueuedJob(queue, "hdd1:"));
        QVERIFY(DeviceHasQueuedJob(queue, "hdd2:"));  // a delete names its device as source
        QVERIFY(!DeviceHasQueuedJob(queue, "hdd3:")); // a backup only reads it
        QVERIFY(!DeviceHasQueuedJob(queue, "127.0.0.2"));

        // The flag chooses between the network address and the text of the disk list. From the
        // list text just the name up to and including the colon is kept, so it can be compared
        // with the device in a queue row.
        QCOMPARE(QueuedJobDeviceName(false, "127.0.0.2", "hdd2:  [80.0 GB]"), "hdd2:");
        QCOMPARE(QueuedJobDeviceName(true, "127.0.0.2", "hdd2:  [80.0 GB]"), "127.0.0.2");
        // The bridge's names go past hdd9: once ten disks have been seen.
        QCOMPARE(QueuedJobDeviceName(false, "127.0.0.2", "hdd12:  [80.0 GB]"), "hdd12:");
    }

    void resultTexts() {
        QCOMPARE(PartialFileRemovedResult("Aborted"), "Aborted (partial file removed)");
        // A result that already ends in parentheses takes the note inside them after a semicolon,
        // instead of gaining a second pair as "Aborted" would gain its first.
        QCOMPARE(PartialFileRemovedResult("Error (Insufficient disk space)"),
                 "Error (Insufficient disk space; partial file removed)");
        // The added note must leave the start of the text alone, since the prefix is what marks a
        // result as an error.
        QVERIFY(PartialFileRemovedResult("Error (x)").startsWith(JobErrorPrefix));
        QVERIFY(OutputFileNotReplacedResult().startsWith(JobErrorPrefix));
        // "SPTI Error (0x1234)" has its error word in the middle, so looking at the start of the
        // text is not enough to recognise a failure.
        for (const char* failed :
             {"Aborted", "Aborted (partial file removed)", "Error (x)", "SPTI Error (0x1234)"})
            QVERIFY2(IsFailedResult(failed), failed);
        for (const char* fine : {"Complete", "Active", "Pending", ""})
            QVERIFY2(!IsFailedResult(fine), fine);
        QCOMPARE(CurrentJobText(2, 3), "Currently on Job 2 of 3");
    }

    // A queued delete is complete only when the tool said nothing and exited with status 0.
    void deleteJobResult_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<RunEnd>("end");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("result");
        const RunEnd ok = RunEnd::exited(0);
        QTest::newRow("deleted") << "" << ok << false << "Complete";
        // Stop does not undo a delete that already succeeded: a silent run with status 0 stays
        // Complete even when the user asked to stop.
        QTest::newRow("deleted, then Stop") << "" << ok << true << "Complete";
        // Output made of a single null character counts as silence, although the string is not
        // empty.
        QTest::newRow("no answer after every retry")
            << QString(QChar(0)) << ok << false << "Complete";
        // The message takes precedence over the exit status, and its line ending is removed before
        // it goes inside the parentheses.
        QTest::newRow("the tool's message")
            << "hdd1: Game: not found.\r\n"
            << RunEnd::exited(103) << false << "Error (hdd1: Game: not found.)";
        QTest::newRow("a message, status 0") << "odd words\n" << ok << false << "Error (odd words)";
        QTest::newRow("could not start")
            << "" << RunEnd::failedToStart("Permission denied") << false
            << "Error (hdl_dump could not be started (Permission denied))";
        QTest::newRow("silent failing status")
            << "" << RunEnd::exited(103) << false << "Error (hdl_dump ended with exit status 103)";
        QTest::newRow("killed") << "" << RunEnd::signalled(SIGKILL) << false
                                << "Error (hdl_dump was ended by signal 9 (Killed))";
        // An interrupt signal after Stop is reported as Aborted, unlike the SIGKILL row above,
        // which is an error.
        QTest::newRow("stopped in its first moments")
            << "" << RunEnd::signalled(SIGINT) << true << "Aborted";
        // The tool's own word that it was interrupted is enough for Aborted, even though Stop was
        // not pressed, and it is not wrapped as an error message.
        QTest::newRow("interrupted, said so") << "Interrupted.\n"
                                              << RunEnd::exited(109) << false << "Aborted";
    }
    void deleteJobResult() {
        QFETCH(QString, output);
        QFETCH(RunEnd, end);
        QFETCH(bool, stopped);
        QFETCH(QString, result);
        QCOMPARE(DeleteJobResult(ToolRun{output, end}, stopped), result);
    }

    // Any other job: what the interpreter wrote while the tool ran, confirmed by its end.
    void endedJobResult_data() {
        // The text the job's row holds when the tool ends; "Active" means that nothing was
        // reported.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<RunEnd>("end");
        QTest::addColumn<QString>("result");
        const RunEnd ok = RunEnd::exited(0);
        QTest::newRow("complete") << "Complete" << ok << "Complete";
        // Status 0 alone does not turn Active into Complete, because no report of completion was
        // read.
        QTest::newRow("no report, status 0 (an edited command)") << "Active" << ok << "Active";
        // An error already read from the output says more than the bare status 1, so it is not
        // overwritten.
        QTest::newRow("the tool's error kept")
            << "Error (File already exists)" << RunEnd::exited(1) << "Error (File already exists)";
        QTest::newRow("interrupted, said so") << "Aborted" << RunEnd::exited(109) << "Aborted";
        // Exit status 109 counts as an interruption by itself, so the row does not depend on the
        // tool having printed anything.
        QTest::newRow("interrupted silently") << "Active" << RunEnd::exited(109) << "Aborted";
        QTest::newRow("ended by SIGINT") << "Active" << RunEnd::signalled(SIGINT) << "Aborted";
        QTest::newRow("could not start")
            << "Active" << RunEnd::failedToStart("Permission denied")
            << "Error (hdl_dump could not be started (Permission denied))";
        // Reaching 100% is not the final word: a failing status or a signal afterwards replaces
        // Complete with an error.
        QTest::newRow("100%, then a failing status")
            << "Complete" << RunEnd::exited(110) << "Error (hdl_dump ended with exit status 110)";
        QTest::newRow("killed after 100%") << "Complete" << RunEnd::signalled(SIGKILL)
                                           << "Error (hdl_dump was ended by signal 9 (Killed))";
    }
    void endedJobResult() {
        QFETCH(QString, shown);
        QFETCH(RunEnd, end);
        QFETCH(QString, result);
        QCOMPARE(EndedJobResult(shown, end), result);
    }
};

// This main function creates a QCoreApplication and no GUI application, so the program runs
// without a display; a check that needs a widget cannot be added here.
QTEST_GUILESS_MAIN(TestQueueRules)
#include "tst_queuerules.moc"

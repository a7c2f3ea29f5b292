/*
 * Tests how command lines are split and quoted, how the tool's path is built, how UTF-8 output is
 * decoded piece by piece, and how a cStdIO runner starts, reports on and ends a child process. The
 * helper tests call plain functions on table rows. The process tests build a command line for a
 * fake tool, run it through the runner and compare the returned output with what the signals
 * delivered. Signal handlers run before ExecuteCommand returns, so a test can interrupt, kill or
 * disturb a command from inside its own output. The application folder is shared state between
 * tests, so those that override it set it back.
 */
#include "support/FakeTool.h"
#include "support/RunEndColumn.h"
#include "tool/OutputDecoder.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

namespace {

// A command line that runs the fake tool with the given instructions.
QString script(const QStringList& instructions) {
    // The program path goes through QuoteArg because it may hold blanks, while each instruction is
    // always quoted. For example, {"print:last words", "exit:3"} gives the program, --script,
    // "print:last words" and "exit:3", which split back into one argument per instruction. An
    // instruction must not contain a quote, since splitting knows no escape and would end the
    // argument there.
    QString line = QuoteArg(FakeToolFolder::Program()) + QStringLiteral(" --script");
    for (const QString& instruction : instructions)
        line += QStringLiteral(" \"") + instruction + u'"';
    return line;
}

// Records what a runner reports, in order.
struct Recorder {
    // The lambdas keep the address of this object and of the runner, so a Recorder must stay where
    // it was built and must exist while the runner can still emit. Create it before the command
    // starts, or early signals are missed.
    explicit Recorder(cStdIO& runner) {
        QObject::connect(&runner, &cStdIO::GotData, [this](const QString& chunk) {
            chunks << chunk;
            events << QStringLiteral("data");
        });
        QObject::connect(&runner, &cStdIO::Complete, [this, &runner] {
            // Ready() is read at the moment of the signal, not afterwards, so the event text shows
            // whether the runner was already free when it announced completion.
            events << (runner.Ready() ? QStringLiteral("complete ready")
                                      : QStringLiteral("complete busy"));
        });
        QObject::connect(&runner, &cStdIO::Error, [this](int number, const QString& text) {
            errors << qMakePair(number, text);
            events << QStringLiteral("error %1").arg(number);
        });
    }
    QStringList chunks;
    QStringList events;
    QList<QPair<int, QString>> errors;
};

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is no test itself: it fills the
// table for the slot of the same name, which then runs once per row and reads its columns with
// QFETCH.
class TestRunner : public QObject {
    Q_OBJECT
private slots:
    void splitCommandLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("single blanks")
            << "tool query hdd1:" << QStringList{"tool", "query", "hdd1:"};
        QTest::newRow("consecutive and outer blanks")
            << "  tool   query \t hdd1:  " << QStringList{"tool", "query", "hdd1:"};
        QTest::newRow("quoted run with blanks")
            << "tool inject_dvd hdd1: \"My Game\" \"/media/my disc.iso\""
            << QStringList{"tool", "inject_dvd", "hdd1:", "My Game", "/media/my disc.iso"};
        // A pair of quotes makes an argument even with nothing between them, unlike a run of
        // blanks, which only separates.
        QTest::newRow("empty quotes are an empty argument")
            << "tool a \"\" b \"\"" << QStringList{"tool", "a", "", "b", ""};
        // Quotes switch blank handling on and off without ending the word: pre, then "fix and",
        // then post give the single argument prefix andpost.
        QTest::newRow("quotes inside a word join it")
            << "tool pre\"fix and\"post x" << QStringList{"tool", "prefix andpost", "x"};
        // Two quotes in a row close one run and open the next. They do not stand for a literal
        // quote, so the result is a bc d.
        QTest::newRow("adjacent quoted runs are one argument")
            << "\"a b\"\"c d\"" << QStringList{"a bc d"};
        QTest::newRow("open quote runs to the end")
            << "tool \"open  end" << QStringList{"tool", "open  end"};
        // The last part reads "x\"y. The backslash does not protect the quote after it, so that
        // quote closes the run and y is joined on, which gives x\y.
        QTest::newRow("backslashes are plain characters")
            << "tool C:\\dir\\ \"x\\\"y" << QStringList{"tool", "C:\\dir\\", "x\\y"};
        QTest::newRow("only blanks") << "   " << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void splitCommandLine() {
        QFETCH(QString, line);
        QFETCH(QStringList, arguments);
        QCOMPARE(SplitCommandLine(line), arguments);
    }

    void quoteArg_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("no blank stays bare") << "/home/u/game.iso"
                                             << "/home/u/game.iso";
        QTest::newRow("device name") << "hdd1:"
                                     << "hdd1:";
        QTest::newRow("blank") << "My Game"
                               << "\"My Game\"";
        QTest::newRow("leading and trailing blank") << " x "
                                                    << "\" x \"";
        QTest::newRow("tab counts as a blank") << "a\tb"
                                               << "\"a\tb\"";
        // Empty text gets no quotes, so it adds no argument when it is placed in a command line.
        QTest::newRow("empty stays empty") << ""
                                           << "";
        // Only a blank causes quoting, and quotes already in the text pass through unchanged.
        // Splitting therefore gives back the same text only for names without quotes.
        QTest::newRow("inner quote is not escaped") << "a \"b"
                                                    << "\"a \"b\"";
    }
    void quoteArg() {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(QuoteArg(text), quoted);
    }

    void quotedArgumentSurvivesSplitting() {
        // The double blanks matter: a split that collapsed blanks inside quotes would return a
        // different name.
        const QString name = QStringLiteral("Game  With  Blanks");
        const QStringList args = SplitCommandLine(QStringLiteral("tool x ") + QuoteArg(name));
        QCOMPARE(args, (QStringList{"tool", "x", name}));
    }

    void appDirAndToolPath_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("appDir");
        QTest::newRow("folder") << "/opt/kestova"
                                << "/opt/kestova/";
        // The closing slash is added only when it is missing, so callers can append a file name
        // directly and the root folder does not become a double slash.
        QTest::newRow("folder with slash") << "/opt/kestova/"
                                           << "/opt/kestova/";
        QTest::newRow("root as it is") << "/"
                                       << "/";
    }
    void appDirAndToolPath() {
        QFETCH(QString, dir);
        QFETCH(QString, appDir);
        SetAppDirForTesting(dir);
        QCOMPARE(AppDir(), appDir);
        QCOMPARE(ToolPath(), appDir + QStringLiteral("hdl_dump"));
        // An empty folder removes the override, after which AppDir() follows the real application
        // folder again. Later tests depend on this reset.
        SetAppDirForTesting(QString());
        QCOMPARE(AppDir(), QCoreApplication::applicationDirPath() + u'/');
    }

    void toolCommandLineQuotesABlankPath() {
        SetAppDirForTesting(QStringLiteral("/opt/my programs"));
        QCOMPARE(ToolCommandLine(QStringLiteral("query")),
                 QStringLiteral("\"/opt/my programs/hdl_dump\" query"));
        SetAppDirForTesting(QString());
    }

    void fileExists() {
        QTemporaryDir dir;
        const QString base = dir.path() + u'/';
        // Opening for writing is what creates the file; the temporary QFile closes it again at the
        // end of the statement.
        QFile(base + QStringLiteral("file")).open(QIODevice::WriteOnly);
        QFile(base + QStringLiteral(".hidden")).open(QIODevice::WriteOnly);
        QDir(base).mkdir(QStringLiteral("folder"));
        QFile::link(base + QStringLiteral("file"), base + QStringLiteral("link"));
        // The target of this link was never created. FileExists judges what a link points to, so
        // this one counts as missing while the link to a real file counts as present.
        QFile::link(base + QStringLiteral("gone"), base + QStringLiteral("dangling"));
        QVERIFY(FileExists(base + QStringLiteral("file")));
        QVERIFY(FileExists(base + QStringLiteral(".hidden"))); // the tool's own files are dotfiles
        QVERIFY(FileExists(base + QStringLiteral("link")));
        QVERIFY(!FileExists(base + QStringLiteral("folder")));
        QVERIFY(!FileExists(base + QStringLiteral("dangling")));
        QVERIFY(!FileExists(base + QStringLiteral("missing")));
        QVERIFY(!FileExists(QString()));
        // The path exists but is a device, and only regular files count.
        QVERIFY(!FileExists(QStringLiteral("/dev/null")));
    }

    void longOutputArrivesInSeveralChunks() {
        cStdIO runner;
        Recorder rec(runner);
        const QString output = runner.ExecuteCommand(script({"bytes:300000", "print:tail"}));
        QCOMPARE(output.size(), 300000 + 4);
        QVERIFY(output.endsWith(QStringLiteral("tail")));
        // Without at least two chunks the comparison of the joined chunks below would prove
        // nothing about output that arrives in parts.
        QVERIFY2(rec.chunks.size() >= 2, qPrintable(QString::number(rec.chunks.size())));
        QCOMPARE(rec.chunks.join(QString()), output);
        QVERIFY(rec.errors.isEmpty());
    }

    void characterSplitAcrossReadsArrivesWhole() {
        cStdIO runner;
        Recorder rec(runner);
        // "é" is C3 A9 in UTF-8; the tool writes the first byte, waits, then the second.
        const QString output =
            runner.ExecuteCommand(script({"print:caf\\xc3", "sleep:300", "print:\\xa9!\\n"}));
        // The pause makes the two bytes of the character arrive in separate reads. Decoding each
        // read alone would turn C3 and A9 into a replacement character each, so the first byte has
        // to be held until the second comes.
        QCOMPARE(output, QString::fromUtf8("café!\n"));
        QCOMPARE(rec.chunks.join(QString()), output);
        for (const QString& chunk : rec.chunks)
            QVERIFY(!chunk.contains(QChar::ReplacementCharacter));
    }

    // Reads joined give the text of the whole output decoded at once, wherever the reads cut
    // it: a character cut in two waits for its last byte, a broken sequence costs no byte after
    // it.
    void decoderGivesTheSameTextForEveryCut_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // E2 announces a three-byte character, but the percent sign cannot continue it. E2 alone
        // becomes U+FFFD and the percent sign must survive as itself.
        QTest::newRow("broken sequence before a percent sign")
            << QByteArray("100\xe2%\r") << QStringLiteral("100\uFFFD%\r");
        QTest::newRow("two-byte character")
            << QByteArray("caf\xc3\xa9!") << QStringLiteral("café!");
        QTest::newRow("three-byte character")
            << QByteArray("5\xe2\x82\xac\r") << QStringLiteral("5\u20AC\r");
        QTest::newRow("four-byte character")
            << QByteArray("a\xf0\x9f\x8e\xae b") << QString::fromUtf8("a\xf0\x9f\x8e\xae b");
        // The literal is in two pieces because the b would otherwise be read as another hex digit
        // of the \x80 escape.
        QTest::newRow("lone continuation byte") << QByteArray("a\x80"
                                                              "b")
                                                << QStringLiteral("a\uFFFDb");
        // After E0 the next byte must be at least A0, so 80 is refused at once. All three bytes
        // are then invalid on their own and give one U+FFFD each.
        QTest::newRow("overlong form")
            << QByteArray("\xe0\x80\x80x") << QStringLiteral("\uFFFD\uFFFD\uFFFDx");
        // The first three bytes are a correct start of a four-byte character, yet the blank ends
        // it. Each of them counts separately, giving three U+FFFD and not one.
        QTest::newRow("cut short by a blank")
            << QByteArray("\xf0\x9f\x8e 7%") << QStringLiteral("\uFFFD\uFFFD\uFFFD 7%");
        // The two last bytes could still become a character, so in the piecewise runs they are
        // held back and come out as two U+FFFD from flush().
        QTest::newRow("unfinished at the end")
            << QByteArray("done\xe2\x82") << QStringLiteral("done\uFFFD\uFFFD");
    }
    void decoderGivesTheSameTextForEveryCut() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(QString::fromUtf8(bytes), text); // the whole output decoded at once
        // Both ends are included, so one of the two parts may be empty. The six bytes of the first
        // row give seven cuts, and the cut at 4 leaves E2 as the last byte of the first part.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            // Each cut needs a new decoder, because held bytes carry over from one decode() call
            // to the next. flush() comes last, since it ends the waiting for further bytes.
            OutputDecoder decoder;
            QString joined = decoder.decode(bytes.left(cut));
            joined += decoder.decode(bytes.mid(cut));
            joined += decoder.flush();
            QVERIFY2(joined == text, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
        OutputDecoder decoder;
        QString joined;
        // One byte per call is the hardest case: a four-byte character has to be held across three
        // calls. The view points at the loop variable and is valid only during the call.
        for (const char byte : bytes)
            joined += decoder.decode(QByteArrayView(&byte, 1));
        joined += decoder.flush();
        QCOMPARE(joined, text);
    }

    void byteAfterABrokenSequenceArrives() {
        cStdIO runner;
        Recorder rec(runner);
        const QString output =
            runner.ExecuteCommand(script({"print:100\\xe2", "sleep:100", "print:%\\r"}));
        // This is the first row of the decoder table sent through a real process, with the pause
        // placing the cut right after E2.
        QCOMPARE(output, QStringLiteral("100\uFFFD%\r"));
        QCOMPARE(rec.chunks.join(QString()), output);
    }

    // The program is the path as given: quotes and blanks in its folder's name are never read
    // as the borders of arguments. The stored command line is the text the user is shown.
    void programPathIsNeverTakenApart() {
        FakeToolFolder folder(QStringLiteral("a\" \"b"));
        QVERIFY(folder.isValid());
        folder.setScript({"args"});
        cStdIO runner;
        Recorder rec(runner);
        const QString arguments = QStringLiteral("query \"two words\"");
        QCOMPARE(runner.ExecuteProgram(folder.toolPath(), arguments),
                 QStringLiteral("[query]\n[two words]\n"));
        // The stored text puts plain quotes around a path that itself contains quotes and a blank.
        // Splitting that text would cut the path in two, so the rerun below works only if the
        // runner remembers the program separately.
        QCOMPARE(runner.CommandLine(),
                 u'"' + folder.toolPath() + QStringLiteral("\" ") + arguments);
        // Running the stored command line again runs the same program.
        QCOMPARE(runner.ExecuteCommand(QString()), QStringLiteral("[query]\n[two words]\n"));
        // One entry is logged per run, with the arguments joined by a tab: two words is still a
        // single argument both times.
        QCOMPARE(folder.runs(), QStringList(2, QStringLiteral("query\ttwo words")));
        QVERIFY(rec.errors.isEmpty());
    }

    void eventsComeInOrder() {
        cStdIO runner;
        Recorder rec(runner);
        const QString output =
            runner.ExecuteCommand(script({"print:one\\n", "sleep:100", "print:two\\n"}));
        QCOMPARE(output, QStringLiteral("one\ntwo\n"));
        // The pause keeps the two lines in separate reads; without it they could arrive as one
        // chunk and a single data event. Completion comes after all data, with the runner already
        // free.
        QCOMPARE(rec.events, (QStringList{"data", "data", "complete ready"}));
        QVERIFY(runner.Ready());
    }

    void outputJustBeforeExitIsDelivered() {
        cStdIO runner;
        const QString output = runner.ExecuteCommand(script({"print:last words", "exit:3"}));
        // The text has no line end and the exit status is not zero; neither may cost any output.
        QCOMPARE(output, QStringLiteral("last words"));
    }

    void refusalsWhileRunningLeaveTheCommandAlone() {
        cStdIO runner;
        Recorder rec(runner);
        const QString running = script({"print:first\\n", "sleep:200", "print:second\\n"});
        // Both start values are ones the checks below reject, so the test also fails if the
        // handler never runs.
        QString nestedResult = QStringLiteral("unset");
        bool readyInside = true;
        // This runs while the outer ExecuteCommand is still waiting for the tool. The filter on
        // the first chunk limits the two forbidden calls to one attempt each, which gives exactly
        // one error 400 and one error 402.
        connect(&runner, &cStdIO::GotData, this, [&](const QString& chunk) {
            if (!chunk.startsWith(QStringLiteral("first")))
                return;
            readyInside = runner.Ready();
            nestedResult = runner.ExecuteCommand(script({"print:intruder"}));
            runner.setCommandLine(QStringLiteral("/bin/false"));
        });
        const QString output = runner.ExecuteCommand(running);
        QCOMPARE(output, QStringLiteral("first\nsecond\n"));
        QVERIFY(!readyInside);
        QCOMPARE(nestedResult, QString());
        QCOMPARE(rec.errors,
                 (QList<QPair<int, QString>>{{400, "Not ready to process another command."},
                                             {402, "Not ready to change settings."}}));
        // The refused setCommandLine and the refused command both leave the stored line as it was.
        QCOMPARE(runner.CommandLine(), running);
        QCOMPARE(rec.events.last(), QStringLiteral("complete ready"));
    }

    void missingProgramFailsToStart() {
        cStdIO runner;
        Recorder rec(runner);
        const QString output = runner.ExecuteCommand(QStringLiteral("/nonexistent/hdl_dump query"));
        QCOMPARE(output, QString());
        QCOMPARE(rec.errors, (QList<QPair<int, QString>>{{406, "CreateProcess failed."}}));
        QCOMPARE(rec.events, QStringList{"error 406"}); // no data, no Complete
        QVERIFY(runner.Ready());
        // The runner is usable again at once.
        QCOMPARE(runner.ExecuteCommand(script({"print:ok"})), QStringLiteral("ok"));
    }

    // How each command ended is kept with its output: its exit status, the signal that ended
    // it, or the system's reason why it could not start.
    void howTheCommandEndedIsKept_data() {
        QTest::addColumn<QString>("program"); // empty: the fake tool with the instructions
        QTest::addColumn<QStringList>("instructions");
        QTest::addColumn<QString>("onFirstChunk"); // "interrupt", "kill" or nothing
        QTest::addColumn<RunEnd>("end");
        QTest::newRow("status 0") << "" << QStringList{"print:done\\n"} << "" << RunEnd::exited(0);
        QTest::newRow("a status with words")
            << "" << QStringList{"print:x: partition not found\\n", "exit:103"} << ""
            << RunEnd::exited(103);
        QTest::newRow("a silent status") << "" << QStringList{"exit:1"} << "" << RunEnd::exited(1);
        // The sleep is far longer than the test should take, so the run ends early only through
        // the signal sent on the first chunk.
        QTest::newRow("killed") << "" << QStringList{"print:started\\n", "sleep:20000"} << "kill"
                                << RunEnd::signalled(SIGKILL);
        QTest::newRow("SIGINT not caught") << "" << QStringList{"print:started\\n", "sleep:20000"}
                                           << "interrupt" << RunEnd::signalled(SIGINT);
        // The handler is set up before the first output, because that output triggers the
        // interrupt. A tool that catches the signal ends by itself, so the result is an exit with
        // status 130 and not a signal.
        QTest::newRow("SIGINT caught")
            << "" << QStringList{"sigint:Interrupted.\\n", "print:started\\n", "sleep:20000"}
            << "interrupt" << RunEnd::exited(130);
        QTest::newRow("not executable")
            << "mode 0644" << QStringList{} << "" << RunEnd::failedToStart("Permission denied");
        QTest::newRow("missing") << "/nonexistent/hdl_dump" << QStringList{} << ""
                                 << RunEnd::failedToStart("No such file or directory");
    }
    void howTheCommandEndedIsKept() {
        QFETCH(QString, program);
        QFETCH(QStringList, instructions);
        QFETCH(QString, onFirstChunk);
        QFETCH(RunEnd, end);
        QTemporaryDir dir;
        // This text is a marker from the table, not a path. It is replaced by a copy of the fake
        // tool without execute permission, so the file exists but the system refuses to start it.
        if (program == u"mode 0644") {
            program = dir.path() + QStringLiteral("/hdl_dump");
            QVERIFY(QFile::copy(FakeToolFolder::Program(), program));
            QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadGroup | QFile::ReadOther));
        }
        cStdIO runner;
        // The connection ends after one chunk. Otherwise the words a tool prints on being
        // interrupted would trigger a second interrupt.
        connect(
            &runner, &cStdIO::GotData, this,
            [&] {
                if (onFirstChunk == u"interrupt")
                    runner.Interrupt();
                else if (onFirstChunk == u"kill")
                    runner.Kill();
            },
            Qt::SingleShotConnection);
        if (program.isEmpty())
            runner.ExecuteCommand(script(instructions));
        else
            runner.ExecuteProgram(program, QStringLiteral("query"));
        QCOMPARE(runner.LastRunEnd().kind, end.kind);
        QCOMPARE(runner.LastRunEnd().code, end.code);
        QCOMPARE(runner.LastRunEnd().reason, end.reason);
        // Success needs both a normal exit and status 0, so 103, 130, a signal and a failed start
        // all count as failures.
        QCOMPARE(runner.LastRunEnd().succeeded(),
                 end.kind == RunEnd::Kind::Exited && end.code == 0);
    }

    void emptyCommandLines() {
        cStdIO runner;
        Recorder rec(runner);
        // Nothing has been stored yet, so there is no command to fall back on and error 401
        // results.
        QCOMPARE(runner.ExecuteCommand(QString()), QString());
        QCOMPARE(rec.errors, (QList<QPair<int, QString>>{{401, "Command Line empty."}}));
        QVERIFY(runner.Ready());

        // With a stored command line an empty argument runs the stored one.
        runner.setCommandLine(script({"print:stored"}));
        QCOMPARE(runner.ExecuteCommand(QString()), QStringLiteral("stored"));

        // A command line of blanks names no program.
        rec.errors.clear();
        QCOMPARE(runner.ExecuteCommand(QStringLiteral("   ")), QString());
        // Blanks are not an empty line, so they pass the check for 401 and fail only when a
        // program is to be started. value(0) yields a zero pair if no error came, so the
        // comparison fails cleanly instead of reading past the list.
        QCOMPARE(rec.errors.value(0).first, 406);
        QVERIFY(runner.Ready());
    }

    void standardInputStaysOpen() {
        cStdIO runner;
        QCOMPARE(runner.ExecuteCommand(script({"stdin"})), QStringLiteral("stdin open\n"));
    }

    void interruptStopsTheToolAndItsLastWordsAreRead() {
        cStdIO runner;
        runner.Interrupt(); // nothing runs: nothing happens
        // Waiting for the word started ensures that the tool has its signal handler in place. The
        // later chunk with stopped does not match, so only one interrupt is sent.
        connect(&runner, &cStdIO::GotData, this, [&](const QString& chunk) {
            if (chunk.contains(QStringLiteral("started")))
                runner.Interrupt();
        });
        QElapsedTimer clock;
        clock.start();
        const QString output = runner.ExecuteCommand(
            script({"sigint:stopped\\n", "print:started\\n", "sleep:20000", "print:not reached"}));
        // The text printed after the signal is still read, and the missing last instruction shows
        // that the sleep was cut short.
        QCOMPARE(output, QStringLiteral("started\nstopped\n"));
        // The limit lies below the 20 seconds of the sleep, so a run that waited for its end would
        // fail here.
        QVERIFY(clock.elapsed() < 15000);
        QVERIFY(runner.Ready());
        // The process id goes back to 0 once the tool has ended.
        QCOMPARE(runner.RunningProcessId(), 0);
    }
};

// The guiless main creates a QCoreApplication, which AppDir() needs for the application folder,
// without requiring a display. The moc output is included below because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestRunner)
#include "tst_runner.moc"

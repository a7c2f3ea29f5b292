#include "app/AppState.h"
#include "config/SettingsStore.h"
#include "platform/Waits.h"
#include "support/FakeDialogs.h"
#include "support/FakeTool.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"
#include "tool/gui/ActivityView.h"
#include "tool/gui/ToolDispatch.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <map>
#include <memory>

namespace {

// The pieces the main window hands to the dispatch, in a window of their own, with the fake
// tool as hdl_dump in a temporary program folder.
struct Bench {
    // The program folder is switched before the view and the dispatch are built, so the tool is
    // looked up in the temporary folder from the start. The settings file lives there too, and
    // each test begins with its own.
    explicit Bench(const QString& subfolder = QString())
        : folder(subfolder), settings(folder.path() + QStringLiteral("config.cfg")) {
        SetAppDirForTesting(folder.path());
        auto* layout = new QVBoxLayout(&window);
        // The widgets are made without a parent; adding them to the layouts hands them to the
        // window, which deletes them. The plain pointers below therefore own nothing.
        chkOutput = new QCheckBox(QStringLiteral("View HDL_Dump Activity"));
        fmOutput = new QGroupBox(QStringLiteral("HDL_Dump Activity"));
        auto* inner = new QVBoxLayout(fmOutput);
        txtCommand = new QLineEdit;
        txtOutput = new QPlainTextEdit;
        inner->addWidget(txtCommand);
        inner->addWidget(txtOutput);
        layout->addWidget(chkOutput);
        layout->addWidget(fmOutput);
        view = std::make_unique<ActivityView>(&window, fmOutput, chkOutput, txtCommand, txtOutput,
                                              settings);
        dispatch = std::make_unique<ToolDispatch>(runner, state, dialogs, *view);
        // The text is recorded before the test's own handler runs, so the order in parsed stays
        // that of arrival even when the handler waits.
        dispatch->setParseOutput([this](const QString& text) {
            parsed << text;
            if (onParse)
                onParse(text);
        });
        dispatch->setUpdateElapsedLabels([this] { ++elapsedUpdates; });
    }
    // The folder is a setting of the whole process and must not outlast the temporary folder it
    // points to.
    ~Bench() { SetAppDirForTesting(QString()); }

    // The order of the members matters: settings takes its path from folder, and view and dispatch
    // come after the objects handed to them, so they are destroyed before those.
    FakeToolFolder folder;
    Settings settings;
    QWidget window;
    QCheckBox* chkOutput;
    QGroupBox* fmOutput;
    QLineEdit* txtCommand;
    QPlainTextEdit* txtOutput;
    cStdIO runner;
    AppState state;
    FakeDialogs dialogs;
    std::unique_ptr<ActivityView> view;
    std::unique_ptr<ToolDispatch> dispatch;
    QStringList parsed;
    std::function<void(const QString&)> onParse;
    int elapsedUpdates = 0;
};

} // namespace

class TestDispatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); } // the 2-second retry wait becomes 20 ms

    void toolPresence() {
        Bench bench;
        QVERIFY(bench.folder.isValid());
        QVERIFY(bench.dispatch->ToolPresent());

        bench.folder.removeTool();
        QVERIFY(!bench.dispatch->ToolPresent());
        QDir(bench.folder.path()).mkdir(QStringLiteral("hdl_dump")); // a folder is no tool
        QVERIFY(!bench.dispatch->ToolPresent());

        bench.dispatch->ShowToolMissing();
        const FakeDialogs::Shown* shown = bench.dialogs.lastMessage();
        QVERIFY(shown);
        QCOMPARE(shown->text, QStringLiteral("hdl_dump was not found. Place it in the same "
                                             "directory as this program and try again."));
        QCOMPARE(shown->icon, MessageIcon::Exclamation);
        QCOMPARE(shown->title, QString()); // the application title
    }

    void silentToolIsRunFourTimesThenTheMessage() {
        Bench bench;
        bench.folder.setScript({});
        const QString result = bench.dispatch->HDL_Command(QStringLiteral("query")).output;
        // Failure is a string of one null character, not an empty one. A caller that tests only
        // for isEmpty() would take it for output.
        QCOMPARE(result, QString(QChar(0)));
        // One first run and three retries. The message comes once, after the last of them, and not
        // per run.
        QCOMPARE(bench.folder.runs(), QStringList(4, QStringLiteral("query")));
        QCOMPARE(bench.dialogs.messageTexts(),
                 QStringList{"An unknown error has occurred. Please try restarting the program "
                             "and make sure to close hdl_dump by pressing CTRL+ALT+DEL."});
        QCOMPARE(bench.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        // Giving up must leave the runner free, or the next command would be turned away as busy.
        QVERIFY(bench.runner.Ready());
    }

    void answerOnALaterRunEndsTheRetries_data() {
        QTest::addColumn<int>("answeringRun");
        QTest::newRow("second run") << 2;
        QTest::newRow("fourth run, the last") << 4;
    }
    void answerOnALaterRunEndsTheRetries() {
        QFETCH(int, answeringRun);
        Bench bench;
        // The tool stays silent until the given run. With 4, three runs print nothing and the
        // fourth, the last one allowed, still counts as a success without a message.
        bench.folder.setScript({QStringLiteral("onrun:%1:print:late answer\\n").arg(answeringRun)});
        QCOMPARE(bench.dispatch->HDL_Command(QStringLiteral("hdl_toc hdd1:")).output,
                 QStringLiteral("late answer\n"));
        QCOMPARE(bench.folder.runCount(), answeringRun);
        QVERIFY(bench.dialogs.shown().isEmpty());
    }

    void chunksAreShownParsedAndJoined() {
        Bench bench;
        bench.folder.setScript({"print:first line\\r\\n", "sleep:150", "print:second line\\r\\n"});
        bench.txtOutput->setPlainText(QStringLiteral("old output"));
        const QString result = bench.dispatch->HDL_Command(QStringLiteral("query")).output;
        QCOMPARE(result, QStringLiteral("first line\r\nsecond line\r\n"));
        // Read line by line; the LF of a CR LF pair says nothing of its own.
        QCOMPARE(bench.parsed, (QStringList{"first line\r", "second line\r"}));
        // The view is drawn a little later, with the newest chunk.
        QTRY_COMPARE(bench.txtOutput->toPlainText(), QStringLiteral("second line"));
        QCOMPARE(bench.txtCommand->text(), QStringLiteral("query"));
        QCOMPARE(bench.elapsedUpdates, 2);
        QVERIFY(bench.state.blnGotData);
        QCOMPARE(bench.folder.runCount(), 1);
        // The newest text is in view.
        QCOMPARE(bench.txtOutput->textCursor().position(), bench.txtOutput->toPlainText().size());
    }

    // Commands that follow each other faster than the view is drawn: the view ends with the last
    // command and its own output, never with an earlier command's, and tells what it is about to
    // show before it is drawn.
    void quickCommandsLeaveTheNewestInView() {
        Bench bench;
        bench.folder.setScript(
            {"onrun:1:print:first answer\\n", "onrun:2:print:second answer\\n", "onrun:3:exit:0"});
        for (const QString& arguments : QStringList{"hdl_toc hdd1:", "hdl_toc hdd2:"})
            bench.dispatch->HDL_Command(arguments);
        QCOMPARE(bench.view->outputText(), QStringLiteral("second answer"));
        QTRY_COMPARE(bench.txtOutput->toPlainText(), QStringLiteral("second answer"));
        QCOMPARE(bench.txtCommand->text(), QStringLiteral("hdl_toc hdd2:"));
        // A command that prints nothing clears what the one before it printed.
        bench.dispatch->HDL_Execute(QStringLiteral("hdl_toc hdd3:"));
        QCOMPARE(bench.view->outputText(), QString());
        QTRY_COMPARE(bench.txtCommand->text(), QStringLiteral("hdl_toc hdd3:"));
        QCOMPARE(bench.txtOutput->toPlainText(), QString());
    }

    // While the activity frame is hidden its boxes are left as they are; showing it fills them
    // with the newest command and output.
    void hiddenViewIsFilledWhenShown() {
        Bench bench;
        bench.chkOutput->setChecked(true);
        bench.chkOutput->setChecked(false);
        QVERIFY(!bench.fmOutput->isVisibleTo(&bench.window));
        bench.folder.setScript({"print:an answer\\n"});
        bench.dispatch->HDL_Command(QStringLiteral("hdl_toc hdd1:"));
        QTest::qWait(3 * ActivityView::RefreshMs);
        QCOMPARE(bench.txtCommand->text(), QString());
        QCOMPARE(bench.view->outputText(), QStringLiteral("an answer"));
        bench.chkOutput->setChecked(true);
        QCOMPARE(bench.txtCommand->text(), QStringLiteral("hdl_toc hdd1:"));
        QCOMPARE(bench.txtOutput->toPlainText(), QStringLiteral("an answer"));
    }

    // A listing is read from the whole output its caller hands over, never chunk by chunk; a
    // job's progress is read as it comes, even while a disc's information was left unread.
    void listingsAreNotParsedChunkByChunk_data() {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("job");
        QTest::addColumn<bool>("parsed");
        QTest::newRow("table of contents") << "blnReadingTOC" << false << false;
        QTest::newRow("disk query") << "blnQueryingHDD" << false << false;
        QTest::newRow("optical query") << "blnQueryingOptical" << false << false;
        QTest::newRow("settings drive list") << "blnQueryingAllDrives" << false << false;
        QTest::newRow("disc information") << "blnReadingDiscInfo" << false << false;
        QTest::newRow("job after unread disc information") << "blnReadingDiscInfo" << true << true;
        QTest::newRow("no listing") << "" << false << true;
    }
    void listingsAreNotParsedChunkByChunk() {
        QFETCH(QString, flag);
        QFETCH(bool, job);
        QFETCH(bool, parsed);
        Bench bench;
        bench.folder.setScript({"print:a line\\n"});
        AppState& st = bench.state;
        const std::map<QString, bool*> flags{{"blnReadingTOC", &st.blnReadingTOC},
                                             {"blnQueryingHDD", &st.blnQueryingHDD},
                                             {"blnQueryingOptical", &st.blnQueryingOptical},
                                             {"blnQueryingAllDrives", &st.blnQueryingAllDrives},
                                             {"blnReadingDiscInfo", &st.blnReadingDiscInfo}};
        if (!flag.isEmpty())
            *flags.at(flag) = true;
        st.blnRunningQueueJob = job;
        QCOMPARE(bench.dispatch->HDL_Command(QStringLiteral("query")).output,
                 QStringLiteral("a line\n"));
        QCOMPARE(bench.parsed, parsed ? QStringList{"a line\n"} : QStringList{});
        QTRY_COMPARE(bench.txtOutput->toPlainText(), QStringLiteral("a line"));
    }

    // A line cut by the end of a read waits for its end; the last, unfinished one is read once
    // the tool has ended. The chunks are shown and handed back as they came.
    void unfinishedLineWaitsForItsEnd() {
        Bench bench;
        // The breaks fall inside "remaining" and inside "6%". The first line is complete with the
        // second chunk, " 6%" with the third, and "Interrupted." has no line end, so it is parsed
        // only when the tool is done.
        bench.folder.setScript({"print:  5%, 1 min rem", "sleep:100",
                                "print:aining, 3.1 MB/sec\\r 6", "sleep:100",
                                "print:%\\r\\nInterrupted."});
        bench.state.blnRunningQueueJob = true;
        QStringList chunks;
        // Listens to the runner itself, ahead of any cutting into lines, to show that the raw
        // chunks keep their borders and add up to the result.
        connect(&bench.runner, &cStdIO::GotData, this, [&](const QString& c) { chunks << c; });
        const QString output = bench.dispatch->HDL_Command(QStringLiteral("inject_dvd")).output;
        QCOMPARE(output, QStringLiteral("  5%, 1 min remaining, 3.1 MB/sec\r 6%\r\nInterrupted."));
        QCOMPARE(chunks.size(), 3);
        QCOMPARE(chunks.join(QString()), output);
        // A CR ends a line just as an LF does, because progress is redrawn with a lone CR. The LF
        // after " 6%\r" belongs to the same break and gives no empty line.
        QCOMPARE(bench.parsed,
                 (QStringList{"  5%, 1 min remaining, 3.1 MB/sec\r", " 6%\r", "Interrupted."}));
    }

    void chunkDisplayText_data() {
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<QString>("shown");
        QTest::newRow("closing CR LF dropped") << "10%\r\n"
                                               << "10%";
        QTest::newRow("closing LF dropped") << "10%\n"
                                            << "10%";
        // A lone CR is no closing break for the view, though the parser does end a line at it.
        QTest::newRow("lone CR kept") << "10%\r"
                                      << "10%\r";
        QTest::newRow("only one break dropped") << "a\r\n\r\n"
                                                << "a\r\n";
        QTest::newRow("inner breaks kept") << "a\r\nb"
                                           << "a\r\nb";
        QTest::newRow("empty") << ""
                               << "";
    }
    void chunkDisplayText() {
        QFETCH(QString, chunk);
        QFETCH(QString, shown);
        QCOMPARE(ActivityView::ChunkDisplayText(chunk), shown);
    }

    // Another handler (a click, a timer) runs while the runner waits for the tool.
    void commandWhileAnotherRunsRunsNothing() {
        Bench bench;
        SetWaitScale(0.5); // a 1-second wait: the running command prints again well within it
        bench.folder.setScript({"print:a\\n", "sleep:300", "print:b\\n"});
        // Tells a nested call that returned nothing from one that never ran.
        QString nested = QStringLiteral("unset");
        bench.onParse = [&](const QString& text) {
            // The timer starts the second command about 50 ms after "a", while the tool sleeps for
            // 300 ms, so it runs inside the first command's wait.
            if (text == QLatin1String("a\n"))
                QTimer::singleShot(50, &bench.window, [&] {
                    nested = bench.dispatch->HDL_Command(QStringLiteral("query")).output;
                });
        };
        const QString outer = bench.dispatch->HDL_Command(QStringLiteral("hdl_toc hdd1:")).output;
        // Put back by hand because the scale outlives the bench; the tests after this one count on
        // 20 ms waits.
        SetWaitScale(0.01);
        QCOMPARE(nested, QString()); // returned once the running command printed "b"
        QCOMPARE(outer, QStringLiteral("a\nb\n"));
        // Only the first command reached the tool. The log parts arguments with tabs, so this also
        // shows that two were passed.
        QCOMPARE(bench.folder.runs(), QStringList{"hdl_toc\thdd1:"});
        QVERIFY(bench.dialogs.shown().isEmpty());
    }

    void nestedCallWithNoFurtherOutputEndsInTheMessage() {
        Bench bench;
        // Here the nested call's 20 ms waits run out long before the tool ends its 400 ms sleep,
        // and no further output comes to end them early.
        bench.folder.setScript({"print:only\\n", "sleep:400"});
        QString nested = QStringLiteral("unset");
        bench.onParse = [&](const QString&) {
            QTimer::singleShot(10, &bench.window, [&] {
                nested = bench.dispatch->HDL_Command(QStringLiteral("query")).output;
            });
        };
        const QString outer = bench.dispatch->HDL_Command(QStringLiteral("hdl_toc hdd1:")).output;
        QCOMPARE(nested, QString(QChar(0)));
        QCOMPARE(outer, QStringLiteral("only\n")); // the running command was not disturbed
        QCOMPARE(bench.folder.runCount(), 1);
        QCOMPARE(bench.dialogs.messageTexts().size(), 1);
    }

    // A chunk's handler that waits (a message box, a nested call) holds the next chunks back
    // until it returns; they then arrive in order and none is lost.
    void handlerThatWaitsGetsLaterChunksInOrder() {
        Bench bench;
        // "2" and "3" are printed about 50 and 100 ms after "1", both within the 300 ms pause of
        // the handler, so they have to be kept until it returns.
        bench.folder.setScript({"print:1\\n", "sleep:50", "print:2\\n", "sleep:50", "print:3\\n"});
        bench.onParse = [&](const QString& text) {
            if (text == QLatin1String("1\n"))
                PauseMilliseconds(30000); // scaled to 300 ms
        };
        QCOMPARE(bench.dispatch->HDL_Command(QStringLiteral("query")).output,
                 QStringLiteral("1\n2\n3\n"));
        QCOMPARE(bench.parsed.join(QString()), QStringLiteral("1\n2\n3\n"));
        QCOMPARE(bench.parsed.first(), QStringLiteral("1\n"));
    }

    void executeRunsAndRefusesWhenBusy() {
        Bench bench;
        bench.folder.setScript({"print:working\\n", "sleep:100"});
        bench.onParse = [&](const QString&) {
            bench.onParse = nullptr;
            bench.dispatch->HDL_Execute(QStringLiteral("poweroff 127.0.0.1"));
        };
        bench.dispatch->HDL_Execute(QStringLiteral("delete hdd1: Game"));
        QCOMPARE(bench.folder.runs(), QStringList{"delete\thdd1:\tGame"});
        QTRY_COMPARE(bench.txtCommand->text(), QStringLiteral("delete hdd1: Game"));
        const FakeDialogs::Shown* shown = bench.dialogs.lastMessage();
        QVERIFY(shown);
        QCOMPARE(shown->text, QStringLiteral("Unexpected error."));
        QCOMPARE(shown->icon, MessageIcon::Critical);
    }

    void programFolderWithABlankPassesTheSameArguments() {
        Bench bench(QStringLiteral("my programs"));
        QVERIFY(bench.folder.path().contains(u' '));
        bench.folder.setScript({"args"});
        // QuoteArg keeps "My Game" and the path with a blank as one argument each. The bare pair
        // of quotes at the end has to arrive as an empty argument, printed as [], and not vanish.
        const QString arguments =
            QStringLiteral("inject_dvd hdd1: ") + QuoteArg(QStringLiteral("My Game")) + u' ' +
            QuoteArg(QStringLiteral("/media/a b.iso")) + QStringLiteral(" SLUS_123.45 \"\"");
        QCOMPARE(bench.dispatch->HDL_Command(arguments).output,
                 QStringLiteral("[inject_dvd]\n[hdd1:]\n[My Game]\n[/media/a b.iso]\n"
                                "[SLUS_123.45]\n[]\n"));
    }

    // The tool's path is the program that runs, however its folder is named; only the text
    // shown for the command puts it in quotes.
    void programFolderWithQuotesRunsTheTool() {
        Bench bench(QStringLiteral("a\" \"b"));
        QVERIFY(bench.folder.isValid());
        bench.folder.setScript({"args"});
        QCOMPARE(bench.dispatch->HDL_Command(QStringLiteral("hdl_toc hdd1:")).output,
                 QStringLiteral("[hdl_toc]\n[hdd1:]\n"));
        QCOMPARE(bench.folder.runs(), QStringList{"hdl_toc\thdd1:"});
        QCOMPARE(bench.runner.CommandLine(), ToolCommandLine(QStringLiteral("hdl_toc hdd1:")));
        QTRY_COMPARE(bench.txtCommand->text(), QStringLiteral("hdl_toc hdd1:"));

        bench.dispatch->HDL_Execute(QStringLiteral("poweroff 127.0.0.1"));
        QCOMPARE(bench.folder.runs().last(), QStringLiteral("poweroff\t127.0.0.1"));
    }

    void activityViewHeightAndSetting() {
        Bench bench;
        // A widget counts as visible only while its window is shown, so without this the check on
        // fmOutput would fail whatever the box does.
        bench.window.show();
        // The height is kept in twips and depends on the screen's resolution, so the expected
        // pixels are worked out for this window.
        const int tall = TwipsToPixelsY(ActivityView::TallHeightTwips, bench.window);
        bench.chkOutput->setChecked(true);
        QCOMPARE(bench.window.height(), tall);
        QVERIFY(bench.fmOutput->isVisible());
        // The setting is written as soon as the box changes, not when the window closes.
        QCOMPARE(bench.settings.read(QStringLiteral("ViewOutput")), QStringLiteral("1"));

        bench.chkOutput->setChecked(false);
        QVERIFY(!bench.fmOutput->isVisible());
        QVERIFY(bench.window.height() < tall);
        QCOMPARE(bench.settings.read(QStringLiteral("ViewOutput")), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestDispatch)
#include "tst_dispatch.moc"

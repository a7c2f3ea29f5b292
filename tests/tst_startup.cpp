#include "app/gui/ListColumns.h"
#include "app/gui/PercentBar.h"
#include "app/gui/Program.h"
#include "app/gui/Twips.h"
#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "jobs/JobQueue.h"
#include "platform/ApplicationTitle.h"
#include "support/FakeDialogs.h"
#include "support/FakePlatform.h"
#include "support/FakeTool.h"
#include "support/FakeToolProgram.h"
#include "tool/ArgumentCheck.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"
#include "tool/gui/ActivityView.h"
#include "tool/gui/ToolDispatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// A program folder with the fake tool and, when given, a config.cfg of these lines.
struct Fixture : FakeToolProgram {
    explicit Fixture(const QStringList& configLines = {}, bool withConfig = false)
        : FakeToolProgram(configLines, withConfig) {}
    QString configPath() const { return folder.path() + QStringLiteral("config.cfg"); }
    QString configText() const {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    frmMain& window() { return program->mainWindow(); }
};

// The keys of a settings file in the order they stand in it.
QStringList keysInOrder(const QString& text) {
    QStringList keys;
    for (const QString& line : text.split(u'\n')) {
        const int equals = line.indexOf(u'=');
        if (equals > 0)
            keys << line.left(equals).trimmed();
    }
    return keys;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void firstStartInAnEmptyFolder() {
        Fixture fx;
        QVERIFY(!QFile::exists(fx.configPath()));
        fx.program->Start();

        // The seventeen defaults in their order, then the Application Data folder once the
        // settings window has found it.
        QStringList expectedKeys;
        for (const DefaultSetting& setting : kDefaultSettings)
            expectedKeys << QLatin1String(setting.key);
        expectedKeys << QStringLiteral("ApplicationData");
        QCOMPARE(keysInOrder(fx.configText()), expectedKeys);

        frmMain& w = fx.window();
        QVERIFY(w.isVisible());
        QCOMPARE(ApplicationTitle(), QStringLiteral(" Kestova v1.5 by Orvell"));
        // Qt appends a display name to the titles of all other windows on X11.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
        QCOMPARE(w.windowTitle(), QStringLiteral(" Kestova v1.5 by Orvell"));
        QCOMPARE(w.txtIP->text(), QStringLiteral("192.168.0.10"));
        QVERIFY(!w.chkOutput->isChecked());
        QVERIFY(!w.fmOutput->isVisible());
        QCOMPARE(w.height(), qMax(TwipsToPixelsY(ActivityView::ShortHeightTwips, w),
                                  w.minimumSizeHint().height()));
        QCOMPARE(w.cmbType->count(), 2);
        QCOMPARE(w.cmbType->itemText(0), QStringLiteral("CD-ROM"));
        QCOMPARE(w.cmbType->currentText(), QStringLiteral("DVD-ROM"));
        QCOMPARE(w.picDiskSpace->text(), QStringLiteral("0%"));
        const int twips[] = {1400, 1070, 720, 540, 560};
        // The design widths are the least each column gets; contents and room make it wider.
        for (int column = 0; column < 5; ++column)
            QVERIFY(w.lstHD->columnWidth(column) >= TwipsToPixels(twips[column], *w.lstHD));
        QCOMPARE(fx.program->StdIO().CommandLine(), QStringLiteral("/bin/sh"));
        QVERIFY(fx.tray.present);
        QCOMPARE(fx.tray.tip, QStringLiteral(" Kestova v1.5 by Orvell"));
        QVERIFY(fx.dialogs.shown().isEmpty());
        // The window and the notification area show the program's icon, drawn, not blank.
        for (const int size : {16, 22, 32, 48})
            QVERIFY2(!w.windowIcon().pixmap(QSize(size, size)).isNull() &&
                         !fx.tray.icon.pixmap(QSize(size, size)).isNull(),
                     qPrintable(QString::number(size)));

        // Centred on the screen (the frame is known only once shown, hence the margin).
        const QPoint offset = w.frameGeometry().center() - w.screen()->availableGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 4 && qAbs(offset.y()) <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    // The job list at its window's size, with a long path and a long name: every column is in
    // view, names, startup files, types and flags are whole and never touch their neighbours,
    // and a long text (the path; a job's error) gives way, shortened in its middle, whole in its
    // tooltip.
    void jobListShowsEveryColumn_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("givesWay");
        QTest::newRow("long path") << QStringLiteral("Pending") << int(JobQueue::SourceColumn);
        QTest::newRow("long error")
            << QStringLiteral("Error (hdd1: partition with such name already exists: "
                              "\"Final Fantasy X International\".)")
            << int(JobQueue::ResultColumn);
    }

    void jobListShowsEveryColumn() {
        QFETCH(QString, result);
        QFETCH(int, givesWay);
        Fixture fx;
        fx.program->Start();
        frmMain& w = fx.window();
        const QString path = QStringLiteral(
            "/home/someone/Games/PlayStation 2/Images/Role-playing/Final Fantasy X.iso");
        const QStringList row{result,
                              QStringLiteral("Complete Install"),
                              path,
                              QStringLiteral("127.0.0.2"),
                              QStringLiteral("Final Fantasy X International"),
                              QStringLiteral("SLUS_205.63"),
                              QStringLiteral("CD"),
                              QStringLiteral("+1+3")};
        fx.program->jobQueue().AddJob(row[1], row[2], row[3], row[4], row[5], row[6], row[7]);
        fx.program->jobQueue().setJobResult(1, result);
        w.optJobQueue->click();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTreeView* list = w.lstJob;
        const int padding = ListColumns::Padding(*list);
        QTRY_VERIFY(list->columnWidth(JobQueue::NameColumn) >=
                    list->fontMetrics().horizontalAdvance(row[4]) + padding);
        int right = 0;
        for (int column = 0; column < JobQueue::ColumnCount; ++column)
            right += list->columnWidth(column);
        QVERIFY2(right <= list->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(right).arg(list->viewport()->width())));
        for (const int column :
             {JobQueue::ResultColumn, JobQueue::TaskColumn, JobQueue::NameColumn,
              JobQueue::StartupColumn, JobQueue::TypeColumn, JobQueue::FlagsColumn})
            if (column != givesWay)
                QVERIFY2(list->columnWidth(column) >=
                             list->fontMetrics().horizontalAdvance(row[column]) + padding,
                         qPrintable(row[column]));
        // The long text is shortened in its middle; pointing at it shows it whole.
        QVERIFY(list->columnWidth(givesWay) < list->fontMetrics().horizontalAdvance(row[givesWay]));
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        const QRect cell = list->visualRect(list->model()->index(0, givesWay));
        QHelpEvent tip(QEvent::ToolTip, cell.center(),
                       list->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(list->viewport(), &tip);
        QTRY_COMPARE(QToolTip::text(), row[givesWay]);
        QToolTip::hideText();
    }

    void unreadableSettingsFileIsKeptAndNamedOnce() {
        // A settings file that is there but cannot be read: here a folder in its place.
        Fixture fx;
        QVERIFY(QDir().mkpath(fx.configPath()));
        fx.program->Start();
        frmMain& w = fx.window();
        QVERIFY(w.isVisible());
        QCOMPARE(w.txtIP->text(), QStringLiteral("192.168.0.10")); // the defaults, in memory
        QVERIFY(QFileInfo(fx.configPath()).isDir());
        QCOMPARE(fx.dialogs.messageTexts().size(), 1);
        QVERIFY2(fx.dialogs.messageTexts().first().contains(fx.configPath()),
                 qPrintable(fx.dialogs.messageTexts().first()));
        QCOMPARE(fx.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        // A change the user makes lasts for the run.
        w.txtIP->setText(QStringLiteral("127.0.0.3"));
        QCOMPARE(fx.program->settings().read(QStringLiteral("IP")), QStringLiteral("127.0.0.3"));
        QCOMPARE(fx.dialogs.messageTexts().size(), 1);
    }

    void viewOutputOpensTheTallWindow() {
        Fixture fx({"ViewOutput=1"}, true);
        fx.program->Start();
        frmMain& w = fx.window();
        QVERIFY(w.chkOutput->isChecked());
        QVERIFY(w.fmOutput->isVisible());
        QCOMPARE(w.height(), qMax(TwipsToPixelsY(ActivityView::TallHeightTwips, w),
                                  w.minimumSizeHint().height()));
        QVERIFY(w.height() > TwipsToPixelsY(ActivityView::ShortHeightTwips, w));
        QCOMPARE(fx.program->settings().read(QStringLiteral("ViewOutput")), QStringLiteral("1"));
        // An existing file is not filled with defaults.
        QVERIFY(!keysInOrder(fx.configText()).contains(QStringLiteral("IP")));
    }

    // A stored large font: the main window opens centred by the size that font gives it, and
    // where it is wider than the screen, with its left edge and title bar on the screen.
    void largeFontOpensTheWindowOnTheScreen_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("usual font") << 9;
        QTest::newRow("large font") << 16;
        QTest::newRow("very large font") << 24;
    }
    void largeFontOpensTheWindowOnTheScreen() {
        QFETCH(int, points);
        Fixture fx({QStringLiteral("Font=DejaVu Sans,%1,False,False,").arg(points)}, true);
        fx.program->Start();
        frmMain& w = fx.window();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QRect area = w.screen()->availableGeometry();
        // Once the window has its size for that font (it may grow after it is shown).
        QTRY_VERIFY(w.frameGeometry().right() <= area.right() ||
                    w.frameGeometry().left() == area.left());
        const QRect frame = w.frameGeometry();
        const QString where = QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(area.width())
                                  .arg(area.height());
        QVERIFY2(frame.left() >= area.left() && frame.top() >= area.top(), qPrintable(where));
        // Wider than the screen: as much of it on the screen as can be.
        QVERIFY2(frame.right() <= area.right() || frame.left() == area.left(), qPrintable(where));
        if (frame.width() <= area.width() && frame.height() <= area.height()) {
            const QPoint offset = frame.center() - area.center();
            QVERIFY2(qAbs(offset.x()) <= 4 && qAbs(offset.y()) <= 4, qPrintable(where));
        }
    }

    void consoleAddress_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stored address") << "ip=127.0.0.7"
                                        << "127.0.0.7";
        QTest::newRow("empty falls back") << "IP="
                                          << "192.168.0.10";
        QTest::newRow("missing falls back") << "ViewOutput=0"
                                            << "192.168.0.10";
    }
    void consoleAddress() {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        Fixture fx({line}, true);
        fx.program->Start();
        QCOMPARE(fx.window().txtIP->text(), shown);
    }

    // Every way out runs the exit procedure; it powers the console off at most once.
    void exitSendsAtMostOnePowerOff() {
        // The fake tool says nothing: the console is switched off, as the real tool reports it.
        Fixture fx({"ClosePS2=1", "IP=127.0.0.1"}, true);
        fx.pinger.answers.insert(QStringLiteral("127.0.0.1"), 1);
        fx.program->Start();
        QSignalSpy ended(fx.program.get(), &Program::ended);
        frmMain& w = fx.window();
        QVERIFY(w.optLAN->isChecked());

        w.cmdExit->click();
        QVERIFY(!w.isVisible());
        w.close();
        w.mnuExit->trigger();
        fx.program->ExitProgram();
        QCoreApplication::processEvents();

        QCOMPARE(fx.folder.runs(), QStringList{"poweroff\t127.0.0.1"});
        QCOMPARE(fx.pinger.pinged, QStringList{"127.0.0.1"});
        QCOMPARE(ended.count(), 1);
        QVERIFY(!fx.tray.present);
        QCOMPARE(fx.tray.removeCount, 1);
        QVERIFY(w.txtCommand->text().isEmpty()); // not through the dispatch
        QVERIFY(fx.dialogs.shown().isEmpty());
    }

    // Exit pressed while a tool command runs: the tool is stopped, and once it has ended the
    // exit procedure runs in full, power-off included.
    void exitWhileAToolRunsStopsItFirst() {
        Fixture fx({"ClosePS2=1", "IP=127.0.0.1"}, true);
        fx.folder.setScript(
            {"sigint:stopped\\n", "onrun:1:print:working\\n", "onrun:1:sleep:20000"});
        fx.pinger.answers.insert(QStringLiteral("127.0.0.1"), 1);
        fx.program->Start();
        QSignalSpy ended(fx.program.get(), &Program::ended);
        frmMain& w = fx.window();
        connect(&fx.program->StdIO(), &cStdIO::GotData, w.cmdExit, &QPushButton::click,
                Qt::SingleShotConnection);

        const QString output = fx.program->dispatch().HDL_Command(QStringLiteral("query")).output;
        QVERIFY(output.contains(QStringLiteral("stopped")));
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(fx.folder.runs(), (QStringList{"query", "poweroff\t127.0.0.1"}));
        QVERIFY(!w.isVisible());
    }

    // The power-off at exit takes the address through the same check as every command line:
    // an address that would not stay one argument is neither pinged nor sent, the user is told
    // why, and the program still ends.
    void exitRefusesAnAddressThatIsNotOneArgument_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("blank and a device name") << "127.0.0.2 hdd1:";
        QTest::newRow("double quote and a blank") << "127.0.0.2 \"x y";
        QTest::newRow("tab") << "127.0.0.2\t";
    }
    void exitRefusesAnAddressThatIsNotOneArgument() {
        QFETCH(QString, address);
        // The fake tool says nothing: the console is switched off, as the real tool reports it.
        Fixture fx({"ClosePS2=1", "IP=127.0.0.1"}, true);
        fx.pinger.answers.insert(address, 1);
        fx.program->Start();
        QSignalSpy ended(fx.program.get(), &Program::ended);
        fx.window().txtIP->setText(address);
        fx.window().cmdExit->click();
        QCOMPARE(fx.folder.runs(), QStringList{});
        QVERIFY(fx.pinger.pinged.isEmpty());
        QCOMPARE(fx.dialogs.messageTexts(),
                 QStringList{ArgumentProblem(ArgumentKind::ConsoleAddress, address)});
        QCOMPARE(fx.dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        QCOMPARE(ended.count(), 1);
    }

    void closeBoxRunsTheExitProcedure() {
        Fixture fx({"ClosePS2=1", "IP=127.0.0.1"}, true);
        fx.pinger.answers.insert(QStringLiteral("127.0.0.1"), 1);
        fx.program->Start();
        QSignalSpy ended(fx.program.get(), &Program::ended);
        frmMain& w = fx.window();
        w.close();
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(!w.isVisible());
        QCOMPARE(fx.folder.runCount(), 1);
    }

    void exitWithoutPowerOff_data() {
        QTest::addColumn<QString>("closePS2");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("pinged");
        QTest::newRow("local disk selected") << "1" << true << true << false;
        QTest::newRow("console does not answer") << "1" << false << false << true;
        QTest::newRow("option off") << "0" << false << true << false;
        QTest::newRow("option unreadable") << "yes" << false << true << false;
    }
    void exitWithoutPowerOff() {
        QFETCH(QString, closePS2);
        QFETCH(bool, local);
        QFETCH(bool, answers);
        QFETCH(bool, pinged);
        Fixture fx({"ClosePS2=" + closePS2, "IP=127.0.0.1"}, true);
        // Local mode needs a PS2 disk in the device query.
        fx.folder.setScript(
            {"print:Hard drives:\\r\\n\\thdd1: 40960 MB, formatted Playstation 2 HDD\\r\\n"});
        if (answers)
            fx.pinger.answers.insert(QStringLiteral("127.0.0.1"), 1);
        fx.program->Start();
        QSignalSpy ended(fx.program.get(), &Program::ended);
        if (local) {
            fx.window().optLocal->click();
            QVERIFY(fx.window().optLocal->isChecked());
        }
        fx.window().cmdExit->click();
        for (const QString& run : fx.folder.runs())
            QVERIFY2(!run.startsWith(QStringLiteral("poweroff")), qPrintable(run));
        QCOMPARE(fx.pinger.pinged.size(), pinged ? 1 : 0);
        QVERIFY(fx.dialogs.shown().isEmpty());
        QCOMPARE(ended.count(), 1);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

// The job queue kept in queue.cfg: the text format, the queue put back at start-up, and files
// that are damaged or cannot be read.
#include "app/gui/Program.h"
#include "app/gui/frmMain.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueFile.h"
#include "jobs/gui/JobQueueHandler.h"
#include "jobs/gui/QueuePersistence.h"
#include "platform/Waits.h"
#include "support/FakeDialogs.h"
#include "support/FakePlatform.h"
#include "support/SimFixture.h"
#include "support/TestFiles.h"

#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(JobRecord)

namespace {

JobRecord Job(const QString& result, const QString& name, const QString& command) {
    JobRecord job;
    job.Result = result;
    job.Task = QStringLiteral("Install");
    job.Source = QStringLiteral("/games/a b.iso");
    job.Destination = QStringLiteral("hdd1:");
    job.Name = name;
    job.Startup = QStringLiteral("SLUS_201.23");
    job.Type = QStringLiteral("DVD-ROM");
    job.Flags = QStringLiteral("+1+3");
    job.JobCommand = command;
    return job;
}

const QByteArray GoodFile = QueueFileText(
    {Job(JobComplete, QStringLiteral("Alpha"), QStringLiteral("inject_dvd hdd1: Alpha a.iso")),
     Job(JobActive, QStringLiteral("Beta Quest"),
         QStringLiteral("inject_dvd hdd1: \"Beta Quest\" b.iso")),
     Job(JobPending, QStringLiteral("Gamma"), QStringLiteral("inject_cd hdd1: Gamma c.iso"))});

// The program on the stand-in, with queue.cfg written before it starts.
struct App {
    explicit App(const QByteArray& queueFile = QByteArray()) {
        QVERIFY(sim.demo());
        if (!queueFile.isNull())
            WriteFileBytes(queuePath(), queueFile);
        program = std::make_unique<Program>(dialogs, desktop, tray, pinger);
        program->Start();
    }
    QString queuePath() const { return sim.programDir() + QStringLiteral("queue.cfg"); }

    SimFixture sim;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakeTray tray;
    FakePinger pinger;
    std::unique_ptr<Program> program;
};

} // namespace

class TestQueueFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { SetWaitScale(0.01); }

    void everyFieldComesBackAsItWas_data() {
        QTest::addColumn<JobRecord>("job");
        QTest::newRow("blanks and commas") << Job(JobPending, QStringLiteral("Alpha, the Quest"),
                                                  QStringLiteral("inject_dvd hdd1: \"Alpha, the "
                                                                 "Quest\" \"/g/a b.iso\""));
        QTest::newRow("non-ASCII") << Job(JobComplete, QStringLiteral("Ōkami · Édition"),
                                          QStringLiteral("inject_dvd hdd1: Ōkami o.iso"));
        QTest::newRow("edited command")
            << Job(QStringLiteral("Error (Insufficient disk space)"), QStringLiteral("X"),
                   QStringLiteral("  inject_cd   hdd2: X \"\" +1  "));
        QTest::newRow("backslashes, equals and line breaks")
            << Job(JobPending, QStringLiteral("A\\B=C\nD\r\tE\x01"),
                   QStringLiteral("extract hdd1: A\\B \"C:\\x y.iso\""));
        JobRecord extract = Job(JobAborted, QStringLiteral("Alpha"), QStringLiteral("extract"));
        extract.ReplaceableFile = QStringLiteral("/home/u/Alpha.iso");
        extract.PartialFile = QStringLiteral("/home/u/.Alpha.iso.k3x9q2mz.part");
        QTest::newRow("files of the job") << extract;
        JobRecord empty;
        empty.Result = JobPending;
        QTest::newRow("empty fields") << empty;
        // A name decoded from bytes that are not valid in the locale's encoding.
        const QString decoded = QString::fromUtf8("Bad \xff\xfe Name");
        QVERIFY(decoded.contains(QChar::ReplacementCharacter));
        QTest::newRow("U+FFFD") << Job(JobPending, decoded,
                                       QStringLiteral("extract hdd1: \"") + decoded + u'"');
        const QChar high(char16_t(0xd83d)), low(char16_t(0xde00));
        QTest::newRow("halves of surrogate pairs")
            << Job(JobAborted, QString(high) + u'x' + low + u' ' + low + high + u' ' + high,
                   QString(low) + QStringLiteral("\\ud83d") + high);
        QTest::newRow("pairs, non-characters, BOM, separators")
            << Job(JobPending,
                   QString::fromUcs4(U"\U0001F600\U0010FFFF\uFFFE\uFFFF\uFEFF\u2028\u2029\u0085"),
                   QString::fromUcs4(U"\u00a0\u00ff\u0080\u009f\ue000\U000F0000"));
        // The longest names a job holds: a full-length path of four-byte characters in every
        // field, and a command line of three of them.
        const QString longest = QString::fromUcs4(U"\U0001D11E").repeated(4096);
        JobRecord longJob = Job(JobPending, longest, (longest + u' ').repeated(3));
        longJob.Source = longJob.Destination = longJob.Startup = longest;
        longJob.ReplaceableFile = longJob.PartialFile = longest;
        QTest::newRow("longest names") << longJob;
    }
    void everyFieldComesBackAsItWas() {
        QFETCH(JobRecord, job);
        const QByteArray text = QueueFileText({job, job});
        // One line per field: nothing a value holds breaks the file's lines.
        QCOMPARE(text.count('\n'), 1 + 2 * 13);
        const QueueFileReading reading = ParseQueueFile(text);
        QVERIFY2(reading.ok, qPrintable(reading.problem));
        QCOMPARE(reading.jobs.size(), 2);
        QVERIFY(reading.jobs.at(0) == job);
        QVERIFY(reading.jobs.at(1) == job);
    }

    // Every character there is, and every half of a surrogate pair, in one value.
    void everyCodePointComesBack() {
        QString all;
        for (char32_t u = 0; u <= 0x10ffff; ++u) {
            if (u >= 0xd800 && u <= 0xdfff)
                all += QChar(char16_t(u)) + QStringLiteral("a"); // alone, between letters
            else
                all += QString::fromUcs4(&u, 1);
        }
        JobRecord job = Job(JobPending, all, all);
        const QueueFileReading reading = ParseQueueFile(QueueFileText({job}));
        QVERIFY2(reading.ok, qPrintable(reading.problem));
        QCOMPARE(reading.jobs.size(), 1);
        QVERIFY(reading.jobs.at(0).Name == all);
        QVERIFY(reading.jobs.at(0).JobCommand == all);
    }

    // The file as the version before this one wrote it: the output file of every job that
    // writes one, and whether the user agreed to replace it; no unfinished file.
    void aQueueOfTheEarlierVersionReads() {
        const QByteArray earlier = "Kestova job queue 1\n"
                                   "[job]\nResult=Aborted\nTask=Make ISO\nSource=d:\n"
                                   "Destination=/i/keep.iso\nName=Keep\nStartup=\nType=\nFlags=\n"
                                   "JobCommand=dump d: /i/keep.iso\nOutputFile=/i/keep.iso\n"
                                   "ReplaceOutputFile=1\n"
                                   "[job]\nResult=Pending\nTask=Backup to PC\nSource=hdd1:\n"
                                   "Destination=/i/a.iso\nName=A\nStartup=\nType=\nFlags=\n"
                                   "JobCommand=extract hdd1: A /i/a.iso\nOutputFile=/i/a.iso\n"
                                   "ReplaceOutputFile=0\n";
        const QueueFileReading reading = ParseQueueFile(earlier);
        QVERIFY2(reading.ok, qPrintable(reading.problem));
        QCOMPARE(reading.jobs.size(), 2);
        QCOMPARE(reading.jobs.at(0).ReplaceableFile, QStringLiteral("/i/keep.iso"));
        QCOMPARE(reading.jobs.at(0).JobCommand, QStringLiteral("dump d: /i/keep.iso"));
        QCOMPARE(reading.jobs.at(1).ReplaceableFile, QString());
        QCOMPARE(reading.jobs.at(1).Result, JobPending);
        for (const JobRecord& job : reading.jobs)
            QVERIFY(job.PartialFile.isEmpty());
    }

    void damagedTextIsRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated in a line") << GoodFile.left(GoodFile.size() - 7);
        QTest::newRow("binary") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01\0\0\0",
                                              10);
        QTest::newRow("another file") << QByteArray("[hdl_dump]\nIP=127.0.0.2\n");
        QTest::newRow("field before any job")
            << QByteArray("Kestova job queue 1\nResult=Pending\n");
        QTest::newRow("unknown field") << QByteArray("Kestova job queue 1\n[job]\nColour=red\n");
        QTest::newRow("broken escape") << QByteArray("Kestova job queue 1\n[job]\nName=a\\q\n");
        QTest::newRow("not UTF-8") << QByteArray("Kestova job queue 1\n[job]\nName=\xff\n");
        QTest::newRow("surrogate written as UTF-8")
            << QByteArray("Kestova job queue 1\n[job]\nName=\xed\xa0\x80\n");
        QTest::newRow("overlong UTF-8")
            << QByteArray("Kestova job queue 1\n[job]\nName=\xc0\xaf\n");
        QTest::newRow("escape of a whole character")
            << QByteArray("Kestova job queue 1\n[job]\nName=\\u0041\n");
        QTest::newRow("short escape") << QByteArray("Kestova job queue 1\n[job]\nName=\\ud8\n");
    }
    void damagedTextIsRefused() {
        QFETCH(QByteArray, text);
        const QueueFileReading reading = ParseQueueFile(text);
        QVERIFY(!reading.ok);
        QVERIFY(!reading.problem.isEmpty());
    }

    void theQueueOfTheLastRunComesBackWithTheRunningJobAborted() {
        App app(GoodFile);
        JobQueue& queue = app.program->jobQueue();
        QCOMPARE(queue.jobCount(), 3);
        QCOMPARE(queue.jobResult(1), JobComplete);
        QCOMPARE(queue.jobResult(2), JobAborted);
        QCOMPARE(queue.jobResult(3), JobPending);
        QCOMPARE(queue.jobCommand(2), QStringLiteral("inject_dvd hdd1: \"Beta Quest\" b.iso"));
        QVERIFY(app.program->mainWindow().cmdStart->isEnabled());
        QVERIFY(app.dialogs.shown().isEmpty());
        // Nothing ran: the disk still holds only the demo's games.
        QVERIFY(!app.sim.run({QStringLiteral("hdl_toc"), QStringLiteral("hdd1:")})
                     .output.contains(QStringLiteral("Beta Quest")));
        // The file says "Aborted" too, so a second crash does not bring "Active" back.
        QCOMPARE(ParseQueueFile(ReadFileBytes(app.queuePath())).jobs.at(1).Result, JobAborted);
    }

    // The program stopped while a backup was being written: the file the job began is named in
    // queue.cfg, so it goes when the job runs again or is removed. A file of any other form is
    // never taken for one the job made.
    void theUnfinishedFileOfAJobThatNeverEndedIsCleaned_data() {
        QTest::addColumn<QString>("result");  // the row's result in queue.cfg
        QTest::addColumn<QString>("partial"); // file name of the file the job names
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("removed");
        const QString beside = QStringLiteral(".pixel.iso.k3x9q2mz.part");
        QTest::newRow("run again") << JobActive << beside << "cmdStart" << true;
        // Its tool had reported the work done, but the file never reached its place.
        QTest::newRow("run again after its tool said done")
            << JobComplete << beside << "cmdStart" << true;
        QTest::newRow("removed with its job") << JobActive << beside << "cmdRemove" << true;
        QTest::newRow("cleared with the queue") << JobActive << beside << "cmdClear" << true;
        QTest::newRow("a file of another form stays") << JobActive << "precious.iso"
                                                      << "cmdRemove" << false;
    }
    void theUnfinishedFileOfAJobThatNeverEndedIsCleaned() {
        QFETCH(QString, result);
        QFETCH(QString, partial);
        QFETCH(QString, action);
        QFETCH(bool, removed);
        QTemporaryDir folder;
        const QString output = folder.filePath(QStringLiteral("pixel.iso"));
        const QString unfinished = folder.filePath(partial);
        WriteFileBytes(unfinished, "half an image");
        JobRecord job = Job(result, QStringLiteral("Pixel Racer"),
                            QStringLiteral("extract hdd1: \"Pixel Racer\" ") + output);
        job.PartialFile = unfinished;
        App app(QueueFileText({job}));
        JobQueue& queue = app.program->jobQueue();
        QCOMPARE(queue.jobResult(1), JobAborted);
        QVERIFY(QFile::exists(unfinished)); // nothing is removed at start-up

        frmMain& window = app.program->mainWindow();
        app.program->jobQueueHandler().selectJob(1);
        if (action == u"cmdStart")
            window.cmdStart->click();
        else if (action == u"cmdRemove")
            window.cmdRemove->click();
        else
            window.cmdClear->click();
        QCOMPARE(!QFile::exists(unfinished), removed);
        if (!removed)
            QVERIFY(app.dialogs.messageTexts().value(0).contains(unfinished));
        if (action == u"cmdStart") {
            QCOMPARE(queue.jobResult(1), JobComplete);
            QVERIFY(queue.job(1).PartialFile.isEmpty());
            QVERIFY(ReadFileBytes(output).size() > 1000);
            app.program->queueFile().Flush();
            QTRY_VERIFY(
                ParseQueueFile(ReadFileBytes(app.queuePath())).jobs.value(0).PartialFile.isEmpty());
        } else {
            QCOMPARE(queue.jobCount(), 0);
        }
    }

    void everyChangeIsWrittenAtOnce() {
        App app;
        JobQueue& queue = app.program->jobQueue();
        const auto saved = [&] { return ParseQueueFile(ReadFileBytes(app.queuePath())).jobs; };

        const int row = queue.AddJob(QStringLiteral("Install"), QStringLiteral("a.iso"),
                                     QStringLiteral("hdd2:"), QStringLiteral("Alpha"), {},
                                     QStringLiteral("DVD-ROM"), {});
        queue.setJobCommand(row, QStringLiteral("inject_dvd hdd2: Alpha a.iso"));
        QTRY_COMPARE(saved().size(), 1);
        QCOMPARE(saved().at(0).JobCommand, QStringLiteral("inject_dvd hdd2: Alpha a.iso"));

        queue.setJobResult(row, JobComplete);
        QTRY_COMPARE(saved().at(0).Result, JobComplete);
        queue.AddJob(QStringLiteral("Delete"), {}, QStringLiteral("hdd2:"), QStringLiteral("Alpha"),
                     {}, {}, {});
        queue.removeJob(1);
        const auto tasks = [&] {
            QStringList all;
            for (const JobRecord& job : saved())
                all << job.Task;
            return all;
        };
        QTRY_COMPARE(tasks(), QStringList{QStringLiteral("Delete")});
        queue.clearJobs();
        // A change still waiting for the event loop is written by the exit procedure.
        app.program->queueFile().Flush();
        QCOMPARE(saved().size(), 0);
        QCOMPARE(ReadFileBytes(app.queuePath()), QByteArray("Kestova job queue 1\n"));
    }

    void aDamagedFileIsSetAsideAndTheQueueStartsEmpty_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("truncated") << GoodFile.left(GoodFile.size() / 2);
        QTest::newRow("binary") << QByteArray("\0\1\2\3\xff\xfe", 6);
        QTest::newRow("empty") << QByteArray("");
    }
    void aDamagedFileIsSetAsideAndTheQueueStartsEmpty() {
        QFETCH(QByteArray, text);
        App app(text);
        QCOMPARE(app.program->jobQueue().jobCount(), 0);
        QCOMPARE(app.dialogs.shown().size(), 1);
        const QString aside = app.queuePath() + QStringLiteral(".damaged");
        QVERIFY(app.dialogs.messageTexts().first().contains(aside));
        QCOMPARE(ReadFileBytes(aside), text);
        // The next change writes a new file; the damaged one stays where it was put.
        app.program->jobQueue().AddJob(QStringLiteral("Delete"), {}, QStringLiteral("hdd1:"),
                                       QStringLiteral("Alpha"), {}, {}, {});
        app.program->queueFile().Flush();
        QCOMPARE(ParseQueueFile(ReadFileBytes(app.queuePath())).jobs.size(), 1);
        QCOMPARE(ReadFileBytes(aside), text);
    }

    // Job numbers are 16 bits wide: a saved queue longer than that comes back up to the last
    // number, and the rest is kept in a queue file of its own.
    void jobsBeyondTheLastNumberAreKeptAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("queue.cfg"));
        QList<JobRecord> saved;
        for (int n = 1; n <= JobQueue::MaxJobs + 2; ++n)
            saved << Job(JobPending, QString::number(n), QStringLiteral("delete hdd1: %1").arg(n));
        saved.last().Result = JobActive;
        WriteFileBytes(path, QueueFileText(saved));
        JobQueue queue;
        FakeDialogs dialogs;
        QueuePersistence persistence(queue, dialogs, path);
        persistence.Restore();

        QCOMPARE(queue.jobCount(), JobQueue::MaxJobs);
        QCOMPARE(queue.job(JobQueue::MaxJobs).Name, QString::number(JobQueue::MaxJobs));
        const QString rest = path + QStringLiteral(".rest");
        QCOMPARE(dialogs.messageTexts().size(), 1);
        QVERIFY(dialogs.messageTexts().first().contains(rest));
        const QueueFileReading aside = ParseQueueFile(ReadFileBytes(rest));
        QVERIFY(aside.ok);
        QCOMPARE(aside.jobs.size(), 2);
        QVERIFY(aside.jobs.at(0) == saved.at(JobQueue::MaxJobs));
        QCOMPARE(aside.jobs.at(1).Result, JobAborted); // it was running, as any restored row
        // queue.cfg now holds what the queue holds, so the next start does not split it again.
        const QueueFileReading kept = ParseQueueFile(ReadFileBytes(path));
        QVERIFY(kept.ok);
        QVERIFY(kept.jobs == saved.mid(0, JobQueue::MaxJobs));
    }

    void aFileThatCannotBeReadIsSetAside() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("queue.cfg"));
        WriteFileBytes(path, GoodFile);
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("this user reads files whatever their mode (root)");
        JobQueue queue;
        FakeDialogs dialogs;
        QueuePersistence persistence(queue, dialogs, path);
        persistence.Restore();
        QCOMPARE(queue.jobCount(), 0);
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".damaged")));
    }

    // Two programs on one queue.cfg (the second could not hand its files over): the second
    // works with a queue of its own and says so, and the file keeps the first one's jobs.
    void aSecondProgramNeverWritesTheQueueTheFirstKeeps() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("queue.cfg"));
        WriteFileBytes(path, GoodFile);
        JobQueue first;
        FakeDialogs firstDialogs;
        auto keeper = std::make_unique<QueuePersistence>(first, firstDialogs, path);
        keeper->Restore();
        QCOMPARE(first.jobCount(), 3);
        QVERIFY(!keeper->inUseElsewhere());

        JobQueue second;
        FakeDialogs dialogs;
        auto other = std::make_unique<QueuePersistence>(second, dialogs, path);
        other->Restore();
        QVERIFY(other->inUseElsewhere());
        QCOMPARE(second.jobCount(), 0);
        QCOMPARE(dialogs.messageTexts(), QStringList{QueuePersistence::InUseText(
                                             path, QCoreApplication::applicationPid())});
        for (int n = 1; n <= 50; ++n)
            second.AddJob(QStringLiteral("Delete"), {}, QStringLiteral("hdd1:"),
                          QStringLiteral("Second %1").arg(n), {}, {}, {});
        first.AddJob(QStringLiteral("Delete"), {}, QStringLiteral("hdd1:"), QStringLiteral("First"),
                     {}, {}, {});
        other->Flush();
        keeper->Flush();
        other.reset(); // the second program ends: the lock stays the first one's
        QCOMPARE(ParseQueueFile(ReadFileBytes(path)).jobs.size(), 4);
        QCOMPARE(ParseQueueFile(ReadFileBytes(path)).jobs.last().Name, QStringLiteral("First"));

        JobQueue third;
        FakeDialogs thirdDialogs;
        QueuePersistence(third, thirdDialogs, path).Restore();
        QCOMPARE(third.jobCount(), 0);
        // Once the first has ended, the next program keeps the file and finds every job.
        keeper.reset();
        JobQueue next;
        FakeDialogs nextDialogs;
        QueuePersistence successor(next, nextDialogs, path);
        successor.Restore();
        QVERIFY(!successor.inUseElsewhere());
        QCOMPARE(next.jobCount(), 4);
        QVERIFY(nextDialogs.shown().isEmpty());
    }

    // A program that crashed leaves its lock behind; the next start takes the file over.
    void aLockLeftByAProgramThatHasEndedIsTakenOver() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("queue.cfg"));
        WriteFileBytes(path, GoodFile);
        // The lock's own form: process id, program name, host name; no process has this id.
        WriteFileBytes(path + QStringLiteral(".lock"),
                       "2147483646\nkestova\n" + QSysInfo::machineHostName().toUtf8() + '\n');
        JobQueue queue;
        FakeDialogs dialogs;
        QueuePersistence persistence(queue, dialogs, path);
        persistence.Restore();
        QVERIFY(!persistence.inUseElsewhere());
        QCOMPARE(queue.jobCount(), 3);
        QVERIFY(dialogs.shown().isEmpty());
    }

    void aQueueFileThatIsAFolderIsMovedAsideWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("queue.cfg"));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        JobQueue queue;
        FakeDialogs dialogs;
        QueuePersistence persistence(queue, dialogs, path);
        persistence.Restore();
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".damaged/inside")));
        queue.AddJob(QStringLiteral("Delete"), {}, QStringLiteral("hdd1:"), QStringLiteral("Alpha"),
                     {}, {}, {});
        persistence.Flush();
        QCOMPARE(ParseQueueFile(ReadFileBytes(path)).jobs.size(), 1);
    }
};

QTEST_MAIN(TestQueueFile)
#include "tst_queuefile.moc"

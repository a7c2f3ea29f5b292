/*
 * Checks how the options of the HDL_Dump tab are read from and written to the tool's configuration
 * file, first as plain text and then through the settings window. The text tests pass strings to
 * ApplyToolConfig and BuildToolConfig, with no file involved. The window tests prepare a file in a
 * temporary home folder, let SettingsWindowHost create the window, which reads the file, and click
 * cmdExit, which saves it. FakeDialogs records the messages and gives the queued answers, so an
 * answer must be queued before the click that needs it.
 */
#include "config/SettingsStore.h"
#include "config/ToolConfig.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/ToolConfigHandler.h"
#include "config/gui/frmSettings.h"
#include "support/FakeDialogs.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets Qt Test carry ToolOptions in a data column. The macro has to stand outside any namespace
// and before the first use of the type as a column.
Q_DECLARE_METATYPE(ToolOptions)

namespace {

// Lowers the soft file size limit while it lives; writes past it fail with EFBIG.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, because its default action ends the process;
    // ignored, it lets the write fail with an error instead. Just the soft limit is lowered, so
    // that it can be raised again without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undone in reverse order: the limit first, then the handler, so that no write meets the low
    // limit with the deadly default action in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // The limit applies to the whole process, so the old value must be put back before anything
    // else is written to a file.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// The options of a freshly built tab.
ToolOptions designState() {
    return ToolOptions{};
}

// Starts from the design state and applies the change, so a row names just the options in which it
// differs.
ToolOptions with(std::function<void(ToolOptions&)> change) {
    ToolOptions o = designState();
    change(o);
    return o;
}

} // namespace

class TestToolConfig : public QObject {
    Q_OBJECT

    SettingsFolders m_files;

private slots:
    // Qt Test calls this before each test function and each data row, so every one starts with
    // fresh folders and no file left by another.
    void init() { QVERIFY(m_files.reset()); }

    // --- the text rules ---------------------------------------------------------------

    void reading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ToolOptions>("before");
        QTest::addColumn<ToolOptions>("expected");
        // The switches are set against their design state, so an option that isn't read shows up
        // as a difference. The throttle is written as 1 or 0, the other switches as yes or no.
        const QString all = QStringLiteral("\"disc_database_file\" = \"/data/.hdl_dump.list\"\n"
                                           "\"auto_throttle\" = \"1\"\n"
                                           "\"enable_aspi\" = \"no\"\n"
                                           "\"last_ip\" = \"10.0.0.9\"\n"
                                           "\"limit_to_28bit\" = \"no\"\n"
                                           "\"partition_naming\" = \"toxicos\"\n"
                                           "\"target_kbps\" = \"1800\"\n"
                                           "\"use_compression\" = \"yes\"\n");
        // There is no field for last_ip, because the address belongs to another window and is
        // passed over when reading.
        const ToolOptions allRead = with([](ToolOptions& o) {
            o.discDatabase = QStringLiteral("/data/.hdl_dump.list");
            o.autoThrottle = true;
            o.enableAspi = false;
            o.limitTo28bit = false;
            o.toxicOS = true;
            o.targetKbps = QStringLiteral("1800");
            o.useCompression = true;
        });
        QTest::newRow("LF line ends") << all << designState() << allRead;
        QString crlf = all;
        crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        QTest::newRow("CR LF line ends read alike") << crlf << designState() << allRead;
        // A line counts once its line end has come. The second line has none, so compression stays
        // off although the text says yes.
        QTest::newRow("last line without its line end is not read")
            << QStringLiteral("\"target_kbps\" = \"100\"\n\"use_compression\" = \"yes\"")
            << designState() << with([](ToolOptions& o) { o.targetKbps = QStringLiteral("100"); });
        // The comparison is exact, and what isn't "yes" means no: "Yes" turns ASPI off, which is
        // on by design, and "YES" leaves compression off.
        QTest::newRow("Yes with a capital is not yes")
            << QStringLiteral("\"enable_aspi\" = \"Yes\"\n\"use_compression\" = \"YES\"\n")
            << designState() << with([](ToolOptions& o) { o.enableAspi = false; });
        const ToolOptions toxic = with([](ToolOptions& o) { o.toxicOS = true; });
        // The value "standard" sets nothing, it doesn't clear the box. Two rows with different
        // starting states are needed to show this.
        QTest::newRow("standard leaves ToxicOS checked")
            << QStringLiteral("\"partition_naming\" = \"standard\"\n") << toxic << toxic;
        QTest::newRow("standard leaves ToxicOS unchecked")
            << QStringLiteral("\"partition_naming\" = \"standard\"\n") << designState()
            << designState();
        QTest::newRow("unknown keys and last_ip ignored")
            << QStringLiteral("\"future_option\" = \"yes\"\n\"last_ip\" = \"1.2.3.4\"\n")
            << designState() << designState();
        // The quotes are optional, and lines without content before the first entry do no harm,
        // whether they end in LF or CR LF.
        QTest::newRow("leading empty lines dropped, unquoted line read")
            << QStringLiteral("\n\r\n\ntarget_kbps = 900\n") << designState()
            << with([](ToolOptions& o) { o.targetKbps = QStringLiteral("900"); });
        // The separator is an equals sign with a blank on either side. Without the blanks the line
        // has no key, and the rate keeps its design value.
        QTest::newRow("line without separator has no key")
            << QStringLiteral("\"target_kbps\"=\"900\"\n") << designState() << designState();
        QTest::newRow("non-numeric target_kbps kept as it stands")
            << QStringLiteral("\"target_kbps\" = \"fast please\"\n") << designState()
            << with([](ToolOptions& o) { o.targetKbps = QStringLiteral("fast please"); });
        // An empty rate is replaced by the default, whereas text that is no number is kept as the
        // user's own entry.
        QTest::newRow("empty target_kbps reads as 2300")
            << QStringLiteral("\"target_kbps\" = \"\"\n") << designState()
            << with([](ToolOptions& o) { o.targetKbps = QStringLiteral("2300"); });
        // The default is the folder passed to the reader followed by .hdl_dump.list, here /home/u/
        // and the file name.
        QTest::newRow("empty database path becomes the Application Data file")
            << QStringLiteral("\"disc_database_file\" = \"\"\n") << designState()
            << with([](ToolOptions& o) {
                   o.discDatabase = QStringLiteral("/home/u/.hdl_dump.list");
               });
        // Count after C++ has resolved its own escapes: the text holds four backslashes in a row
        // and the option two, so a pair is read as one.
        QTest::newRow("doubled backslashes read back single")
            << QStringLiteral("\"disc_database_file\" = \"C:\\\\\\\\x\\\\\\\\hdl_dump.list\"\n")
            << designState() << with([](ToolOptions& o) {
                   o.discDatabase = QStringLiteral("C:\\\\x\\\\hdl_dump.list");
               });
        // The same rule with half as many: two in a row in the text become one in the option.
        QTest::newRow("single backslashes shown unchanged")
            << QStringLiteral("\"disc_database_file\" = \"C:\\\\x\\\\hdl_dump.list\"\n")
            << designState() << with([](ToolOptions& o) {
                   o.discDatabase = QStringLiteral("C:\\x\\hdl_dump.list");
               });
        // Blanks around the key are dropped, but those between the quotes belong to the value, so
        // " 7 " keeps both.
        QTest::newRow("value keeps its blanks, key is trimmed")
            << QStringLiteral("  \"target_kbps\"  = \" 7 \"\n") << designState()
            << with([](ToolOptions& o) { o.targetKbps = QStringLiteral(" 7 "); });
        // The line is split at its first separator; the second one is part of the value.
        QTest::newRow("value with a further separator")
            << QStringLiteral("\"target_kbps\" = \"a = b\"\n") << designState()
            << with([](ToolOptions& o) { o.targetKbps = QStringLiteral("a = b"); });
    }
    void reading() {
        QFETCH(QString, text);
        QFETCH(ToolOptions, before);
        QFETCH(ToolOptions, expected);
        // Works on a copy, because ApplyToolConfig changes the options in place and leaves alone
        // what the text doesn't mention.
        ToolOptions options = before;
        ApplyToolConfig(text, QStringLiteral("/home/u/"), options);
        // Compared field by field, so a failure names the option that is wrong.
        QCOMPARE(options.discDatabase, expected.discDatabase);
        QCOMPARE(options.targetKbps, expected.targetKbps);
        QCOMPARE(options.autoThrottle, expected.autoThrottle);
        QCOMPARE(options.enableAspi, expected.enableAspi);
        QCOMPARE(options.limitTo28bit, expected.limitTo28bit);
        QCOMPARE(options.toxicOS, expected.toxicOS);
        QCOMPARE(options.useCompression, expected.useCompression);
    }

    void writing_data() {
        QTest::addColumn<ToolOptions>("options");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        // BuildToolConfig also changes its arguments: it fills in an empty path, rate or address.
        // The two last columns hold what must stand there afterwards.
        QTest::addColumn<QString>("databaseAfter");
        QTest::addColumn<QString>("addressAfter");
        const ToolOptions base = with([](ToolOptions& o) {
            o.discDatabase = QStringLiteral("/home/u/.hdl_dump.list");
            o.targetKbps = QStringLiteral("2300");
        });
        // Each entry ends with a single line feed; the closing CR LF stands alone as an empty line
        // at the very end.
        QTest::newRow("keys in the tool's order, quoted, CR LF at the end")
            << base << QStringLiteral("10.0.0.2")
            << QStringLiteral("\"disc_database_file\" = \"/home/u/.hdl_dump.list\"\n"
                              "\"auto_throttle\" = \"0\"\n"
                              "\"enable_aspi\" = \"yes\"\n"
                              "\"last_ip\" = \"10.0.0.2\"\n"
                              "\"limit_to_28bit\" = \"yes\"\n"
                              "\"partition_naming\" = \"standard\"\n"
                              "\"target_kbps\" = \"2300\"\n"
                              "\"use_compression\" = \"no\"\n\r\n")
            << QStringLiteral("/home/u/.hdl_dump.list") << QStringLiteral("10.0.0.2");
        const ToolOptions flipped = with([](ToolOptions& o) {
            o.discDatabase = QStringLiteral("C:\\games\\hdl_dump.list");
            o.autoThrottle = true;
            o.enableAspi = false;
            o.limitTo28bit = false;
            o.toxicOS = true;
            o.targetKbps = QStringLiteral("fast");
            o.useCompression = true;
        });
        // After C++ escaping the option has one backslash between the parts and the text two. The
        // option itself must keep its single ones, so the doubling is done on the way out.
        QTest::newRow("single backslashes doubled, every switch flipped")
            << flipped << QStringLiteral("10.0.0.2")
            << QStringLiteral("\"disc_database_file\" = \"C:\\\\games\\\\hdl_dump.list\"\n"
                              "\"auto_throttle\" = \"1\"\n"
                              "\"enable_aspi\" = \"no\"\n"
                              "\"last_ip\" = \"10.0.0.2\"\n"
                              "\"limit_to_28bit\" = \"no\"\n"
                              "\"partition_naming\" = \"toxicos\"\n"
                              "\"target_kbps\" = \"fast\"\n"
                              "\"use_compression\" = \"yes\"\n\r\n")
            << QStringLiteral("C:\\games\\hdl_dump.list") << QStringLiteral("10.0.0.2");
        // Three blanks count as an empty path. The line is left out of this text, yet the path is
        // filled in for the next time, while address and rate get their defaults in the text at
        // once.
        const ToolOptions blanks =
            with([](ToolOptions& o) { o.discDatabase = QStringLiteral("   "); });
        QTest::newRow("blank fields: no database line, defaults filled in")
            << blanks << QString()
            << QStringLiteral("\"auto_throttle\" = \"0\"\n"
                              "\"enable_aspi\" = \"yes\"\n"
                              "\"last_ip\" = \"192.168.0.10\"\n"
                              "\"limit_to_28bit\" = \"yes\"\n"
                              "\"partition_naming\" = \"standard\"\n"
                              "\"target_kbps\" = \"2300\"\n"
                              "\"use_compression\" = \"no\"\n\r\n")
            << QStringLiteral("/home/u/.hdl_dump.list") << QStringLiteral("192.168.0.10");
    }
    void writing() {
        QFETCH(ToolOptions, options);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QFETCH(QString, databaseAfter);
        QFETCH(QString, addressAfter);
        // The call changes the fetched local copies, so the comparisons of path and address have
        // to come after it.
        QCOMPARE(BuildToolConfig(options, address, QStringLiteral("/home/u/")), expected);
        QCOMPARE(options.discDatabase, databaseAfter);
        QCOMPARE(address, addressAfter);
        QVERIFY(!options.targetKbps.isEmpty());
    }

    void writtenTextReadsBack() {
        // Sets values that differ from the design state, so an option lost on the way couldn't
        // pass by chance. The path has a blank and backslashes, which must be doubled when written
        // and halved when read.
        ToolOptions written = with([](ToolOptions& o) {
            o.discDatabase = QStringLiteral("D:\\x y\\hdl_dump.list");
            o.toxicOS = true;
            o.enableAspi = false;
            o.targetKbps = QStringLiteral("1200");
        });
        QString address = QStringLiteral("10.1.1.1");
        const QString text = BuildToolConfig(written, address, QStringLiteral("/h/"));
        ToolOptions read;
        ApplyToolConfig(text, QStringLiteral("/h/"), read);
        // Compares the options alone: the address is written to the text too, but reading ignores
        // it.
        QVERIFY(read == written);
    }

    // --- the file behind the HDL_Dump tab ---------------------------------------------

    void savingCloseRewritesOnlyKnownKeys() {
        // Holds an unknown key, a known switch and a rate that is no number, with CR LF line ends
        // that the saved file will not have.
        WriteFileBytes(m_files.confPath(), "\"future_option\" = \"on\"\r\n"
                                           "\"use_compression\" = \"yes\"\r\n"
                                           "\"target_kbps\" = \"turbo\"\r\n");
        const Settings settings(m_files.config);
        FakeDialogs dialogs;
        // Declared before the host that gets a pointer to it, so the box is destroyed after the
        // host.
        QLineEdit txtIP(QStringLiteral("10.0.0.7"));
        SettingsTargets targets;
        targets.txtIP = &txtIP;
        SettingsWindowHost host(settings, dialogs, targets);
        // The first request creates the window, and this is when the folder is looked for and the
        // file is read.
        frmSettings* w = host.window();
        QCOMPARE(settings.read(QStringLiteral("ApplicationData")), m_files.homeFolder());
        QVERIFY(w->chkUseCompression->isChecked());
        QCOMPARE(w->txtTargetkbps->text(), QStringLiteral("turbo"));
        QVERIFY(w->txtDiscDatabase->text().isEmpty()); // the file names no database

        w->cmdExit->click();
        QVERIFY(dialogs.messageTexts().isEmpty());
        const QByteArray saved = ReadFileBytes(m_files.confPath());
        // The file is built anew from the options the program knows, so a foreign key is lost on
        // saving.
        QVERIFY(!saved.contains("future_option"));
        QVERIFY(saved.contains("\"target_kbps\" = \"turbo\"\n"));
        QVERIFY(saved.contains("\"use_compression\" = \"yes\"\n"));
        // The address comes from the box handed over in the targets, not from the settings window.
        QVERIFY(saved.contains("\"last_ip\" = \"10.0.0.7\"\n"));
        // The path box was empty when the text was built, so the line is missing; the box got its
        // default during the same save, as the check further down shows.
        QVERIFY(!saved.contains("disc_database_file"));
        QVERIFY(saved.endsWith("\n\r\n"));
        QCOMPARE(w->txtDiscDatabase->text(),
                 m_files.homeFolder() + QLatin1String(".hdl_dump.list"));
        // After a successful save the window is hidden and kept, so its boxes still hold their
        // contents when it is shown again.
        QVERIFY(host.existingWindow() == w);
        QVERIFY(!w->isVisible());

        // The next saving close writes the box that the last one filled in.
        host.CloseWindow();
        QVERIFY(ReadFileBytes(m_files.confPath())
                    .startsWith("\"disc_database_file\" = \"" + m_files.homeFolder().toLocal8Bit() +
                                ".hdl_dump.list\"\n"));
    }

    void missingFileIsCreatedEmptyAndNothingRead() {
        const Settings settings(m_files.config);
        FakeDialogs dialogs;
        SettingsWindowHost host(settings, dialogs, SettingsTargets{});
        frmSettings* w = host.window();
        // Creating the window was enough to make the file; nothing has been saved yet.
        QVERIFY(QFileInfo(m_files.confPath()).isFile());
        QCOMPARE(ReadFileBytes(m_files.confPath()), QByteArray());
        // With an empty file the design state stays: both switches are on and the rate box is
        // empty, with no 2300 filled in.
        QVERIFY(w->chkEnableASPI->isChecked());
        QVERIFY(w->chkLimit28bit->isChecked());
        QVERIFY(w->txtTargetkbps->text().isEmpty());
        QVERIFY(dialogs.shown().isEmpty());
    }

    void savingCloseWithoutToolFileDestroysWindowAndTouchesNothing() {
        const Settings settings(m_files.config);
        FakeDialogs dialogs;
        SettingsWindowHost host(settings, dialogs, SettingsTargets{});
        // A guarded pointer, which becomes null when the window is destroyed; a plain one would
        // tell nothing.
        QPointer<frmSettings> w = host.window();
        // Has to come after the window was created, because creating it makes a missing file.
        QVERIFY(QFile::remove(m_files.confPath()));
        // A change that can't be saved here. It marks this window, so that the one created later
        // can be told apart from it.
        w->chkUseCompression->setChecked(true);
        w->cmdExit->click();
        QCOMPARE(dialogs.messageTexts(), QStringList{ToolConfigHandler::NotSavedText()});
        QCOMPARE(dialogs.lastMessage()->icon, MessageIcon::Exclamation);
        QVERIFY(!QFileInfo::exists(m_files.confPath()));
        // The host lets go of the window at once, while the object itself lives on until its
        // deferred deletion.
        QVERIFY(host.existingWindow() == nullptr);
        QTest::qWait(0);
        // No event loop is running in the test, so the pending deletion has to be delivered by
        // hand before the pointer can be checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        // Needed again: created anew, with its whole creation sequence.
        frmSettings* again = host.window();
        QVERIFY(again);
        // The box is clear again, so the unsaved change went away with the old window.
        QVERIFY(!again->chkUseCompression->isChecked());
        QVERIFY(QFileInfo(m_files.confPath()).isFile());
    }

    void failedWriteKeepsOldFileAndWindow() {
        WriteFileBytes(m_files.confPath(), "\"target_kbps\" = \"100\"\n");
        const Settings settings(m_files.config);
        FakeDialogs dialogs;
        SettingsWindowHost host(settings, dialogs, SettingsTargets{});
        frmSettings* w = host.window();
        // Differs from the 100 in the file, so the checks below can tell the old file from the new
        // entry.
        w->txtTargetkbps->setText(QStringLiteral("200"));
        {
            // No file may grow past 0 bytes for a moment: the new file cannot be written, for
            // the super-user too.
            const FileSizeLimit noRoom(0);
            w->cmdExit->click();
        }
        QCOMPARE(dialogs.messageTexts().size(), 1);
        QVERIFY(dialogs.messageTexts().first().startsWith(
            QLatin1String("HDL_Dump settings could not be saved")));
        // The old bytes are still there, so the file can't have been emptied before the new text
        // was written: under this limit it would have stayed empty.
        QCOMPARE(ReadFileBytes(m_files.confPath()), QByteArray("\"target_kbps\" = \"100\"\n"));
        // Window and entry stay as they were, so the user can try again without typing the rate
        // anew.
        QVERIFY(host.existingWindow() == w);
        QCOMPARE(w->txtTargetkbps->text(), QStringLiteral("200"));
    }

    void unreadableToolFileIsNotReplacedUnasked_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("replace"); // the user's answer to the question
        QTest::newRow("far too large, kept") << "large" << false;
        QTest::newRow("far too large, replaced when the user says so") << "large" << true;
        QTest::newRow("named pipe") << "fifo" << false;
        QTest::newRow("link to an endless device") << "zero" << false;
        QTest::newRow("no read permission, kept") << "0200" << false;
    }
    void unreadableToolFileIsNotReplacedUnasked() {
        QFETCH(QString, kind);
        QFETCH(bool, replace);
        const QString conf = m_files.confPath();
        QByteArray content = "\"target_kbps\" = \"100\"\n";
        if (kind == QLatin1String("large")) {
            // The padding alone is as long as the limit, so together with the line before it the
            // file is certain to be over it.
            content += QByteArray(ToolConfigHandler::kMaxToolConfigBytes, '#');
            WriteFileBytes(conf, content);
        } else if (kind == QLatin1String("fifo")) {
            // Opening a pipe for reading waits until someone writes to it, which nobody does here,
            // so it must be recognised before it is opened.
            QCOMPARE(mkfifo(QFile::encodeName(conf).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            // This device delivers bytes without end, so reading up to the end of the file would
            // not finish.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), conf));
        } else {
            // The superuser may read the file whatever its permissions say, so the row would prove
            // nothing there and is skipped.
            if (geteuid() == 0)
                QSKIP("permissions do not stop the superuser from reading");
            WriteFileBytes(conf, content);
            QFile::setPermissions(conf, QFile::WriteOwner);
        }
        const Settings settings(m_files.config);
        FakeDialogs dialogs;
        SettingsWindowHost host(settings, dialogs, SettingsTargets{});
        frmSettings* w = host.window(); // reading neither blocks nor runs without end
        QCOMPARE(dialogs.messageTexts().size(), 1);
        QVERIFY2(dialogs.messageTexts().first().contains(conf),
                 qPrintable(dialogs.messageTexts().first()));
        // The content holds a rate of 100, but no part of a file that was refused may reach the
        // boxes.
        QVERIFY(w->txtTargetkbps->text().isEmpty());

        dialogs.clear();
        // Also queued for the pipe and the device, where no question comes up and the answer stays
        // unused.
        dialogs.answerMessage(replace ? MessageAnswer::Yes : MessageAnswer::No);
        w->cmdExit->click();
        const QFileInfo after(conf);
        if (kind == QLatin1String("fifo") || kind == QLatin1String("zero")) {
            // Something that isn't an ordinary file can't be replaced even on request, so there is
            // a notice and no choice.
            QCOMPARE(dialogs.messageTexts(), QStringList{ToolConfigHandler::NotOrdinaryText(conf)});
            QVERIFY(!after.isFile());
        } else {
            QCOMPARE(dialogs.messageTexts(),
                     QStringList{ToolConfigHandler::ReplaceUnreadText(conf)});
            QCOMPARE(dialogs.lastMessage()->buttons, MessageButtons::YesNo);
            // Gives back the right to read, without which the test couldn't look at the file that
            // was kept.
            QFile::setPermissions(conf, QFile::ReadOwner | QFile::WriteOwner);
            // The rate box was empty because nothing had been read, so the new file gets the
            // default 2300 and not the 100 of the old one.
            if (replace)
                QVERIFY(ReadFileBytes(conf).contains("\"target_kbps\" = \"2300\""));
            else
                QCOMPARE(ReadFileBytes(conf), content);
        }
        // The window stays with the host in every row, whether the file was replaced or not.
        QVERIFY(host.existingWindow() == w);
        // Takes away the pipe, link or large file, so that none of them stays in the folder for
        // the next row.
        QFile::remove(conf);
    }

    void storedFolderWithToolFileIsKept() {
        const QString other = m_files.dir.path() + QLatin1String("/elsewhere/");
        QVERIFY(QDir().mkpath(other));
        WriteFileBytes(other + QLatin1String(".hdl_dump.conf"), "\"target_kbps\" = \"42\"\n");
        const Settings settings(m_files.config);
        // The defaults go first, because written afterwards they could replace the folder stored
        // in the next line.
        settings.writeDefaults();
        settings.write(QStringLiteral("ApplicationData"), other);
        FakeDialogs dialogs;
        SettingsWindowHost host(settings, dialogs, SettingsTargets{});
        frmSettings* w = host.window();
        // The stored folder wins over the home folder because it holds the tool's file, whose rate
        // of 42 shows that it was really read.
        QCOMPARE(settings.read(QStringLiteral("ApplicationData")), other);
        QCOMPARE(w->txtApplicationData->text(), other);
        QCOMPARE(w->txtTargetkbps->text(), QStringLiteral("42"));
    }

    void noFolderFoundAsksTheUser() {
        // Points to a folder that doesn't exist, so the usual place for the tool's file can't be
        // found.
        qputenv("HOME", (m_files.dir.path() + QLatin1String("/gone")).toLocal8Bit());
        const Settings settings(m_files.config);
        FakeDialogs dialogs; // the folder picker is cancelled
        SettingsWindowHost host(settings, dialogs, SettingsTargets{});
        frmSettings* w = host.window();
        // The message comes first and the folder picker after it. As no folder is known, the
        // picker starts at the root.
        QCOMPARE(dialogs.shown().size(), 2);
        QCOMPARE(dialogs.shown()[0].text, ToolConfigHandler::LocateFolderText());
        QCOMPARE(dialogs.shown()[0].icon, MessageIcon::Exclamation);
        QCOMPARE(dialogs.shown()[1].kind, QStringLiteral("folder"));
        QCOMPARE(dialogs.shown()[1].initialDir, QStringLiteral("/"));
        // With the search given up, the window comes up by itself, on the part with the program's
        // own options and not on those of the tool.
        QVERIFY(w->isVisible());
        QVERIFY(w->fmGUI->isVisible());
        QVERIFY(!w->fmHDL_Dump->isVisible());
        // A cancelled picker must leave the setting empty, not store a folder that was never
        // chosen.
        QVERIFY(settings.read(QStringLiteral("ApplicationData")).isEmpty());
        w->hide();
    }

    void browsingForTheFolder() {
        const QString empty = m_files.dir.path() + QLatin1String("/empty");
        const QString good = m_files.dir.path() + QLatin1String("/good");
        QVERIFY(QDir().mkpath(empty));
        QVERIFY(QDir().mkpath(good));
        WriteFileBytes(good + QLatin1String("/.hdl_dump.conf"), "\"use_compression\" = \"yes\"\n");
        const Settings settings(m_files.config);
        FakeDialogs dialogs;
        SettingsWindowHost host(settings, dialogs, SettingsTargets{});
        frmSettings* w = host.window();
        // The seven controls whose values live in the tool's file; without a usable file they have
        // nothing to show or to save.
        const QList<QWidget*> options{w->chkAutoThrottle,   w->chkEnableASPI, w->chkLimit28bit,
                                      w->chkUseCompression, w->chkToxicOS,    w->txtTargetkbps,
                                      w->txtDiscDatabase};

        // The folder exists but has no tool file, so the choice is refused.
        dialogs.answerText(empty);
        w->cmdApplicationData->click();
        QCOMPARE(dialogs.messageTexts(), QStringList{ToolConfigHandler::ConfigNotFoundText()});
        // The picker opens at the folder in use, which is the home folder found when the window
        // was created.
        QCOMPARE(dialogs.shown()[0].initialDir, m_files.homeFolder());
        for (QWidget* control : options)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        // The refused folder isn't stored: the setting still names the last one that worked,
        // although the controls are now disabled.
        QCOMPARE(settings.read(QStringLiteral("ApplicationData")), m_files.homeFolder());

        dialogs.clear();
        w->cmdApplicationData->click(); // cancelled: nothing changes
        QVERIFY(dialogs.messageTexts().isEmpty());
        // Cancelling doesn't bring back the state before the refused choice; the controls stay
        // disabled until a good folder is picked.
        QVERIFY(!w->chkToxicOS->isEnabled());

        dialogs.answerText(good);
        w->cmdApplicationData->click();
        for (QWidget* control : options)
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        // The picker returned the path without a slash at the end. It is added before storing,
        // because file names are appended to the folder directly.
        QCOMPARE(settings.read(QStringLiteral("ApplicationData")), good + QLatin1Char('/'));
        QCOMPARE(w->txtApplicationData->text(), good + QLatin1Char('/'));
        // Compression is off by design, so the check mark proves that the file in the new folder
        // was read as soon as it was chosen.
        QVERIFY(w->chkUseCompression->isChecked());
    }
};

// The settings window and its boxes are widgets, so a full QApplication has to exist before the
// first test runs.
QTEST_MAIN(TestToolConfig)
#include "tst_toolconfig.moc"

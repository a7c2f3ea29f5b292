// The Debian package made from the build: unpacked into a temporary root, it holds the program
// and the bridge (as the program's hdl_dump) in their private folder, the command on PATH, the
// icon, the menu entry with the image types it opens, the AppStream file, depends on the run-time
// libraries, is built hardened, and lintian finds no error or warning in it.
#include "app/gui/AppIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/stat.h>

namespace {

// The result of one external program. An exit code of -1 means that it did not start, ran too long
// or crashed, so comparing with 0 covers all of these. The output stays empty when the program did
// not start or finish.
struct Run {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end and blocks meanwhile. It reports no failure itself: the caller must
// check the exit code, and usually shows the output when that check fails.
Run Start(const QString& program, const QStringList& arguments,
          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    // Standard error is merged into the output, so error messages appear in failure reports and
    // are found by the searches in the text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    Run r;
    // The limit is 250 seconds. The wait also returns false when the program could not be started,
    // so a missing program takes this path as well.
    if (!p.waitForFinished(250000)) {
        // After the kill the process is waited for again, so that it has ended before the QProcess
        // object is destroyed.
        p.kill();
        p.waitForFinished();
        return r;
    }
    // The exit code has no meaning after a crash, so it is replaced by -1 and cannot pass for
    // success.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

} // namespace

// The package is built and unpacked once, before the first test; the tests then examine either the
// unpacked tree under root() or the package file itself. They only read both, so they do not
// depend on each other's order. Checks that need an optional tool skip when it is absent, mostly
// after the parts that work without it. The temporary folder is a member so that the tree lasts as
// long as the test object.
class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the built package, set by initTestCase. The tests that read control fields or run
    // lintian need it.
    QString m_deb;
    QString root() const { return m_dir.path() + QStringLiteral("/root"); }

private slots:
    // Qt Test calls this before all other tests. A skip or a failure here keeps them from running,
    // so they may rely on the package and the unpacked tree being there.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("dpkg-deb is not installed (scripts/deps.sh --test installs dpkg-dev)");
        QVERIFY(m_dir.isValid());
        // The package is written beside the unpacked tree, not into it, so neither mixes with the
        // other.
        const QString out = m_dir.path() + QStringLiteral("/out");
        // The paths of cpack and of the build folder are compiled in as macros. The package is
        // made from that existing build, so CPackConfig.cmake must already have been generated
        // there.
        const Run cpack = Start(QStringLiteral(KESTOVA_CPACK),
                                {"-G", "DEB", "-B", out, "--config",
                                 QStringLiteral(KESTOVA_BUILD_DIR "/CPackConfig.cmake")});
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
        // Exactly one package is expected. The check also protects the call of first() below,
        // which must not be made on an empty list.
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        m_deb = out + u'/' + debs.first();
        // The option -x only extracts the files. Nothing is installed and no maintainer scripts
        // run, so the system stays unchanged.
        const Run unpack = Start(QStringLiteral("dpkg-deb"), {"-x", m_deb, root()});
        QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.output));
    }

    void filesInTheirPlaces_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("executable");
        QTest::newRow("program") << "usr/lib/kestova/kestova" << true;
        QTest::newRow("the program's hdl_dump") << "usr/lib/kestova/hdl_dump" << true;
        QTest::newRow("menu entry") << "usr/share/applications/kestova.desktop" << false;
        QTest::newRow("icon") << "usr/share/icons/hicolor/scalable/apps/kestova.svg" << false;
        // Every size the program draws is in the icon theme too, for desktops without SVG.
        for (const int size : AppIconSizes())
            QTest::addRow("icon %dx%d", size, size)
                << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/kestova.png").arg(size)
                << false;
        QTest::newRow("copyright") << "usr/share/doc/kestova/copyright" << false;
    }
    void filesInTheirPlaces() {
        QFETCH(QString, file);
        QFETCH(bool, executable);
        const QFileInfo info(root() + u'/' + file);
        // isFile() follows symbolic links, so links are ruled out separately: these must be real
        // files in the package.
        QVERIFY2(info.isFile() && !info.isSymLink(), qPrintable(file));
        // The comparison works both ways: a program without its execute permission fails, and so
        // does a data file that has one.
        QCOMPARE(info.isExecutable(), executable);
    }

    void iconPicturesAreDrawnAtTheirSizes() {
        for (const int size : AppIconSizes()) {
            const QImage picture(
                root() +
                QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/kestova.png").arg(size));
            // An image that is missing or cannot be read has the size 0 by 0, so this comparison
            // catches that as well as a picture drawn at the wrong size.
            QCOMPARE(picture.size(), QSize(size, size));
            QVERIFY(picture.hasAlphaChannel());
        }
    }

    void commandOnPathRunsTheProgram() {
        const QFileInfo link(root() + QStringLiteral("/usr/bin/kestova"));
        QVERIFY(link.isSymLink());
        // symLinkTarget() returns an absolute path, resolving a relative link from the link's own
        // folder. The link in the package must therefore be relative: an absolute one would lead
        // to /usr/lib of the running system, outside the unpacked root.
        QCOMPARE(link.symLinkTarget(), root() + QStringLiteral("/usr/lib/kestova/kestova"));
        // The menu entry starts that command.
        QFile desktop(root() + QStringLiteral("/usr/share/applications/kestova.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QString entry = QString::fromUtf8(desktop.readAll());
        // Files opened from a file manager are handed to it, several at once.
        QVERIFY(entry.contains(QStringLiteral("\nExec=kestova %F\n")));
        // The line breaks on both sides make this match the whole line, so a value such as
        // kestova.svg would not pass.
        QVERIFY(entry.contains(QStringLiteral("\nIcon=kestova\n")));
    }

    // Although it stands among the slots, this is not run as a test, because Qt Test calls only
    // those that return void and take no arguments. If the file cannot be opened the text is
    // empty, and the checks that look for values in it fail.
    QString desktopEntry() const {
        QFile file(root() + QStringLiteral("/usr/share/applications/kestova.desktop"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The values of one key of the menu entry, split at ";".
    QStringList desktopEntryList(const QString& key) const {
        // The key is matched together with "=", so a translated line such as Keywords[de]= is
        // passed over. For MimeType the value starts at position 9. Skipping empty parts drops the
        // one after a closing semicolon.
        for (const QString& line : desktopEntry().split(u'\n'))
            if (line.startsWith(key + u'='))
                return line.mid(key.size() + 1).split(u';', Qt::SkipEmptyParts);
        return {};
    }

    void menuEntryHasKeywords() {
        const QStringList keywords = desktopEntryList(QStringLiteral("Keywords"));
        // Each word must be a complete entry of the list in this exact case; being part of a
        // longer keyword is not enough.
        for (const char* word : {"PlayStation", "PS2", "HDLoader"})
            QVERIFY2(keywords.contains(QLatin1String(word)), qPrintable(keywords.join(u';')));
    }

    // Each image type the menu entry declares is one the desktop recognises by the file name:
    // the system's MIME database with the package's own additions, built afresh here.
    void imageTypesAreDeclaredAndKnown_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("type");
        QTest::newRow("ISO image") << "game.iso"
                                   << "application/x-cd-image";
        QTest::newRow("cue sheet") << "game.cue"
                                   << "application/x-cue";
        QTest::newRow("Nero image") << "game.nrg"
                                    << "application/x-nrg";
    }
    void imageTypesAreDeclaredAndKnown() {
        QFETCH(QString, fileName);
        QFETCH(QString, type);
        // The declaration is checked before the tool is looked for, so this half of the test
        // counts even where the rest is skipped.
        QVERIFY2(desktopEntryList(QStringLiteral("MimeType")).contains(type), qPrintable(type));
        const QString update =
            QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (update.isEmpty())
            QSKIP("update-mime-database is not installed (scripts/deps.sh --test installs it)");
        QTemporaryDir mime;
        // update-mime-database reads its sources from the packages folder inside the folder it is
        // given, and writes the results, globs2 among them, beside it.
        QVERIFY(QDir().mkpath(mime.path() + QStringLiteral("/packages")));
        // The system's own definitions are needed as a base. If this file is absent the copy
        // fails, and the test fails instead of skipping.
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                            mime.path() + QStringLiteral("/packages/freedesktop.org.xml")));
        const QString ours = root() + QStringLiteral("/usr/share/mime/packages/kestova.xml");
        QVERIFY(QFile::copy(ours, mime.path() + QStringLiteral("/packages/kestova.xml")));
        const Run run = Start(update, {mime.path()});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QFile globs(mime.path() + QStringLiteral("/globs2"));
        QVERIFY(globs.open(QIODevice::ReadOnly));
        // A line in globs2 has the form weight:type:pattern. For game.cue the text looked for is
        // :application/x-cue:*.cue, which begins at the colon so that the weight does not matter.
        const QString pattern =
            u':' + type + QStringLiteral(":*") + fileName.mid(fileName.indexOf(u'.'));
        // The added line break makes the pattern end there, so a longer extension with the same
        // beginning does not count.
        QVERIFY2(QString::fromUtf8(globs.readAll()).contains(pattern + u'\n'), qPrintable(pattern));
    }

    void appStreamFilePassesTheValidator() {
        const QString metainfo =
            root() + QStringLiteral("/usr/share/metainfo/org.example.kestova.metainfo.xml");
        QVERIFY(QFileInfo(metainfo).isFile());
        QFile file(metainfo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // It names the menu entry that the package installs.
        QVERIFY(QString::fromUtf8(file.readAll())
                    .contains(QStringLiteral(
                        "<launchable type=\"desktop-id\">kestova.desktop</launchable>")));
        const QString appstreamcli = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (appstreamcli.isEmpty())
            QSKIP("appstreamcli is not installed (scripts/deps.sh --test installs appstream)");
        // With --no-net the result does not depend on a connection, because addresses in the file
        // are not fetched.
        const Run run = Start(appstreamcli, {"validate", "--no-net", "--pedantic", metainfo});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    }

    // CMake joins the items of a list with semicolons. One in the description would show that its
    // pieces were passed on as a list instead of a single text.
    void descriptionIsOneText() {
        const Run description = Start(QStringLiteral("dpkg-deb"), {"-f", m_deb, "Description"});
        QCOMPARE(description.exitCode, 0);
        QVERIFY2(description.output.contains(QStringLiteral("HDLoader layout")),
                 qPrintable(description.output));
        QVERIFY2(!description.output.contains(u';'), qPrintable(description.output));
    }

    // The hardening of Debian's builds: relocations read-only and bound at start-up, stack
    // protection. (Fortified calls show only where a call's buffer size is known when it is
    // compiled, so their absence proves nothing.)
    void programsAreHardened_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("program") << "usr/lib/kestova/kestova";
        QTest::newRow("the program's hdl_dump") << "usr/lib/kestova/hdl_dump";
    }
    void programsAreHardened() {
        QFETCH(QString, file);
        const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
        if (readelf.isEmpty())
            QSKIP("readelf is not installed (it comes with binutils)");
        const QString path = root() + u'/' + file;
        // Each listing serves one of the checks below: the program headers show the read-only
        // relocations, the dynamic section the binding, and the dynamic symbols the stack
        // protector. The wide format keeps long entries on one line.
        const Run headers =
            Start(readelf, {"--wide", "--program-headers", "--dynamic", "--dyn-syms", path});
        QCOMPARE(headers.exitCode, 0);
        QVERIFY2(headers.output.contains(QStringLiteral("GNU_RELRO")), "no RELRO");
        // Immediate binding can be recorded in either of two dynamic entries, which readelf prints
        // differently, so either text is enough.
        QVERIFY2(headers.output.contains(QStringLiteral("BIND_NOW")) ||
                     headers.output.contains(QStringLiteral("Flags: NOW")),
                 "no immediate binding");
        // Functions compiled with stack protection call this symbol on a damaged stack. Finding it
        // shows that protection is in use in the program, not that every function has it.
        QVERIFY2(headers.output.contains(QStringLiteral("__stack_chk_fail")), "no stack protector");
    }

    void hdlDumpIsTheBridgeNotTheStandIn() {
        QTemporaryDir empty;
        QDir().mkpath(empty.path() + QStringLiteral("/sys/block"));
        // The changes are made to a copy of the environment that is passed to the two runs, so the
        // other tests keep theirs.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTOVA_SYSTEM_ROOT"), empty.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), empty.path());
        // With PATH set to a folder without programs, an hdl_dump installed on the machine cannot
        // be found there. The tool itself still starts because it is called by its full path.
        env.insert(QStringLiteral("PATH"), empty.path());
        // A value set by whoever runs the tests would otherwise be inherited.
        env.remove(QStringLiteral("KESTOVA_REAL_HDL_DUMP"));
        const QString tool = root() + QStringLiteral("/usr/lib/kestova/hdl_dump");
        // The bridge answers the device query itself, with no disks here ...
        const Run query = Start(tool, {"query"}, env);
        QCOMPARE(query.exitCode, 0);
        // The two headings follow each other with only an empty line between them, so a hard drive
        // in the list would break the match.
        QVERIFY2(query.output.startsWith(QStringLiteral("Hard drives:\n\nOptical drives:\n")),
                 qPrintable(query.output));
        // ... and hands every other verb to a real tool, which is missing here.
        const Run toc = Start(tool, {"hdl_toc", "127.0.0.2"}, env);
        // A tool that could not be started would also give a code other than 0, so the message is
        // checked next to tell the two cases apart.
        QVERIFY(toc.exitCode != 0);
        QVERIFY2(toc.output.startsWith(QStringLiteral("hdl_dump: the real hdl_dump was not found")),
                 qPrintable(toc.output));
    }

    void dependsOnTheRuntimeLibraries() {
        const Run depends = Start(QStringLiteral("dpkg-deb"), {"-f", m_deb, "Depends"});
        QCOMPARE(depends.exitCode, 0);
        // The names are searched for as parts of the field, so version conditions do not matter,
        // and a name with a suffix, such as libqt6core6t64, matches as well.
        for (const char* package :
             {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6multimedia6", "libsimpleini1"})
            QVERIFY2(depends.output.contains(QLatin1String(package)), qPrintable(depends.output));
    }

    // "Allow access to this disk": the polkit action of the privileged step, asking for an
    // administrator once a while (auth_admin_keep), and the step itself where the action says.
    void polkitActionOfTheDiskAccessStep() {
        const QString file =
            root() + QStringLiteral("/usr/share/polkit-1/actions/org.kestova.disk-access.policy");
        QFile policy(file);
        QVERIFY2(policy.open(QIODevice::ReadOnly), qPrintable(file));
        QXmlStreamReader xml(&policy);
        // These collect what the loop below finds, and are compared only after the whole file has
        // been read. A second action in the file would overwrite the first one's id and path.
        QString action, path, element;
        QMap<QString, QString> defaults;
        bool inDefaults = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                // The name is kept in a variable because readElementText() moves the reader on to
                // the closing tag. The values under defaults are stored by this saved name.
                element = xml.name().toString();
                if (element == u"action")
                    action = xml.attributes().value(QStringLiteral("id")).toString();
                else if (element == u"defaults")
                    inDefaults = true;
                else if (element == u"annotate" && xml.attributes().value(QStringLiteral("key")) ==
                                                       u"org.freedesktop.policykit.exec.path")
                    path = xml.readElementText();
                else if (inDefaults)
                    defaults.insert(element, xml.readElementText());
            } else if (xml.isEndElement() && xml.name() == u"defaults") {
                // The flag limits collection to the children of defaults; without this reset,
                // elements after it would be stored as defaults too.
                inDefaults = false;
            }
        }
        // The loop also ends when the XML is malformed, because atEnd() is true after an error.
        // Without this check a file read halfway could be judged by its first part.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(action, QStringLiteral("org.kestova.disk-access"));
        QCOMPARE(defaults.value(QStringLiteral("allow_active")), QStringLiteral("auth_admin_keep"));
        // The value yes would grant the action without asking for a password. Sessions that are
        // not active or not local must not get that.
        QVERIFY(!defaults.value(QStringLiteral("allow_any")).startsWith(u"yes"));
        QVERIFY(!defaults.value(QStringLiteral("allow_inactive")).startsWith(u"yes"));
        QCOMPARE(path, QStringLiteral("/usr/lib/kestova/kestova-disk-access"));
        // The policy names the path on an installed system, so the root is put in front of it to
        // find the same file in the unpacked tree.
        const QFileInfo step(root() + path);
        QVERIFY2(step.isFile() && step.isExecutable(), qPrintable(step.filePath()));
        // The step is no set-user-ID program: only pkexec makes it privileged.
        struct stat info {};
        // QFileInfo's permissions do not include the set-user-ID bit, so the mode is read with the
        // system call.
        QCOMPARE(::stat(QFile::encodeName(step.filePath()).constData(), &info), 0);
        QVERIFY(!(info.st_mode & S_ISUID));
    }

    void lintianFindsNoErrorOrWarning() {
        const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
        if (lintian.isEmpty())
            QSKIP("lintian is not installed (scripts/deps.sh --test installs it)");
        // Errors and warnings make lintian exit with a code other than 0, while pedantic remarks
        // are printed without failing the test. The display limit of 0 lists every occurrence of a
        // tag in the report.
        const Run run = Start(lintian, {"--pedantic", "--fail-on", "error,warning",
                                        "--tag-display-limit", "0", m_deb});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        // The printed tags are checked in addition to the exit code: lines for errors begin with
        // E: and those for warnings with W:.
        QVERIFY2(!run.output.contains(QStringLiteral("E: ")), qPrintable(run.output));
        QVERIFY2(!run.output.contains(QStringLiteral("W: ")), qPrintable(run.output));
    }
};

// A QCoreApplication is enough even for the icon test, because QImage can load pictures without a
// GUI application.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"

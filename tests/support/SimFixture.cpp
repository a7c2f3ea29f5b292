/*
 * Sets up a throwaway installation in a temporary folder and drives the simulated tool in it. The
 * constructor redirects HOME, the simulator's state variable and the program folder, then copies
 * the tool in; the destructor undoes the redirection. The set-up verbs build an argument list and
 * hand it to setUp(), which starts the copied tool through run() and keeps the text of a failure.
 * Child processes inherit the changed environment, which is how the tool is pointed at this
 * fixture's folders.
 */
#include "support/SimFixture.h"

#include "tool/ToolLocation.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QString StandIn() {
    return QStringLiteral(KESTOVA_BUILD_DIR "/hdl_dump");
}

const char SimHomeVariable[] = "HDL_DUMP_SIM_HOME";
const char HomeVariable[] = "HOME";

} // namespace

SimFixture::SimFixture(const QString& subfolder) {
    // Both old values are saved before the early return below: the destructor still runs for a
    // fixture that is not valid, and with the flags left at false it would unset HOME.
    m_hadSimHome = qEnvironmentVariableIsSet(SimHomeVariable);
    m_oldSimHome = qgetenv(SimHomeVariable);
    m_hadHome = qEnvironmentVariableIsSet(HomeVariable);
    m_oldHome = qgetenv(HomeVariable);
    if (!m_dir.isValid())
        return;
    const QDir root(m_dir.path());
    m_programDir = m_dir.path() + u'/';
    // For a temporary folder /tmp/x and the subfolder "program" this gives /tmp/x/program/;
    // without a subfolder, /tmp/x/ itself is the program folder.
    if (!subfolder.isEmpty())
        m_programDir += subfolder + u'/';
    const bool folders =
        root.mkpath(m_programDir) && root.mkpath(statePath()) && root.mkpath(homePath());
    qputenv(SimHomeVariable, QFile::encodeName(statePath()));
    qputenv(HomeVariable, QFile::encodeName(homePath()));
    SetAppDirForTesting(m_programDir);
    m_ok = folders && restoreTool();
}

SimFixture::~SimFixture() {
    SetAppDirForTesting(QString());
    // A variable set to nothing differs from one that is not set, and qgetenv gives an empty array
    // for both, so the flag decides between putting back and unsetting.
    if (m_hadSimHome)
        qputenv(SimHomeVariable, m_oldSimHome);
    else
        qunsetenv(SimHomeVariable);
    if (m_hadHome)
        qputenv(HomeVariable, m_oldHome);
    else
        qunsetenv(HomeVariable);
}

QString SimFixture::statePath() const {
    return m_dir.filePath(QStringLiteral("sim-state"));
}
QString SimFixture::homePath() const {
    return m_dir.filePath(QStringLiteral("home"));
}
QString SimFixture::filePath(const QString& name) const {
    return m_dir.filePath(name);
}

void SimFixture::removeTool() const {
    QFile::remove(toolPath());
}

bool SimFixture::restoreTool() const {
    // QFile::copy does not overwrite, so a tool already in place counts as success here, without a
    // look at its contents.
    if (QFile::exists(toolPath()))
        return true;
    // A copy, not a link: the program folder is the tool's own, as in an installation.
    return QFile::copy(StandIn(), toolPath()) &&
           QFile::setPermissions(toolPath(), QFile::permissions(StandIn()));
}

SimFixture::Result SimFixture::run(const QStringList& arguments) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_dir.path());
    process.start(toolPath(), arguments);
    Result result;
    // Without a start, or with no end within 60 seconds, the wait fails and exitCode keeps its -1.
    // The second wait lets the killed process end before what it wrote is read.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.output = QString::fromLocal8Bit(process.readAll());
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    // The exit code means nothing after a crash, so -1 stays and setUp() counts it as a failure.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

bool SimFixture::setUp(const QStringList& arguments) {
    const Result result = run(arguments);
    if (result.exitCode == 0)
        return true;
    // Gives, for example, "sim_rate 5 -> 1: " and the tool's output. A later success does not
    // clear it, so lastError() is the latest failure.
    m_lastError = arguments.join(u' ') + QStringLiteral(" -> ") + QString::number(result.exitCode) +
                  QStringLiteral(": ") + result.output;
    return false;
}

bool SimFixture::demo() {
    return setUp({QStringLiteral("sim_demo"), QStringLiteral("--reset")});
}

bool SimFixture::addDisk(const QString& name, int megabytes, bool formatted) {
    return setUp({QStringLiteral("sim_add_disk"), name, QString::number(megabytes),
                  formatted ? QStringLiteral("formatted") : QStringLiteral("unformatted")});
}

bool SimFixture::console(const QString& address, bool on, int megabytes) {
    QStringList arguments{QStringLiteral("sim_console"), address,
                          on ? QStringLiteral("on") : QStringLiteral("off")};
    // Zero or less leaves the size out of the command altogether.
    if (megabytes > 0)
        arguments << QString::number(megabytes);
    return setUp(arguments);
}

bool SimFixture::optical(const QString& name, const QString& letter, const QString& imagePath) {
    return setUp({QStringLiteral("sim_optical"), name, letter,
                  imagePath.isEmpty() ? QStringLiteral("none") : imagePath});
}

QString SimFixture::makeImage(const QString& fileName, const QString& kind, const QString& volume,
                              const QString& startup, int megabytes) {
    const QString path = filePath(fileName);
    if (!setUp({QStringLiteral("sim_make_image"), path, kind, volume, startup,
                QString::number(megabytes)}))
        return QString();
    return path;
}

bool SimFixture::addGame(const QString& device, const QString& name, bool dvd, qint64 sizeKb,
                         const QString& startup, const QString& flags) {
    QStringList arguments{QStringLiteral("sim_add_game"),
                          device,
                          name,
                          dvd ? QStringLiteral("dvd") : QStringLiteral("cd"),
                          QString::number(sizeKb),
                          startup};
    if (!flags.isEmpty())
        arguments << flags;
    return setUp(arguments);
}

bool SimFixture::removeDevice(const QString& device) {
    return setUp({QStringLiteral("sim_remove"), device});
}

bool SimFixture::setRate(int kibPerSecond) {
    return setUp({QStringLiteral("sim_rate"), QString::number(kibPerSecond)});
}

#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary installation of the program with the stand-in hdl_dump: a program folder holding
// a copy of the stand-in (the program's code is pointed at it with SetAppDirForTesting), a
// state folder of its own for the simulated devices (HDL_DUMP_SIM_HOME) and a home folder of
// its own (HOME, where the tool keeps .hdl_dump.conf). The two variables are set for this
// process, so every tool run the program starts sees them; the destructor puts back what was
// there before. One fixture at a time.
class SimFixture {
public:
    struct Result {
        int exitCode = -1; // -1 when the stand-in could not be run or did not end
        QString output;    // standard output and standard error together
    };

    // subfolder: a folder inside the temporary one to use as the program folder, for example
    // one whose name holds a blank.
    explicit SimFixture(const QString& subfolder = QStringLiteral("program"));
    ~SimFixture();
    SimFixture(const SimFixture&) = delete;
    SimFixture& operator=(const SimFixture&) = delete;

    bool isValid() const { return m_ok; }

    QString programDir() const { return m_programDir; } // ends with "/"
    QString toolPath() const { return m_programDir + QStringLiteral("hdl_dump"); }
    QString configPath() const { return m_programDir + QStringLiteral("config.cfg"); }
    QString statePath() const;
    QString homePath() const;
    // A path inside the temporary folder (outside the program folder), for images and files.
    QString filePath(const QString& name) const;

    // Takes the stand-in away (for the tool-missing paths) and puts it back.
    void removeTool() const;
    bool restoreTool() const;

    // Runs the stand-in with the arguments, as the program would (no shell).
    Result run(const QStringList& arguments) const;

    // The set-up verbs. Each must succeed; when one fails, the returned value is false and
    // lastError() names the command and its output.
    bool demo();
    bool addDisk(const QString& name, int megabytes, bool formatted = true);
    bool console(const QString& address, bool on, int megabytes = 0);
    // imagePath empty: a drive without a disc.
    bool optical(const QString& name, const QString& letter, const QString& imagePath);
    // kind: "cd", "dvd", "dvd9" or "foreign". Returns the image's path, empty on failure.
    QString makeImage(const QString& fileName, const QString& kind, const QString& volume,
                      const QString& startup, int megabytes);
    bool addGame(const QString& device, const QString& name, bool dvd, qint64 sizeKb,
                 const QString& startup, const QString& flags = QString());
    bool removeDevice(const QString& device);
    bool setRate(int kibPerSecond);

    QString lastError() const { return m_lastError; }

private:
    bool setUp(const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_programDir;
    bool m_ok = false;
    QString m_lastError;
    QByteArray m_oldSimHome, m_oldHome;
    bool m_hadSimHome = false, m_hadHome = false;
};

#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

// A temporary program folder whose hdl_dump is the scriptable fake tool (tests/tools/
// fake_tool.cpp), linked under the tool's name. Point the program at it with
// SetAppDirForTesting(folder.path()).
class FakeToolFolder {
public:
    // subfolder: a folder inside the temporary one to use as the program folder, for
    // example one whose name holds a blank.
    explicit FakeToolFolder(const QString& subfolder = QString()) {
        m_path = m_dir.path() + u'/';
        if (!subfolder.isEmpty()) {
            QDir(m_dir.path()).mkpath(subfolder);
            m_path += subfolder + u'/';
        }
        m_ok = m_dir.isValid() && QFile::link(Program(), toolPath());
    }

    static QString Program() { return QStringLiteral(KESTOVA_BUILD_DIR "/fake_tool"); }

    bool isValid() const { return m_ok; }
    QString path() const { return m_path; }
    QString toolPath() const { return m_path + QStringLiteral("hdl_dump"); }
    void removeTool() const { QFile::remove(toolPath()); }

    // The instructions of every later run, one a line (see fake_tool.cpp).
    void setScript(const QStringList& instructions) const {
        QFile file(m_path + QStringLiteral("fake_tool.script"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(instructions.join(u'\n').toUtf8() + '\n');
    }

    // The arguments of every run so far (tab-separated), one entry per run.
    QStringList runs() const {
        QFile file(m_path + QStringLiteral("fake_tool.log"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    int runCount() const { return static_cast<int>(runs().size()); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
};

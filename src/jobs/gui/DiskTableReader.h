#pragma once

#include "jobs/QueueCheck.h"
#include "tool/cStdIO.h"

#include <QObject>
#include <QString>
#include <optional>

// Reads what the check of pending installs needs to know of a disk from the tool: its
// partitions and free space ("toc") and its games ("hdl_toc").
//
// Its commands run on a runner of its own, between the user's commands: their output is not
// the interpreter's to read.
class DiskTableReader final : public QObject {
    Q_OBJECT
public:
    explicit DiskTableReader(QObject* parent = nullptr);

    // Switched on from the start. Off, no table is read: for a tool that keeps no tables, such
    // as the tests' scriptable fake tool.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // The device's table as the tool lists it now (the device as job commands name it);
    // nothing when the tool could not list its partitions.
    std::optional<DiskTable> Read(const QString& device);

private:
    cStdIO m_runner;
    bool m_enabled = true;
};

#pragma once

#include "jobs/QueueCheck.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class Dialogs;
class JobQueue;
class frmMain;
struct AppState;

// Runs the check of pending installs (QueueCheck.h) before an install is queued (one image, or
// each entry of a batch) and when Start Job Queue is pressed. The installs to each device are
// checked against the device's table as the tool lists it (read once per device and kept until
// ForgetTables); where the tool cannot list it, the installs to the device the main window
// shows are checked against the table shown there. Every install is checked against the other
// pending ones.
class QueueChecker {
public:
    // The device the main window shows (as job commands name it) and its table; nothing when
    // no table has been read.
    using ShownTable = std::function<std::optional<std::pair<QString, DiskTable>>()>;
    // The device's table read from the tool now; nothing when it could not be read.
    using TableReader = std::function<std::optional<DiskTable>(const QString& device)>;
    // Whether the tool may be asked now (nothing else runs); a table not read is then read at
    // the next check.
    using MayRead = std::function<bool()>;

    QueueChecker(JobQueue& queue, Dialogs& dialogs, ShownTable shownTable, TableReader reader = {},
                 MayRead mayRead = {})
        : m_queue(queue), m_dialogs(dialogs), m_shownTable(std::move(shownTable)),
          m_reader(std::move(reader)), m_mayRead(std::move(mayRead)) {}

    // The tables read are forgotten: the next check reads them again.
    void ForgetTables() { m_read.clear(); }

    // The device's table read from the tool now; nothing when it cannot be read now.
    std::optional<DiskTable> ReadTable(const QString& device);

    // The free space of the device as the check counts it (its table as read for the check, or
    // the one the main window shows); nothing when no table is known.
    std::optional<double> FreeSpaceOf(const QString& device) const;

    // The queue's installs that have still to run, in order, with the space their image files
    // take (unknown for an optical drive).
    QList<PlannedInstall> PendingInstalls() const;

    // The verdicts of these new installs, checked after the pending ones (a batch window calls
    // this with all its entries, which are queued after the jobs already there).
    QList<InstallVerdict> CheckNewInstalls(const QList<PlannedInstall>& installs) const;

    // Before one install is queued (the tables read anew): a refusal is shown and gives false; a
    // warning asks whether to queue it all the same.
    bool MayQueue(const PlannedInstall& install);

    // At Start (the tables read anew): the pending installs that the tool would refuse, each with
    // its row result. When there are any the user is asked whether to run the other jobs; false
    // means go back.
    bool MayStart(QHash<int, QString>& leftOut);

private:
    // The tables of the devices these installs go to.
    QHash<QString, DiskTable> tables(const QList<PlannedInstall>& installs) const;
    std::optional<DiskTable> readTable(const QString& device) const;

    JobQueue& m_queue;
    Dialogs& m_dialogs;
    ShownTable m_shownTable;
    TableReader m_reader;
    MayRead m_mayRead;
    // Each device asked, with what the tool listed (nothing when it could not list it).
    mutable QHash<QString, std::optional<DiskTable>> m_read;
};

// The table of the device the main window shows: its game list and the free space the last
// reading of its table left; nothing while no table is shown.
QueueChecker::ShownTable MainWindowTable(const frmMain& window, const AppState& state);

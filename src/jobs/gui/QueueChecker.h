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
// each entry of a batch) and when Start Job Queue is pressed. The installs to the device the
// main window shows are checked against its table as the program read it last (its games and
// free space); every install is checked against the other pending ones.
class QueueChecker {
public:
    // The device the main window shows (as job commands name it) and its table; nothing when
    // no table has been read.
    using ShownTable = std::function<std::optional<std::pair<QString, DiskTable>>()>;

    QueueChecker(JobQueue& queue, Dialogs& dialogs, ShownTable shownTable)
        : m_queue(queue), m_dialogs(dialogs), m_shownTable(std::move(shownTable)) {}

    // The queue's installs that have still to run, in order, with the space their image files
    // take (unknown for an optical drive).
    QList<PlannedInstall> PendingInstalls() const;

    // The verdicts of these new installs, checked after the pending ones (a batch window calls
    // this with all its entries, which are queued after the jobs already there).
    QList<InstallVerdict> CheckNewInstalls(const QList<PlannedInstall>& installs) const;

    // Before one install is queued: a refusal is shown and gives false; a warning asks whether
    // to queue it all the same.
    bool MayQueue(const PlannedInstall& install);

    // At Start: the pending installs that the tool would refuse, each with its row result. When
    // there are any the user is asked whether to run the other jobs; false means go back.
    bool MayStart(QHash<int, QString>& leftOut);

private:
    QHash<QString, DiskTable> tables() const;

    JobQueue& m_queue;
    Dialogs& m_dialogs;
    ShownTable m_shownTable;
};

// The table of the device the main window shows: its game list and the free space the last
// reading of its table left; nothing while no table is shown.
QueueChecker::ShownTable MainWindowTable(const frmMain& window, const AppState& state);

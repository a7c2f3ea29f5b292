#pragma once

#include "tool/ArgumentCheck.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct AppState;
class Dialogs;
class JobQueue;
class Pinger;
class QTreeWidget;
class QTreeWidgetItem;
class Settings;
class SourceSelection;
class TargetSelection;
class TocSafetyNet;
class ToolDispatch;
class frmMain;

// What the game operations of the Browse and Install pages work with; the program owns all of
// it for its whole run.
struct OperationServices {
    frmMain& window;
    AppState& state;
    ToolDispatch& tool;
    Dialogs& dialogs;
    const Settings& settings;
    JobQueue& queue;
    Pinger& pinger;
    TargetSelection& target;
    SourceSelection& source;
    std::function<void(const QString&)> showBalloon; // the notification area's balloon
    TocSafetyNet* safetyNet = nullptr;               // backs up a disk's table before it is changed

    // Backs up the table of contents of the device before a change; true when the change may
    // go on (always without a safety net).
    bool backUpBeforeWrite(const QString& device) const;

    // Shows the balloon unless the user has turned balloons off ("BalloonTips").
    void balloon(const QString& text) const;

    // Warns with the problem and returns true when the text cannot stand on a command line as
    // that kind of argument.
    bool refused(ArgumentKind kind, const QString& text) const;

    // The active target's device reference, or nullopt (after a warning) when the console's
    // address cannot stand on a command line.
    std::optional<QString> deviceReference() const;

    // Warns and returns true when the queue has no room for that many more jobs.
    bool queueFull(int jobs = 1) const;

    // Appends a "Pending" job with these fields (no startup file, type or flags) and this
    // command line; returns the job's number.
    int addJob(const QString& task, const QString& source, const QString& destination,
               const QString& name, const QString& command) const;
};

// The one game a command works on: the game list's current item when it is selected and the
// only selected one. nullptr when the list is empty or no such item is current; when several
// games are selected the multiple-games warning is shown and the result is nullptr too.
QTreeWidgetItem* ChosenGame(QTreeWidget& lstHD, Dialogs& dialogs);

// The names of the selected games, in list order.
QStringList SelectedGameNames(const QTreeWidget& lstHD);

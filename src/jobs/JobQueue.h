#pragma once

#include "jobs/JobResults.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// One row of the job queue. All fields are text; only JobCommand decides what runs, the others
// describe the job to the user (and Task, Source and Destination tell the runner which device a
// job touches).
struct JobRecord {
    QString Result; // the job state, see the Job* texts below
    QString Task;
    QString Source;
    QString Destination;
    QString Name;
    QString Startup;
    QString Type;
    QString Flags;
    QString JobCommand; // the tool's arguments (everything after its file name); not shown

    // The file on the computer a job writes (an extract or a disc image) is the one its
    // command names when it runs (JobOutputFile), so an edited command writes where it says.
    // ReplaceableFile is an existing file that the user agreed, when the job was queued, may be
    // replaced by the job's output; the agreement holds for that file only. Empty when none.
    QString ReplaceableFile;
    // A file the job itself created that holds no finished output: the one beside the output
    // file that the tool writes while the job runs (see FileBeside.h), still named here when
    // the program or the computer stopped during the job. The job's next run, or removing the
    // job, removes it. Empty when there is none.
    QString PartialFile;

    bool operator==(const JobRecord&) const = default;
};

// The job states held in Result.
inline const QString JobPending = QStringLiteral("Pending");
inline const QString JobActive = QStringLiteral("Active");
inline const QString JobComplete = QStringLiteral("Complete");
inline const QString JobAborted = QStringLiteral("Aborted");
inline const QString JobErrorPrefix = QStringLiteral("Error (");
// An install whose copy was read back and found equal to its source.
inline const QString JobVerified = QStringLiteral("Verified");

// Whether a job's work is done ("Complete" or "Verified"): a new run leaves it alone.
bool IsJobDone(const QString& result);

// Whether the user may change a job's command line: not while it runs, nor once it is done.
bool IsJobCommandEditable(const QString& result);

// The answer of the "Edit command" box as the new command line: a cancelled or blank answer
// keeps the current command; any other answer is taken exactly as typed.
QString EditedJobCommand(const QString& current, const std::optional<QString>& answer);

// The job queue: the rows of the queue list, in order. The list view shows it; the runner, the
// output interpreter and the status page read and write rows through it. Rows of the JobResults
// calls and of the job* accessors are counted from 1, as job numbers are; the model rows of
// the view are counted from 0.
class JobQueue final : public QAbstractTableModel, public JobResults {
    Q_OBJECT
public:
    enum Column {
        ResultColumn,
        TaskColumn,
        SourceColumn,
        DestinationColumn,
        NameColumn,
        StartupColumn,
        TypeColumn,
        FlagsColumn,
        ColumnCount
    };
    // Column widths in twips (1/1440 inch), in column order.
    static constexpr std::array<int, ColumnCount> ColumnWidthsTwips = {1000, 1125, 1100, 1375,
                                                                       1700, 1200, 900,  1000};
    static QString columnCaption(int column);

    // Job numbers are 16 bits wide (the runner's CurrentJobNumber), so a queue holds no more
    // jobs than that can number.
    static constexpr int MaxJobs = 65535;

    explicit JobQueue(QObject* parent = nullptr);

    // Whether that many more jobs fit in the queue.
    bool hasRoomFor(int jobs) const { return jobs <= MaxJobs - jobCount(); }

    // Appends a "Pending" row with these fields and an empty JobCommand; returns its job
    // number (the new last row). The caller sets the command with setJobCommand. A full queue
    // takes no job: the result is 0 (callers check hasRoomFor first and tell the user).
    int AddJob(const QString& task, const QString& source, const QString& destination,
               const QString& name, const QString& startup, const QString& type,
               const QString& flags);

    // The row with that job number; an empty record outside 1..jobCount().
    JobRecord job(int row) const;
    QString jobCommand(int row) const;
    void setJobCommand(int row, const QString& command);
    // The existing file the job may replace, and the unfinished file it owns (see JobRecord).
    void setJobReplaceableFile(int row, const QString& path);
    void setJobPartialFile(int row, const QString& path);

    // Removes one row (ignored outside 1..jobCount()), or every row whatever its state.
    void removeJob(int row);
    void clearJobs();

    // Puts back a queue saved by an earlier run in place of the current rows (at most MaxJobs of
    // them: the caller keeps the rest). It does not count as a change: the rows are the ones the
    // file already holds.
    void restoreJobs(const QList<JobRecord>& jobs);

    // JobResults
    int jobCount() const override;
    QString jobResult(int row) const override;
    void setJobResult(int row, const QString& result) override;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Any row was added, removed, or had a field changed (also the fields that are not shown).
    void changed();

private:
    bool isJob(int row) const { return row >= 1 && row <= m_jobs.size(); }

    QList<JobRecord> m_jobs;
};

/*
 * Holds the job rows in one list and serves them both as a table model and through calls that take
 * a job number. Job numbers start at 1 and list indexes at 0, so those calls check the number
 * first and then subtract one. Edits to the rows end in changed(), while restoreJobs resets the
 * view without it. AddJob leaves the command empty, so setJobCommand has to follow it with the
 * number AddJob returned.
 */
#include "jobs/JobQueue.h"

bool IsJobDone(const QString& result) {
    return result == JobComplete || result == JobVerified;
}

bool IsJobCommandEditable(const QString& result) {
    // Everything but Active, Complete and Verified passes, so pending, aborted and failed jobs can
    // be edited.
    return result != JobActive && !IsJobDone(result);
}

QString EditedJobCommand(const QString& current, const std::optional<QString>& answer) {
    if (!answer || answer->trimmed().isEmpty())
        return current;
    return *answer;
}

namespace {

const QString& Field(const JobRecord& job, int column) {
    switch (column) {
    case JobQueue::ResultColumn:
        return job.Result;
    case JobQueue::TaskColumn:
        return job.Task;
    case JobQueue::SourceColumn:
        return job.Source;
    case JobQueue::DestinationColumn:
        return job.Destination;
    case JobQueue::NameColumn:
        return job.Name;
    case JobQueue::StartupColumn:
        return job.Startup;
    case JobQueue::TypeColumn:
        return job.Type;
    // FlagsColumn lands here, as would a column outside the table, so the caller has to pass a
    // checked index.
    default:
        return job.Flags;
    }
}

} // namespace

QString JobQueue::columnCaption(int column) {
    switch (column) {
    case ResultColumn:
        return QStringLiteral("Result");
    case TaskColumn:
        return QStringLiteral("Task");
    case SourceColumn:
        return QStringLiteral("Source");
    case DestinationColumn:
        return QStringLiteral("Destination");
    case NameColumn:
        return QStringLiteral("Name");
    case StartupColumn:
        return QStringLiteral("Startup");
    case TypeColumn:
        return QStringLiteral("Type");
    case FlagsColumn:
        return QStringLiteral("Flags");
    default:
        return QString();
    }
}

JobQueue::JobQueue(QObject* parent) : QAbstractTableModel(parent) {}

int JobQueue::AddJob(const QString& task, const QString& source, const QString& destination,
                     const QString& name, const QString& startup, const QString& type,
                     const QString& flags) {
    if (!hasRoomFor(1))
        return 0;
    // The size before the append is the new row's model index, and the job number is one more: in
    // an empty queue this is 0 and the call returns 1.
    const int at = static_cast<int>(m_jobs.size());
    beginInsertRows(QModelIndex(), at, at);
    JobRecord job;
    job.Result = JobPending;
    job.Task = task;
    job.Source = source;
    job.Destination = destination;
    job.Name = name;
    job.Startup = startup;
    job.Type = type;
    job.Flags = flags;
    m_jobs.append(job);
    endInsertRows();
    emit changed();
    return at + 1;
}

JobRecord JobQueue::job(int row) const {
    return isJob(row) ? m_jobs.at(row - 1) : JobRecord{};
}

QString JobQueue::jobCommand(int row) const {
    return isJob(row) ? m_jobs.at(row - 1).JobCommand : QString();
}

void JobQueue::setJobCommand(int row, const QString& command) {
    if (!isJob(row))
        return;
    m_jobs[row - 1].JobCommand = command; // not shown: no view update needed
    emit changed();
}

void JobQueue::setJobReplaceableFile(int row, const QString& path) {
    if (!isJob(row))
        return;
    m_jobs[row - 1].ReplaceableFile = path; // not shown either
    emit changed();
}

void JobQueue::setJobPartialFile(int row, const QString& path) {
    // An unchanged path ends here, so changed() is not emitted when nothing changed.
    if (!isJob(row) || m_jobs.at(row - 1).PartialFile == path)
        return;
    m_jobs[row - 1].PartialFile = path;
    emit changed();
}

void JobQueue::removeJob(int row) {
    if (!isJob(row))
        return;
    // The view must be told before the list shrinks and again after it, or its rows no longer
    // match the list. Later jobs move up: once job 2 is gone, the former job 3 answers to number
    // 2.
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_jobs.removeAt(row - 1);
    endRemoveRows();
    emit changed();
}

void JobQueue::clearJobs() {
    if (m_jobs.isEmpty())
        return;
    beginResetModel();
    m_jobs.clear();
    endResetModel();
    emit changed();
}

void JobQueue::restoreJobs(const QList<JobRecord>& jobs) {
    beginResetModel();
    m_jobs = jobs.mid(0, MaxJobs);
    endResetModel();
}

int JobQueue::jobCount() const {
    return static_cast<int>(m_jobs.size());
}

QString JobQueue::jobResult(int row) const {
    return isJob(row) ? m_jobs.at(row - 1).Result : QString();
}

void JobQueue::setJobResult(int row, const QString& result) {
    // Writing the text a row already has is dropped here, so neither the view nor the listeners of
    // changed() are disturbed.
    if (!isJob(row) || m_jobs.at(row - 1).Result == result)
        return;
    m_jobs[row - 1].Result = result;
    const QModelIndex cell = index(row - 1, ResultColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
    emit changed();
}

int JobQueue::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell of the table, and cells have no children; reporting rows under one
    // would make the model look like a tree.
    return parent.isValid() ? 0 : jobCount();
}

int JobQueue::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JobQueue::data(const QModelIndex& index, int role) const {
    // This also checks that the index belongs to this model and lies within its current rows and
    // columns, which the list access and the column lookup below rely on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const JobRecord& job = m_jobs.at(index.row());
    // The tip of the Result cell shows the command line the job will run.
    if (role == Qt::ToolTipRole)
        return index.column() == ResultColumn ? job.JobCommand : QString();
    return Field(job, index.column());
}

QVariant JobQueue::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return columnCaption(section);
}

Qt::ItemFlags JobQueue::flags(const QModelIndex& index) const {
    // Rows are only selected; changes go through the queue's own commands.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

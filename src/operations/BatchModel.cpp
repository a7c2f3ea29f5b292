/*
 * Holds the rows of the batch window and moves each image from Waiting through Reading to Ready,
 * or to an end state that says why it cannot be installed. Paths enter through addImages, a reader
 * takes them one by one with nextWaiting and reports back by row number, and Ready rows are turned
 * into install requests whose verdicts come back through setVerdicts. Rows are appended but not
 * removed or reordered here, so a row number taken before a read or a check still names the same
 * image afterwards. User edits arrive through setData, which emits edited() besides dataChanged;
 * the setters the program calls emit dataChanged alone, so applying verdicts does not look like a
 * new edit.
 */
#include "operations/BatchModel.h"

#include "interpret/DiscInfo.h"
#include "jobs/QueueRules.h"

#include <QFileInfo>
#include <QSet>

namespace {
const QString CdRom = QStringLiteral("CD-ROM");
const QString DvdRom = QStringLiteral("DVD-ROM");
const QString MissingName = QStringLiteral("Please enter a name for the game to be added.");
} // namespace

// The verdicts keep the order of the requests, because setVerdicts pairs them with rows by
// position. Each request is held against the whole free space: with 6000 MB free, two games of
// 4000 MB (4096 when rounded up) both pass. Warnings stay empty.
QList<BatchVerdict> EachInstallProblem(const QList<InstallRequest>& requests) {
    QList<BatchVerdict> verdicts;
    for (const InstallRequest& request : requests)
        verdicts << BatchVerdict{InstallRequestProblem(request, MissingName), {}};
    return verdicts;
}

InstallRequest BatchRequest(const InstallRequest& base, const BatchEntry& entry) {
    InstallRequest request = base;
    // The base may describe an optical drive, so the source is switched to the image file and the
    // drive entry cleared. Target, free space and the verify choice stay as the base has them.
    request.isoSource = true;
    request.isoPath = entry.path;
    request.opticalEntry.clear();
    request.gameName = entry.name;
    request.startup = entry.startup;
    request.mediaType = entry.mediaType;
    request.flags = CompatFlagsText(entry.flags);
    request.gameSizeMB = entry.gameSizeMB;
    return request;
}

BatchModel::BatchModel(QObject* parent) : QAbstractTableModel(parent) {}

// A table has no child rows, so a valid parent must give 0; otherwise a view could take each cell
// for the root of another table.
int BatchModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

int BatchModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString BatchModel::StatusText(const BatchEntry& entry) {
    switch (entry.state) {
    case BatchEntry::State::Waiting:
        return QStringLiteral("Waiting");
    case BatchEntry::State::Reading:
        return QStringLiteral("Reading");
    // A refusal hides a warning, and either one replaces the plain "Ready".
    case BatchEntry::State::Ready:
        if (!entry.refusal.isEmpty())
            return entry.refusal;
        return entry.warning.isEmpty() ? QStringLiteral("Ready")
                                       : QStringLiteral("Warning: ") + entry.warning;
    case BatchEntry::State::NotGame:
        return QStringLiteral("Not a PS2 game: ") + entry.reason;
    case BatchEntry::State::Failed:
        return QStringLiteral("Not read: ") + entry.reason;
    case BatchEntry::State::NotRead:
        return QStringLiteral("Not read (cancelled)");
    case BatchEntry::State::Added:
        return QStringLiteral("Added to the job queue");
    }
    return QString();
}

QVariant BatchModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const BatchEntry& e = m_entries.at(index.row());
    // Every row shows a box, even one that cannot be checked; flags() decides whether the user may
    // toggle it.
    if (role == Qt::CheckStateRole && index.column() == FileColumn)
        return e.checked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::ToolTipRole) {
        if (index.column() == FileColumn)
            return e.path;
        if (index.column() == StatusColumn)
            return StatusText(e);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case FileColumn:
        return FileNameOf(e.path);
    case NameColumn:
        return e.name;
    case StartupColumn:
        return e.startup;
    case SizeColumn:
        return e.sizeText;
    case TypeColumn:
        // The entry's type starts as "DVD-ROM" before anything is read, so it is shown only once
        // the row has been read as a game.
        return e.state == BatchEntry::State::Ready || e.state == BatchEntry::State::Added
                   ? e.mediaType
                   : QString();
    case FlagsColumn:
        return CompatFlagsText(e.flags);
    case StatusColumn:
        // One line in the table; the tool tip has the whole text.
        return StatusText(e).section(QLatin1Char('\n'), 0, 0);
    }
    return {};
}

bool BatchModel::checkable(const BatchEntry& entry) {
    return entry.state == BatchEntry::State::Ready && entry.refusal.isEmpty();
}

Qt::ItemFlags BatchModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const BatchEntry& e = m_entries.at(index.row());
    if (index.column() == FileColumn && checkable(e))
        f |= Qt::ItemIsUserCheckable;
    // A refused row stays editable, since a new name or type may be what makes the check accept
    // it.
    if (e.state == BatchEntry::State::Ready &&
        (index.column() == NameColumn || index.column() == TypeColumn))
        f |= Qt::ItemIsEditable;
    return f;
}

bool BatchModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= m_entries.size())
        return false;
    BatchEntry& e = m_entries[index.row()];
    if (role == Qt::CheckStateRole && index.column() == FileColumn) {
        // Tested here as well as in flags(), because setData can be called without asking for the
        // flags first.
        if (!checkable(e))
            return false;
        e.checked = value.toInt() == Qt::Checked;
        // Remembers that the user, not the check, cleared the box. weighedRows drops such a row,
        // so it no longer counts against the others.
        e.leftOut = !e.checked;
    } else if (role == Qt::EditRole && index.column() == NameColumn &&
               e.state == BatchEntry::State::Ready) {
        e.name = value.toString();
        e.nameEdited = true;
    } else if (role == Qt::EditRole && index.column() == TypeColumn &&
               e.state == BatchEntry::State::Ready) {
        const QString type = value.toString();
        // Other texts are turned away because InjectVerb treats anything but a DVD-ROM as a CD.
        if (type != CdRom && type != DvdRom)
            return false;
        e.mediaType = type;
    } else {
        return false;
    }
    changedRow(index.row());
    emit edited();
    return true;
}

QVariant BatchModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles stand in the order of the Column enum; a new column needs its title at the same
    // place.
    static const char* const titles[ColumnCount] = {"File",   "Name",  "Startup", "Size",
                                                    "CD/DVD", "Flags", "Status"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section])
                                                 : QVariant();
}

int BatchModel::addImages(const QStringList& paths) {
    QSet<QString> listed;
    for (const BatchEntry& e : m_entries)
        listed.insert(QFileInfo(e.path).absoluteFilePath());
    QList<BatchEntry> added;
    for (const QString& path : paths) {
        // Compared as absolute paths, so "a.iso" and "/games/a.iso" are one image when the current
        // folder is /games. The entry itself keeps the path as it was given.
        const QString key = QFileInfo(path).absoluteFilePath();
        if (listed.contains(key))
            continue;
        // Adding the key at once also catches a repeat within the same call.
        listed.insert(key);
        BatchEntry e;
        e.path = path;
        e.name = FileNameWithoutExtension(path);
        added << e;
    }
    // Without this return the range below would end before it begins.
    if (added.isEmpty())
        return 0;
    // The last row is inclusive: two images added to three rows announce rows 3 to 4. The call
    // must come before the list grows.
    beginInsertRows(QModelIndex(), int(m_entries.size()), int(m_entries.size() + added.size()) - 1);
    m_entries << added;
    endInsertRows();
    return int(added.size());
}

// setReading takes a row out of Waiting, so calling this again after it moves on to the next
// image.
int BatchModel::nextWaiting() const {
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).state == BatchEntry::State::Waiting)
            return row;
    }
    return -1;
}

int BatchModel::countIn(BatchEntry::State state) const {
    int n = 0;
    for (const BatchEntry& e : m_entries)
        n += e.state == state ? 1 : 0;
    return n;
}

void BatchModel::changedRow(int row) {
    // The whole row is announced because a new state can change the box, the type, the status and
    // what may be edited.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void BatchModel::setReading(int row) {
    m_entries[row].state = BatchEntry::State::Reading;
    changedRow(row);
}

void BatchModel::setRead(int row, const DiscInfo& info, BatchNameSource names) {
    BatchEntry& e = m_entries[row];
    e.state = BatchEntry::State::Ready;
    // The label is kept even when names follow the file, so setNameSource can switch later without
    // reading the disc again.
    e.label = info.name;
    if (!e.nameEdited)
        e.name = BatchGameName(e.path, e.label, names);
    e.startup = info.startup;
    e.sizeText = info.sizeText;
    e.gameSizeMB = info.gameSizeMB;
    // A tool that cannot tell a CD from a DVD leaves the type to the user, as on the Install
    // page, where it stays at DVD-ROM.
    e.mediaType = info.typeKnown && !info.isDvd ? CdRom : DvdRom;
    e.checked = true; // until the check refuses it
    changedRow(row);
}

void BatchModel::setNotGame(int row, const QString& reason) {
    m_entries[row].state = BatchEntry::State::NotGame;
    m_entries[row].reason = reason;
    // data() shows this mark whatever the state, so it is cleared to leave the box empty.
    m_entries[row].checked = false;
    changedRow(row);
}

void BatchModel::setFailed(int row, const QString& reason) {
    m_entries[row].state = BatchEntry::State::Failed;
    m_entries[row].reason = reason;
    m_entries[row].checked = false;
    changedRow(row);
}

// Used when reading stops early: afterwards nextWaiting finds nothing, while rows already read
// keep their results.
void BatchModel::setRestNotRead() {
    for (int row = 0; row < m_entries.size(); ++row) {
        BatchEntry& e = m_entries[row];
        if (e.state == BatchEntry::State::Waiting || e.state == BatchEntry::State::Reading) {
            e.state = BatchEntry::State::NotRead;
            changedRow(row);
        }
    }
}

// Leaving Ready takes the row out of checkedRows and weighedRows, so it is not queued a second
// time. It stays listed, so addImages still skips the same image.
void BatchModel::setAdded(int row) {
    m_entries[row].state = BatchEntry::State::Added;
    m_entries[row].checked = false;
    changedRow(row);
}

void BatchModel::setNameSource(BatchNameSource names) {
    for (int row = 0; row < m_entries.size(); ++row) {
        BatchEntry& e = m_entries[row];
        // Rows not read yet get their name in setRead, which must then be given the new rule.
        // Added rows keep the name they were queued under.
        if (e.nameEdited || e.state != BatchEntry::State::Ready)
            continue;
        e.name = BatchGameName(e.path, e.label, names);
        changedRow(row);
    }
}

void BatchModel::setFlags(int row, const CompatFlagSet& flags) {
    // The flags of an Added row stay as they were when it was queued.
    if (m_entries.at(row).state != BatchEntry::State::Ready)
        return;
    m_entries[row].flags = flags;
    changedRow(row);
}

void BatchModel::setVerdicts(const QList<int>& rows, const QList<BatchVerdict>& verdicts) {
    for (int i = 0; i < rows.size() && i < verdicts.size(); ++i) {
        BatchEntry& e = m_entries[rows.at(i)];
        const BatchVerdict& verdict = verdicts.at(i);
        if (e.refusal == verdict.refusal && e.warning == verdict.warning)
            continue;
        // The box changes only when the refusal does. A row the user unchecked has no refusal, so
        // a verdict that brings just a new warning leaves it unchecked. A refused row is unchecked
        // without being left out, so it is weighed again and gets its check mark back once
        // accepted.
        if (e.refusal != verdict.refusal) {
            const bool wasRefused = !e.refusal.isEmpty();
            if (!verdict.refusal.isEmpty())
                e.checked = false;
            else if (wasRefused)
                e.checked = true;
        }
        e.refusal = verdict.refusal;
        e.warning = verdict.refusal.isEmpty() ? verdict.warning : QString();
        changedRow(rows.at(i));
    }
}

QList<int> BatchModel::readyRows() const {
    QList<int> rows;
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).state == BatchEntry::State::Ready)
            rows << row;
    }
    return rows;
}

// Includes refused rows, so that a refusal can be lifted when another row is edited or left out.
QList<int> BatchModel::weighedRows() const {
    QList<int> rows;
    for (int row : readyRows()) {
        if (!m_entries.at(row).leftOut)
            rows << row;
    }
    return rows;
}

QList<int> BatchModel::warnedRows() const {
    QList<int> rows;
    for (int row : checkedRows())
        if (!m_entries.at(row).warning.isEmpty())
            rows << row;
    return rows;
}

QList<int> BatchModel::checkedRows() const {
    QList<int> rows;
    for (int row = 0; row < m_entries.size(); ++row) {
        // The mark alone is not enough: the row must also be Ready and not refused.
        if (m_entries.at(row).checked && checkable(m_entries.at(row)))
            rows << row;
    }
    return rows;
}

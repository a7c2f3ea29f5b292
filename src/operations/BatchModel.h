#pragma once

#include "operations/BatchImages.h"
#include "operations/CompatFlags.h"
#include "operations/InstallRequest.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>

struct DiscInfo;

// One image of a batch and what its disc information said.
struct BatchEntry {
    enum class State { Waiting, Reading, Ready, NotGame, Failed, NotRead, Added };
    QString path;
    State state = State::Waiting;
    QString label; // the name the disc gives itself
    QString name;
    bool nameEdited = false; // typed by the user: a new naming rule leaves it
    QString startup;
    QString sizeText;   // "4.09GB"
    QString gameSizeMB; // as the disc information gives it
    QString mediaType = QStringLiteral("DVD-ROM");
    CompatFlagSet flags{};
    QString reason;  // why it is not a game or was not read
    QString refusal; // why the check refuses to queue it; empty when it may be queued
    QString warning; // what the check finds worth a look before it is queued (not a refusal)
    bool checked = false;
    bool leftOut = false; // unchecked by the user: not weighed against the others
};

// What the check says of one install of a batch: why it may not be queued (empty when it may),
// and what is worth a look before it is queued all the same.
struct BatchVerdict {
    QString refusal;
    QString warning;
    bool operator==(const BatchVerdict&) const = default;
};

// The check of the installs a batch would queue: one verdict for each request. The requests
// are given together, so a check may weigh them against each other (repeats, the space they
// need together).
using BatchCheck = std::function<QList<BatchVerdict>(const QList<InstallRequest>&)>;
// Each request checked on its own, as the Install page checks one.
QList<BatchVerdict> EachInstallProblem(const QList<InstallRequest>& requests);

// The install of an entry: the target, free space and settings of base (the main window's
// request as it stands) with the entry's image, name, startup, type, flags and size.
InstallRequest BatchRequest(const InstallRequest& base, const BatchEntry& entry);

// The images of the batch window, one row each: a check box (only an entry that was read and
// that the check accepts can be checked), the file, the name (editable), startup, size, CD/DVD
// (editable), flags and status.
class BatchModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        FileColumn,
        NameColumn,
        StartupColumn,
        SizeColumn,
        TypeColumn,
        FlagsColumn,
        StatusColumn,
        ColumnCount
    };

    explicit BatchModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const BatchEntry& entry(int row) const { return m_entries.at(row); }
    int size() const { return int(m_entries.size()); }

    // Appends the images that are not listed yet, as Waiting; returns how many were added.
    int addImages(const QStringList& paths);
    // The first entry still waiting to be read, -1 when none.
    int nextWaiting() const;
    int countIn(BatchEntry::State state) const;

    void setReading(int row);
    // The disc information of a game image: its fields fill the row, named by the rule.
    void setRead(int row, const DiscInfo& info, BatchNameSource names);
    void setNotGame(int row, const QString& reason);
    void setFailed(int row, const QString& reason);
    // Every entry still waiting (or being read) is marked as not read.
    void setRestNotRead();
    void setAdded(int row);

    // Names that the user has not typed follow the new rule.
    void setNameSource(BatchNameSource names);
    void setFlags(int row, const CompatFlagSet& flags);
    // The check's verdicts of these Ready entries, in row order (see weighedRows). A refused
    // entry is unchecked; one the check accepts again is checked again.
    void setVerdicts(const QList<int>& rows, const QList<BatchVerdict>& verdicts);

    QList<int> readyRows() const;
    // The Ready entries that the user has not left out: those the check weighs together.
    QList<int> weighedRows() const;
    QList<int> checkedRows() const;
    // The checked entries with a warning.
    QList<int> warnedRows() const;

    static QString StatusText(const BatchEntry& entry);

signals:
    // The user changed a name, a type or a check mark.
    void edited();

private:
    void changedRow(int row);
    static bool checkable(const BatchEntry& entry);

    QList<BatchEntry> m_entries;
};

#include "jobs/gui/QueueChecker.h"

#include "app/AppState.h"
#include "app/gui/frmMain.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueRules.h"
#include "platform/gui/Dialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

QList<PlannedInstall> QueueChecker::PendingInstalls() const {
    QList<PlannedInstall> installs;
    for (int row = 1; row <= m_queue.jobCount(); ++row) {
        const JobRecord job = m_queue.job(row);
        if (IsJobDone(job.Result))
            continue;
        // Stays empty when the source is not an existing ordinary file, which keeps an unknown
        // size apart from a size of zero.
        std::optional<qint64> needed;
        if (const QFileInfo image(job.Source); image.isFile())
            needed = NeededMBForBytes(image.size());
        // The row number goes along because skipped rows shift the list: with row 1 done, the
        // install of row 2 is at index 0.
        if (auto install = PlannedInstallOf(job, row, needed))
            installs << *install;
    }
    return installs;
}

QHash<QString, DiskTable> QueueChecker::tables(const QList<PlannedInstall>& installs) const {
    QHash<QString, DiskTable> tables;
    bool unread = false; // a device whose table the tool did not list
    for (const PlannedInstall& install : installs) {
        const QString& device = install.device;
        if (tables.contains(device))
            continue;
        if (const auto read = m_read.contains(device) ? m_read.value(device) : readTable(device))
            tables.insert(device, *read);
        else
            unread = true;
    }
    // The main window's table stands in for the one the tool did not list (it is built from
    // the shown list, so only when it is needed).
    if (unread && m_shownTable)
        if (const auto shown = m_shownTable(); shown && !tables.contains(shown->first))
            tables.insert(shown->first, shown->second);
    return tables;
}

std::optional<DiskTable> QueueChecker::readTable(const QString& device) const {
    if (!m_reader || (m_mayRead && !m_mayRead()))
        return std::nullopt; // to be read at the next check
    const std::optional<DiskTable> table = m_reader(device);
    m_read.insert(device, table);
    return table;
}

std::optional<DiskTable> QueueChecker::ReadTable(const QString& device) {
    m_read.remove(device);
    return readTable(device);
}

std::optional<double> QueueChecker::FreeSpaceOf(const QString& device) const {
    PlannedInstall install;
    install.device = device;
    const QHash<QString, DiskTable> known = tables({install});
    const auto table = known.constFind(device);
    return table == known.cend() ? std::nullopt : table->freeMB;
}

QList<InstallVerdict> QueueChecker::CheckNewInstalls(const QList<PlannedInstall>& installs) const {
    const QList<PlannedInstall> pending = PendingInstalls();
    const QList<PlannedInstall> all = pending + installs;
    // Only the installs to the same disk bear on a new one.
    return CheckInstalls(all, tables(installs)).mid(pending.size());
}

bool QueueChecker::MayQueue(const PlannedInstall& install) {
    ForgetTables();
    const InstallVerdict verdict = CheckNewInstalls({install}).value(0);
    switch (verdict.kind) {
    case InstallVerdict::Kind::Accepted:
        return true;
    case InstallVerdict::Kind::Refused:
        m_dialogs.warn(verdict.messages.join(QStringLiteral("\r\n\r\n")));
        return false;
    case InstallVerdict::Kind::Warned:
        break;
    }
    return m_dialogs.message(verdict.messages.join(QStringLiteral("\r\n\r\n")) +
                                 QStringLiteral("\r\n\r\nAdd it to the job queue all the same?"),
                             MessageIcon::Exclamation, MessageButtons::YesNo) == MessageAnswer::Yes;
}

bool QueueChecker::MayStart(QHash<int, QString>& leftOut) {
    leftOut.clear();
    const QList<PlannedInstall> pending = PendingInstalls();
    if (pending.isEmpty())
        return true;
    ForgetTables();
    const QList<InstallVerdict> verdicts = CheckInstalls(pending, tables(pending));
    QStringList refusals;
    for (qsizetype i = 0; i < verdicts.size(); ++i)
        if (verdicts.at(i).kind == InstallVerdict::Kind::Refused) {
            leftOut.insert(pending.at(i).job, verdicts.at(i).result);
            refusals << verdicts.at(i).messages;
        }
    if (leftOut.isEmpty())
        return true;
    if (m_dialogs.message(RefusedJobsQuestion(refusals), MessageIcon::Question,
                          MessageButtons::YesNo) == MessageAnswer::Yes)
        return true;
    leftOut.clear();
    return false;
}

QueueChecker::ShownTable MainWindowTable(const frmMain& window, const AppState& state) {
    // Both objects are captured by reference and read at each call, so they must outlive the
    // returned function.
    return [&window, &state]() -> std::optional<std::pair<QString, DiskTable>> {
        // A table is shown while its space line has made the install buttons usable; choosing
        // another device empties the list and disables them, though the free space stays.
        if (state.FreeSpaceMB.isEmpty() || !window.cmdAddGame->isEnabled())
            return std::nullopt;
        QList<GameRow> games;
        for (int row = 0; row < window.lstHD->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = window.lstHD->topLevelItem(row);
            games << GameRow{item->text(0), item->text(1), item->text(2), item->text(3),
                             item->text(4)};
        }
        const QString device = QueuedJobDeviceName(
            !window.optLocal->isChecked(), window.txtIP->text(), window.cmbHD->currentText());
        return std::pair{device, DiskTableOf(games, state.FreeSpaceMB)};
    };
}

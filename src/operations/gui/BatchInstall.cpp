#include "operations/gui/BatchInstall.h"

#include "app/AppState.h"
#include "app/gui/WindowPlace.h"
#include "config/SettingsStore.h"
#include "devices/DeviceNames.h"
#include "interpret/DiscInfo.h"
#include "interpret/TextRules.h"
#include "interpret/ToolFailure.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueCheck.h"
#include "jobs/gui/JobQueueHandler.h"
#include "jobs/gui/QueueChecker.h"
#include "operations/GameJobs.h"
#include "operations/gui/CompatMenu.h"
#include "operations/gui/frmBatch.h"
#include "platform/Waits.h"
#include "platform/gui/Dialogs.h"
#include "tool/ArgumentCheck.h"
#include "tool/cStdIO.h"
#include "tool/gui/ToolDispatch.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

namespace {

// The tool's own words about an image it does not take for a game: its first line.
QString FirstLine(const QString& text) {
    // The text is trimmed before it is cut, so leading blank lines do not count as the first line;
    // the second trim removes a carriage return left at the end.
    return text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

BatchCheck QueueBatchCheck(const QueueChecker& queueCheck) {
    return [&queueCheck](const QList<InstallRequest>& given) {
        // What each request would install (its command line does not depend on the space).
        QList<std::optional<PlannedInstall>> planned;
        for (const InstallRequest& request : given)
            planned << PlannedInstallOf(request);
        // The space each install may take is the target's as the check reads it, also where
        // the main window shows no table of the target (or an older one).
        QList<InstallRequest> requests = given;
        QHash<QString, std::optional<double>> freeSpace;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            if (!planned.at(i))
                continue;
            const QString& device = planned.at(i)->device;
            if (!freeSpace.contains(device))
                freeSpace.insert(device, queueCheck.FreeSpaceOf(device));
            if (const auto free = freeSpace.value(device))
                requests[i].freeSpaceMB = NumberText(*free);
        }
        QList<BatchVerdict> verdicts = EachInstallProblem(requests);
        QList<PlannedInstall> installs;
        QList<qsizetype> positions;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            if (verdicts.at(i).refusal.isEmpty() && planned.at(i)) {
                installs << *planned.at(i);
                positions << i;
            }
        }
        const QList<InstallVerdict> checked = queueCheck.CheckNewInstalls(installs);
        for (qsizetype k = 0; k < checked.size() && k < positions.size(); ++k) {
            const QString said = checked.at(k).messages.join(QLatin1Char('\n'));
            switch (checked.at(k).kind) {
            case InstallVerdict::Kind::Refused:
                verdicts[positions.at(k)].refusal = said;
                break;
            case InstallVerdict::Kind::Warned:
                verdicts[positions.at(k)].warning = said;
                break;
            case InstallVerdict::Kind::Accepted:
                break;
            }
        }
        return verdicts;
    };
}

BatchInstall::BatchInstall(Services services, QObject* parent)
    : QObject(parent), m_s(std::move(services)) {
    connect(&m_model, &BatchModel::edited, this, &BatchInstall::recheck);
}

BatchInstall::~BatchInstall() = default;

QString BatchInstall::ReadingText(int number, int count) {
    return QStringLiteral("Reading %1 of %2").arg(number).arg(count);
}

// The window is built at the first Open and kept, so its connections are made once. Later calls
// return at once.
void BatchInstall::ensureWindow() {
    if (m_window)
        return;
    m_window = std::make_unique<frmBatch>(&m_s.mainWindow);
    frmBatch& w = *m_window;
    w.lstBatch->setModel(&m_model);
    m_compat = std::make_unique<CompatMenu>(&w, w.cmdCompat);
    for (int i = 0; i < CompatFlagCount; ++i)
        connect(m_compat->flagAction(i), &QAction::toggled, this, &BatchInstall::flagToggled);
    // The stored choice is set before the buttons are connected; otherwise restoring it would run
    // setNameSource and write the setting back.
    const BatchNameSource names =
        BatchNameSourceFromSetting(m_s.settings.read(BatchNamesSettingKey()));
    (names == BatchNameSource::DiscLabel ? w.optNameLabel : w.optNameFile)->setChecked(true);
    // Both radio buttons emit toggled when the choice changes, one off and one on. Acting only on
    // the button that went on applies the change once.
    connect(w.optNameFile, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setNameSource(BatchNameSource::FileName);
    });
    connect(w.optNameLabel, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            setNameSource(BatchNameSource::DiscLabel);
    });
    connect(w.cmdCancel, &QPushButton::clicked, this, &BatchInstall::cmdCancel_Click);
    connect(w.cmdAddGames, &QPushButton::clicked, this, &BatchInstall::cmdAddGames_Click);
    // Closing the window cancels a reading under way just as the button does.
    connect(&w, &frmBatch::closing, this, &BatchInstall::cmdCancel_Click);
    connect(w.lstBatch->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BatchInstall::currentRowChanged);
    connect(&m_model, &QAbstractItemModel::dataChanged, this, [this] { updateControls(); });
    w.installEventFilter(this);
    CentreWindowOver(w, m_s.mainWindow);
}

bool BatchInstall::eventFilter(QObject* watched, QEvent* event) {
    // Back from the main window, where the target may have changed: the entries are checked
    // against it again.
    if (m_window && watched == m_window.get() && event->type() == QEvent::WindowActivate &&
        !m_reading)
        recheck();
    return QObject::eventFilter(watched, event);
}

void BatchInstall::Open(const QStringList& images) {
    ensureWindow();
    m_model.addImages(images);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->lstBatch->setFocus();
    // A current row is set only when there is none, so adding images leaves the user's place in
    // the table alone.
    if (!m_window->lstBatch->currentIndex().isValid() && m_model.size() > 0)
        m_window->lstBatch->setCurrentIndex(m_model.index(0, BatchModel::FileColumn));
    // This comes last because it returns only when the reading has ended or was cancelled; the
    // window must be visible by then.
    readWaiting();
}

void BatchInstall::readWaiting() {
    // A reading under way takes up the images added meanwhile.
    if (m_reading)
        return;
    m_reading = true;
    m_cancel = false;
    m_readingBase = m_s.baseRequest ? m_s.baseRequest() : InstallRequest();
    // The disks' tables are read anew once the images are read.
    if (m_forgetTables)
        m_forgetTables();
    if (m_s.enableMainWindow)
        m_s.enableMainWindow(false);
    updateControls(true);
    // The answers may come faster than the table can be drawn: while they are read, the table
    // and the progress are drawn a few times a second, not once for every answer.
    QWidget* cells = m_window->lstBatch->viewport();
    cells->setUpdatesEnabled(false);
    QTimer redraw;
    redraw.setInterval(RedrawIntervalMs);
    connect(&redraw, &QTimer::timeout, this, [this, cells] {
        updateControls(true);
        // The row being read is kept in view.
        const int pending = m_model.nextWaiting();
        m_window->lstBatch->scrollTo(m_model.index(pending < 0 ? m_model.size() - 1 : pending, 0));
        cells->setUpdatesEnabled(true);
        cells->repaint();
        cells->setUpdatesEnabled(false);
    });
    redraw.start();
    for (int row = m_model.nextWaiting(); row >= 0 && !m_cancel; row = m_model.nextWaiting()) {
        // Another command of the program may still be running: one command at a time.
        WaitUntil([this] { return m_s.StdIO.Ready() || m_cancel; }, -1);
        // The program is exiting: nothing more is run.
        if (m_s.tool.refusesCommands())
            m_cancel = true;
        if (m_cancel)
            break;
        readEntry(row);
    }
    if (m_cancel)
        m_model.setRestNotRead();
    redraw.stop();
    m_reading = false;
    if (m_s.enableMainWindow)
        m_s.enableMainWindow(true);
    recheck();
    updateControls();
    QTableView& table = *m_window->lstBatch;
    table.resizeColumnsToContents();
    // A long file name or status is read in its tool tip.
    constexpr int WidestColumn = 280;
    for (int column = 0; column < BatchModel::ColumnCount; ++column)
        table.setColumnWidth(column, qMin(table.columnWidth(column), WidestColumn));
    // The table is drawn once, with its final columns, as soon as events are processed.
    cells->setUpdatesEnabled(true);
}

void BatchInstall::readEntry(int row) {
    const QString path = m_model.entry(row).path;
    // The path goes inside double quotes: a text that would end them is never run.
    if (const QString problem = ArgumentProblem(ArgumentKind::FilePath, path); !problem.isEmpty()) {
        m_model.setFailed(row, problem);
        return;
    }
    m_model.setReading(row);
    // As Browse reads: the answer is read whole once the tool has ended.
    m_s.state.blnReadingDiscInfo = true;
    m_toolRunning = true;
    // A tool that cannot start is said in each entry's status, not in a message per image.
    const ToolRun run =
        m_s.tool.HDL_Command(ImageInfoArguments(path), ToolDispatch::StartFailure::ShownByCaller);
    m_toolRunning = false;
    m_s.state.blnReadingDiscInfo = false;
    if (m_cancel || m_s.StdIO.LastRunInterrupted()) {
        m_cancel = true;
        return; // the entry is marked as not read with the rest
    }
    const DiscInfo info = ParseDiscInfo(run.output);
    if (info.recognised && run.end.succeeded()) {
        m_model.setRead(row, info,
                        m_window->optNameLabel->isChecked() ? BatchNameSource::DiscLabel
                                                            : BatchNameSource::FileName);
        // While the images are read each is checked on its own as it arrives, as the Install
        // page checks one; the entries are weighed against the disk's table, the queue and each
        // other once all are read (no entry can be queued before that).
        m_model.setVerdicts({row},
                            EachInstallProblem({BatchRequest(m_readingBase, m_model.entry(row))}));
    } else if (info.notPs2Disc) {
        m_model.setNotGame(row, FirstLine(run.output));
    } else {
        const QString failure = ToolFailureText(run);
        m_model.setFailed(row, failure.isEmpty() ? FirstLine(run.output) : FirstLine(failure));
    }
}

void BatchInstall::cmdCancel_Click() {
    if (!m_reading)
        return;
    m_cancel = true;
    // While the loop still waits for another command, m_toolRunning is false; then only m_cancel
    // is set, which also ends that wait.
    if (m_toolRunning && !m_s.StdIO.Ready())
        m_s.StdIO.Interrupt();
}

void BatchInstall::recheck() {
    const QList<int> rows = m_model.weighedRows();
    if (rows.isEmpty())
        return;
    const InstallRequest base = m_s.baseRequest ? m_s.baseRequest() : InstallRequest();
    QList<InstallRequest> requests;
    for (int row : rows)
        requests << BatchRequest(base, m_model.entry(row));
    m_model.setVerdicts(rows, m_check(requests));
}

void BatchInstall::cmdAddGames_Click() {
    if (m_reading)
        return;
    // The target and its disk may have changed since the entries were read. An entry the check
    // refuses now is unchecked, and nothing is queued before the user has seen why.
    const QList<int> before = m_model.checkedRows();
    if (m_forgetTables)
        m_forgetTables();
    recheck();
    QStringList refusals;
    for (int row : before)
        if (!m_model.entry(row).refusal.isEmpty())
            refusals << m_model.entry(row).refusal;
    if (!refusals.isEmpty()) {
        m_s.dialogs.warn(BatchRefusalsText(refusals));
        return;
    }
    const QList<int> rows = m_model.checkedRows();
    if (rows.isEmpty()) {
        m_s.dialogs.warn(QStringLiteral("No game is checked to be added."));
        return;
    }
    if (const QList<int> warned = m_model.warnedRows(); !warned.isEmpty()) {
        QStringList warnings;
        for (int row : warned)
            warnings << m_model.entry(row).warning;
        if (m_s.dialogs.message(BatchWarningsQuestion(warnings), MessageIcon::Exclamation,
                                MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
    }
    if (!QueueHasRoom(m_s.queue, m_s.dialogs, int(rows.size())))
        return;
    const InstallRequest base = m_s.baseRequest ? m_s.baseRequest() : InstallRequest();
    for (int row : rows) {
        const InstallRequest request = BatchRequest(base, m_model.entry(row));
        const int job = m_s.queue.AddJob(QStringLiteral("Install"), InjectSource(request),
                                         InjectTarget(request), request.gameName, request.startup,
                                         request.mediaType, request.flags);
        m_s.queue.setJobCommand(job, BuildInjectCommand(request));
        m_model.setAdded(row);
    }
    if (m_s.balloon && BalloonsOn(m_s.settings))
        m_s.balloon(JobAddedBalloon());
}

void BatchInstall::setNameSource(BatchNameSource names) {
    // The setting is stored first and then applied; the recheck follows because the names are part
    // of the requests.
    m_s.settings.write(BatchNamesSettingKey(), BatchNameSourceSetting(names));
    m_model.setNameSource(names);
    recheck();
}

void BatchInstall::currentRowChanged() {
    if (!m_window || !m_compat)
        return;
    const int row = m_window->lstBatch->currentIndex().row();
    const bool ready = row >= 0 && m_model.entry(row).state == BatchEntry::State::Ready;
    // setChecked emits toggled, which leads to flagToggled. Without this guard, moving to another
    // row would write half-loaded flags back into the selected entries.
    m_loadingFlags = true;
    // A row that is not ready shows all flags off; testing ready first also avoids asking for an
    // entry when there is no current row.
    for (int i = 0; i < CompatFlagCount; ++i)
        m_compat->flagAction(i)->setChecked(ready && m_model.entry(row).flags[i]);
    m_loadingFlags = false;
    updateControls();
}

void BatchInstall::flagToggled() {
    if (m_loadingFlags || !m_window)
        return;
    // The flags go to every selected entry that was read.
    const CompatFlagSet flags = m_compat->checkedFlags();
    QList<int> rows;
    for (const QModelIndex& index : m_window->lstBatch->selectionModel()->selectedRows())
        rows << index.row();
    // With nothing selected, the current row takes the flags.
    if (rows.isEmpty() && m_window->lstBatch->currentIndex().isValid())
        rows << m_window->lstBatch->currentIndex().row();
    for (int row : rows)
        m_model.setFlags(row, flags);
    recheck();
}

void BatchInstall::updateControls(bool whileReading) {
    if (!m_window || (m_reading && !whileReading))
        return;
    frmBatch& w = *m_window;
    const int count = m_model.size();
    const int pending =
        m_model.countIn(BatchEntry::State::Waiting) + m_model.countIn(BatchEntry::State::Reading);
    // The maximum is at least 1 because a range of 0 to 0 would turn the bar into a busy
    // indicator.
    w.picProgress->setMaximum(qMax(count, 1));
    w.picProgress->setValue(count - pending);
    // With 10 images of which 4 are waiting or being read, the bar stands at 6 and the text says 7
    // of 10. The limit to count keeps the text from passing the total once nothing is pending.
    if (m_reading) {
        // The images are read in order: the one being read follows those already read.
        w.lblProgress->setText(ReadingText(qMin(count - pending + 1, count), count));
    } else if (m_model.countIn(BatchEntry::State::NotRead) > 0) {
        // With 10 images and 3 not read, this gives "Cancelled: 7 of 10 read".
        w.lblProgress->setText(QStringLiteral("Cancelled: %1 of %2 read")
                                   .arg(count - m_model.countIn(BatchEntry::State::NotRead))
                                   .arg(count));
    } else {
        w.lblProgress->setText(QStringLiteral("%1 of %2 read").arg(count).arg(count));
    }
    w.cmdCancel->setEnabled(m_reading);
    w.cmdAddGames->setEnabled(!m_reading && !m_model.checkedRows().isEmpty());
    const int row = w.lstBatch->currentIndex().row();
    // The row is compared with both ends before the entry is looked up, so an empty table or a
    // missing current row just disables the button.
    w.cmdCompat->setEnabled(row >= 0 && row < count &&
                            m_model.entry(row).state == BatchEntry::State::Ready);
}

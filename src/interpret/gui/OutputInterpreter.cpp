/*
 * Routes the tool's output to the readers whose flags are set in AppState and turns what they find
 * into widget contents, messages and job results. ParseOutput is the entry: a lost connection ends
 * it at once, then come device queries, the settings drive list, job progress, disc information
 * and the table of contents, in that order. Readers lower their flags once they have what they
 * waited for, which keeps later output away from them. The target widgets may be null and are
 * tested before use.
 */
#include "interpret/gui/OutputInterpreter.h"

#include "app/AppState.h"
#include "app/gui/PercentBar.h"
#include "devices/DiskAccessTexts.h"
#include "interpret/DiscInfo.h"
#include "interpret/Progress.h"
#include "interpret/QueryListing.h"
#include "interpret/TextRules.h"
#include "interpret/TocListing.h"
#include "jobs/JobResults.h"
#include "jobs/RunProgress.h"
#include "platform/gui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

bool isChecked(const QRadioButton* option) {
    return option && option->isChecked();
}

void enable(QWidget* widget) {
    if (widget)
        widget->setEnabled(true);
}

void setText(QLabel* label, const QString& text) {
    if (label)
        label->setText(text);
}

void setText(QLineEdit* edit, const QString& text) {
    if (edit)
        edit->setText(text);
}

void drawBar(PercentBarWidget* bar, double percent) {
    if (!bar)
        return;
    std::int32_t maximum = 100;
    std::int32_t value = ClampToInt32(percent);
    PercentBar(*bar, maximum, value);
}

} // namespace

// The column order is name, startup, size, type, flags. The item has no parent yet, so the caller
// owns it until it is added to a tree.
QTreeWidgetItem* GameRowItem(const QString& name, const QString& startup, const QString& size,
                             const QString& type, const QString& flags) {
    auto* item = new QTreeWidgetItem(QStringList{name, startup, size, type, flags});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    return item;
}

void AddGameRow(QTreeWidget& list, const QString& name, const QString& startup, const QString& size,
                const QString& type, const QString& flags) {
    list.addTopLevelItem(GameRowItem(name, startup, size, type, flags));
}

OutputInterpreter::OutputInterpreter(AppState& state, Dialogs& dialogs, JobResults* jobs,
                                     const InterpreterTargets& targets)
    : m_state(state), m_dialogs(dialogs), m_jobs(jobs), m_targets(targets) {}

// Asked twice in ParseOutput, because jobProgress lowers both flags when a job completes.
bool OutputInterpreter::runningJob() const {
    return m_state.blnRunningQueueJob || m_state.blnRunningInstallNow;
}

void OutputInterpreter::ParseOutput(const QString& text) {
    // Each section returns false when it ends the call. Flags are cleared before a message is
    // shown, so output arriving while the message is open is not read a second time.
    if (IsLostConnection(text)) {
        lostConnection();
        return;
    }
    if (m_state.blnQueryingHDD || m_state.blnQueryingOptical) {
        if (!deviceQuery(text))
            return;
    }
    // This reader does not end the call, so one text can fill both the main window's lists and the
    // settings list.
    if (m_state.blnQueryingAllDrives)
        settingsDriveList(text);
    if (runningJob()) {
        if (!jobProgress(text))
            return;
    }
    if (m_state.blnReadingDiscInfo) {
        if (!discInformation(text))
            return;
    }
    if (m_state.blnReadingTOC) {
        if (!tableOfContents(text))
            return;
    }
    // A chunk can hold several progress lines: the first was read with the whole text above,
    // every further line is read on its own, so the displays end with the last line and a
    // completion line anywhere in the chunk is seen.
    if (runningJob()) {
        // An empty text or a result has already returned above. Each piece goes through the whole
        // of ParseOutput, so a lost connection or a result in it is handled as well; after a
        // completing piece the flags are down and the remaining pieces are not read as progress.
        for (const QString& piece : FurtherProgressPieces(text))
            ParseOutput(piece);
    }
}

void OutputInterpreter::setJobResult(const QString& result) {
    if (m_jobs)
        m_jobs->setJobResult(m_state.CurrentJobNumber, result);
}

void OutputInterpreter::lostConnection() {
    // An install started directly has no entry in the job list, so only a queue job gets this
    // result.
    if (m_state.blnRunningQueueJob && m_jobs && m_jobs->jobCount() >= 1)
        setJobResult(LostConnectionResult);
    if (m_state.blnReadingTOC) {
        m_state.blnReadingTOC = false;
        m_dialogs.message(QStringLiteral("An error has occurred and you may need to restart "
                                         "hdld_svr.elf if this error message persists."),
                          MessageIcon::Critical);
    }
}

bool OutputInterpreter::deviceQuery(const QString& text) {
    const QueryListing listing = ParseQueryListing(text);
    const InterpreterTargets& t = m_targets;

    if (m_state.blnQueryingHDD) {
        // The copy-to-disk menu is rebuilt only by a disk query: an optical query leaves it.
        for (QAction* entry : t.mnuHDD) {
            if (entry)
                entry->setText(QString());
        }
        int found = 0;
        // Entries are appended: this method clears neither cmbHD nor cmbOptical, so both must be
        // empty beforehand if old entries are not to stay.
        for (const QString& entry : listing.ps2Disks) {
            if (t.cmbHD) {
                t.cmbHD->addItem(entry);
                t.cmbHD->setCurrentIndex(0);
            }
            // The menu takes five disks at most; a sixth goes to cmbHD alone.
            if (found < 5) {
                if (QAction* menuEntry = t.mnuHDD[static_cast<size_t>(found)]) {
                    menuEntry->setText(entry);
                    menuEntry->setVisible(true);
                    // Has to come before the local mode step below, which switches the first entry
                    // off again on every pass.
                    menuEntry->setEnabled(true);
                }
                ++found;
            }
            // In local mode the first disk is the current one and cannot be its own copy target.
            if (isChecked(t.optLocal) && t.mnuHDD[0])
                t.mnuHDD[0]->setEnabled(false);
            for (QAction* menuEntry : t.mnuHDD) {
                if (menuEntry && menuEntry->text().isEmpty())
                    menuEntry->setVisible(false);
            }
        }
    }
    if (m_state.blnQueryingOptical) {
        // Without the second listing the names from an earlier query stay.
        if (listing.sptiSeen)
            m_state.OpticalDriveNames = listing.opticalDriveNames;
        if (t.cmbOptical)
            t.cmbOptical->addItems(listing.opticalDrives);
    }

    // Both query flags go down whatever was found, so a listing must arrive in a single text.
    m_state.blnQueryingHDD = false;
    if (m_state.blnQueryingOptical) {
        m_state.blnQueryingOptical = false;
        // Judged by the combo box and not by this listing, so entries already there also prevent
        // the message.
        if (isChecked(t.optOptical) && t.cmbOptical && t.cmbOptical->count() == 0) {
            if (t.optISO)
                t.optISO->setChecked(true);
            m_dialogs.message(
                QStringLiteral("There were no game disks found in any of your optical drives."),
                MessageIcon::Exclamation);
            return false;
        }
    }
    return true;
}

void OutputInterpreter::settingsDriveList(const QString& text) {
    const QueryListing listing = ParseQueryListing(text);
    if (QComboBox* list = m_targets.settingsCmbHD) {
        for (const QString& entry : listing.allDisks) {
            list->addItem(entry);
            list->setCurrentIndex(0);
        }
    }
    m_state.blnQueryingAllDrives = false;
}

bool OutputInterpreter::jobProgress(const QString& text) {
    const ProgressText progress = ParseProgress(text);
    const InterpreterTargets& t = m_targets;
    if (progress.kind == ProgressText::Kind::Empty)
        return false;
    if (progress.kind == ProgressText::Kind::Result) {
        if (!m_state.blnRunningInstallNow)
            setJobResult(progress.result);
        // Returning false also keeps ParseOutput from the further pieces, so nothing after a
        // result in the same text is read.
        return false;
    }

    if (RunProgress* run = t.progress) {
        RunProgress::Line line;
        line.percent = progress.percent;
        line.currentBar = ClampToInt32(RoundHalfEven(progress.percentValue));
        // These two point into progress and are valid only until this method returns; null means
        // the line gave no such value.
        line.remaining = progress.remaining ? &*progress.remaining : nullptr;
        line.speed = progress.speed ? &*progress.speed : nullptr;
        const int jobCount = m_jobs ? m_jobs->jobCount() : 0;
        const int job = m_state.CurrentJobNumber;
        line.wholeRun = jobCount > 1 && !m_state.blnRunningInstallNow;
        if (line.wholeRun) {
            const double overall = OverallPercent(progress.percentValue, jobCount, job);
            // ClampToInt32 drops the fraction here, 66.7 giving 66, while currentBar was rounded
            // first.
            line.overallBar = ClampToInt32(overall);
            line.overallPercent = NumberText(overall);
            line.jobNumber = job;
            line.jobCount = jobCount;
        } else {
            // A single job is the whole run, so both bars move together.
            line.overallBar = line.currentBar;
        }
        run->readLine(line);
    }

    if (progress.complete) {
        // The flag is tested before it is lowered: in the other order a direct install would write
        // "Complete" into the job list.
        if (!m_state.blnRunningInstallNow)
            setJobResult(QStringLiteral("Complete"));
        m_state.blnRunningQueueJob = false;
        m_state.blnRunningInstallNow = false;
    }
    return true;
}

bool OutputInterpreter::discInformation(const QString& text) {
    const DiscInfo info = ParseDiscInfo(text);
    const InterpreterTargets& t = m_targets;

    if (t.cmbOptical && t.cmbOptical->currentIndex() >= 0 && info.deviceNotReady) {
        t.cmbOptical->setCurrentIndex(-1);
        m_state.blnReadingDiscInfo = false;
        m_dialogs.message(QStringLiteral("There is either no disc in the drive or a PS2 game was "
                                         "not found on the disc."),
                          MessageIcon::Exclamation);
        return false;
    }
    if (isChecked(t.optOptical) && info.notPs2Disc) {
        m_state.blnReadingDiscInfo = false;
        m_dialogs.message(QStringLiteral("The disc in the selected drive is not a PS2 game disc."),
                          MessageIcon::Exclamation, MessageButtons::Ok,
                          QStringLiteral("Not a PS2 Game"));
        return false;
    }
    // Comes before the test for the disc line, so a text that holds only the layer information
    // still shows the label.
    if (info.dualLayer && t.lblDVD9)
        t.lblDVD9->setVisible(true);
    if (!info.recognised)
        return true; // not the disc line: keep waiting for it

    if (t.cmbType && info.typeKnown)
        t.cmbType->setCurrentIndex(info.isDvd ? 1 : 0);
    setText(t.txtGameSize, info.sizeText);
    m_state.GameSizeMB = info.gameSizeMB;
    setText(t.txtGameName, info.name);
    setText(t.txtGameStartup, info.startup);
    enable(t.cmdCompat);
    if (isChecked(t.optOptical))
        enable(t.cmdMakeISO);
    // Has to follow the setting of txtGameName: the name made from the image path stands in only
    // when the disc information gave none.
    if (isChecked(t.optISO) && t.txtGameName && t.txtGameName->text().isEmpty() && t.txtISO)
        t.txtGameName->setText(NameFromImagePath(t.txtISO->text()));
    m_state.blnReadingDiscInfo = false;
    return true;
}

bool OutputInterpreter::tableOfContents(const QString& text) {
    const TocListing listing = ParseTocListing(text);
    const InterpreterTargets& t = m_targets;

    // The first three outcomes return before anything is cleared, so the previous list stays on
    // screen behind the message.
    switch (listing.outcome) {
    case TocListing::Outcome::ConnectionFailed:
        m_state.blnReadingTOC = false;
        m_dialogs.message(QStringLiteral("The PS2 console could not be found at the IP address "
                                         "entered. Make sure that the console has hdld_svr.elf "
                                         "running and the IP address is configured properly in "
                                         "IPCONFIG.DAT."),
                          MessageIcon::Critical);
        return false;
    case TocListing::Outcome::NotPs2Hdd:
        m_state.blnReadingTOC = false;
        m_dialogs.message(QStringLiteral("This drive is not a PlayStation 2 HDD."),
                          MessageIcon::Exclamation);
        return false;
    case TocListing::Outcome::ToolNotice: {
        m_state.blnReadingTOC = false;
        // Empty when no access handler is set, and then the notice is merely shown. With a disk
        // name the user is asked, and only Yes hands the disk to the handler.
        const QString disk = m_allowAccess ? DeniedDiskName(listing.notice) : QString();
        if (disk.isEmpty()) {
            m_dialogs.message(listing.notice, MessageIcon::Exclamation);
        } else if (m_dialogs.message(AllowAccessQuestion(listing.notice), MessageIcon::Exclamation,
                                     MessageButtons::YesNo) == MessageAnswer::Yes) {
            m_allowAccess(disk);
        }
        return false;
    }
    case TocListing::Outcome::NoHeading:
    case TocListing::Outcome::Listing:
        break;
    }

    // Reached with or without a heading, so a text that is no listing also leaves an empty list
    // and no active device.
    drawBar(t.picDiskSpace, 0);
    setText(t.lblDiskSpace, QStringLiteral("(no active device)"));
    if (t.lstHD)
        t.lstHD->clear();
    if (listing.outcome == TocListing::Outcome::NoHeading) {
        m_state.blnReadingTOC = false;
        return true;
    }

    // The buttons are only enabled here, never disabled; a disk without games leaves them as they
    // were.
    if (!listing.games.isEmpty()) {
        enable(t.cmdBackupPC);
        enable(t.cmdBackupPS2);
        enable(t.cmdDelete);
        enable(t.cmdSaveList);
        // In local mode cmbHD holds the current disk too, so two are needed; over the network one
        // disk in the list is enough as a target.
        const int disks = t.cmbHD ? t.cmbHD->count() : 0;
        // Copying to a disk needs another PS2 disk to copy to.
        if (isChecked(t.optLAN) ? disks >= 1 : disks >= 2)
            enable(t.cmdBackupHDD);
        if (t.lstHD) {
            QList<QTreeWidgetItem*> rows;
            rows.reserve(listing.games.size());
            for (const GameRow& game : listing.games)
                rows << GameRowItem(game.name, game.startup, game.sizeText, game.type, game.flags);
            t.lstHD->addTopLevelItems(rows);
        }
    }
    // With several space lines the last one wins; with none, the label set above remains.
    for (const DiskSpace& space : listing.spaceLines) {
        enable(t.cmdAddGame);
        enable(t.cmdInstall);
        m_state.FreeSpaceMB = space.freeSpaceMB;
        drawBar(t.picDiskSpace, space.percentUsed);
        setText(t.lblDiskSpace, space.label);
    }
    if (t.fmBrowse) {
        const int rows = t.lstHD ? t.lstHD->topLevelItemCount() : 0;
        t.fmBrowse->setTitle(BrowseCaption(rows));
    }
    m_state.blnReadingTOC = false;
    return true;
}

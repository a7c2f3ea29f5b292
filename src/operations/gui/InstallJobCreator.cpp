/*
 * Turns what is entered on the Install page into one queued install job. CurrentRequest copies the
 * controls and shared state into an InstallRequest, and the page check, the command line and the
 * target are all worked out from such a value by free functions. A click on cmdAddGame, or Return
 * in the game name box, takes the steps in order: room in the queue, page check, queue check, job
 * row, its command, page reset. A step that refuses ends the click before a job is added or the
 * page is cleared.
 */
#include "operations/gui/InstallJobCreator.h"

#include "app/AppState.h"
#include "app/gui/TrayIconHandler.h"
#include "app/gui/frmMain.h"
#include "config/SettingsStore.h"
#include "interpret/TextRules.h"
#include "jobs/InstallVerify.h"
#include "jobs/JobQueue.h"
#include "jobs/QueueCheck.h"
#include "jobs/gui/JobQueueHandler.h"
#include "jobs/gui/QueueChecker.h"
#include "operations/GameJobs.h"
#include "operations/gui/CompatMenu.h"
#include "platform/gui/Dialogs.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int DvdTypeIndex = 1; // cmbType: "CD-ROM", "DVD-ROM"
}

InstallJobCreator::InstallJobCreator(frmMain& window, AppState& state, JobQueue& queue,
                                     CompatMenu& compat, Dialogs& dialogs, TrayIconHandler& tray,
                                     const Settings& settings, QObject* parent)
    : QObject(parent), m_window(window), m_state(state), m_queue(queue), m_compat(compat),
      m_dialogs(dialogs), m_tray(tray), m_settings(settings) {
    connect(m_window.cmdAddGame, &QPushButton::clicked, this, &InstallJobCreator::cmdAddGame_Click);
    // Lets eventFilter see the keys of the name box before the box handles them.
    m_window.txtGameName->installEventFilter(this);
}

InstallRequest InstallJobCreator::CurrentRequest() const {
    InstallRequest request;
    request.isoSource = m_window.optISO->isChecked();
    request.isoPath = m_window.txtISO->text();
    // Index -1 means no drive is chosen, as ResetInstallPage leaves the box; opticalEntry then
    // keeps its default.
    if (m_window.cmbOptical->currentIndex() >= 0)
        request.opticalEntry = m_window.cmbOptical->currentText();
    request.opticalDriveNames = m_state.OpticalDriveNames;
    request.gameName = m_window.txtGameName->text();
    request.startup = m_window.txtGameStartup->text();
    request.mediaType = m_window.cmbType->currentText();
    request.flags = m_compat.CompatFlagsText();
    request.gameSizeMB = m_state.GameSizeMB;
    request.freeSpaceMB = m_state.FreeSpaceMB;
    // The disk entry and the console address are both copied in either mode, so a filled address
    // does not by itself mean a network install.
    request.lanMode = !m_window.optLocal->isChecked();
    request.diskEntry = m_window.cmbHD->currentText();
    request.consoleAddress = m_window.txtIP->text();
    request.verify = VerifyInstallsOn(m_settings);
    return request;
}

bool InstallJobCreator::ValidateInstallRequest(const QString& missingNameText) {
    const QString problem = InstallRequestProblem(CurrentRequest(), missingNameText);
    if (problem.isEmpty())
        return true;
    m_dialogs.warn(problem);
    return false;
}

// The leading :: is needed: without it the name would find this member, which takes no argument.
QString InstallJobCreator::BuildInjectCommand() const {
    return ::BuildInjectCommand(CurrentRequest());
}

QString InstallJobCreator::InjectTarget() const {
    return ::InjectTarget(CurrentRequest());
}

void InstallJobCreator::ResetInstallPage(bool selectIsoSource) {
    // Comes first so that whatever that handler puts in the boxes cleared below does not outlast
    // the reset.
    if (selectIsoSource)
        m_window.optISO->setChecked(true); // a change of source runs its own handler
    m_compat.ClearCompatFlags();
    // Stays disabled until CompatMenu::IsoPathChanged is given a path that is not empty.
    m_window.cmdCompat->setEnabled(false);
    m_window.txtISO->clear();
    m_window.txtGameName->clear();
    m_window.txtGameStartup->clear();
    m_window.txtGameSize->clear();
    // The size went with its box: the next game's size comes from its own disc information.
    m_state.GameSizeMB.clear();
    m_window.cmbType->setCurrentIndex(DvdTypeIndex);
    m_window.cmbOptical->setCurrentIndex(-1);
    m_window.lblDVD9->setVisible(false);
}

void InstallJobCreator::cmdAddGame_Click() {
    if (!QueueHasRoom(m_queue, m_dialogs))
        return;
    if (!ValidateInstallRequest(QLatin1String(MissingNameForQueue)))
        return;
    // Taken once, before the reset empties the boxes, so that the job's columns and its command
    // line describe the same install.
    const InstallRequest request = CurrentRequest();
    const QString line = ::BuildInjectCommand(request);
    if (m_check) {
        // Applies only when a checker is set and the request yields a planned install; otherwise
        // the job is queued without this check.
        if (const auto install = PlannedInstallOf(request); install && !m_check->MayQueue(*install))
            return;
    }
    // The job shows the startup as typed, not the quote pair of the command line.
    const int row =
        m_queue.AddJob(QStringLiteral("Install"), InjectSource(request), ::InjectTarget(request),
                       request.gameName, request.startup, request.mediaType, request.flags);
    m_queue.setJobCommand(row, line);
    // Adding the row has enabled Start Job Queue, Remove Job and Clear Jobs.
    ResetInstallPage(true);
    if (BalloonsOn(m_settings))
        m_tray.ShowBalloon(JobAddedBalloon());
}

bool InstallJobCreator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window.txtGameName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key, Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // As a click: nothing while the button cannot be pressed.
            m_window.cmdAddGame->click();
            return true; // the box never sees the key
        }
    }
    return QObject::eventFilter(watched, event);
}

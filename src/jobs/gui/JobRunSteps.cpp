/*
 * Carries out the steps around a run of jobs: the check before it starts, the status window and
 * status server, and the device reading and power actions. It keeps no state of its own; the steps
 * read the controls of the main, settings and status windows when they are called, so a choice
 * changed during a run counts from the next step that reads it. LAN mode, taken from one radio
 * button, affects the device's name, the ping before a reading and the console's power-off.
 */
#include "jobs/gui/JobRunSteps.h"

#include "app/gui/TrayIconHandler.h"
#include "app/gui/TrayWindows.h"
#include "app/gui/frmMain.h"
#include "config/gui/SettingsWindowHost.h"
#include "config/gui/frmSettings.h"
#include "devices/DeviceNames.h"
#include "devices/gui/TargetSelection.h"
#include "interpret/ToolFailure.h"
#include "jobs/QueueRules.h"
#include "jobs/gui/StatusWindowHandler.h"
#include "jobs/gui/frmStatus.h"
#include "platform/Pinger.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"
#include "status_server/StatusServerControl.h"
#include "tool/ArgumentCheck.h"
#include "tool/ToolLocation.h"
#include "tool/cStdIO.h"
#include "tool/gui/ToolDispatch.h"
#include <QPushButton>

#include "app/AppState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

QString JobRunSteps::ToolBusyMessage() {
    return ToolFileName() +
           QStringLiteral(" is still running another command. Please try again when it has "
                          "finished.");
}

bool JobRunSteps::mayStart() {
    // This test comes first so that a refusal ends without either of the messages below.
    if (m_s.tool.refusesCommands())
        return false;
    if (!m_s.tool.ToolPresent()) {
        m_s.tool.ShowToolMissing();
        return false;
    }
    // A run started inside another command's wait could run none of its jobs.
    if (!m_s.StdIO.Ready()) {
        m_s.dialogs.warn(ToolBusyMessage());
        return false;
    }
    return true;
}

bool JobRunSteps::lanMode() const {
    return m_s.main.optLAN->isChecked();
}

QString JobRunSteps::deviceName() const {
    return QueuedJobDeviceName(lanMode(), m_s.main.txtIP->text(), m_s.main.cmbHD->currentText());
}

void JobRunSteps::prepareEndActions() {
    m_s.status.PrepareEndActions(lanMode(), m_s.settings);
}

void JobRunSteps::showStatusWindow(bool centreWhenMinimized) {
    frmStatus& window = m_s.status.window();
    if (centreWhenMinimized || !window.isMinimized())
        m_s.status.CentreOver(m_s.main);
    window.show();
    m_s.trayWindows.cmdMinimize_Click();
}

void JobRunSteps::startStatusServerIfChosen() {
    if (m_s.settingsWindow.window()->chkStatusServer->isChecked())
        m_s.statusServer->StartStatusServer();
}

void JobRunSteps::stopStatusServerIfRunning() {
    // Goes by the running flag and not by the check box, so a server that was started is still
    // stopped after the option has been unchecked.
    if (m_s.state.blnStatusServerRunning)
        m_s.statusServer->StopStatusServer();
}

void JobRunSteps::hideStatusIfChosen() {
    if (m_s.settingsWindow.window()->chkCloseStatus->isChecked())
        m_s.status.window().hide();
}

void JobRunSteps::restoreTrayTip() {
    m_s.trayIcon.SetTrayTip(TrayIconHandler::ApplicationTitle());
}

bool JobRunSteps::refreshDevice() {
    // A console that does not answer is left alone, without a word.
    if (lanMode() && m_s.pinger.PingConsole(m_s.main.txtIP->text()) == -1)
        return false;
    m_s.target.RefreshTarget();
    // The result is read from the install button, which is usable only when the reading has left a
    // table to install to.
    return m_s.main.cmdAddGame->isEnabled();
}

void JobRunSteps::powerActions() {
    frmStatus& window = m_s.status.window();
    if (lanMode() && window.chkShutdownPS2->isChecked()) {
        const QString address = m_s.main.txtIP->text();
        // An address that fails the check is reported and never reaches the tool. Neither this
        // message nor a failed power-off keeps the computer's own action below from running.
        if (const QString problem = ArgumentProblem(ArgumentKind::ConsoleAddress, address);
            !problem.isEmpty())
            m_s.dialogs.warn(problem);
        else if (const QString failure =
                     ToolFailureText(m_s.tool.HDL_Execute(PoweroffArguments(address)));
                 !failure.isEmpty())
            m_s.dialogs.warn(PoweroffFailedMessage(address, failure));
    }
    // Shutdown wins when both boxes are checked.
    if (window.chkShutdown->isChecked())
        m_s.desktop.shutdown();
    else if (window.chkStandby->isChecked())
        m_s.desktop.standby();
}

/*
 * Keeps a Pause button in step with the tool process and the progress of the run. A click only
 * asks cStdIO to hold or continue; its PausedChanged signal then informs the progress and leads to
 * update(), which works out caption, enabling and tip afresh from the current state.
 */
#include "jobs/gui/PauseControl.h"

#include "jobs/QueueRules.h"
#include "jobs/RunProgress.h"
#include "tool/cStdIO.h"

#include <QPushButton>

PauseControl::PauseControl(QPushButton& button, cStdIO& StdIO, RunProgress& progress,
                           QObject* parent)
    : QObject(parent), m_button(button), m_StdIO(StdIO), m_progress(progress) {
    connect(&m_button, &QPushButton::clicked, this, &PauseControl::cmdPause_Click);
    // Slots connected directly run in the order of connection, so the progress has the new paused
    // state before the button is updated.
    connect(&m_StdIO, &cStdIO::PausedChanged, &m_progress, &RunProgress::setPaused);
    connect(&m_StdIO, &cStdIO::PausedChanged, this, &PauseControl::update);
    connect(&m_StdIO, &cStdIO::Started, this, &PauseControl::update);
    connect(&m_StdIO, &cStdIO::Complete, this, &PauseControl::update);
    connect(&m_progress, &RunProgress::activeChanged, this, &PauseControl::update);
    connect(&m_progress, &RunProgress::stoppingChanged, this, &PauseControl::update);
    update();
}

QString PauseControl::PauseCaption() {
    return tr("Pause");
}

QString PauseControl::ResumeCaption() {
    return tr("Resume");
}

QString PauseControl::PauseTip() {
    return tr("Hold the running job; Resume continues it where it was.");
}

QString PauseControl::ResumeTip() {
    return tr("Continue the held job where it was.");
}

QString PauseControl::ConsoleJobTip() {
    return tr("A job that works with a networked console cannot be paused: the console would "
              "stop waiting for it.");
}

void PauseControl::cmdPause_Click() {
    // Resuming is tried first and does not depend on the button; pausing does, as this public slot
    // can also be called without a click.
    if (m_StdIO.Paused())
        m_StdIO.Resume();
    else if (m_button.isEnabled())
        m_StdIO.Pause();
}

void PauseControl::update() {
    const bool paused = m_StdIO.Paused();
    // A run asked to stop is not held again: the tool must be free to end.
    const bool running =
        m_progress.active() && !m_progress.stopping() && m_StdIO.RunningProcessId() != 0;
    const bool console = running && TalksToConsole(m_StdIO.RunningArguments());
    m_button.setText(paused ? ResumeCaption() : PauseCaption());
    // A held tool can be resumed in every case: when the run is asked to stop during a pause,
    // running is false but the button stays enabled as Resume.
    m_button.setEnabled(paused || (running && !console));
    m_button.setToolTip(console ? ConsoleJobTip() : paused ? ResumeTip() : PauseTip());
}

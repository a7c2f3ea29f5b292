/*
 * Turns the button's checked state into the stop-after-job flag that the queue runner tests after
 * each row, and mirrors it in RunProgress.
 */
#include "jobs/gui/StopAfterJobControl.h"

#include "app/AppState.h"
#include "jobs/RunProgress.h"
#include "tool/cStdIO.h"

#include <QPushButton>

StopAfterJobControl::StopAfterJobControl(QPushButton& button, AppState& state, cStdIO& StdIO,
                                         RunProgress& progress, QObject* parent)
    : QObject(parent), m_button(button), m_state(state), m_StdIO(StdIO), m_progress(progress) {
    m_button.setCheckable(true);
    m_button.setEnabled(false);
    connect(&m_button, &QPushButton::toggled, this, &StopAfterJobControl::toggled);
    // Once Stop is pressed the run ends anyway.
    connect(&m_progress, &RunProgress::stoppingChanged, this, [this] {
        if (m_state.blnAbortRequested)
            m_button.setEnabled(false);
    });
}

void StopAfterJobControl::setQueueRun(bool running) {
    // Unchecking a checked button runs toggled(false), which clears blnStopAfterJob. The runner's
    // endRun therefore reads that flag before it calls this with false.
    m_button.setChecked(false);
    m_button.setEnabled(running);
}

void StopAfterJobControl::toggled(bool checked) {
    m_state.blnStopAfterJob = checked;
    m_progress.setStopsAfterJob(checked);
    if (checked && m_StdIO.Paused())
        m_StdIO.Resume();
}

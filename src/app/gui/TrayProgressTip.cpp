#include "app/gui/TrayProgressTip.h"

#include "app/gui/TrayIconHandler.h"
#include "jobs/RunProgress.h"
#include "platform/gui/Tray.h"

TrayProgressTip::TrayProgressTip(RunProgress& progress, Tray& tray, QObject* parent)
    : QObject(parent), m_progress(progress), m_tray(tray) {
    connect(&m_progress, &RunProgress::progressRead, this,
            [this] { m_tray.setTip(m_progress.tipText()); });
    connect(&m_progress, &RunProgress::pausedChanged, this, &TrayProgressTip::showPause);
}

void TrayProgressTip::showPause() {
    // A run asked to stop shows the application title from then on, until the tool reports
    // again.
    if (m_progress.stopping() && !m_progress.paused())
        return;
    if (m_progress.hasProgress())
        m_tray.setTip(m_progress.tipText());
    else if (m_progress.paused())
        m_tray.setTip(PausedTip(TrayIconHandler::ApplicationTitle()));
    else
        m_tray.setTip(TrayIconHandler::ApplicationTitle());
}

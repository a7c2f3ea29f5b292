/*
 * Copies the figures held by RunProgress into the widgets of the status window, driven by its
 * signals alone. A general change rewrites the labels, a progress line that was read redraws both
 * bars and the caption, and a pause or resume redraws the caption. Nothing is kept here between
 * signals: each method reads the current values afresh.
 */
#include "jobs/gui/StatusWindowView.h"

#include "app/gui/PercentBar.h"
#include "interpret/Progress.h"
#include "jobs/QueueRules.h"
#include "jobs/RunProgress.h"
#include "jobs/gui/frmStatus.h"

#include <QLabel>

namespace {

// A null tag moves the bar but leaves the text it already carries.
void draw(PercentBarWidget& bar, std::int32_t value, const QString* tag) {
    std::int32_t maximum = 100;
    PercentBar(bar, maximum, value);
    if (tag)
        bar.setTag(*tag);
}

void setText(QLabel& label, const QString& text) {
    if (label.text() != text)
        label.setText(text);
}

} // namespace

StatusWindowView::StatusWindowView(frmStatus& window, RunProgress& progress, QObject* parent)
    : QObject(parent), m_window(window), m_progress(progress) {
    connect(&m_progress, &RunProgress::changed, this, &StatusWindowView::showValues);
    connect(&m_progress, &RunProgress::progressRead, this, [this] {
        drawBars();
        showCaption();
    });
    connect(&m_progress, &RunProgress::pausedChanged, this, &StatusWindowView::showCaption);
}

void StatusWindowView::showValues() {
    const RunProgress& p = m_progress;
    setText(*m_window.lblJob, p.task());
    // With no job count yet, the label keeps the text it had, such as the placeholder set by
    // Unload.
    if (p.jobCount() > 0)
        setText(*m_window.lblTask, CurrentJobText(p.jobNumber(), p.jobCount()));
    setText(*m_window.lblRemaining, p.remaining());
    setText(*m_window.lblSpeed, p.speedCaption());
    setText(*m_window.lblCurrentElapsed, p.currentElapsed());
    setText(*m_window.lblOverallElapsed, p.overallElapsed());
    // A bar set back outside a progress line (a compare starting at 0) is drawn at once.
    PercentBarWidget& current = *m_window.picCurrent;
    // Text and value are both compared, so a change that concerns other figures does not redraw
    // the bar.
    if (current.tag() != p.currentPercent() || current.value() != p.currentBar())
        draw(current, p.currentBar(), &p.currentPercent());
}

void StatusWindowView::drawBars() {
    const RunProgress& p = m_progress;
    draw(*m_window.picCurrent, p.currentBar(), &p.currentPercent());
    // Only a whole run's line sets the overall figure; otherwise the bar follows the current
    // job and its text stays as it was.
    draw(*m_window.picOverall, p.overallBar(), p.wholeRun() ? &p.overallPercent() : nullptr);
}

void StatusWindowView::showCaption() {
    const RunProgress& p = m_progress;
    // Read at the moment of the signal, so after minimizing or restoring, the caption takes its
    // other form with the next progress line or pause.
    const bool minimized = m_window.isMinimized();
    QString caption = QStringLiteral(" Status");
    if (p.hasProgress() && minimized)
        caption = p.wholeRun() ? MinimizedCaption(p.currentPercent(), p.overallPercent(),
                                                  p.jobNumber(), p.jobCount())
                               : SingleJobMinimizedCaption(p.currentPercent(), p.speedCaption());
    // Pausing wraps the caption chosen above; the first argument is true just when that caption
    // carries figures.
    if (p.paused())
        caption = PausedCaption(minimized && p.hasProgress(), caption);
    m_window.setWindowTitle(caption);
}

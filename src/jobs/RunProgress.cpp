/*
 * Holds the figures of one run and tells observers when they change. Setters compare before
 * storing, so writing the same value again sends no signal, and a progress line with several new
 * values sends one changed(). Pauses are kept as two totals of finished pauses plus the tick at
 * which an open pause began; the getters add the open part on request. A run goes through
 * startRun(), the setters and endRun(), after which clear() may restore the opening texts.
 */
#include "jobs/RunProgress.h"

#include "interpret/Progress.h"
#include "platform/Ticks.h"

namespace {

// Sets a value and tells whether it changed.
template <typename T> bool assign(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

QString PausedTip(const QString& tip) {
    return QStringLiteral("Paused\r\n") + tip;
}

QString PausedCaption(bool minimized, const QString& minimizedCaption) {
    return minimized ? QStringLiteral("Paused - ") + minimizedCaption
                     : QStringLiteral(" Status - Paused");
}

// An empty clock is replaced by TickCount here, because calling an empty std::function would
// throw.
RunProgress::RunProgress(std::function<std::uint32_t()> clock, QObject* parent)
    : QObject(parent),
      m_clock(clock ? std::move(clock) : std::function<std::uint32_t()>(TickCount)) {}

std::uint32_t RunProgress::now() const {
    return m_clock();
}

QString RunProgress::speedCaption() const {
    return m_paused ? QLatin1String(PausedSpeed) : m_shown.speed;
}

// The unsigned subtraction stays right when the tick counter wraps: a pause begun at 0xFFFFFF00
// and read at 0x00000100 gives 0x200, or 512 ms.
std::uint32_t RunProgress::jobPausedMs() const {
    return m_jobPausedMs + (m_paused ? now() - m_pausedAt : 0);
}

std::uint32_t RunProgress::runPausedMs() const {
    return m_runPausedMs + (m_paused ? now() - m_pausedAt : 0);
}

QString RunProgress::tipText() const {
    const QString tip = m_shown.wholeRun
                            ? ProgressTip(m_shown.currentPercent, m_shown.overallPercent,
                                          m_shown.jobNumber, m_shown.jobCount, speedCaption())
                            : SingleJobTip(m_shown.currentPercent, speedCaption());
    return m_paused ? PausedTip(tip) : tip;
}

void RunProgress::startRun() {
    // Ending a pause adds its length to both totals, so this must come before they are zeroed;
    // otherwise a leftover pause would count towards the new run.
    setPaused(false);
    setStopping(false);
    setStopsAfterJob(false);
    m_shown.hasProgress = false;
    m_jobPausedMs = 0;
    m_runPausedMs = 0;
    if (assign(m_active, true)) {
        emit activeChanged(true);
        emit changed();
    }
}

void RunProgress::endRun() {
    // Closes an open pause first, so the paused totals stop growing once the run is over.
    setPaused(false);
    if (assign(m_active, false)) {
        emit activeChanged(false);
        emit changed();
    }
}

void RunProgress::clear() {
    if (m_active)
        return;
    m_shown = Shown{};
    setStopping(false);
    setStopsAfterJob(false);
    emit changed();
}

void RunProgress::restartJobClock() {
    m_jobPausedMs = 0;
    if (m_paused)
        m_pausedAt = now();
}

void RunProgress::setTask(const QString& task) {
    if (assign(m_shown.task, task))
        emit changed();
}

void RunProgress::setJob(int jobNumber, int jobCount) {
    const bool number = assign(m_shown.jobNumber, jobNumber);
    // The assignment stands left of ||, so the count is stored even when the number has already
    // changed; swapped, a new number would skip it.
    if (assign(m_shown.jobCount, jobCount) || number)
        emit changed();
}

void RunProgress::setRemaining(const QString& caption) {
    if (assign(m_shown.remaining, caption))
        emit changed();
}

void RunProgress::setSpeed(const QString& caption) {
    if (assign(m_shown.speed, caption))
        emit changed();
}

void RunProgress::setElapsed(const QString& current, const QString& overall) {
    const bool first = assign(m_shown.currentElapsed, current);
    if (assign(m_shown.overallElapsed, overall) || first)
        emit changed();
}

void RunProgress::setCurrentPercent(const QString& percent, std::int32_t bar) {
    const bool text = assign(m_shown.currentPercent, percent);
    if (assign(m_shown.currentBar, bar) || text)
        emit changed();
}

void RunProgress::readLine(const Line& line) {
    // Set before the signals go out, so their receivers already see it; it does not by itself
    // cause changed().
    m_shown.hasProgress = true;
    bool any = false;
    if (line.remaining)
        any |= assign(m_shown.remaining, *line.remaining);
    if (line.speed)
        any |= assign(m_shown.speed, *line.speed);
    // The |= operator evaluates its right side even when any is already true, so no value of the
    // line is skipped.
    any |= assign(m_shown.currentPercent, line.percent);
    any |= assign(m_shown.currentBar, line.currentBar);
    any |= assign(m_shown.overallBar, line.overallBar);
    any |= assign(m_shown.wholeRun, line.wholeRun);
    if (line.wholeRun) {
        any |= assign(m_shown.overallPercent, line.overallPercent);
        any |= assign(m_shown.jobNumber, line.jobNumber);
        any |= assign(m_shown.jobCount, line.jobCount);
    }
    if (any)
        emit changed();
    emit progressRead();
}

void RunProgress::setPaused(bool paused) {
    if (m_paused == paused)
        return;
    // One reading serves both totals, so a pause adds the same length to each: paused at 1000 and
    // resumed at 1600, both grow by 600.
    const std::uint32_t tick = now();
    if (paused) {
        m_pausedAt = tick;
    } else {
        m_jobPausedMs += tick - m_pausedAt;
        m_runPausedMs += tick - m_pausedAt;
    }
    m_paused = paused;
    emit pausedChanged(paused);
    emit changed();
}

void RunProgress::setStopping(bool stopping) {
    // stopping() combines two flags, so stoppingChanged() is sent only when the combined answer
    // flips. With "stop after this job" already set, a Stop sends changed() alone.
    const bool before = this->stopping();
    if (!assign(m_stopping, stopping))
        return;
    if (this->stopping() != before)
        emit stoppingChanged(this->stopping());
    emit changed();
}

void RunProgress::setStopsAfterJob(bool stops) {
    const bool before = stopping();
    if (!assign(m_stopsAfterJob, stops))
        return;
    if (stopping() != before)
        emit stoppingChanged(stopping());
    emit changed();
}

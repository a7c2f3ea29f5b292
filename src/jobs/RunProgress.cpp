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

RunProgress::RunProgress(std::function<std::uint32_t()> clock, QObject* parent)
    : QObject(parent),
      m_clock(clock ? std::move(clock) : std::function<std::uint32_t()>(TickCount)) {}

std::uint32_t RunProgress::now() const {
    return m_clock();
}

QString RunProgress::speedCaption() const {
    return m_paused ? QLatin1String(PausedSpeed) : m_speed;
}

std::uint32_t RunProgress::jobPausedMs() const {
    return m_jobPausedMs + (m_paused ? now() - m_pausedAt : 0);
}

std::uint32_t RunProgress::runPausedMs() const {
    return m_runPausedMs + (m_paused ? now() - m_pausedAt : 0);
}

QString RunProgress::tipText() const {
    const QString tip = m_wholeRun ? ProgressTip(m_currentPercent, m_overallPercent, m_jobNumber,
                                                 m_jobCount, speedCaption())
                                   : SingleJobTip(m_currentPercent, speedCaption());
    return m_paused ? PausedTip(tip) : tip;
}

void RunProgress::startRun() {
    setPaused(false);
    setStopping(false);
    m_hasProgress = false;
    m_jobPausedMs = 0;
    m_runPausedMs = 0;
    if (assign(m_active, true)) {
        emit activeChanged(true);
        emit changed();
    }
}

void RunProgress::endRun() {
    setPaused(false);
    if (assign(m_active, false)) {
        emit activeChanged(false);
        emit changed();
    }
}

void RunProgress::clear() {
    if (m_active)
        return;
    RunProgress fresh(m_clock);
    m_task = fresh.m_task;
    m_jobNumber = fresh.m_jobNumber;
    m_jobCount = fresh.m_jobCount;
    m_currentPercent = fresh.m_currentPercent;
    m_currentBar = fresh.m_currentBar;
    m_overallPercent = fresh.m_overallPercent;
    m_overallBar = fresh.m_overallBar;
    m_remaining = fresh.m_remaining;
    m_speed = fresh.m_speed;
    m_currentElapsed = fresh.m_currentElapsed;
    m_overallElapsed = fresh.m_overallElapsed;
    m_wholeRun = fresh.m_wholeRun;
    m_hasProgress = fresh.m_hasProgress;
    setStopping(false);
    emit changed();
}

void RunProgress::restartJobClock() {
    m_jobPausedMs = 0;
    if (m_paused)
        m_pausedAt = now();
}

void RunProgress::setTask(const QString& task) {
    if (assign(m_task, task))
        emit changed();
}

void RunProgress::setJob(int jobNumber, int jobCount) {
    const bool number = assign(m_jobNumber, jobNumber);
    if (assign(m_jobCount, jobCount) || number)
        emit changed();
}

void RunProgress::setRemaining(const QString& caption) {
    if (assign(m_remaining, caption))
        emit changed();
}

void RunProgress::setSpeed(const QString& caption) {
    if (assign(m_speed, caption))
        emit changed();
}

void RunProgress::setElapsed(const QString& current, const QString& overall) {
    const bool first = assign(m_currentElapsed, current);
    if (assign(m_overallElapsed, overall) || first)
        emit changed();
}

void RunProgress::setCurrentPercent(const QString& percent, std::int32_t bar) {
    const bool text = assign(m_currentPercent, percent);
    if (assign(m_currentBar, bar) || text)
        emit changed();
}

void RunProgress::readLine(const Line& line) {
    m_hasProgress = true;
    bool any = false;
    if (line.remaining)
        any |= assign(m_remaining, *line.remaining);
    if (line.speed)
        any |= assign(m_speed, *line.speed);
    any |= assign(m_currentPercent, line.percent);
    any |= assign(m_currentBar, line.currentBar);
    any |= assign(m_overallBar, line.overallBar);
    any |= assign(m_wholeRun, line.wholeRun);
    if (line.wholeRun) {
        any |= assign(m_overallPercent, line.overallPercent);
        any |= assign(m_jobNumber, line.jobNumber);
        any |= assign(m_jobCount, line.jobCount);
    }
    if (any)
        emit changed();
    emit progressRead();
}

void RunProgress::setPaused(bool paused) {
    if (m_paused == paused)
        return;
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
    if (!assign(m_stopping, stopping))
        return;
    emit stoppingChanged(stopping);
    emit changed();
}

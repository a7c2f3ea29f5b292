#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

// One run's progress (a queue run or an Install Now job), as every view shows it: the job's
// title, job n of m, the current and overall percentages (as written and as the bars draw
// them), the tool's speed and remaining time, the two elapsed clocks, and whether the run is
// paused or stopping. The queue runner, Install Now, the status window's handler and the
// output interpreter write it; the status window, the notification-area tip, the status page
// and its JSON, and the task bar entry observe it. Every value is held as the text its view
// shows, so the views show the same texts whoever reads them.
//
// changed() follows every change that alters a value (one signal for a whole progress line);
// progressRead() follows each progress line, after changed(): the tip and the minimized
// window's caption are set then, as they always were.
class RunProgress final : public QObject {
    Q_OBJECT
public:
    // The texts the status window opens with.
    static constexpr const char* InitialSpeed = "Speed: n/a";
    static constexpr const char* InitialRemaining = "Time Remaining: n/a";
    static constexpr const char* InitialElapsed = "00:00:00";
    // The texts each job starts with (lower-case "r", unlike the window's first text).
    static constexpr const char* JobStartRemaining = "Time remaining: n/a";
    // The speed shown while the run is paused.
    static constexpr const char* PausedSpeed = "Speed: paused";

    // What one progress line of the tool says, as the interpreter has read it.
    struct Line {
        QString percent; // the current percentage as written: picCurrent's tag
        std::int32_t currentBar = 0;
        std::int32_t overallBar = 0;
        // A line read for a whole run of several jobs: it sets the overall percentage text
        // and the job numbers. Otherwise the overall text stays as it was.
        bool wholeRun = false;
        QString overallPercent;
        int jobNumber = 0;
        int jobCount = 0;
        const QString* remaining = nullptr; // the remaining-time caption, when the line has one
        const QString* speed = nullptr;     // "Speed: ..." when the line has one
    };

    // clock: the millisecond tick the paused time is measured with (TickCount by default).
    explicit RunProgress(std::function<std::uint32_t()> clock = {}, QObject* parent = nullptr);

    // ---- what the views read ----------------------------------------------------------------
    const QString& task() const { return m_shown.task; }
    // The job number and count shown as "Currently on Job n of m"; 0 of 0 before any job.
    int jobNumber() const { return m_shown.jobNumber; }
    int jobCount() const { return m_shown.jobCount; }
    const QString& currentPercent() const { return m_shown.currentPercent; }
    std::int32_t currentBar() const { return m_shown.currentBar; }
    const QString& overallPercent() const { return m_shown.overallPercent; }
    std::int32_t overallBar() const { return m_shown.overallBar; }
    const QString& remaining() const { return m_shown.remaining; }
    // The speed caption as the status window shows it: "Speed: paused" while paused, else the
    // tool's last one.
    QString speedCaption() const;
    // The tool's last speed caption, whether or not the run is paused.
    const QString& toolSpeed() const { return m_shown.speed; }
    const QString& currentElapsed() const { return m_shown.currentElapsed; }
    const QString& overallElapsed() const { return m_shown.overallElapsed; }
    // The last progress line was read for a whole run of several jobs.
    bool wholeRun() const { return m_shown.wholeRun; }
    // A progress line has been read since the run started.
    bool hasProgress() const { return m_shown.hasProgress; }
    // A run (queue or Install Now) is under way, from its start to its end.
    bool active() const { return m_active; }
    bool paused() const { return m_paused; }
    // The user asked the run to stop (Stop, Exit); it ends once the tool has ended.
    bool stopping() const { return m_stopping || m_stopsAfterJob; }
    // "Stop after this job": the running job finishes, then the run ends with the rest pending.
    bool stopsAfterJob() const { return m_stopsAfterJob; }

    // The time spent paused since the current job's clock and the run's clock were started,
    // an ongoing pause included. The elapsed clocks leave it out: they count running time.
    std::uint32_t jobPausedMs() const;
    std::uint32_t runPausedMs() const;

    // The notification-area tip for the last progress line ("Paused" on a line of its own in
    // front while paused).
    QString tipText() const;

    // ---- what the run writes ----------------------------------------------------------------
    // A run starts: not paused, not stopping, no progress read, both paused times zero.
    void startRun();
    // The run has ended (stopped or not); the values stay for the views to show.
    void endRun();
    // The current job's clock starts again: its paused time is zero.
    void restartJobClock();
    // Between runs, the values of the last one are let go (the status window that showed them
    // was closed): everything reads as before the first run.
    void clear();

    void setTask(const QString& task);
    void setJob(int jobNumber, int jobCount);
    void setRemaining(const QString& caption);
    void setSpeed(const QString& caption);
    void setElapsed(const QString& current, const QString& overall);
    void setCurrentPercent(const QString& percent, std::int32_t bar);
    void readLine(const Line& line);
    void setPaused(bool paused);
    void setStopping(bool stopping);
    void setStopsAfterJob(bool stops);

signals:
    void changed();
    void progressRead();
    void pausedChanged(bool paused);
    void stoppingChanged(bool stopping);
    void activeChanged(bool active);

private:
    std::uint32_t now() const;

    // What the views show, as before the first run.
    struct Shown {
        QString task;
        int jobNumber = 0;
        int jobCount = 0;
        QString currentPercent;
        std::int32_t currentBar = 0;
        QString overallPercent;
        std::int32_t overallBar = 0;
        QString remaining = QLatin1String(InitialRemaining);
        QString speed = QLatin1String(InitialSpeed);
        QString currentElapsed = QLatin1String(InitialElapsed);
        QString overallElapsed = QLatin1String(InitialElapsed);
        bool wholeRun = false;
        bool hasProgress = false;
    };

    std::function<std::uint32_t()> m_clock;
    Shown m_shown;
    bool m_active = false;
    bool m_paused = false;
    bool m_stopping = false;
    bool m_stopsAfterJob = false;
    std::uint32_t m_pausedAt = 0;
    std::uint32_t m_jobPausedMs = 0; // finished pauses of the current job
    std::uint32_t m_runPausedMs = 0; // finished pauses of the run
};

// The tip while paused: "Paused", CR LF, then the tip the run would show.
QString PausedTip(const QString& tip);
// The status window's caption while paused: " Status - Paused", or when the window is
// minimized "Paused - " and the minimized caption.
QString PausedCaption(bool minimized, const QString& minimizedCaption);

#pragma once

#include <QString>

// What the program asks of the desktop besides windows: powering the computer down, playing a
// sound, opening an address in the browser, showing a run's progress on the program's task bar
// entry. Tests use a recording double; no test may ever
// reach the real shutdown or standby.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void shutdown() = 0;                        // started detached, result not checked
    virtual void standby() = 0;                         // started detached, result not checked
    virtual void playSound(const QString& wavPath) = 0; // asynchronous; nothing when missing
    virtual void openUrl(const QString& url) = 0;
    // Progress from 0 to 1 and the number of jobs left, over the program's task bar entry.
    virtual void showTaskProgress(double progress, int jobsLeft) = 0;
    virtual void clearTaskProgress() = 0;
};

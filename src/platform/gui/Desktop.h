#pragma once

#include <QString>

// What the program asks of the desktop besides windows: powering the computer down, playing a
// sound, opening an address in the browser, showing a run's progress on the program's task bar
// entry. Tests use a recording double or a private message bus; no test may ever reach the real
// shutdown or standby.
class Desktop {
public:
    virtual ~Desktop() = default;
    // After a countdown the user can cancel, the login manager is asked to power the computer
    // off or put it in standby; a refusal is shown. Both return at once.
    virtual void shutdown() = 0;
    virtual void standby() = 0;
    virtual void playSound(const QString& wavPath) = 0; // asynchronous; nothing when missing
    virtual void openUrl(const QString& url) = 0;
    // Progress from 0 to 1 and the number of jobs left, over the program's task bar entry.
    virtual void showTaskProgress(double progress, int jobsLeft) = 0;
    virtual void clearTaskProgress() = 0;
};

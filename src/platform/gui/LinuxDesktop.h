#pragma once

#include "platform/PowerTexts.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/LauncherEntry.h"
#include "platform/gui/PowerCountdown.h"

#include <QDBusConnection>
#include <QPointer>
#include <memory>

class Dialogs;
class LogindPower;
class QSoundEffect;

class LinuxDesktop final : public Desktop {
public:
    // Power requests go to logind on the system bus.
    explicit LinuxDesktop(Dialogs& dialogs);
    // The same on the given bus, with a countdown of the given length (tests: a private bus).
    LinuxDesktop(Dialogs& dialogs, const QDBusConnection& powerBus, int countdownSeconds);
    ~LinuxDesktop() override;
    void shutdown() override;
    void standby() override;
    void playSound(const QString& wavPath) override;
    void openUrl(const QString& url) override;
    void showTaskProgress(double progress, int jobsLeft) override;
    void clearTaskProgress() override;

    // The countdown shown now, if any.
    PowerCountdown* countdown() const { return m_countdown; }

private:
    void countDownThen(PowerAction action);
    void answered(PowerAction action, const QString& problem);

    Dialogs& m_dialogs;
    std::unique_ptr<LogindPower> m_power;
    int m_countdownSeconds;
    QPointer<PowerCountdown> m_countdown;
    std::unique_ptr<QSoundEffect> m_sound; // kept alive while it plays
    LauncherEntry m_launcher;
};

#pragma once

#include "platform/gui/Desktop.h"
#include "platform/gui/LauncherEntry.h"

#include <memory>

class QSoundEffect;

class LinuxDesktop final : public Desktop {
public:
    LinuxDesktop();
    ~LinuxDesktop() override;
    void shutdown() override;
    void standby() override;
    void playSound(const QString& wavPath) override;
    void openUrl(const QString& url) override;
    void showTaskProgress(double progress, int jobsLeft) override;
    void clearTaskProgress() override;

private:
    std::unique_ptr<QSoundEffect> m_sound; // kept alive while it plays
    LauncherEntry m_launcher;
};

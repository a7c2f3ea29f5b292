#pragma once

#include "platform/DiskAccess.h"
#include "platform/Pinger.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Tray.h"

#include <QCursor>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QStringList>

// Recording doubles of the desktop services. Nothing here ever reaches the real system.

class FakeDesktop final : public Desktop {
public:
    void shutdown() override { calls << QStringLiteral("shutdown"); }
    void standby() override { calls << QStringLiteral("standby"); }
    void playSound(const QString& wavPath) override { calls << QStringLiteral("sound ") + wavPath; }
    void openUrl(const QString& url) override { calls << QStringLiteral("url ") + url; }
    // The task bar entry's progress, one entry per change: "42% 3 left", or "cleared".
    void showTaskProgress(double progress, int jobsLeft) override {
        taskProgress << QStringLiteral("%1% %2 left").arg(qRound(progress * 100)).arg(jobsLeft);
    }
    void clearTaskProgress() override { taskProgress << QStringLiteral("cleared"); }
    QStringList calls;
    QStringList taskProgress;
};

class FakeTray final : public Tray {
    Q_OBJECT
public:
    using Tray::Tray;
    void add(const QIcon& shown, const QString& tip) override {
        present = true;
        icon = shown;
        setTip(tip);
        ++addCount;
    }
    void setTip(const QString& text) override { tip = text.left(TipLength); }
    void showBalloon(const QString& title, const QString& text) override {
        balloons << qMakePair(title.left(BalloonTitleLength), text.left(BalloonTextLength));
    }
    void remove() override {
        present = false;
        ++removeCount;
    }
    bool available() const override { return hasNotificationArea; }
    void click() { emit clicked(); }
    void doubleClick() { emit leftDoubleClicked(); }
    // As a desktop tray does: its own menu first, then the report.
    void rightClick() {
        if (contextMenu())
            contextMenu()->popup(QCursor::pos());
        emit rightClicked();
    }
    // A notification area appears or goes away while the program runs.
    void setAvailable(bool on) {
        hasNotificationArea = on;
        emit availabilityChanged(on);
    }

    // The texts of the balloons shown so far, in order.
    QStringList balloonTexts() const {
        QStringList texts;
        for (const auto& balloon : balloons)
            texts << balloon.second;
        return texts;
    }

    bool hasNotificationArea = true;

    bool present = false;
    QIcon icon;
    int addCount = 0;
    int removeCount = 0;
    QString tip;
    QList<QPair<QString, QString>> balloons;
};

// Answers pings from a table: an address not in it does not answer (-1).
class FakePinger final : public Pinger {
public:
    int PingConsole(const QString& address) override {
        pinged << address;
        return answers.value(address, -1);
    }
    QHash<QString, int> answers;
    QStringList pinged;
};

// Rights on a disk as the authorisation step would give them: records the disks asked for and
// answers with `answer` (empty: given). No test reaches the system's authorisation service.
class FakeDiskAccess final : public DiskAccess {
public:
    QString grant(const QString& kernelName) override {
        asked << kernelName;
        return answer;
    }
    QStringList asked;
    QString answer = QStringLiteral("the authorisation was refused");
};

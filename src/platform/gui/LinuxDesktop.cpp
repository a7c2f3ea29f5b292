/*
 * Carries out the program's desktop requests through Qt and D-Bus. A power request passes through
 * three stages: countDownThen() opens the countdown, its confirmed() signal goes straight to
 * LogindPower, and the reply comes back to answered(), which shows a refusal and closes the
 * window.
 */
#include "platform/gui/LinuxDesktop.h"

#include "platform/gui/Dialogs.h"
#include "platform/gui/LogindPower.h"
#include "platform/gui/PowerCountdown.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

LinuxDesktop::LinuxDesktop(Dialogs& dialogs)
    : LinuxDesktop(dialogs, QDBusConnection::systemBus(), PowerCountdown::Seconds) {}

LinuxDesktop::LinuxDesktop(Dialogs& dialogs, const QDBusConnection& powerBus, int countdownSeconds)
    : m_dialogs(dialogs), m_power(std::make_unique<LogindPower>(powerBus)),
      m_countdownSeconds(countdownSeconds) {
    // m_power is also the context object, so the connection ends with it and the lambda cannot
    // outlive this object.
    QObject::connect(
        m_power.get(), &LogindPower::answered, m_power.get(),
        [this](PowerAction action, const QString& problem) { answered(action, problem); });
}

LinuxDesktop::~LinuxDesktop() {
    // The countdown has no parent widget to delete it; the QPointer is null if it has already
    // closed.
    delete m_countdown;
}

void LinuxDesktop::shutdown() {
    countDownThen(PowerAction::PowerOff);
}

void LinuxDesktop::standby() {
    countDownThen(PowerAction::Suspend);
}

void LinuxDesktop::countDownThen(PowerAction action) {
    // One countdown at a time; the one already running stands.
    if (m_countdown)
        return;
    m_countdown = new PowerCountdown(action, m_countdownSeconds);
    // Deletion on closing resets m_countdown to null, which is what lets a later request open a
    // new countdown.
    m_countdown->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(m_countdown, &PowerCountdown::confirmed, m_power.get(), &LogindPower::request);
    m_countdown->show();
    m_countdown->raise();
    m_countdown->activateWindow();
}

void LinuxDesktop::answered(PowerAction action, const QString& problem) {
    // The user chose to power the computer down and is told why it stays on, in front of the
    // countdown window, which stays above the program's other windows until then.
    const QPointer<PowerCountdown> countdown = m_countdown;
    if (!problem.isEmpty()) {
        if (countdown)
            countdown->activateWindow();
        m_dialogs.message(PowerRefusedText(action, problem), MessageIcon::Exclamation);
    }
    if (countdown)
        countdown->close();
}

void LinuxDesktop::playSound(const QString& wavPath) {
    if (wavPath.isEmpty() || !QFileInfo(wavPath).isFile())
        return;
    // Replacing the effect destroys the previous one, so a new sound cuts off one still playing.
    m_sound = std::make_unique<QSoundEffect>();
    m_sound->setSource(QUrl::fromLocalFile(wavPath));
    m_sound->play();
}

void LinuxDesktop::openUrl(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

void LinuxDesktop::showTaskProgress(double progress, int jobsLeft) {
    m_launcher.show(progress, jobsLeft);
}

void LinuxDesktop::clearTaskProgress() {
    m_launcher.clear();
}

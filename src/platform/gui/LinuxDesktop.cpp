#include "platform/gui/LinuxDesktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QSoundEffect>
#include <QUrl>

LinuxDesktop::LinuxDesktop() = default;
LinuxDesktop::~LinuxDesktop() = default;

void LinuxDesktop::shutdown() {
    QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")});
}

void LinuxDesktop::standby() {
    QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("suspend")});
}

void LinuxDesktop::playSound(const QString& wavPath) {
    if (wavPath.isEmpty() || !QFileInfo(wavPath).isFile())
        return;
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

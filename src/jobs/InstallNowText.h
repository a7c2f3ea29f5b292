#pragma once

#include <QString>

// The notification texts of an install made at once ("Install Now").

QString InstallingBalloon(const QString& gameName);
QString InstallingToBalloon(const QString& gameName, const QString& target);
QString InstallCompleteBalloon(const QString& gameName);
// After a job that ended without the tool's completion report: the tool's last message, read
// with the job result rules ("Installation of Demo failed: Insufficient disk space"), or only
// that it failed when the tool gave no message.
QString InstallFailedBalloon(const QString& gameName, const QString& toolOutput);

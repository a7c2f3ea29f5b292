#pragma once

#include "tool/RunEnd.h"

#include <QString>

// The notification texts of an install made at once ("Install Now").

QString InstallingBalloon(const QString& gameName);
QString InstallingToBalloon(const QString& gameName, const QString& target);
QString InstallCompleteBalloon(const QString& gameName);
// After a job that ended without the tool's completion report: the tool's last message, read
// with the job result rules ("Installation of Demo failed: Insufficient disk space"); when the
// tool gave no message, how it ended (it could not start, a signal, an exit status), or only
// that it failed.
QString InstallFailedBalloon(const QString& gameName, const ToolRun& run);

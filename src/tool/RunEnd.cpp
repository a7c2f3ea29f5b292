/*
 * Puts the end of a tool run into words and tells a stopped run from other failures.
 */
#include "tool/RunEnd.h"

#include "tool/ToolLocation.h"

#include <csignal>
#include <cstring>

// A stop shows in two ways, and the kind must match the code: exit status 109 counts, signal
// number 109 does not.
bool RunEnd::interrupted() const {
    return (kind == Kind::Signalled && code == SIGINT) ||
           (kind == Kind::Exited && code == ToolInterruptedStatus);
}

QString RunEndText(const RunEnd& end) {
    const QString tool = ToolFileName();
    switch (end.kind) {
    case RunEnd::Kind::NotRun:
        return tool + QStringLiteral(" was not run");
    case RunEnd::Kind::FailedToStart:
        return tool + QStringLiteral(" could not be started (") + end.reason + u')';
    case RunEnd::Kind::Signalled:
        // strsignal() answers in the locale's encoding, hence the local 8-bit conversion.
        return tool + QStringLiteral(" was ended by signal ") + QString::number(end.code) +
               QStringLiteral(" (") + QString::fromLocal8Bit(::strsignal(end.code)) + u')';
    case RunEnd::Kind::Exited:
        if (end.code == 0)
            return {};
        return tool + QStringLiteral(" ended with exit status ") + QString::number(end.code);
    }
    return {};
}

/*
 * Decides whether an install request may go ahead and builds the argument line that carries it
 * out. InstallRequestProblem checks the choices first, then the space, then the texts bound for
 * the command line, and returns at the first failure. BuildInjectCommand repeats none of these
 * checks, so a caller has to run them beforehand. Both use InjectTarget, so the target that is
 * checked for a local disk is the one written on the line.
 */
#include "operations/InstallRequest.h"

#include "devices/DeviceNames.h"
#include "interpret/TextRules.h"
#include "tool/ArgumentCheck.h"
#include "tool/ToolLocation.h"

#include <cmath>

namespace {

constexpr qint64 BlockMB = 128;
// Beyond this a double no longer holds every whole number: no game is that large.
constexpr double LargestSizeMB = 9.0e15;

const QString DvdMediaType = QStringLiteral("DVD-ROM");

} // namespace

qint64 RoundUpTo128(qint64 megabytes) {
    // For 700 the division gives 5, one is added and 6 * 128 = 768 is returned; 768 itself comes
    // back unchanged. For -200 the division gives -1 and the result is -128, the next multiple
    // upward.
    if (megabytes % BlockMB == 0)
        return megabytes;
    // Integer division truncates toward zero: a positive count goes up one block, a negative
    // one is already there.
    return (megabytes / BlockMB + (megabytes > 0 ? 1 : 0)) * BlockMB;
}

std::optional<qint64> WholeGameSizeMB(const QString& gameSizeMB) {
    bool ok = false;
    const double size = Trim(gameSizeMB).toDouble(&ok);
    if (!ok || !std::isfinite(size) || size < 0 || size > LargestSizeMB)
        return std::nullopt;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<qint64>(RoundHalfEven(size));
}

QString NotEnoughSpaceMessage(qint64 neededMB, const QString& freeSpaceMB) {
    return QStringLiteral("You do not have enough available space on your hard-drive to install "
                          "this game.\r\n\r\nTo install this game you need ") +
           QString::number(neededMB) + QStringLiteral("MB and you only have ") + freeSpaceMB +
           QStringLiteral("MB available.");
}

QString GameSizeUnknownMessage() {
    return QStringLiteral("The size of this game could not be read, so the free space on your "
                          "hard-drive cannot be checked. Please select the ISO file or the game "
                          "disc again.");
}

QString InstallRequestProblem(const InstallRequest& request, const QString& missingNameText) {
    // Only the chosen source is examined, so a path left over from the other choice neither helps
    // nor blocks the request.
    if (request.isoSource && request.isoPath.isEmpty())
        return QStringLiteral("Please select an ISO to install.");
    if (!request.isoSource && request.opticalEntry.isEmpty())
        return QStringLiteral("Please select an optical drive with a PS2 game disc in it.");
    if (request.gameName.isEmpty())
        return missingNameText;

    // An unreadable size has to stop here: taken as 0 it would need no space and pass the check
    // below.
    const std::optional<qint64> size = WholeGameSizeMB(request.gameSizeMB);
    if (!size)
        return GameSizeUnknownMessage();
    const qint64 needed = RoundUpTo128(*size);
    // The comparison uses the rounded size: a game of 4300 MB needs 4352, so 4351 MB free is
    // refused and 4352 is enough.
    if (value(request.freeSpaceMB) < static_cast<double>(needed))
        return NotEnoughSpaceMessage(needed, request.freeSpaceMB);

    // The texts that go onto the command line.
    if (QString problem = ArgumentProblem(
            request.verify ? ArgumentKind::GameOnDevice : ArgumentKind::GameName, request.gameName);
        !problem.isEmpty()) {
        // With verification on, the name is checked as GameOnDevice, and the added sentence tells
        // the user how to keep a name that holds "@".
        if (request.verify && request.gameName.contains(QLatin1Char('@')))
            problem += QStringLiteral(" To install the game under this name, turn off \"Verify "
                                      "installed games\" in Settings & Tools.");
        return problem;
    }
    // The path is on the command line only for an image file, so it is not checked for an optical
    // drive.
    if (request.isoSource) {
        if (QString problem = ArgumentProblem(ArgumentKind::FilePath, request.isoPath);
            !problem.isEmpty())
            return problem;
    }
    if (QString problem = ArgumentProblem(ArgumentKind::StartupFile, request.startup);
        !problem.isEmpty())
        return problem;
    // An empty target would vanish from the command line and the name would take its place.
    if (request.lanMode) {
        // The empty address is caught before ArgumentProblem so that the user is asked to enter
        // one.
        if (request.consoleAddress.isEmpty())
            return EnterAddressMessage();
        if (QString problem = ArgumentProblem(ArgumentKind::ConsoleAddress, request.consoleAddress);
            !problem.isEmpty())
            return problem;
    } else if (InjectTarget(request).isEmpty()) {
        return NoHddSelectedMessage();
    }
    // An empty text is the sign that the request may go ahead.
    return {};
}

QString InjectSource(const InstallRequest& request) {
    return request.isoSource ? request.isoPath
                             : OpticalDeviceName(request.opticalEntry, request.opticalDriveNames);
}

QString InjectTarget(const InstallRequest& request) {
    return DeviceReference(request.lanMode, request.consoleAddress, request.diskEntry);
}

QString InjectVerb(const InstallRequest& request) {
    // Only the exact text "DVD-ROM" selects the DVD verb; an empty media type counts as a CD.
    return request.mediaType == DvdMediaType ? QStringLiteral("inject_dvd")
                                             : QStringLiteral("inject_cd");
}

QString BuildInjectCommand(const InstallRequest& request) {
    QString startup = request.startup;
    // The tool reads its arguments by position. Without the pair of quotes the flags would move up
    // one place and be taken for the startup file.
    if (!request.flags.isEmpty() && startup.isEmpty())
        startup = QStringLiteral("\"\"");
    const QChar blank = QLatin1Char(' ');
    // The startup is appended as it stands, because QuoteArg would wrap the pair of quotes set
    // above a second time.
    QString line = InjectVerb(request) + blank + QuoteArg(InjectTarget(request)) + blank +
                   QuoteArg(request.gameName) + blank + QuoteArg(InjectSource(request)) + blank +
                   startup + blank + request.flags;
    // With neither startup nor flags the line ends in two blanks, and with a startup alone in one;
    // the loop removes them all.
    while (line.endsWith(blank))
        line.chop(1);
    return line;
}

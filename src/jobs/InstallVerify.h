#pragma once

#include "tool/RunEnd.h"

#include <QString>
#include <optional>

// The text rules of the compare that follows a completed install when "Verify installed games"
// is on: the tool reads the installed game back and compares it with the install's source.

class Settings;

// Whether "Verify installed games" is on: the VerifyInstalls setting reads "1".
bool VerifyInstallsOn(const Settings& settings);

// What an install's command line ("inject_cd|inject_dvd <target> <name> <source> ...") names,
// taken apart by the tool runner's argument splitter, so it is exactly what the tool got.
struct InstallCommandParts {
    QString target;
    QString name;
    QString source;
};
// Empty for any other verb, and for an install edited to fewer than four tokens.
std::optional<InstallCommandParts> InstallParts(const QString& installCommand);

// "compare_iin <source> <name>@<target>", each argument quoted as a command line needs it;
// empty when the command is no install that can be compared. An optical source is the drive,
// so the disc still in it is read again.
QString VerifyCommand(const QString& installCommand);

// The status window's title of the compare: "Verifying [name] on Device [target]".
QString VerifyingJobText(const InstallCommandParts& parts);

// The result when the installed game cannot be named for the compare: the tool reads
// name@device up to the first "@", so a name holding one is never compared.
inline const QString VerifyNameResult =
    QStringLiteral("Error (a name holding \"@\" cannot be verified)");

// The result of a compare that ended without a result or a completion line.
inline const QString VerifyUnfinishedResult = QStringLiteral("Error (the compare did not finish)");

// The job's result from the compare's whole output and its end: "Verified" when the tool
// reached 100%, printed no result and exited with status 0 (also when Stop came after that);
// otherwise "Aborted" when it was stopped, the lost connection's result when the console went
// away, the last result text the tool printed (as every job's result is read), how the tool
// ended when it failed without a word (EndedJobResult), and VerifyUnfinishedResult when it
// ended well without a result or a completion.
QString VerifyResult(const ToolRun& compare, bool stopped);

// The balloon when the installed game differs from its source.
QString ContentsDifferBalloon(const InstallCommandParts& parts);

#pragma once

#include "tool/RunEnd.h"

#include <QString>

struct JobRunServices;

// The second phase of an install job when "Verify installed games" is on: once the install has
// ended "Complete", the tool reads the installed game back and compares it with the source,
// while the status window follows it as it followed the copy. The queue runner and Install Now
// both run it as part of the same job; Stop ends it as it ends the copy.
class InstallVerification {
public:
    explicit InstallVerification(JobRunServices& services) : m_s(services) {}

    // Whether the option is on and the command is an install that can be compared.
    bool appliesTo(const QString& installCommand) const;

    struct Outcome {
        // "Verified", "Error (contents differ)" (with a balloon when balloons are on), another
        // error the tool printed, or "Aborted" when Stop was pressed.
        QString result;
        ToolRun compare; // what the compare printed, and how it ended
        bool verified() const;
    };

    // Runs the compare of the install's source with the installed game; returns once the tool
    // has ended. `installNow` says which run the interpreter follows the progress of.
    Outcome Verify(const QString& installCommand, bool installNow);

private:
    JobRunServices& m_s;
};

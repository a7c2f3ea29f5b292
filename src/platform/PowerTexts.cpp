/*
 * Builds the texts for the power action at the end of the queue, from the countdown to a refusal.
 * Each function tests for PowerOff and words anything else as standby, so a further action would
 * need its own branch in all four.
 */
#include "platform/PowerTexts.h"

QString PowerCountdownText(PowerAction action, int secondsLeft) {
    // Only exactly 1 takes the singular; 0 gives "0 seconds".
    const QString when = secondsLeft == 1 ? QStringLiteral("1 second")
                                          : QStringLiteral("%1 seconds").arg(secondsLeft);
    return action == PowerAction::PowerOff
               ? QStringLiteral("All jobs are complete. The computer will shut down in %1.")
                     .arg(when)
               : QStringLiteral("All jobs are complete. The computer will be put in standby in "
                                "%1.")
                     .arg(when);
}

QString PowerAskingText(PowerAction action) {
    return action == PowerAction::PowerOff ? QStringLiteral("Shutting the computer down...")
                                           : QStringLiteral("Putting the computer in standby...");
}

QString PowerNowCaption(PowerAction action) {
    return action == PowerAction::PowerOff ? QStringLiteral("Shut Down Now")
                                           : QStringLiteral("Standby Now");
}

QString PowerRefusedText(PowerAction action, const QString& reason) {
    const QString what = action == PowerAction::PowerOff
                             ? QStringLiteral("The computer could not be shut down.")
                             : QStringLiteral("The computer could not be put in standby.");
    // The reason follows after a blank line; without one the sentence stands alone, with no
    // trailing line breaks.
    return reason.isEmpty() ? what : what + QStringLiteral("\r\n\r\n") + reason;
}

#pragma once

#include <QString>

// What the computer is asked to do when all jobs are complete.
enum class PowerAction { PowerOff, Suspend };

// The line of the countdown before the computer is powered off or put in standby, for the
// seconds left.
QString PowerCountdownText(PowerAction action, int secondsLeft);
// The line while the system is asked.
QString PowerAskingText(PowerAction action);
// The caption of the button that does it at once.
QString PowerNowCaption(PowerAction action);
// The message when the system refused (or nobody answered), with the reason it gave.
QString PowerRefusedText(PowerAction action, const QString& reason);

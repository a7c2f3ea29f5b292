/*
 * Finds the first reason why a text cannot stand on the tool's command line and words it for the
 * user. Kinds written bare are checked character by character with breaksBareArgument(), while
 * names and paths are searched only for a double quote and a tab. An empty text passes as every
 * kind.
 */
#include "tool/ArgumentCheck.h"

#include "tool/ToolLocation.h"

namespace {

// The control category also covers line breaks and the delete character.
bool breaksBareArgument(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char(' ') || c == QLatin1Char('\t') ||
           c.category() == QChar::Other_Control;
}

} // namespace

QString ArgumentProblem(ArgumentKind kind, const QString& text) {
    switch (kind) {
    case ArgumentKind::ConsoleAddress:
        for (const QChar c : text) {
            if (breaksBareArgument(c))
                return QStringLiteral("The IP address \"%1\" contains a double quote, a blank "
                                      "or a control character, which no IP address holds. "
                                      "Please correct the IP address of your PlayStation2.")
                    .arg(text);
        }
        return {};
    case ArgumentKind::GameOnDevice:
        // The rules for a plain name come first, so a name with both a double quote and an "@" is
        // reported for the quote. The GameName case calls nothing further, so this goes one level
        // deep.
        if (QString problem = ArgumentProblem(ArgumentKind::GameName, text); !problem.isEmpty())
            return problem;
        // A game "A@B" on device "d" would be written "A@B@d" and read as game "A" on device
        // "B@d".
        if (text.contains(QLatin1Char('@')))
            return QStringLiteral(
                       "The game name \"%1\" contains an \"@\". %2 reads a game on "
                       "a disk as name@device and ends the name at its first \"@\", "
                       "so a game of this name cannot be copied to another disk or "
                       "read back to verify it. Please give the game a name without \"@\".")
                .arg(text, ToolFileName());
        return {};
    case ArgumentKind::GameName:
        // QuoteArg() does not escape a quote inside the text: a" b would become "a" b", which
        // SplitCommandLine() takes apart into a and b. Both values go to one arg() call, so a "%2"
        // within the name is not replaced by the tool's name.
        if (text.contains(QLatin1Char('"')))
            return QStringLiteral("The game name \"%1\" contains a double quote (\"), which "
                                  "cannot be passed to %2. Please remove it from the name.")
                .arg(text, ToolFileName());
        if (text.contains(QLatin1Char('\t')))
            return QStringLiteral("The game name \"%1\" contains a tab, which cannot be passed "
                                  "to %2. Please remove it from the name.")
                .arg(text, ToolFileName());
        return {};
    case ArgumentKind::FilePath:
        if (text.contains(QLatin1Char('"')))
            return QStringLiteral("The file name \"%1\" contains a double quote (\"), which "
                                  "cannot be passed to %2. Rename the file or choose another "
                                  "one.")
                .arg(text, ToolFileName());
        if (text.contains(QLatin1Char('\t')))
            return QStringLiteral("The file name \"%1\" contains a tab, which cannot be passed "
                                  "to %2. Rename the file or choose another one.")
                .arg(text, ToolFileName());
        return {};
    case ArgumentKind::StartupFile:
        // Written bare, "A B" would reach the tool as two arguments, A and B.
        for (const QChar c : text) {
            if (breaksBareArgument(c))
                return QStringLiteral("The startup file \"%1\" contains a double quote, a blank "
                                      "or a control character, which no startup file name "
                                      "holds. Please correct the startup file.")
                    .arg(text);
        }
        return {};
    }
    return {};
}

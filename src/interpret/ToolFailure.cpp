/*
 * Builds the text for a run, removing NULs first since trimmed() keeps them.
 */
#include "interpret/ToolFailure.h"

QString ToolFailureText(const ToolRun& run) {
    QString text = run.output;
    text.remove(QChar(0));
    text = text.trimmed();
    if (!text.isEmpty() || run.end.succeeded())
        return text;
    return RunEndText(run.end);
}

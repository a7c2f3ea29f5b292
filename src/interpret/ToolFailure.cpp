#include "interpret/ToolFailure.h"

QString ToolFailureText(const QString& output) {
    QString text = output;
    text.remove(QChar(0));
    return text.trimmed();
}

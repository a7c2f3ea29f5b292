/*
 * Keeps the title in one function-local static, which exists from its first use onwards.
 */
#include "platform/ApplicationTitle.h"

namespace {

QString& storedTitle() {
    static QString title = QStringLiteral(" Kestova v1.5 by Orvell");
    return title;
}

} // namespace

QString ApplicationTitle() {
    return storedTitle();
}

void SetApplicationTitle(const QString& title) {
    storedTitle() = title;
}

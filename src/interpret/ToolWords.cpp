#include "interpret/ToolWords.h"

#include "interpret/TextRules.h"

#include <QStringList>

namespace {

bool ContainsAny(const QString& text, std::initializer_list<const char16_t*> words) {
    for (const char16_t* word : words)
        if (text.contains(QStringView(word)))
            return true;
    return false;
}

} // namespace

bool SaysConnectionLost(const QString& text) {
    return ContainsAny(text, {u"existing connection was forcibly closed by the remote host",
                              u"No connection could be made because the target machine actively "
                              u"refused it.",
                              u"): Connection refused", u"): Connection reset by peer",
                              u"): Broken pipe"});
}

bool SaysConsoleNotFound(const QString& text) {
    return ContainsAny(text, {u"A connection attempt failed", u"Network communication timeout.",
                              u"): Connection timed out", u"): No route to host",
                              u"): Network is unreachable", u"): Host is unreachable"});
}

bool SaysNotPs2Disk(const QString& text) {
    return ContainsAny(text, {u"not a PlayStation 2 HDD.", u"APA partition is broken"});
}

bool SaysFileExists(const QString& text) {
    return ContainsAny(text, {u": The file exists.", u"): File exists"});
}

bool SaysNoSpace(const QString& text) {
    return ContainsAny(text, {u"not enough free space.", u"There is not enough space on the disk.",
                              u"): No space left on device"});
}

QString ToolNotice(const QString& text) {
    QStringList notices;
    for (const QString& line : SplitLines(text)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("hdl_dump: ")) ||
            trimmed.endsWith(QStringLiteral("): Permission denied")) ||
            trimmed.endsWith(QStringLiteral("Input or output is unsupported.")))
            notices << trimmed;
    }
    return notices.join(QStringLiteral("\r\n"));
}

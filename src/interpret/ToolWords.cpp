#include "interpret/ToolWords.h"

#include "interpret/TextRules.h"

#include <QStringList>
#include <QStringMatcher>
#include <algorithm>
#include <vector>

namespace {

// The wordings of one message, each with its search table made once. The lost connection is
// looked for in every progress line of a job, so a text that holds none of the wordings must
// cost little: the table lets a search step over most of the text instead of reading it all.
class Wordings {
public:
    // The words must outlive the object: string literals.
    Wordings(std::initializer_list<QStringView> words) : m_matchers(words.begin(), words.end()) {}

    bool foundIn(const QString& text) const {
        return std::any_of(m_matchers.begin(), m_matchers.end(),
                           [&text](const QStringMatcher& word) { return word.indexIn(text) >= 0; });
    }

private:
    std::vector<QStringMatcher> m_matchers;
};

} // namespace

bool SaysConnectionLost(const QString& text) {
    static const Wordings wordings{u"existing connection was forcibly closed by the remote host",
                                   u"No connection could be made because the target machine "
                                   u"actively refused it.",
                                   u"): Connection refused", u"): Connection reset by peer",
                                   u"): Broken pipe"};
    return wordings.foundIn(text);
}

bool SaysConsoleNotFound(const QString& text) {
    static const Wordings wordings{
        u"A connection attempt failed", u"Network communication timeout.",
        u"): Connection timed out",     u"): No route to host",
        u"): Network is unreachable",   u"): Host is unreachable"};
    return wordings.foundIn(text);
}

bool SaysNotPs2Disk(const QString& text) {
    static const Wordings wordings{u"not a PlayStation 2 HDD.", u"APA partition is broken"};
    return wordings.foundIn(text);
}

bool SaysFileExists(const QString& text) {
    static const Wordings wordings{u": The file exists.", u"): File exists"};
    return wordings.foundIn(text);
}

bool SaysNoSpace(const QString& text) {
    static const Wordings wordings{u"not enough free space.",
                                   u"There is not enough space on the disk.",
                                   u"): No space left on device"};
    return wordings.foundIn(text);
}

bool SaysContentsDiffer(const QString& text) {
    return text.contains(QStringLiteral("Contents are different."));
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

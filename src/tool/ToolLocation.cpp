/*
 * Locates the tool beside the program and converts between argument lists and command lines.
 * JoinCommandLine() and SplitCommandLine() share one quoting rule, so a list whose texts hold no
 * double quote comes back unchanged.
 */
#include "tool/ToolLocation.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString& appDirOverride() {
    static QString dir;
    return dir;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString withTrailingSlash(QString dir) {
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

} // namespace

QString AppDir() {
    const QString& forced = appDirOverride();
    // An empty override counts as none, so setting an empty one brings back the program's own
    // directory.
    if (!forced.isEmpty())
        return withTrailingSlash(forced);
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

void SetAppDirForTesting(const QString& dir) {
    appDirOverride() = dir;
}

QString ToolFileName() {
    return QStringLiteral("hdl_dump");
}

QString ToolPath() {
    return AppDir() + ToolFileName();
}

QString QuoteArg(const QString& text) {
    for (QChar c : text)
        if (isBlank(c))
            return u'"' + text + u'"';
    return text;
}

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// Only the path is quoted here; the arguments must come already quoted.
QString ToolCommandLine(const QString& arguments) {
    return QuoteArg(ToolPath()) + u' ' + arguments;
}

QString JoinCommandLine(const QStringList& arguments) {
    QStringList written;
    // Without its pair of quotes an empty argument would vanish between two blanks.
    for (const QString& argument : arguments)
        written << (argument.isEmpty() ? QStringLiteral("\"\"") : QuoteArg(argument));
    return written.join(u' ');
}

// Quotes group characters but are not kept: a "b c"d "" gives a, b cd and an empty argument. A
// quote left open runs to the end of the line.
QStringList SplitCommandLine(const QString& commandLine) {
    QStringList arguments;
    QString current;
    bool inArgument = false; // something (even an empty quoted run) has started an argument
    bool quoted = false;
    for (QChar c : commandLine) {
        if (c == u'"') {
            quoted = !quoted;
            inArgument = true;
        } else if (isBlank(c) && !quoted) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

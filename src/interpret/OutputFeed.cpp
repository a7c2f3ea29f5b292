/*
 * Joins reads into whole lines, and decides whether a running command's lines are read at once.
 * take() carries an unfinished end over to the next call, so flush() has to follow the last read.
 */
#include "interpret/OutputFeed.h"

#include "app/AppState.h"

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

QStringList OutputFeed::take(const QString& chunk) {
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (!isLineBreak(chunk[i]))
            continue;
        QString piece;
        piece.swap(m_unfinished);
        // With reads "ab" and "c\r\n", the first gives nothing and the second gives "abc\r"; the
        // lone LF is dropped below.
        piece += QStringView(chunk).mid(start, i + 1 - start);
        start = i + 1;
        if (piece.size() > 1)
            pieces << piece;
    }
    m_unfinished += QStringView(chunk).mid(start);
    return pieces;
}

QString OutputFeed::flush() {
    QString rest;
    rest.swap(m_unfinished);
    return rest;
}

bool ReadsLinesAsTheyArrive(const AppState& state) {
    // Checked first, so it holds even while a job runs.
    if (state.blnReadingTOC)
        return false;
    const bool runningJob = state.blnRunningQueueJob || state.blnRunningInstallNow;
    const bool readingListing = state.blnQueryingHDD || state.blnQueryingOptical ||
                                state.blnQueryingAllDrives || state.blnReadingDiscInfo;
    return runningJob || !readingListing;
}

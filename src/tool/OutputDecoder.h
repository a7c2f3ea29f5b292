#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Turns the tool's output bytes, read by read, into text. The locale's encoding is UTF-8 (Qt
// takes it so on every Unix system). A character whose bytes are split across two reads is
// kept back until its last byte arrives, so it comes out whole with the later read; a byte
// sequence that can never be a character becomes one replacement character per byte, and
// every other byte arrives as it was written. Reads joined give the same text as the whole
// output decoded at once.
class OutputDecoder {
public:
    // The text of these bytes, after what an earlier read left unfinished.
    QString decode(QByteArrayView bytes);

    // What is still kept back, as text (replacement characters): the output has ended.
    QString flush();

    // How many bytes at the end of the text begin a character that is not complete yet.
    static qsizetype UnfinishedTail(QByteArrayView bytes);

private:
    QByteArray m_pending;
};

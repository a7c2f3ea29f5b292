#pragma once

#include <QString>
#include <QStringList>

struct AppState;

// Cuts the tool's output, as it arrives read by read, into the pieces the interpreter reads one
// at a time. A piece is one line or progress line: it ends with its line break (CR or LF, kept).
// The end of a read is not the end of a line: an unfinished piece is kept until its line break
// arrives, or until the command has ended (flush). Pieces made only of a line break (the LF of
// a CR LF pair) say nothing and are left out. So the pieces, and what is read from them, are the
// same wherever the reads split the output.
class OutputFeed {
public:
    // The pieces that this read completes, in order.
    QStringList take(const QString& chunk);

    // The unfinished last piece once the output has ended; empty when there is none.
    QString flush();

private:
    QString m_unfinished;
};

// Whether the lines of the running command are read as they arrive. A listing (device query,
// table of contents, disc information) is not: its caller reads the command's whole output once
// it has ended. A job's progress is, even while the flag of a disc information left without its
// disc line is still set.
bool ReadsLinesAsTheyArrive(const AppState& state);

#pragma once

#include <QList>
#include <QString>

// One game of an "hdl_toc" listing, as the game list shows it.
struct GameRow {
    QString name;
    QString startup;
    QString sizeText; // "4.27GB"
    QString type;     // "CD" or "DVD"
    QString flags;
};

// One space line of the listing: "total 40960MB, used 10240MB, available 30720MB".
struct DiskSpace {
    double totalMB = 0; // whole numbers
    double usedMB = 0;
    QString freeSpaceMB; // NumberText(total - used)
    int percentUsed = 0; // used / total x 100, halves to even; 0 for a zero total
    QString label;       // "40.00GB Total - 10.00GB Used - 30.00GB Available"
};

struct TocListing {
    enum class Outcome {
        ConnectionFailed, // the console could not be reached
        NotPs2Hdd,        // the disk is not PS2-formatted
        NoHeading,        // the first line is not the listing's heading
        Listing,
    };
    Outcome outcome = Outcome::NoHeading;
    QList<GameRow> games;        // in listing order
    QList<DiskSpace> spaceLines; // in listing order (normally one)
};

// Reads the lines (CR LF or LF separated) of an "hdl_toc" output in its fixed columns.
TocListing ParseTocListing(const QString& text);

// The Browse frame's caption for a list of this many games.
QString BrowseCaption(int games);

GameRow ParseGameLine(const QString& line);
DiskSpace ParseSpaceLine(const QString& line);

#pragma once

#include <QList>
#include <QString>

// One game of an "hdl_toc" listing, as the game list shows it.
struct GameRow {
    QString name;
    QString startup;
    QString sizeText; // "4.27GB"
    QString type;     // "CD" or "DVD"
    QString flags;    // empty for none
};

// One space line of the listing: "total 40960MB, used 10240MB, available 30720MB".
struct DiskSpace {
    double totalMB = 0; // whole numbers
    double usedMB = 0;
    QString freeSpaceMB; // NumberText(total - used)
    int percentUsed = 0; // used / total x 100, halves to even; 0 for a zero total
    QString label;       // "40.00GB Total - 10.00GB Used - 30.00GB Available"
};

// Where the fields of a game line stand, 1-based, as the heading line places them. The heading
// names its columns "type", "size", "flags", optionally "dma", "startup" and "name"; the size and
// flag columns end where their heading word ends or the next column begins, the startup and name
// columns begin where their heading word begins. The default is the layout without "dma".
struct TocColumns {
    qsizetype sizeStart = 5, sizeLength = 7;
    qsizetype flagsStart = 15, flagsLength = 15;
    qsizetype startupStart = 30, startupLength = 11;
    qsizetype nameStart = 44;
};

// The columns of a heading line; the default layout when the heading lacks one of its words or
// places them out of order.
TocColumns TocColumnsFromHeading(const QString& heading);

struct TocListing {
    enum class Outcome {
        ConnectionFailed, // the console could not be reached
        NotPs2Hdd,        // the disk is not PS2-formatted
        ToolNotice,       // the tool could not read the disk and said why (see notice)
        NoHeading,        // the first line is not the listing's heading
        Listing,
    };
    Outcome outcome = Outcome::NoHeading;
    QList<GameRow> games;        // in listing order
    QList<DiskSpace> spaceLines; // in listing order (normally one)
    QString notice;              // ToolNotice: the text to show
};

// Reads the lines (CR LF or LF separated) of an "hdl_toc" output in the columns its heading
// gives.
TocListing ParseTocListing(const QString& text);

// The Browse frame's caption for a list of this many games.
QString BrowseCaption(int games);

GameRow ParseGameLine(const QString& line, const TocColumns& columns = {});
DiskSpace ParseSpaceLine(const QString& line);

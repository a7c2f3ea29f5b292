#pragma once

#include <QString>
#include <QStringList>

// What the tool's "query" listing says about the computer's disks and optical drives. The
// listing is read one line-feed-separated line at a time; lines of no known shape are ignored.
struct QueryListing {
    // Entries of the main window's disk list, one per PS2-formatted disk, in listing order:
    // "hdd1:  [37.3 GB]". A disk the bridge marks as used by the computer itself (mounted,
    // swap, a member of LVM or RAID) reads "hdd1:  [37.3 GB] - in use by this computer" here
    // and in the drive tools' list. Lines the bridge prints itself ("hdl_dump: ...") are no
    // drives.
    QStringList ps2Disks;
    // Entries of the optical drive list, one per drive holding a disc: "cd0:  [4.27GB]".
    QStringList opticalDrives;
    // Whether the second optical listing ("... via SPTI:") was seen, and the drive names it
    // gave: one field per drive line, each followed by ",": its drive name ("d:") or "0".
    bool sptiSeen = false;
    QString opticalDriveNames;
    // Entries of the drive tools' list, one per disk of any format:
    // "hdd2:  [9.3 GB] - Unknown Format".
    QStringList allDisks;
};

QueryListing ParseQueryListing(const QString& text);

// Whether a disk list entry is of a disk the computer uses (nothing may write it).
bool EntryInUse(const QString& entry);

// Field rules for one listing line (a tab, the device name with its colon, one separator, the
// size and "MB"). A line whose fields stand in another order gives size 0.
double DeviceSizeMB(const QString& line);
QString DiskName(const QString& line);

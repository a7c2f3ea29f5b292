#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A "toc" listing: every partition of the disk, games and others alike, and the disk's space.
//
//   type   start     #parts size name
//   0x0001 00000000.:  1   128MB __mbr
//   0x1337 00040000.:  3   384MB PP.SLUS-20062..A_VERY_LONG_GAME
//   Total slice size: 2048MB, used: 512MB, available: 1536MB
struct PartitionListing {
    bool read = false;      // the output was such a listing
    QStringList partitions; // in listing order
    std::optional<double> totalMB, usedMB, availableMB;
};

// Reads the lines (CR LF or LF separated) of a "toc" output. A listing starts with its heading;
// the name of a partition is what follows its size.
PartitionListing ParsePartitionListing(const QString& text);

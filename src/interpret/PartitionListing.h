#pragma once

#include <QString>
#include <QStringList>

// The partition names of a "toc" listing (the disk's partitions): the last field of every line
// that begins with a partition type ("0x1337 00040000.:  1   128MB PP.SLUS-12345..GAME"); the
// heading and the space line are not partitions. Lines may end in CR LF or LF. Nothing when the
// first line is not the listing's heading.
QStringList ParsePartitionListing(const QString& text);

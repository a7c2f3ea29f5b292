// The names the bridge gives whole disks: each disk is known by its identity (serial, WWN,
// backing file, real path), and the hddN: name it got the first time it was seen stays its own
// for good. The map is kept in $XDG_CONFIG_HOME/kestova/disk-names, one "hddN:<TAB>identity" a
// line under a heading.
#pragma once

#include <string>
#include <vector>

namespace bridge {

struct DiskNames {
    struct Entry {
        int number = 0;       // N of hddN:
        std::string identity; // never empty, never holds a control character
    };
    std::vector<Entry> entries;

    // The name's identity, or nullptr when the name was never given.
    const std::string* identityOf(int number) const;
    // The name of the identity: its number, or -1 when it has none.
    int numberOf(const std::string& identity) const;
    // The identity's name; a new identity gets the lowest number no entry holds.
    int assign(const std::string& identity);
};

// "hdd3:" for 3, and back: the N of "hdd3:" (letters in any case, no leading zeros), or -1.
std::string DiskName(int number);
int DiskNumber(const std::string& name);

// Reads the map's text; false, with what is wrong in `problem`, when it is damaged.
bool ParseDiskNames(const std::string& text, DiskNames& names, std::string& problem);
std::string DiskNamesText(const DiskNames& names);

// The map as read from its file, with what happened on the way.
struct DiskNamesFile {
    std::string path;
    DiskNames names;
    bool writable = true; // false when a damaged file could not be moved out of the way
    std::string notice;   // a bridge line for the user, or empty
};

// Reads the map. A damaged file is moved aside ("disk-names.damaged") and never renumbered:
// every name it mentions is kept as taken, by an identity no disk has, so that no name the
// program may still hold moves to another disk.
DiskNamesFile LoadDiskNames(const std::string& path);

// Writes the map beside its file and renames it over; a notice when that fails.
std::string SaveDiskNames(const DiskNamesFile& file);

} // namespace bridge

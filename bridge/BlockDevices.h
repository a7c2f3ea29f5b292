// The disks and optical drives of this computer as the bridge names them: whole disks from the
// kernel's block device list, then the disk image files the user lists. Each disk carries the
// hddN: name the bridge gave its identity (DiskNames.h); optical drives are cdN: in the
// kernel's order.
#pragma once

#include "DiskNames.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bridge {

struct Drive {
    std::string name;       // "hdd0:", "cd0:"; empty for a disk that has no name yet
    std::string path;       // "/dev/sda", or an image file
    std::string kernelName; // "sda"; empty for an image file
    std::string identity;   // what the name belongs to (DiskIdentity.h)
    std::uint64_t bytes = 0;
    bool optical = false;
    bool imageFile = false; // from the user's disk image list
    bool opened = false;    // whether its first sector could be read
    int openError = 0;      // errno when it could not
    bool formatted = false; // holds a PS2 (APA) partition table
    std::string inUse;      // why this computer uses it (InUse.h), or empty
};

// Where the kernel's lists and the device files are looked for: "" for the system's own, or a
// folder holding sys/block/, proc/ and dev/ (tests build such trees).
struct SystemRoot {
    std::string prefix;
    std::string blockDir() const { return prefix + "/sys/block"; }
    std::string deviceFile(const std::string& kernelName) const {
        return prefix + "/dev/" + kernelName;
    }
};

// The file listing the user's disk images, one path a line, and the map of disk names, both in
// $XDG_CONFIG_HOME/kestova/.
std::string DiskImagesFile();
std::string DiskNamesPath();

struct DriveList {
    std::vector<Drive> drives;      // the disks by name, then the optical drives
    DiskNames names;                // every name given, also those of absent disks
    std::vector<std::string> notes; // bridge lines for the user (a damaged list, ...)

    // The connected drive of that name ("hdd1:", any letter case), or nullptr.
    const Drive* find(const std::string& name) const;
    // For a disk name that was given to a disk that is not connected: that disk's identity.
    const std::string* absentIdentity(const std::string& name) const;
};

// The computer's drives. nameNewDisks: a disk seen for the first time gets the lowest free name
// and the map is saved (the device listing does this); otherwise such a disk stays unnamed.
DriveList ListDrives(const SystemRoot& root, bool nameNewDisks);

// Whether the bytes of a disk's first sector start a PS2 partition table.
bool IsApaSector(const unsigned char* sector, std::size_t size);

// The mark a disk line of the listing ends in when the computer uses that disk.
inline constexpr const char* kInUseMark = ", in use by this computer";

// The "query" output: the disks, then the optical drives twice (the second time by the names
// the program falls back to), lines ending in LF.
std::string QueryText(const DriveList& list);

} // namespace bridge

// The disks and optical drives of this computer as the bridge names them: whole disks from the
// kernel's block device list, then the disk image files the user lists, each with the hddN: or
// cdN: name the program knows it by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bridge {

struct Drive {
    std::string name; // "hdd0:", "cd0:"
    std::string path; // "/dev/sda", or an image file
    std::uint64_t bytes = 0;
    bool optical = false;
    bool imageFile = false; // from the user's disk image list
    bool opened = false;    // whether its first sector could be read
    int openError = 0;      // errno when it could not
    bool formatted = false; // holds a PS2 (APA) partition table
};

// Where the kernel's lists and the device files are looked for: "" for the system's own, or a
// folder holding sys/block/ and dev/ (tests build such trees).
struct SystemRoot {
    std::string prefix;
    std::string blockDir() const { return prefix + "/sys/block"; }
    std::string deviceFile(const std::string& kernelName) const {
        return prefix + "/dev/" + kernelName;
    }
};

// The file listing the user's disk images, one path a line:
// $XDG_CONFIG_HOME/kestova/disk-images, by default ~/.config/kestova/disk-images.
std::string DiskImagesFile();

// Whole disks (SATA/SCSI/USB, NVMe, virtio, Xen, MMC, and loop devices that have a backing
// file) in a stable order, then the listed image files that exist, numbered hdd0: on; optical
// drives numbered cd0: on. Partitions and other block devices are left out.
std::vector<Drive> ListDrives(const SystemRoot& root, const std::string& imagesFile);

// Whether the bytes of a disk's first sector start a PS2 partition table.
bool IsApaSector(const unsigned char* sector, std::size_t size);

// The "query" output: the disks, then the optical drives twice (the second time by the names
// the program falls back to), lines ending in LF.
std::string QueryText(const std::vector<Drive>& drives);

} // namespace bridge

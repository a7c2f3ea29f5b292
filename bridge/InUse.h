// Whether the computer itself uses a whole disk: the disk or one of its partitions is mounted,
// is swap, or holds a device-mapper, RAID or LVM member. Such a disk is never written.
#pragma once

#include "BlockDevices.h"

#include <string>

namespace bridge {

// The kernel's lists of mounts and of swap areas, read once for all the disks a command looks at.
struct KernelUseLists {
    std::string mounts; // proc/self/mountinfo
    std::string swaps;  // proc/swaps
};
KernelUseLists ReadKernelUseLists(const SystemRoot& root);

// What the computer uses the disk (a kernel name such as "sda") for: "mounted at /boot",
// "in use as swap", "a member of dm-0"; empty when nothing of it is in use.
std::string InUseReason(const SystemRoot& root, const KernelUseLists& lists,
                        const std::string& kernelName);

// The same for a disk image file: in use when a loop device of this computer runs on it and
// that loop device is in use.
std::string ImageInUseReason(const SystemRoot& root, const KernelUseLists& lists,
                             const std::string& realPath);

} // namespace bridge

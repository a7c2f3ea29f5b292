// What a disk is known by, whatever device name the kernel gives it today.
#pragma once

#include "BlockDevices.h"

#include <string>

namespace bridge {

// A whole disk of the kernel's list: the WWN or serial the kernel reports ("wwid:...",
// "serial:..."), else its /dev/disk/by-id name ("id:..."); a loop device by its backing file
// ("loop:/path"); a network block device by the backend its client named ("nbd:..."); a disk
// that reports none of these by its path ("path:/dev/sdb"). Never holds a control character.
std::string KernelDiskIdentity(const SystemRoot& root, const std::string& kernelName);

// A disk image file by its real path: "file:/home/u/ps2.img".
std::string ImageIdentity(const std::string& realPath);

} // namespace bridge

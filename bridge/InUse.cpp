/*
 * Answers what this computer uses a disk for by expanding the disk into its nodes, the disk itself
 * and its partitions, and looking for them in the mount list, the swap list and the sysfs holders
 * folders. The caller reads the two lists once with ReadKernelUseLists and passes them to each
 * query, so disks checked together are judged against the same lists. The first reason found
 * becomes the text returned, and an empty string means that none was found. An image file has no
 * nodes of its own, so it is judged through the loop devices that run on it.
 */
#include "InUse.h"

#include "FileText.h"

#include <dirent.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace bridge {
namespace {

// The number has the major:minor form that mountinfo also uses, so the two compare as plain text.
// It is empty when the kernel's dev file gave nothing, and an empty number must never count as a
// match.
struct Node {
    std::string name;   // "sda", "sda1"
    std::string number; // "8:1"
};

// A folder that cannot be opened gives an empty list, the same as an empty folder. Names come in
// readdir order, which is not sorted.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// The disk and its partitions, each with the device number the kernel gave it.
std::vector<Node> Nodes(const SystemRoot& root, const std::string& disk) {
    const std::string sys = root.blockDir() + "/" + disk;
    // The disk goes first and is a node in its own right, because a file system or swap area can
    // lie on a whole disk without any partition.
    std::vector<Node> nodes{{disk, ReadFirstLine(sys + "/dev")}};
    for (const std::string& entry : Entries(sys)) {
        struct stat st {};
        // The kernel puts a file named partition only in a partition's folder, which tells
        // sda/sda1 from other entries such as sda/queue.
        if (::stat((sys + "/" + entry + "/partition").c_str(), &st) == 0)
            nodes.push_back({entry, ReadFirstLine(sys + "/" + entry + "/dev")});
    }
    return nodes;
}

// Whether a device path from the kernel's lists ("/dev/sda2", "/dev/disk/by-uuid/...") is the
// node: by its name under /dev, or by the device it leads to.
bool IsNode(const SystemRoot& root, const std::string& device, const Node& node) {
    // The kernel's lists hold plain /dev paths even when root has a prefix, so the name is
    // compared without it.
    if (device == "/dev/" + node.name)
        return true;
    if (device.compare(0, 5, "/dev/") != 0 || node.number.empty())
        return false;
    struct stat st {};
    // stat follows links, so a /dev/disk/by-uuid path yields the number of the device it leads to.
    // In a tree whose device files are ordinary files this test fails, and only the comparison by
    // name can match.
    if (::stat((root.prefix + device).c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return false;
    return std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)) ==
           node.number;
}

std::string MountReason(const SystemRoot& root, const std::string& mounts,
                        const std::vector<Node>& nodes) {
    std::istringstream lines(mounts);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options... - type source super-options
        std::istringstream fields(line);
        std::string id, parent, number, fsRoot, mountPoint, field;
        fields >> id >> parent >> number >> fsRoot >> mountPoint;
        // The number of optional fields varies from line to line, so the type and source can only
        // be found by reading up to the lone "-".
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        // Both tests are needed: a source need not be a path that leads to the node, while some
        // file systems, such as btrfs, report a device number that belongs to no disk.
        for (const Node& node : nodes)
            if ((!node.number.empty() && number == node.number) || IsNode(root, source, node))
                return "mounted at " + mountPoint;
    }
    return {};
}

std::string SwapReason(const SystemRoot& root, const std::string& swaps,
                       const std::vector<Node>& nodes) {
    std::istringstream lines(swaps);
    std::string line;
    std::getline(lines, line); // heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device;
        fields >> device;
        // A swap file's path does not start with /dev/ and so matches no node here.
        for (const Node& node : nodes)
            if (IsNode(root, device, node))
                return "in use as swap";
    }
    return {};
}

std::string HolderReason(const SystemRoot& root, const std::string& disk,
                         const std::vector<Node>& nodes) {
    for (const Node& node : nodes) {
        // A partition's folder lies inside its disk's: sda gives sda/holders, while sda1 gives
        // sda/sda1/holders.
        const std::string folder = root.blockDir() + "/" + disk +
                                   (node.name == disk ? std::string() : "/" + node.name) +
                                   "/holders";
        const std::vector<std::string> holders = Entries(folder);
        if (!holders.empty())
            return "a member of " + holders.front();
    }
    return {};
}

} // namespace

KernelUseLists ReadKernelUseLists(const SystemRoot& root) {
    KernelUseLists lists;
    ReadSmallFile(root.prefix + "/proc/self/mountinfo", 16 << 20, lists.mounts);
    ReadSmallFile(root.prefix + "/proc/swaps", 1 << 20, lists.swaps);
    return lists;
}

std::string InUseReason(const SystemRoot& root, const KernelUseLists& lists,
                        const std::string& kernelName) {
    const std::vector<Node> nodes = Nodes(root, kernelName);
    std::string reason = MountReason(root, lists.mounts, nodes);
    if (reason.empty())
        reason = SwapReason(root, lists.swaps, nodes);
    if (reason.empty())
        reason = HolderReason(root, kernelName, nodes);
    return reason;
}

std::string ImageInUseReason(const SystemRoot& root, const KernelUseLists& lists,
                             const std::string& realPath) {
    for (const std::string& name : Entries(root.blockDir())) {
        if (name.compare(0, 4, "loop") != 0)
            continue;
        // The comparison is exact, so realPath must already be resolved, as the kernel reports the
        // backing file by its full path.
        if (ReadFirstLine(root.blockDir() + "/" + name + "/loop/backing_file") != realPath)
            continue;
        // An attached but idle loop device does not end the search, since another one may run on
        // the same file. A mounted loop0 gives "attached as /dev/loop0, mounted at /mnt".
        if (const std::string reason = InUseReason(root, lists, name); !reason.empty())
            return "attached as /dev/" + name + ", " + reason;
    }
    return {};
}

} // namespace bridge

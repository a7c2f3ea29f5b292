/*
 * Works out a lasting identity for a disk from what the kernel and /dev/disk/by-id say about it.
 * KernelDiskIdentity tries its sources in a fixed order and takes the first that holds text, with
 * the device path as the last resort. The prefix of each result tells which source it came from,
 * so equal text from two sources cannot be mistaken for one disk.
 */
#include "DiskIdentity.h"

#include "FileText.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <unistd.h>
#include <vector>

namespace bridge {
namespace {

std::string Trimmed(std::string text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    text.erase(0, start);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The by-id link names that lead to the disk itself (not to one of its partitions).
std::vector<std::string> ByIdNames(const SystemRoot& root, const std::string& kernelName) {
    std::vector<std::string> names;
    const std::string folder = root.deviceFile("disk/by-id");
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            char target[PATH_MAX];
            // readlink does not end the target with a zero byte, so the string below is built from
            // the length n.
            const ssize_t n =
                ::readlink((folder + "/" + entry->d_name).c_str(), target, sizeof target - 1);
            if (n <= 0)
                continue;
            const std::string link(target, static_cast<std::size_t>(n));
            const std::size_t slash = link.rfind('/');
            // Compares the whole last part of the target: ../../sda matches sda, while ../../sda1
            // does not.
            if (link.substr(slash == std::string::npos ? 0 : slash + 1) == kernelName)
                names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    // readdir gives no fixed order. Sorting makes the caller's front() the same link as long as
    // the set of links is the same.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::string KernelDiskIdentity(const SystemRoot& root, const std::string& kernelName) {
    const std::string sys = root.blockDir() + "/" + kernelName;
    std::string identity;
    if (kernelName.compare(0, 4, "loop") == 0) {
        identity = "loop:" + ReadFirstLine(sys + "/loop/backing_file");
    } else if (kernelName.compare(0, 3, "nbd") == 0) {
        if (const std::string backend = Trimmed(ReadFirstLine(sys + "/backend")); !backend.empty())
            identity = "nbd:" + backend;
    } else {
        // The order matters: the name map is keyed by this text, so asking another source first
        // would make a known disk look new.
        for (const char* file : {"/wwid", "/device/wwid"})
            if (identity.empty())
                if (const std::string id = Trimmed(ReadFirstLine(sys + file)); !id.empty())
                    identity = "wwid:" + id;
        if (identity.empty())
            if (const std::string id = Trimmed(ReadFirstLine(sys + "/device/serial")); !id.empty())
                identity = "serial:" + id;
        if (identity.empty())
            if (const std::vector<std::string> ids = ByIdNames(root, kernelName); !ids.empty())
                identity = "id:" + ids.front();
    }
    if (identity.empty())
        identity = "path:/dev/" + kernelName;
    // The disk names file keeps one identity a line and its reader rejects control characters, so
    // they are escaped here.
    return EscapeControls(identity);
}

std::string ImageIdentity(const std::string& realPath) {
    return EscapeControls("file:" + realPath);
}

} // namespace bridge

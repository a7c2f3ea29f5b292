/*
 * Checks a drive before a command writes to it, and words each refusal as one line that starts
 * with the notice prefix. DriveAtPath turns a bare path into a Drive holding just what
 * RefusalToWrite looks at, so a path typed by hand meets the same tests as a drive from the list.
 * Paths and reasons are escaped on their way into a refusal, so a control character in them cannot
 * break the line.
 */
#include "DiskChecks.h"

#include "FileText.h"
#include "Notices.h"

#include "InUse.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace bridge {

std::string NotConnectedNotice(const std::string& name, const std::string& identity) {
    return std::string(kNoticePrefix) + name + " (" + identity + ") is not connected.";
}

std::uint64_t TableBytesFor(std::uint64_t diskBytes) {
    constexpr std::uint64_t unit = 64ull << 20;
    // Rounds up to whole units of 64 MiB, 1024 bytes each: 64 MiB gives 1024, one byte more gives
    // 2048, and 0 gives 0.
    return (diskBytes + unit - 1) / unit * 1024;
}

bool DriveAtPath(const SystemRoot& root, const std::string& path, Drive& drive) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return false;
    // Clears what the caller's drive held before. A path that cannot be looked up returns earlier
    // and leaves it untouched.
    drive = Drive{};
    drive.path = path;
    if (S_ISREG(st.st_mode)) {
        drive.imageFile = true;
        drive.bytes = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
    if (!S_ISBLK(st.st_mode))
        return false;
    // /sys/dev/block/MAJOR:MINOR leads to the device's folder, inside its disk's for a partition.
    const std::string number =
        std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
    char real[PATH_MAX];
    if (!::realpath((root.prefix + "/sys/dev/block/" + number).c_str(), real))
        return false;
    std::string folder = real;
    struct stat partition {};
    // A partition's folder lies in its disk's: .../block/sda/sda1 is cut to .../block/sda, so the
    // use check below covers the whole disk.
    if (::stat((folder + "/partition").c_str(), &partition) == 0)
        folder = folder.substr(0, folder.rfind('/'));
    drive.kernelName = folder.substr(folder.rfind('/') + 1);
    drive.inUse = InUseReason(root, ReadKernelUseLists(root), drive.kernelName);
    return true;
}

std::string RefusalToWrite(const std::vector<std::string>& arguments, const Drive& drive) {
    const std::string which = drive.name.empty()
                                  ? EscapeControls(drive.path)
                                  : drive.name + " (" + EscapeControls(drive.path) + ")";
    // Comes before the image file tests, so a disk in use is refused whatever the verb, even with
    // no arguments.
    if (!drive.inUse.empty())
        return std::string(kNoticePrefix) + which + " is in use by this computer (" +
               EscapeControls(drive.inUse) + "); it is not written to.";
    if (!drive.imageFile || arguments.empty())
        return {};
    const std::string& verb = arguments[0];
    if (verb == "zero")
        return std::string(kNoticePrefix) + which +
               " is a disk image file; zero would write past its end until the file system is "
               "full. It is not run on an image file.";
    // arguments[2] is the table file. An image of 1 GiB has 16 units, so a table of up to 16384
    // bytes passes and a larger one is refused.
    if (verb == "restore_toc" && arguments.size() > 2) {
        struct stat st {};
        if (::stat(arguments[2].c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uint64_t>(st.st_size) > TableBytesFor(drive.bytes))
            return std::string(kNoticePrefix) + "the table of contents in " +
                   EscapeControls(arguments[2]) + " is from a disk larger than " + which +
                   ", and restoring it would make the image file grow past its size. It is not "
                   "restored.";
    }
    return {};
}

std::string LeadsBackNotice(const std::string& how) {
    return std::string(kNoticePrefix) + "the real hdl_dump (" + EscapeControls(how) +
           ") leads back to this bridge, not to the real tool. Name the real tool in "
           "KESTOVA_REAL_HDL_DUMP, or install it on PATH.";
}

} // namespace bridge

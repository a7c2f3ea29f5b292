/*
 * Builds the bridge's own messages as single lines without a line end and leaves printing to
 * PrintLine, which adds it. Most texts are fixed sentences around a path or name; the one for a
 * disk that cannot be opened picks its advice from errno, the kind of drive and whether the bridge
 * runs as root.
 */
#include "Notices.h"

#include "FileText.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace bridge {

// Taking root as a parameter lets a caller obtain either wording whatever user the process runs
// as.
std::string CannotOpenNotice(const Drive& drive, int error, bool root) {
    const std::string which = drive.path + " (" + drive.name + ")";
    const std::string prefix = kNoticePrefix;
    switch (error) {
    case EACCES:
        // This comes before the image file test because advice about groups or file rights is no
        // help to root, for a disk or for an image.
        if (root)
            return prefix + "permission denied on " + which +
                   " although this runs as root: a security policy (such as SELinux or "
                   "AppArmor) refuses it. Look in the system log for the refusal.";
        if (drive.imageFile)
            return prefix + "permission denied on " + which +
                   ". To use this disk image, give your user read and write rights on it.";
        return prefix + "permission denied on " + which +
               ". To use this disk, add your user to the group that owns it (usually \"disk\": "
               "sudo usermod -aG disk $USER, then log out and in again), or give your user read "
               "and write rights on " +
               drive.path + ".";
    // Kept apart from EACCES so that the user is not sent to change rights or groups, which would
    // not cure this error.
    case EPERM:
        return prefix + "the system does not permit opening " + which +
               " (operation not permitted). No user rights or group change helps: the " +
               (drive.imageFile ? "file may be marked immutable or append-only (see lsattr)"
                                : "device refuses this kind of access, or a lock or security "
                                  "setting of the system keeps it from being written") +
               ".";
    case EROFS:
        return prefix + which + " is read-only" +
               (drive.imageFile ? ": the file system holding this disk image is mounted "
                                  "read-only. Copy the image to a writable place or mount the "
                                  "file system for writing."
                                : ": the device is write-protected or set read-only (see "
                                  "blockdev --getro). Remove the write protection to change it.");
    // Any other errno gets the system's own description and no advice, for example "cannot open
    // /dev/sdb (hdd1:): No such device or address."
    default:
        return prefix + "cannot open " + which + ": " + std::strerror(error) + ".";
    }
}

std::string CannotOpenNotice(const Drive& drive, int error) {
    // The effective user is asked for, as that is the one the kernel checks when a file is opened.
    return CannotOpenNotice(drive, error, ::geteuid() == 0);
}

// The three remedies match the places FindRealTool searches, so a change to that search needs a
// change here too.
std::string NoRealToolNotice() {
    return std::string(kNoticePrefix) +
           "the real hdl_dump was not found. Install it so that it is on PATH, place it beside "
           "this program as hdl_dump.real, or name it in KESTOVA_REAL_HDL_DUMP.";
}

// The error must be the errno left by the failed start, taken before another call can overwrite
// it.
std::string CannotRunNotice(const std::string& path, int error) {
    return std::string(kNoticePrefix) + "cannot run the real hdl_dump " + path + ": " +
           std::strerror(error) + ".";
}

std::string NoSuchDriveNotice(const std::string& name) {
    return std::string(kNoticePrefix) + "there is no drive " + name + " on this computer.";
}

std::string CannotDeleteNotice(const std::string& toolPath) {
    return std::string(kNoticePrefix) + "this hdl_dump (" + toolPath + ") cannot delete a game.";
}

std::string CannotFormatNotice(const std::string& toolPath) {
    return std::string(kNoticePrefix) + "this hdl_dump (" + toolPath + ") cannot format a disk.";
}

// Going straight to the descriptor matters before RunInPlace: text still waiting in a stdio buffer
// would be lost when execv replaces the process.
void PrintLine(const std::string& line) {
    WriteAll(STDOUT_FILENO, line + "\n");
}

} // namespace bridge

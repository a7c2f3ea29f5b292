#include "Notices.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace bridge {

std::string CannotOpenNotice(const Drive& drive, int error) {
    const std::string& path = drive.path;
    const std::string which = path + " (" + drive.name + ")";
    if (error != EACCES && error != EPERM && error != EROFS)
        return std::string(kNoticePrefix) + "cannot open " + which + ": " + std::strerror(error) +
               ".";
    if (drive.imageFile)
        return std::string(kNoticePrefix) + "permission denied on " + which +
               ". To use this disk image, give your user read and write rights on it.";
    return std::string(kNoticePrefix) + "permission denied on " + which +
           ". To use this disk, add your user to the group that owns it (usually \"disk\": sudo "
           "usermod -aG disk $USER, then log out and in again), or give your user read and write "
           "rights on " +
           path + ".";
}

std::string NoRealToolNotice() {
    return std::string(kNoticePrefix) +
           "the real hdl_dump was not found. Install it so that it is on PATH, place it beside "
           "this program as hdl_dump.real, or name it in KESTOVA_REAL_HDL_DUMP.";
}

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

void PrintLine(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace bridge

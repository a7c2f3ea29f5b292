// kestova-disk-access NAME: the privileged step behind "Allow access to this disk". Started by
// pkexec under the polkit action org.kestova.disk-access, it gives the user who asked (pkexec's
// PKEXEC_UID) read and write rights on the one device node /dev/NAME with setfacl, rights that
// last until the disk goes away or the computer restarts. It takes nothing but the disk's
// kernel name and checks everything again itself: the name is a plain kernel name, the disk is
// a whole disk the bridge lists, the computer does not use it (mounted, swap, LVM, RAID or
// device-mapper), and its node is a block device and no link. Each refusal is one line.
//
// Started directly (without pkexec, as the tests do) it works for the user who started it and
// reads the test system's tree from KESTOVA_SYSTEM_ROOT and its setfacl from KESTOVA_SETFACL;
// pkexec clears the environment, so neither reaches the privileged run.
#include "BlockDevices.h"
#include "FileText.h"
#include "Notices.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitRefused = 3;
constexpr int kExitFailed = 4;

int Refuse(const std::string& line, int code = kExitRefused) {
    bridge::PrintLine(std::string(bridge::kNoticePrefix) + line);
    return code;
}

bool PlainKernelName(const std::string& name) {
    if (name.empty() || name.size() > 32 || name[0] < 'a' || name[0] > 'z')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

bool ParseUid(const char* text, uid_t& uid) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > 0x7fffffffUL)
        return false;
    uid = static_cast<uid_t>(value);
    return true;
}

// Runs setfacl without a shell; its own words reach the caller.
int RunSetfacl(const std::string& program, uid_t uid, const std::string& node) {
    const std::string entry = "u:" + std::to_string(uid) + ":rw";
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const char* argv[] = {"setfacl", "-m", entry.c_str(), "--", node.c_str(), nullptr};
        ::execv(program.c_str(), const_cast<char* const*>(argv));
        _exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return Refuse("usage: kestova-disk-access DISK (a kernel disk name such as sdb)",
                      kExitUsage);
    const std::string name = argv[1];
    if (!PlainKernelName(name))
        return Refuse("\"" + bridge::EscapeControls(name) + "\" is not the name of a disk.");

    bridge::SystemRoot root;
    std::string setfacl = "/usr/bin/setfacl";
    uid_t uid = ::getuid();
    const bool privileged = std::getenv("PKEXEC_UID") != nullptr;
    if (privileged) {
        if (!ParseUid(std::getenv("PKEXEC_UID"), uid))
            return Refuse("pkexec did not say who asked.");
    } else {
        if (const char* prefix = std::getenv("KESTOVA_SYSTEM_ROOT"))
            root.prefix = prefix;
        if (const char* program = std::getenv("KESTOVA_SETFACL"))
            setfacl = program;
    }
    if (uid == 0)
        return Refuse("the administrator needs no rights on a disk.");

    const bridge::DriveList list = bridge::ListDrives(root, false);
    const bridge::Drive* disk = nullptr;
    for (const bridge::Drive& drive : list.drives)
        if (!drive.optical && !drive.imageFile && drive.kernelName == name)
            disk = &drive;
    if (!disk)
        return Refuse("/dev/" + name + " is not a whole disk that Kestova lists.");
    if (!disk->inUse.empty())
        return Refuse("/dev/" + name + " is in use by this computer (" + disk->inUse +
                      "); Kestova never gives rights on it.");

    const std::string node = root.deviceFile(name);
    struct stat info {};
    if (::lstat(node.c_str(), &info) != 0)
        return Refuse(node + ": " + std::strerror(errno) + ".");
    // The test system's device files are ordinary files; the computer's must be block devices.
    if (S_ISLNK(info.st_mode) || (root.prefix.empty() && !S_ISBLK(info.st_mode)))
        return Refuse(node + " is not a block device.");

    const int status = RunSetfacl(setfacl, uid, node);
    if (status != 0)
        return Refuse(
            "setfacl could not give the rights on " + node +
                (status < 0 ? std::string(".") : " (exit status " + std::to_string(status) + ")."),
            kExitFailed);
    return 0;
}

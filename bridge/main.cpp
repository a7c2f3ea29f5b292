// The bridge: Kestova runs it as its hdl_dump on Linux. It answers "query" and "identify"
// itself from the kernel's block device list, the user's disk image list and its map of disk
// names, turns the program's hddN: / cdN: names into device paths, refuses to write a disk the
// computer uses, says plainly what the real tool cannot do, and hands everything else to the
// real hdl_dump by becoming it.
#include "Arguments.h"
#include "BlockDevices.h"
#include "DiskChecks.h"
#include "FileText.h"
#include "Notices.h"
#include "RealTool.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Exit codes follow the real tool's: 100 plus an error number.
constexpr int kExitUnsupported = 100;
constexpr int kExitNoDrive = 102;      // 100 + ENOENT
constexpr int kExitNoAccess = 113;     // 100 + EACCES
constexpr int kExitInUse = 116;        // 100 + EBUSY
constexpr int kExitNotConnected = 119; // 100 + ENODEV
constexpr int kExitNoTool = 127;
constexpr int kExitWouldGrow = 128; // 100 + ENOSPC

bridge::SystemRoot Root() {
    const char* prefix = std::getenv("KESTOVA_SYSTEM_ROOT");
    return bridge::SystemRoot{prefix ? prefix : ""};
}

void Say(const std::string& line) {
    bridge::PrintLine(bridge::EscapeControls(line));
}

// Opens each named drive the way the tool will, so missing rights are reported by name before
// the tool starts.
int CheckAccess(const std::vector<bridge::NamedDrive>& drives) {
    for (const bridge::NamedDrive& named : drives) {
        const bridge::Drive& d = *named.drive;
        const bool write = named.written && !d.optical;
        const int fd = ::open(d.path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            Say(bridge::CannotOpenNotice(d, errno));
            return kExitNoAccess;
        }
    }
    return 0;
}

// The refusal of a write, said, and its exit code; 0 when the drive may be written.
int RefuseToWrite(const std::vector<std::string>& args, const bridge::Drive& drive) {
    const std::string refusal = bridge::RefusalToWrite(args, drive);
    if (refusal.empty())
        return 0;
    Say(refusal);
    return drive.inUse.empty() ? kExitWouldGrow : kExitInUse;
}

// A name that matched no connected drive: the disk it belongs to is away, or there is none.
int UnknownName(const bridge::DriveList& list, const std::string& name) {
    if (const std::string* identity = list.absentIdentity(name)) {
        Say(bridge::NotConnectedNotice(name, *identity));
        return kExitNotConnected;
    }
    Say(bridge::NoSuchDriveNotice(name));
    return kExitNoDrive;
}

// identify DEVICE: one line, the device and what it is known by (a console by its address).
int Identify(const std::vector<std::string>& args) {
    if (args.size() != 2 || args[1].empty()) {
        Say(std::string(bridge::kNoticePrefix) + "identify takes one device: hddN:, cdN: or a "
                                                 "console address.");
        return kExitUnsupported;
    }
    const std::string& device = args[1];
    if (!bridge::IsDriveName(device)) {
        const std::string address = bridge::EscapeControls(device);
        bridge::PrintLine(address + "\t" + address);
        return 0;
    }
    const bridge::DriveList list = bridge::ListDrives(Root(), false);
    const bridge::Drive* drive = list.find(device);
    if (!drive)
        return UnknownName(list, device);
    bridge::PrintLine(drive->name + "\t" + drive->identity);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const std::string verb = args.empty() ? std::string() : args[0];

    // A bridge started by a bridge: the real tool it was given leads back to it.
    if (std::getenv(bridge::kBridgeRunning)) {
        Say(bridge::LeadsBackNotice("a program that starts this bridge again"));
        return kExitNoTool;
    }
    ::setenv(bridge::kBridgeRunning, "1", 1);

    if (verb == "query" && args.size() == 1) {
        const std::string text = bridge::QueryText(bridge::ListDrives(Root(), true));
        bridge::PrintLine(text.substr(0, text.size() - 1));
        return 0;
    }
    if (verb == "identify")
        return Identify(args);

    const bridge::RealToolSearch search = bridge::FindRealTool();
    if (!search.leadsBack.empty()) {
        Say(bridge::LeadsBackNotice(search.leadsBack));
        return kExitNoTool;
    }
    const std::string& tool = search.path;
    if (tool.empty()) {
        Say(bridge::NoRealToolNotice());
        return kExitNoTool;
    }
    // Asked with the verb alone, the tool only says whether it knows it.
    if (verb == "delete" && !bridge::ToolHasVerb(tool, verb)) {
        Say(bridge::CannotDeleteNotice(tool));
        return kExitUnsupported;
    }
    if (verb == "initialize" && !bridge::ToolHasVerb(tool, verb)) {
        Say(bridge::CannotFormatNotice(tool));
        return kExitUnsupported;
    }

    std::vector<std::string> toolArgs = args;
    bridge::DriveList list;
    std::vector<bridge::NamedDrive> access; // points into list
    if (bridge::NamesDrive(args)) {
        list = bridge::ListDrives(Root(), false);
        const bridge::MappedArguments mapped = bridge::MapArguments(args, list);
        if (!mapped.unknownName.empty())
            return UnknownName(list, mapped.unknownName);
        for (const bridge::NamedDrive& named : mapped.drives)
            if (named.written)
                if (const int refused = RefuseToWrite(args, *named.drive))
                    return refused;
        toolArgs = mapped.arguments;
        access = mapped.drives;
    }
    // A device or file named by its path where the command writes: the same rules.
    const unsigned writes = bridge::ShapeOf(verb).writes;
    for (std::size_t i = 1; i < args.size() && i <= 32; ++i) {
        bridge::Drive drive;
        if ((writes >> (i - 1)) & 1u && bridge::DriveNameIn(args[i]).empty() &&
            bridge::DriveAtPath(Root(), args[i], drive))
            if (const int refused = RefuseToWrite(args, drive))
                return refused;
    }
    if (const int refused = CheckAccess(access))
        return refused;
    bridge::RunInPlace(tool, toolArgs);
    Say(bridge::CannotRunNotice(tool, errno));
    return kExitNoTool;
}

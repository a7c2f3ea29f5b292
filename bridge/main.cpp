// The bridge: Kestova runs it as its hdl_dump on Linux. It answers "query" itself from the
// kernel's block device list and the user's disk image list, turns the program's hddN: / cdN:
// names into device paths, says plainly what the real tool cannot do, and hands everything else
// to the real hdl_dump by becoming it.
#include "Arguments.h"
#include "BlockDevices.h"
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
constexpr int kExitNoDrive = 102;  // 100 + ENOENT
constexpr int kExitNoAccess = 113; // 100 + EACCES
constexpr int kExitNoTool = 127;

bridge::SystemRoot Root() {
    const char* prefix = std::getenv("KESTOVA_SYSTEM_ROOT");
    return bridge::SystemRoot{prefix ? prefix : ""};
}

// Opens each named drive the way the tool will, so missing rights are reported by name before
// the tool starts.
int CheckAccess(const std::string& verb, const std::vector<const bridge::Drive*>& drives) {
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const bridge::Drive& d = *drives[i];
        const bool write = i == 0 && bridge::WritesFirstDrive(verb) && !d.optical;
        const int fd = ::open(d.path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        if (errno == EACCES || errno == EPERM || errno == EROFS) {
            bridge::PrintLine(bridge::CannotOpenNotice(d, errno));
            return kExitNoAccess;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const std::string verb = args.empty() ? std::string() : args[0];

    if (verb == "query" && args.size() == 1) {
        const std::string text =
            bridge::QueryText(bridge::ListDrives(Root(), bridge::DiskImagesFile()));
        bridge::PrintLine(text.substr(0, text.size() - 1));
        return 0;
    }

    const std::string tool = bridge::FindRealTool();
    if (tool.empty()) {
        bridge::PrintLine(bridge::NoRealToolNotice());
        return kExitNoTool;
    }
    if (verb == "delete" && !bridge::ToolHasVerb(tool, verb)) {
        bridge::PrintLine(bridge::CannotDeleteNotice(tool));
        return kExitUnsupported;
    }
    if (verb == "initialize" && !bridge::ToolHasVerb(tool, verb)) {
        bridge::PrintLine(bridge::CannotFormatNotice(tool));
        return kExitUnsupported;
    }

    std::vector<std::string> toolArgs = args;
    bool namesDrive = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t at = args[i].rfind('@');
        namesDrive = namesDrive || bridge::IsDriveName(
                                       at == std::string::npos ? args[i] : args[i].substr(at + 1));
    }
    if (namesDrive) {
        const std::vector<bridge::Drive> drives =
            bridge::ListDrives(Root(), bridge::DiskImagesFile());
        const bridge::MappedArguments mapped = bridge::MapArguments(args, drives);
        if (!mapped.unknownName.empty()) {
            bridge::PrintLine(bridge::NoSuchDriveNotice(mapped.unknownName));
            return kExitNoDrive;
        }
        if (const int refused = CheckAccess(verb, mapped.drives))
            return refused;
        toolArgs = mapped.arguments;
    }
    bridge::RunInPlace(tool, toolArgs);
    bridge::PrintLine(bridge::CannotRunNotice(tool, errno));
    return kExitNoTool;
}

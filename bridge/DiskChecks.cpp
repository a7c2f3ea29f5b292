#include "DiskChecks.h"

#include "FileText.h"
#include "Notices.h"

#include <sys/stat.h>

namespace bridge {

std::string NotConnectedNotice(const std::string& name, const std::string& identity) {
    return std::string(kNoticePrefix) + name + " (" + identity + ") is not connected.";
}

std::uint64_t TableBytesFor(std::uint64_t diskBytes) {
    constexpr std::uint64_t unit = 64ull << 20;
    return (diskBytes + unit - 1) / unit * 1024;
}

std::string RefusalToWrite(const std::vector<std::string>& arguments, const Drive& drive) {
    const std::string which = drive.name + " (" + EscapeControls(drive.path) + ")";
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

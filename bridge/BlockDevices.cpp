#include "BlockDevices.h"

#include "DiskIdentity.h"
#include "FileText.h"
#include "InUse.h"
#include "Notices.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bridge {
namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool AllDigits(const std::string& text, std::size_t from, std::size_t to) {
    if (from >= to || to > text.size())
        return false;
    for (std::size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

enum class Kind { Disk, Optical, Other };

// The kernel's naming of whole disks; partitions (sda1, nvme0n1p1, mmcblk0p1) and the boot and
// replay areas of MMC cards never match.
Kind KindOf(const std::string& name) {
    const auto letters = [&](std::size_t from) {
        if (from >= name.size())
            return false;
        return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(from), name.end(),
                           [](char c) { return c >= 'a' && c <= 'z'; });
    };
    if (StartsWith(name, "sr") && AllDigits(name, 2, name.size()))
        return Kind::Optical;
    if ((StartsWith(name, "sd") || StartsWith(name, "vd") || StartsWith(name, "hd")) && letters(2))
        return Kind::Disk;
    if (StartsWith(name, "xvd") && letters(3))
        return Kind::Disk;
    if (StartsWith(name, "mmcblk") && AllDigits(name, 6, name.size()))
        return Kind::Disk;
    if (StartsWith(name, "nvme")) {
        const std::size_t n = name.find('n', 4);
        if (n != std::string::npos && AllDigits(name, 4, n) && AllDigits(name, n + 1, name.size()))
            return Kind::Disk;
    }
    if (StartsWith(name, "loop") && AllDigits(name, 4, name.size()))
        return Kind::Disk; // kept only with a backing file (see below)
    if (StartsWith(name, "nbd") && AllDigits(name, 3, name.size()))
        return Kind::Disk; // kept only while connected
    return Kind::Other;
}

// A stable order that keeps sdz before sdaa and loop2 before loop10: by family, then by length,
// then by name.
int FamilyRank(const std::string& name) {
    static const char* const families[] = {"sd",     "hd",   "vd",  "xvd", "nvme",
                                           "mmcblk", "loop", "nbd", "sr"};
    for (int i = 0; i < static_cast<int>(std::size(families)); ++i)
        if (StartsWith(name, families[i]))
            return i;
    return 99;
}

bool KernelOrder(const std::string& a, const std::string& b) {
    const int fa = FamilyRank(a), fb = FamilyRank(b);
    if (fa != fb)
        return fa < fb;
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

// Reads the first sector: whether it could be opened, and whether it is a PS2 disk.
void Probe(Drive& drive) {
    const int fd = ::open(drive.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        drive.openError = errno;
        return;
    }
    drive.opened = true;
    unsigned char sector[512] = {};
    const ssize_t got = ::pread(fd, sector, sizeof sector, 0);
    drive.formatted = got > 0 && IsApaSector(sector, static_cast<std::size_t>(got));
    ::close(fd);
}

// The image paths of the user's list. Only an ordinary file of a sane size is read: a FIFO
// or a link to an endless device in its place would hang or fill every command.
std::vector<std::string> ImagePaths(const std::string& listFile, std::vector<std::string>& notes) {
    std::vector<std::string> paths;
    std::string text;
    int error = 0;
    switch (ReadSmallFile(listFile, 1 << 20, text, &error)) {
    case FileRead::Ok:
    case FileRead::Missing:
        break;
    case FileRead::NotRegular:
        notes.push_back("the disk image list " + listFile +
                        " is not an ordinary file; it is not read.");
        return paths;
    case FileRead::TooLarge:
        notes.push_back("the disk image list " + listFile +
                        " is larger than 1 MiB; it is not read.");
        return paths;
    case FileRead::Unreadable:
        notes.push_back("the disk image list " + listFile +
                        " cannot be read: " + std::strerror(error) + ".");
        return paths;
    }
    std::istringstream in(text);
    std::string line;
    const std::size_t slash = listFile.rfind('/');
    const std::string base = slash == std::string::npos ? std::string() : listFile.substr(0, slash);
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        line.erase(0, start);
        if (line[0] == '~' && (line.size() == 1 || line[1] == '/')) {
            const char* home = std::getenv("HOME");
            line = std::string(home ? home : "") + line.substr(1);
        } else if (line[0] != '/' && !base.empty()) {
            line = base + "/" + line;
        }
        paths.push_back(line);
    }
    return paths;
}

// An exclusive lock on a file beside the map, held while it lives; none for an empty path.
class NamesLock {
public:
    explicit NamesLock(const std::string& path) {
        if (path.empty())
            return;
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~NamesLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NamesLock(const NamesLock&) = delete;
    NamesLock& operator=(const NamesLock&) = delete;

private:
    int m_fd = -1;
};

bool NameOrder(const Drive& a, const Drive& b) {
    return std::stoi(a.name.substr(3)) < std::stoi(b.name.substr(3));
}

} // namespace

std::string DiskImagesFile() {
    return ConfigFolder() + "/disk-images";
}

std::string DiskNamesPath() {
    return ConfigFolder() + "/disk-names";
}

bool IsApaSector(const unsigned char* sector, std::size_t size) {
    return size >= 8 && std::memcmp(sector + 4, "APA\0", 4) == 0;
}

const Drive* DriveList::find(const std::string& name) const {
    std::string wanted = name;
    std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Drive& d : drives)
        if (!d.name.empty() && d.name == wanted)
            return &d;
    return nullptr;
}

const std::string* DriveList::absentIdentity(const std::string& name) const {
    const int number = DiskNumber(name);
    return number < 0 || find(name) ? nullptr : names.identityOf(number);
}

DriveList ListDrives(const SystemRoot& root, bool nameNewDisks) {
    DriveList list;
    std::vector<std::string> kernelNames;
    if (DIR* dir = ::opendir(root.blockDir().c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.empty() || name[0] == '.')
                continue;
            const std::string sys = root.blockDir() + "/" + name;
            if (KindOf(name) == Kind::Other || Exists(sys + "/partition"))
                continue;
            if (StartsWith(name, "loop") && ReadFirstLine(sys + "/loop/backing_file").empty())
                continue;
            kernelNames.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(kernelNames.begin(), kernelNames.end(), KernelOrder);

    const KernelUseLists use = ReadKernelUseLists(root);
    std::vector<Drive> disks, optical;
    for (const std::string& name : kernelNames) {
        Drive drive;
        drive.kernelName = name;
        drive.path = root.deviceFile(name);
        drive.bytes = std::strtoull(ReadFirstLine(root.blockDir() + "/" + name + "/size").c_str(),
                                    nullptr, 10) *
                      512;
        drive.optical = KindOf(name) == Kind::Optical;
        // A network block device without its server has no size: it is not a disk then.
        if (StartsWith(name, "nbd") && drive.bytes == 0)
            continue;
        drive.identity = KernelDiskIdentity(root, name);
        drive.inUse = InUseReason(root, use, name);
        // An empty optical drive reports no size; there is nothing to read then.
        if (!drive.optical || drive.bytes > 0)
            Probe(drive);
        (drive.optical ? optical : disks).push_back(std::move(drive));
    }
    for (const std::string& path : ImagePaths(DiskImagesFile(), list.notes)) {
        char real[PATH_MAX];
        struct stat st {};
        if (!::realpath(path.c_str(), real) || ::stat(real, &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        Drive drive;
        drive.path = path;
        drive.imageFile = true;
        drive.identity = ImageIdentity(real);
        if (std::any_of(disks.begin(), disks.end(),
                        [&](const Drive& d) { return d.identity == drive.identity; }))
            continue; // the same file listed twice
        drive.bytes = static_cast<std::uint64_t>(st.st_size);
        drive.inUse = ImageInUseReason(root, use, real);
        Probe(drive);
        disks.push_back(std::move(drive));
    }
    // Two disks that report the same serial (some USB enclosures do) are told apart by path.
    std::vector<std::string> shared;
    for (const Drive& d : disks)
        if (std::count_if(disks.begin(), disks.end(),
                          [&](const Drive& o) { return o.identity == d.identity; }) > 1)
            shared.push_back(d.identity);
    for (Drive& d : disks)
        if (std::find(shared.begin(), shared.end(), d.identity) != shared.end())
            d.identity += " at " + EscapeControls(d.imageFile ? d.path : "/dev/" + d.kernelName);

    // Two listings at once must not both give a name: the map is read and written under a lock.
    const NamesLock lock(nameNewDisks ? DiskNamesPath() + ".lock" : std::string());
    DiskNamesFile names = LoadDiskNames(DiskNamesPath());
    if (!names.notice.empty())
        list.notes.push_back(names.notice);
    const std::size_t known = names.names.entries.size();
    for (Drive& d : disks) {
        const int number = names.writable && nameNewDisks ? names.names.assign(d.identity)
                                                          : names.names.numberOf(d.identity);
        if (number >= 0)
            d.name = DiskName(number);
    }
    if (names.names.entries.size() != known || !names.notice.empty())
        if (const std::string failed = SaveDiskNames(names); !failed.empty())
            list.notes.push_back(failed);
    list.names = names.names;

    std::stable_sort(disks.begin(), disks.end(), [](const Drive& a, const Drive& b) {
        if (a.name.empty() != b.name.empty())
            return b.name.empty();
        return !a.name.empty() && NameOrder(a, b);
    });
    for (std::size_t i = 0; i < optical.size(); ++i)
        optical[i].name = "cd" + std::to_string(i) + ":";
    list.drives = std::move(disks);
    list.drives.insert(list.drives.end(), optical.begin(), optical.end());
    return list;
}

std::string QueryText(const DriveList& list) {
    std::string out = "Hard drives:\n";
    std::string notes;
    for (const std::string& note : list.notes)
        notes += EscapeControls(kNoticePrefix + note) + "\n";
    for (const Drive& d : list.drives) {
        if (d.optical || d.name.empty())
            continue;
        out += "\t" + d.name + " " + std::to_string(d.bytes / 1048576) + " MB" +
               (d.formatted ? ", formatted Playstation 2 HDD" : "") +
               (d.inUse.empty() ? "" : kInUseMark) + "\n";
        if (!d.opened)
            notes += EscapeControls(CannotOpenNotice(d, d.openError)) + "\n";
    }
    // Notes stand before the optical lists, whose second part reads every line with a colon.
    out += notes;
    out += "\nOptical drives:\n";
    for (const Drive& d : list.drives)
        if (d.optical)
            out += "\t" + d.name +
                   (d.bytes > 0 ? " " + std::to_string(d.bytes / 1048576) + " MB" : "") + "\n";
    // The second list gives no drive letters, so the program names each drive cdN:.
    out += "\nOptical drives via SPTI:\n";
    for (const Drive& d : list.drives)
        if (d.optical)
            out += "\t" + d.name + "\n";
    return out;
}

} // namespace bridge

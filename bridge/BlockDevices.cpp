#include "BlockDevices.h"

#include "Notices.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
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

std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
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
    return Kind::Other;
}

// A stable order that keeps sdz before sdaa and loop2 before loop10: by family, then by length,
// then by name.
int FamilyRank(const std::string& name) {
    static const char* const families[] = {"sd", "hd", "vd", "xvd", "nvme", "mmcblk", "loop", "sr"};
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

std::vector<std::string> ImagePaths(const std::string& listFile) {
    std::vector<std::string> paths;
    std::ifstream in(listFile);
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

} // namespace

std::string DiskImagesFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home ? home : "") + "/.config";
    }
    return folder + "/kestova/disk-images";
}

bool IsApaSector(const unsigned char* sector, std::size_t size) {
    return size >= 8 && std::memcmp(sector + 4, "APA\0", 4) == 0;
}

std::vector<Drive> ListDrives(const SystemRoot& root, const std::string& imagesFile) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(root.blockDir().c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.empty() || name[0] == '.')
                continue;
            const std::string sys = root.blockDir() + "/" + name;
            if (KindOf(name) == Kind::Other || Exists(sys + "/partition"))
                continue;
            if (StartsWith(name, "loop") && ReadLine(sys + "/loop/backing_file").empty())
                continue;
            names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end(), KernelOrder);

    std::vector<Drive> disks, optical;
    for (const std::string& name : names) {
        Drive drive;
        drive.path = root.deviceFile(name);
        drive.bytes =
            std::strtoull(ReadLine(root.blockDir() + "/" + name + "/size").c_str(), nullptr, 10) *
            512;
        drive.optical = KindOf(name) == Kind::Optical;
        // An empty optical drive reports no size; there is nothing to read then.
        if (!drive.optical || drive.bytes > 0)
            Probe(drive);
        (drive.optical ? optical : disks).push_back(std::move(drive));
    }
    for (const std::string& path : ImagePaths(imagesFile)) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        Drive drive;
        drive.path = path;
        drive.imageFile = true;
        drive.bytes = static_cast<std::uint64_t>(st.st_size);
        Probe(drive);
        disks.push_back(std::move(drive));
    }
    for (std::size_t i = 0; i < disks.size(); ++i)
        disks[i].name = "hdd" + std::to_string(i) + ":";
    for (std::size_t i = 0; i < optical.size(); ++i)
        optical[i].name = "cd" + std::to_string(i) + ":";
    disks.insert(disks.end(), optical.begin(), optical.end());
    return disks;
}

std::string QueryText(const std::vector<Drive>& drives) {
    std::string out = "Hard drives:\n";
    std::string notes;
    for (const Drive& d : drives) {
        if (d.optical)
            continue;
        out += "\t" + d.name + " " + std::to_string(d.bytes / 1048576) + " MB" +
               (d.formatted ? ", formatted Playstation 2 HDD" : "") + "\n";
        if (!d.opened)
            notes += CannotOpenNotice(d, d.openError) + "\n";
    }
    // Notes stand before the optical lists, whose second part reads every line with a colon.
    out += notes;
    out += "\nOptical drives:\n";
    for (const Drive& d : drives)
        if (d.optical)
            out += "\t" + d.name +
                   (d.bytes > 0 ? " " + std::to_string(d.bytes / 1048576) + " MB" : "") + "\n";
    // The second list gives no drive letters, so the program names each drive cdN:.
    out += "\nOptical drives via SPTI:\n";
    for (const Drive& d : drives)
        if (d.optical)
            out += "\t" + d.name + "\n";
    return out;
}

} // namespace bridge

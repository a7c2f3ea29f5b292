/*
 * Builds small ISO 9660 images and reads back what identifies a game disc: volume identifier,
 * startup file, CD or DVD, and a dual-layer mark. MakeImage lays out the first 24 sectors in
 * memory, writes them and then filler to a temporary file, and renames that into place.
 * ReadImageInfo walks the same structures in the order volume descriptor, root folder, SYSTEM.CNF,
 * so a change to the layout has to be made on both sides. ReadCueSheet works on the sheet's text
 * and yields the path of the track file, without looking inside that file.
 */
#include "Iso.h"

#include "Transfer.h"
#include "Util.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace sim {

namespace {

// Sectors 16 to 21 hold, in order, the volume descriptor, its terminator, the two path tables, the
// root folder and the single file. With 24 sectors as the minimum, the smallest image is 24 * 2048
// = 49152 bytes and leaves sectors 22 and 23 zero.
constexpr std::size_t kSector = 2048;
constexpr std::uint32_t kPvdLba = 16;
constexpr std::uint32_t kRootLba = 20;
constexpr std::uint32_t kFileLba = 21;
constexpr std::uint32_t kMinSectors = 24;
const char kDualLayerTag[] = "KESTOVA-SIM DUAL-LAYER";

// ISO 9660 stores many numbers twice, little-endian and then big-endian: 2048 (0x0800) becomes 00
// 08 08 00.
void Put16Both(unsigned char* p, std::uint16_t v) {
    p[0] = v & 0xff;
    p[1] = v >> 8;
    p[2] = v >> 8;
    p[3] = v & 0xff;
}

// The second copy is filled from its far end, so one loop serves both orders: 20 becomes 14 00 00
// 00 00 00 00 14 in hex.
void Put32Both(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (8 * i));
        p[7 - i] = static_cast<unsigned char>(v >> (8 * i));
    }
}

void PutText(unsigned char* p, std::size_t width, const std::string& text) {
    std::memset(p, ' ', width);
    std::memcpy(p, text.data(), std::min(width, text.size()));
}

std::uint32_t Get32Le(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A directory record; returns its length.
std::size_t PutDirRecord(unsigned char* p, std::uint32_t lba, std::uint32_t size, bool dir,
                         const std::string& name) {
    const std::size_t nameLen = name.size();
    std::size_t len = 33 + nameLen;
    // Records have an even length: a 12-letter name gives 33 + 12 = 45, padded to 46, while the
    // one-byte names of the folder itself and its parent give exactly 34.
    if (len % 2)
        ++len;
    std::memset(p, 0, len);
    p[0] = static_cast<unsigned char>(len);
    Put32Both(p + 2, lba);
    Put32Both(p + 10, size);
    p[18] = 124; // 2024-01-01
    p[19] = 1;
    p[20] = 1;
    p[25] = dir ? 2 : 0;
    Put16Both(p + 28, 1);
    p[32] = static_cast<unsigned char>(nameLen);
    std::memcpy(p + 33, name.data(), nameLen);
    return len;
}

std::string TrimBlanksRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// Fills the whole buffer or fails: short reads are continued, EINTR is retried, and reaching the
// end of the file early counts as failure. A size of 0 succeeds without reading, which is how an
// empty SYSTEM.CNF gets through.
bool ReadAt(int fd, std::uint64_t offset, void* buf, std::size_t size) {
    auto* out = static_cast<char*>(buf);
    while (size > 0) {
        ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// "cdrom0:\SLUS_123.45;1" -> "SLUS_123.45"
std::string StartupFromBootValue(const std::string& value) {
    std::string v = Trim(value);
    // The last separator of any of the three kinds wins, so cdrom0:SLUS_123.45;1 without a
    // backslash gives the same name. A value with no separator is kept whole.
    auto cut = v.find_last_of("\\:/");
    if (cut != std::string::npos)
        v = v.substr(cut + 1);
    auto semi = v.find(';');
    if (semi != std::string::npos)
        v = v.substr(0, semi);
    return Trim(v);
}

} // namespace

bool ParseImageKind(const std::string& text, ImageKind& kind) {
    const std::string t = ToLower(text);
    if (t == "cd")
        kind = ImageKind::Cd;
    else if (t == "dvd")
        kind = ImageKind::Dvd;
    else if (t == "dvd9")
        kind = ImageKind::DualLayer;
    else if (t == "foreign")
        kind = ImageKind::Foreign;
    else
        return false;
    return true;
}

std::string MakeImage(const std::string& path, ImageKind kind, const std::string& volumeId,
                      const std::string& startup, std::uint64_t megabytes) {
    if (volumeId.size() > 32)
        return "the volume identifier is longer than 32 characters";
    // A line break in the startup name would split the BOOT line of SYSTEM.CNF in two. The limit
    // of 64 also keeps that file well within its single sector.
    if (HasControlChars(volumeId) || HasControlChars(startup) || startup.size() > 64)
        return "the volume identifier or startup file holds unusable characters";
    if (megabytes > 65536)
        return "an image may hold at most 65536 MB";

    // One MiB is 512 sectors. A size of 0 is raised to 24 sectors; the limit above allows at most
    // 65536 * 512 = 33554432, so the cast to 32 bits loses nothing.
    const std::uint64_t sectors64 = std::max<std::uint64_t>(kMinSectors, megabytes * 512);
    const auto sectors = static_cast<std::uint32_t>(sectors64);

    std::string fileName;
    std::string fileBody;
    if (kind == ImageKind::Foreign) {
        fileName = "README.TXT;1";
        fileBody = "This disc holds no PlayStation 2 game.\r\n";
    } else {
        fileName = "SYSTEM.CNF;1";
        // The key carries the disc type: ReadImageInfo takes BOOT2 as a DVD and BOOT as a CD. A
        // dual-layer image also uses BOOT2.
        fileBody = std::string(kind == ImageKind::Cd ? "BOOT" : "BOOT2") + " = cdrom0:\\" +
                   startup + ";1\r\nVER = 1.00\r\nVMODE = NTSC\r\n";
    }

    std::vector<unsigned char> head(kMinSectors * kSector, 0);
    unsigned char* pvd = head.data() + kPvdLba * kSector;
    pvd[0] = 1;
    std::memcpy(pvd + 1, "CD001", 5);
    pvd[6] = 1;
    PutText(pvd + 8, 32, kind == ImageKind::Foreign ? "LINUX" : "PLAYSTATION");
    PutText(pvd + 40, 32, volumeId);
    Put32Both(pvd + 80, sectors);
    Put16Both(pvd + 120, 1);
    Put16Both(pvd + 124, 1);
    Put16Both(pvd + 128, kSector);
    Put32Both(pvd + 132, 10);
    pvd[140] = 18; // little-endian path table
    pvd[151] = 19; // big-endian path table
    PutDirRecord(pvd + 156, kRootLba, kSector, true, std::string(1, '\0'));
    PutText(pvd + 190, 128, "");
    PutText(pvd + 318, 128, "");
    PutText(pvd + 446, 128, "");
    PutText(pvd + 574, 128, kind == ImageKind::Foreign ? "" : "PLAYSTATION");
    PutText(pvd + 702, 37 * 3, "");
    for (int i = 0; i < 4; ++i)
        std::memset(pvd + 813 + 17 * i, '0', 16);
    pvd[881] = 1;
    // ISO 9660 leaves the bytes from 883 on to the application, so the mark disturbs no standard
    // field. ReadImageInfo compares the same bytes, without a closing NUL.
    if (kind == ImageKind::DualLayer)
        std::memcpy(pvd + 883, kDualLayerTag, sizeof kDualLayerTag - 1);

    unsigned char* term = head.data() + (kPvdLba + 1) * kSector;
    term[0] = 255;
    std::memcpy(term + 1, "CD001", 5);
    term[6] = 1;

    // Both tables hold the root as their one entry. They differ in byte order, so the small sector
    // number lands in byte 2 or byte 5, and the parent number 1 in byte 6 or 7.
    for (int table = 0; table < 2; ++table) {
        unsigned char* pt = head.data() + (18 + table) * kSector;
        pt[0] = 1;
        if (table == 0)
            pt[2] = kRootLba;
        else
            pt[5] = kRootLba;
        pt[table == 0 ? 6 : 7] = 1;
    }

    unsigned char* root = head.data() + kRootLba * kSector;
    // A folder starts with records for itself (name byte 0) and its parent (name byte 1); for the
    // root both point to the root. The file's record follows at 34 + 34 = 68.
    std::size_t off = PutDirRecord(root, kRootLba, kSector, true, std::string(1, '\0'));
    off += PutDirRecord(root + off, kRootLba, kSector, true, std::string(1, '\1'));
    PutDirRecord(root + off, kFileLba, static_cast<std::uint32_t>(fileBody.size()), false,
                 fileName);
    std::memcpy(head.data() + kFileLba * kSector, fileBody.data(), fileBody.size());

    // The temporary file sits in the target's folder so that the rename stays on one file system
    // and replaces the target in one step. O_EXCL refuses a name that is already taken.
    const std::string tmp = JoinPath(DirName(path), ".tmp-" + TempSuffix() + "-" + BaseName(path));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::strerror(errno);
    bool ok = WriteAll(fd, head.data(), head.size());
    // For 1 MB this is (512 - 24) * 2048 = 999424 bytes, which together with the head makes
    // exactly 1048576.
    std::uint64_t left = (sectors64 - kMinSectors) * kSector;
    std::vector<std::uint64_t> chunk((1u << 20) / 8);
    std::uint64_t state = 0x9e3779b97f4a7c15ull ^ sectors64;
    for (char c : volumeId + startup)
        state = (state ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    while (ok && left > 0) {
        if (PendingSignal()) { // a stopped run leaves no half-made image behind
            ::close(fd);
            ::unlink(tmp.c_str());
            return "Interrupted";
        }
        for (auto& word : chunk) { // xorshift64: fast, and no two sectors alike
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, 1u << 20));
        ok = WriteAll(fd, chunk.data(), n);
        left -= n;
    }
    // close and unlink may change errno, so the write's error is saved first. A rename failure
    // uses its own errno, read before the unlink.
    const int writeErrno = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = ok ? errno : writeErrno;
        ::unlink(tmp.c_str());
        return std::strerror(err ? err : EIO);
    }
    return {};
}

ImageInfo ReadImageInfo(const std::string& path) {
    ImageInfo info;
    // O_NONBLOCK: a FIFO or device named as an image must not hang the tool; only regular
    // files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        info.error = errno;
        return info;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        info.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return info;
    }
    info.sizeBytes = static_cast<std::uint64_t>(st.st_size);
    // From here on an early return reports a broken file system, until the status changes once the
    // folder and the extent of SYSTEM.CNF have been checked.
    info.status = ImageInfo::Status::BadIsofs;

    unsigned char pvd[kSector];
    if (info.sizeBytes < (kPvdLba + 1) * kSector || !ReadAt(fd, kPvdLba * kSector, pvd, kSector) ||
        pvd[0] != 1 || std::memcmp(pvd + 1, "CD001", 5) != 0) {
        ::close(fd);
        return info;
    }
    const std::string systemId = TrimBlanksRight(std::string(reinterpret_cast<char*>(pvd + 8), 32));
    info.volumeId = TrimBlanksRight(std::string(reinterpret_cast<char*>(pvd + 40), 32));
    info.dualLayer = std::memcmp(pvd + 883, kDualLayerTag, sizeof kDualLayerTag - 1) == 0;

    const unsigned char* rootRec = pvd + 156;
    const std::uint64_t rootLba = Get32Le(rootRec + 2);
    const std::uint64_t rootLen = Get32Le(rootRec + 10);
    // The sums are done in 64 bits, so even the largest 32-bit sector number cannot wrap past the
    // size check. The 1 MiB cap bounds the buffer allocated next.
    if (rootRec[0] < 34 || rootLen == 0 || rootLen > (1u << 20) ||
        rootLba * kSector + rootLen > info.sizeBytes) {
        ::close(fd);
        return info;
    }
    std::vector<unsigned char> dir(rootLen);
    if (!ReadAt(fd, rootLba * kSector, dir.data(), dir.size())) {
        ::close(fd);
        return info;
    }

    std::uint64_t cnfLba = 0, cnfLen = 0;
    bool foundCnf = false;
    std::size_t pos = 0;
    while (pos < dir.size()) {
        const std::size_t len = dir[pos];
        if (len == 0) { // records never cross a sector; the rest of this one is padding
            // In a folder from MakeImage the records end at 34 + 34 + 46 = 114; the zero there
            // moves pos to 2048, which ends the loop.
            pos = (pos / kSector + 1) * kSector;
            continue;
        }
        // The order matters: the record must be long enough and lie within the buffer before its
        // name length at byte 32 may be read. A length of at least 34 also guarantees that pos
        // advances.
        if (len < 34 || pos + len > dir.size() || pos + 33 + dir[pos + 32] > pos + len) {
            ::close(fd);
            return info; // damaged record
        }
        std::string name(reinterpret_cast<char*>(&dir[pos + 33]), dir[pos + 32]);
        const bool isDir = dir[pos + 25] & 2;
        name = ToLower(name);
        // The version suffix is optional. Should several records match, the last one is used.
        if (!isDir && (name == "system.cnf;1" || name == "system.cnf")) {
            cnfLba = Get32Le(&dir[pos + 2]);
            cnfLen = Get32Le(&dir[pos + 10]);
            foundCnf = true;
        }
        pos += len;
    }
    if (foundCnf && (cnfLen > 65536 || cnfLba * kSector + cnfLen > info.sizeBytes)) {
        ::close(fd);
        return info;
    }
    info.status = ImageInfo::Status::NotPs2;
    if (systemId != "PLAYSTATION" || !foundCnf) {
        ::close(fd);
        return info;
    }
    std::string cnf(cnfLen, '\0');
    if (!ReadAt(fd, cnfLba * kSector, cnf.data(), cnf.size())) {
        ::close(fd);
        info.status = ImageInfo::Status::BadIsofs;
        return info;
    }
    ::close(fd);

    std::size_t start = 0;
    while (start < cnf.size()) {
        std::size_t end = cnf.find('\n', start);
        std::string line =
            cnf.substr(start, end == std::string::npos ? std::string::npos : end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        auto eq = line.find('=');
        if (eq != std::string::npos) {
            const std::string key = Trim(line.substr(0, eq));
            // Keys are matched in upper case only, and the first BOOT or BOOT2 line decides, even
            // if its value is empty.
            if (key == "BOOT2" || key == "BOOT") {
                info.startup = StartupFromBootValue(line.substr(eq + 1));
                info.dvd = key == "BOOT2";
                break;
            }
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!info.startup.empty())
        info.status = ImageInfo::Status::Ok;
    return info;
}

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The first word of a line, upper-cased, and the rest after it.
std::string Keyword(const std::string& line, std::string& rest) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    std::size_t end = line.find_first_of(" \t", start);
    std::string word =
        line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    rest = end == std::string::npos ? std::string() : Trim(line.substr(end));
    return word;
}

// FILE's name: quoted (blanks kept) or the first word.
std::string FileName(const std::string& rest) {
    if (!rest.empty() && rest[0] == '"') {
        const std::size_t close = rest.find('"', 1);
        return close == std::string::npos ? std::string() : rest.substr(1, close - 1);
    }
    return rest.substr(0, rest.find_first_of(" \t"));
}

} // namespace

bool IsCueSheet(const std::string& path) {
    return path.size() > 4 && ToLower(path.substr(path.size() - 4)) == ".cue";
}

CueSheet ReadCueSheet(const std::string& path) {
    CueSheet sheet;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 || !Exists(path)) {
        if (fd >= 0)
            ::close(fd);
        sheet.status = CueSheet::Status::Missing;
        return sheet;
    }
    std::string text(65536, '\0');
    const ssize_t n = ::read(fd, text.data(), text.size());
    ::close(fd);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);

    std::string file, mode;
    bool indexed = false;
    std::size_t start = 0;
    // Takes the first FILE, the first TRACK with a mode after it, and stops at the first INDEX
    // after that, so later tracks have no influence. For TRACK 01 MODE1/2048 the mode becomes
    // mode1/2048 once trimmed below.
    while (start < text.size() && !indexed) {
        std::size_t end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        std::string rest;
        const std::string word = Keyword(line, rest);
        if (word == "FILE" && file.empty())
            file = FileName(rest);
        else if (word == "INDEX" && !mode.empty())
            indexed = true;
        else if (word == "TRACK" && !file.empty() && mode.empty())
            mode = ToLower(rest.substr(rest.find_first_of(" \t") == std::string::npos
                                           ? rest.size()
                                           : rest.find_first_of(" \t")));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    mode = Trim(mode);
    if (file.empty() || mode.empty())
        return sheet;
    const std::size_t slash = path.rfind('/');
    const std::string beside =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + file;
    if (file.find('/') == std::string::npos && Exists(beside))
        sheet.track = beside;
    else if (Exists(file))
        sheet.track = file;
    else {
        sheet.status = CueSheet::Status::BrokenLink;
        return sheet;
    }
    // A missing track file was reported above, before the track itself is judged. With an index,
    // mode2/2048 gives Invalid and mode1/2352 gives RawSectors.
    if (!indexed)
        sheet.status = CueSheet::Status::Invalid; // a track without its INDEX 01
    else if (mode == "mode1/2048")
        sheet.status = CueSheet::Status::Ok;
    else if (mode.size() > 5 && mode.substr(mode.size() - 5) == "/2048")
        sheet.status = CueSheet::Status::Invalid;
    else
        sheet.status = CueSheet::Status::RawSectors;
    return sheet;
}

} // namespace sim

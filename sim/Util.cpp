/*
 * Wraps POSIX file calls in small helpers and adds path and text helpers that touch no file.
 * WriteFileAtomic builds a temporary name from DirName, BaseName and TempSuffix, fills that file
 * with WriteAll and renames it into place. Descriptions are read by ReadWholeFile and split by
 * ParseKeyValues. The only state kept between calls is the counter in TempSuffix.
 */
#include "Util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace sim {

void Print(const std::string& text) {
    // A failure means the reader has gone; the work goes on regardless.
    WriteAll(STDOUT_FILENO, text.data(), text.size());
}

void PrintLine(const std::string& line) {
    Print(line + "\r\n");
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer; the type check
    // below needs an open descriptor and would come too late.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) { // never wait on a FIFO or a device
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = EINVAL;
        return std::nullopt;
    }
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<std::size_t>(n));
        // The limit is 64 << 20 = 67108864 bytes; a file of exactly that size still passes.
        if (out.size() > (64u << 20)) { // description files are small; refuse anything absurd
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return out;
}

bool WriteAll(int fd, const void* data, std::size_t size, int (*stopRequested)()) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            if (stopRequested && stopRequested())
                return false;
            continue;
        }
        // A return of 0 counts as a failure too, since retrying it could loop forever.
        if (n <= 0)
            return false;
        // write may take fewer bytes than it was offered, so the loop goes on with the rest.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string TempSuffix() {
    static std::atomic<unsigned> counter{0};
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The process id separates running programs, the clock a later program that got the same id,
    // and the counter calls that read the same clock value.
    return std::to_string(::getpid()) + "-" + std::to_string(now) + "-" + std::to_string(counter++);
}

bool WriteFileAtomic(const std::string& path, const std::string& content) {
    // The temporary file lies in the target's own folder because rename cannot cross file systems.
    const std::string tmp = JoinPath(DirName(path), ".tmp-" + TempSuffix() + "-" + BaseName(path));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Synced before the rename, so that the final name does not come to point at content that has
    // not reached the disk.
    bool ok = WriteAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. A failure here is ignored, as the new
    // content already stands under its name.
    int dfd = ::open(DirName(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool RemoveTree(const std::string& path) {
    struct stat st {};
    // lstat looks at a link itself, so a symbolic link to a folder is unlinked and the folder
    // behind it stays. A missing path counts as removed.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        // The children's results need no check: rmdir fails on a folder that still holds
        // something.
        for (const auto& name : ListDir(path))
            RemoveTree(JoinPath(path, name));
        return ::rmdir(path.c_str()) == 0;
    }
    return ::unlink(path.c_str()) == 0;
}

bool MakeDirs(const std::string& path) {
    if (path.empty())
        return false;
    if (DirExists(path))
        return true;
    const std::string parent = DirName(path);
    // For a/b/c with only a present, this makes a/b first. The recursion ends at a folder that
    // exists, or at "." or "/", which are their own parents.
    if (parent != path && !DirExists(parent) && !MakeDirs(parent))
        return false;
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (!dir)
        return names;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
    // The kernel checks the target and renames in one step, so no other program can create the
    // target in between.
    long r =
        ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u /*NOREPLACE*/);
    if (r == 0)
        return true;
    // EINVAL and ENOSYS can mean that the call is not supported here, so they lead on to the
    // fallback; other errors, EEXIST among them, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // File systems without renameat2: a hard link fails when the target exists. Folders cannot
    // be linked; their callers hold the state lock, so a check before the rename suffices.
    if (DirExists(from)) {
        struct stat st {};
        // lstat also finds a link whose target is gone, so such a name counts as taken.
        if (::lstat(to.c_str(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// Works on the text alone: "a/b" gives "a", "/a" gives "/", and "a" gives ".".
std::string DirName(const std::string& path) {
    auto pos = path.find_last_of('/');
    if (pos == std::string::npos)
        return ".";
    if (pos == 0)
        return "/";
    return path.substr(0, pos);
}

// A path that ends in a slash gives an empty name.
std::string BaseName(const std::string& path) {
    auto pos = path.find_last_of('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string JoinPath(const std::string& a, const std::string& b) {
    if (a.empty())
        return b;
    if (a.back() == '/')
        return a + b;
    return a + "/" + b;
}

KeyValues ParseKeyValues(const std::string& text) {
    KeyValues values;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        // Only the first '=' splits, so "a=b=c" gives the key "a" and the value "b=c". A repeated
        // key keeps its last value.
        auto eq = line.find('=');
        if (eq != std::string::npos && eq > 0)
            values[line.substr(0, eq)] = line.substr(eq + 1);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return values;
}

// Lines come out in key order, as the map is sorted. Nothing is escaped, so keys and values must
// hold no newline.
std::string FormatKeyValues(const KeyValues& values) {
    std::string out;
    for (const auto& [k, v] : values)
        out += k + "=" + v + "\n";
    return out;
}

std::optional<KeyValues> ReadKeyValues(const std::string& path) {
    auto text = ReadWholeFile(path);
    if (!text)
        return std::nullopt;
    return ParseKeyValues(*text);
}

std::string Trim(const std::string& text) {
    auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    auto e = text.find_last_not_of(" \t");
    return text.substr(b, e - b + 1);
}

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// unchanged.
std::string ToLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::optional<std::uint64_t> ParseUnsigned(const std::string& text) {
    // Eighteen digits always fit in 64 bits, so the loop below cannot overflow. Leading zeros
    // count towards the limit.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

std::optional<double> ParseDecimal(const std::string& text) {
    auto dot = text.find('.');
    if (dot == std::string::npos) {
        auto v = ParseUnsigned(text);
        if (!v)
            return std::nullopt;
        return static_cast<double>(*v);
    }
    auto whole = ParseUnsigned(text.substr(0, dot));
    const std::string frac = text.substr(dot + 1);
    auto fracValue = ParseUnsigned(frac);
    // Both sides of the dot need digits, so ".5" and "5." are refused.
    if (!whole || !fracValue || frac.size() > 6)
        return std::nullopt;
    // The length of the fraction sets the scale: "74.05" gives 74 + 5 / 100, so its leading zero
    // counts.
    double scale = 1;
    for (std::size_t i = 0; i < frac.size(); ++i)
        scale *= 10;
    return static_cast<double>(*whole) + static_cast<double>(*fracValue) / scale;
}

bool HasControlChars(const std::string& text) {
    // Without the cast, UTF-8 bytes above 0x7f would be negative where char is signed, and would
    // pass as control characters.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

} // namespace sim

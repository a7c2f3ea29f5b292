/*
 * Reads small files whole, replaces files in one step, and makes text fit to show on one line.
 * ReadSmallFile accepts regular files up to a limit and reports how it went, while ReadFirstLine
 * builds on it and turns each failure into an empty string. ReplaceFile writes a temporary file
 * beside the target and renames it over, so a reader finds either the old text or the new.
 */
#include "FileText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bridge {
namespace {

int MakeFolders(const std::string& folder) {
    // Makes each parent before its child: for /a/b/c it tries /a, /a/b and then the whole path.
    // The search starts at 1 to pass over the leading slash.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            return 0;
    }
}

bool IsControl(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control characters, which would break up UTF-8 text.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

} // namespace

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take less than it was given, so each round goes on from what is done.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ReadFirstLine(const std::string& path) {
    std::string text;
    if (ReadSmallFile(path, 65536, text) != FileRead::Ok)
        return {};
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

FileRead ReadSmallFile(const std::string& path, std::size_t limit, std::string& text, int* error) {
    text.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    if (!S_ISREG(st.st_mode))
        return FileRead::NotRegular;
    // Not blocking: the name may have been swapped for a FIFO since it was looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (error)
            *error = errno;
        return FileRead::Unreadable;
    }
    // Looks again at the file that was really opened, since the earlier test was of the name
    // alone.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::NotRegular;
    }
    char buf[4096];
    FileRead result = FileRead::Ok;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (error)
                *error = errno;
            result = FileRead::Unreadable;
            break;
        }
        if (n == 0)
            break;
        // Tested before the append, so text never grows past the limit. A file of exactly limit
        // bytes is still read.
        if (text.size() + static_cast<std::size_t>(n) > limit) {
            result = FileRead::TooLarge;
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // A caller gets the whole file or nothing, never the part read before a failure.
    if (result != FileRead::Ok)
        text.clear();
    return result;
}

int ReplaceFile(const std::string& path, const std::string& text) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        if (const int err = MakeFolders(path.substr(0, slash)))
            return err;
    // In the target's own folder, because rename cannot cross file systems. mkostemp fills in the
    // X's, which is why temp is not const.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The data is flushed before the rename, so that a crash does not leave the name on a file
    // whose contents never reached the disk.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = written ? 0 : (errno ? errno : EIO);
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.c_str(), path.c_str()) != 0)
        err = errno;
    // On failure the old file at path is still in place, and just the temporary one is removed.
    if (err)
        ::unlink(temp.c_str());
    return err;
}

std::string EscapeControls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (IsControl(c)) {
            // Room for a backslash, an x, two hex digits and the closing zero: a tab becomes \x09.
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

bool HasControls(const std::string& text) {
    return std::any_of(text.begin(), text.end(), IsControl);
}

std::string ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is passed over in favour of HOME, so the folder does not depend on the
    // working directory.
    if (config && config[0] == '/')
        return std::string(config) + "/kestova";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/kestova";
}

std::string SetAsideName(const std::string& path) {
    const std::string base = path + ".damaged";
    std::string name = base;
    struct stat st {};
    // lstat also sees a link that leads nowhere, so such a name counts as taken. The names tried
    // are .damaged, .damaged-2, .damaged-3 and so on.
    for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

} // namespace bridge

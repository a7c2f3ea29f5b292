/*
 * Keeps the map between hddN: numbers and disk identities, and turns it to and from the text of
 * its file. LoadDiskNames reads and parses the file, assign adds new disks to the map in memory,
 * and SaveDiskNames writes it back. When the file is damaged, the numbers found in its text are
 * held by placeholder entries, so assign passes over them. When it can neither be read nor moved
 * aside, writable is false and saving does nothing.
 */
#include "DiskNames.h"

#include "FileText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace bridge {
namespace {

constexpr const char* kHeading = "# Kestova disk names: hddN:, a tab, the disk's identity";
constexpr std::size_t kLimit = 1 << 20;
constexpr int kHighestNumber = 99999;

// The number of "hddN:" at the start of `text` (N without leading zeros), or -1.
int NameNumber(const std::string& text, std::size_t& end) {
    if (text.compare(0, 3, "hdd") != 0)
        return -1;
    std::size_t i = 3;
    long number = 0;
    // Stops after six digits, so the number cannot overflow. A seventh digit is then found where
    // the colon should be, and the name is refused.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 9)
        number = number * 10 + (text[i++] - '0');
    // Refuses a name with no digits, without a colon, or with a leading zero: hdd0: passes, hdd07:
    // does not. This way each number has just one spelling.
    if (i == 3 || i >= text.size() || text[i] != ':' || (text[3] == '0' && i > 4) ||
        number > kHighestNumber)
        return -1;
    end = i + 1;
    return static_cast<int>(number);
}

// Every hddN: the text mentions anywhere.
std::set<int> NumbersMentioned(const std::string& text) {
    std::set<int> numbers;
    for (std::size_t at = text.find("hdd"); at != std::string::npos;
         at = text.find("hdd", at + 1)) {
        std::size_t end = 0;
        // Twelve characters are enough for the longest valid name, hdd99999:, which has nine.
        const int n = NameNumber(text.substr(at, 12), end);
        if (n >= 0)
            numbers.insert(n);
    }
    return numbers;
}

} // namespace

const std::string* DiskNames::identityOf(int number) const {
    for (const Entry& e : entries)
        if (e.number == number)
            return &e.identity;
    return nullptr;
}

int DiskNames::numberOf(const std::string& identity) const {
    for (const Entry& e : entries)
        if (e.identity == identity)
            return e.number;
    return -1;
}

int DiskNames::assign(const std::string& identity) {
    // A known identity keeps its number, so calling this again for the same disk adds no second
    // entry.
    if (const int known = numberOf(identity); known >= 0)
        return known;
    int number = 0;
    // Gaps are filled: with 0, 1 and 3 taken, the new number is 2. Entries of absent disks count
    // as taken, so their numbers are not handed out.
    while (identityOf(number))
        ++number;
    entries.push_back({number, identity});
    return number;
}

std::string DiskName(int number) {
    return "hdd" + std::to_string(number) + ":";
}

int DiskNumber(const std::string& name) {
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t end = 0;
    const int number = NameNumber(lower, end);
    // The name must end right after the colon: hdd1:x gives -1. When NameNumber fails, end stays 0
    // and the result is -1 as well.
    return end == lower.size() ? number : -1;
}

bool ParseDiskNames(const std::string& text, DiskNames& names, std::string& problem) {
    names.entries.clear();
    // Empty text fails here, which makes the back() below valid. A heading with no newline after
    // it gets past this test and is caught by the next.
    if (text.compare(0, std::strlen(kHeading), kHeading) != 0 ||
        (text.size() > std::strlen(kHeading) && text[std::strlen(kHeading)] != '\n')) {
        problem = "its first line is not the heading of a disk names file";
        return false;
    }
    // A file cut short could end in a shortened identity that looks whole. The final newline also
    // means that each search for a line end below succeeds.
    if (text.back() != '\n') {
        problem = "its last line is incomplete";
        return false;
    }
    std::size_t start = text.find('\n') + 1;
    for (int lineNumber = 2; start < text.size(); ++lineNumber) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(lineNumber);
        std::size_t nameEnd = 0;
        const int number = NameNumber(line, nameEnd);
        if (number < 0 || nameEnd >= line.size() || line[nameEnd] != '\t') {
            problem = where + " does not start with a disk name and a tab";
            return false;
        }
        const std::string identity = line.substr(nameEnd + 1);
        if (identity.empty() || HasControls(identity)) {
            problem = where + " holds no identity, or a control character";
            return false;
        }
        // Keeps the map one to one. Both lookups return the first match, so a second entry for a
        // number or an identity would be hidden.
        if (names.identityOf(number) || names.numberOf(identity) >= 0) {
            problem = where + " names a disk or a name a second time";
            return false;
        }
        names.entries.push_back({number, identity});
    }
    return true;
}

std::string DiskNamesText(const DiskNames& names) {
    std::vector<DiskNames::Entry> sorted = names.entries;
    // Sorts a copy by number, so the text does not depend on the order in which disks were added.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    std::string text = std::string(kHeading) + "\n";
    for (const DiskNames::Entry& e : sorted)
        text += DiskName(e.number) + "\t" + e.identity + "\n";
    return text;
}

DiskNamesFile LoadDiskNames(const std::string& path) {
    DiskNamesFile file;
    file.path = path;
    std::string text;
    int error = 0;
    const FileRead read = ReadSmallFile(path, kLimit, text, &error);
    // No file yet is not damage: the map starts empty, stays writable and gives no notice.
    if (read == FileRead::Missing)
        return file;
    std::string problem;
    if (read == FileRead::Ok) {
        if (ParseDiskNames(text, file.names, problem))
            return file;
        // Parsing stops at the first bad line and leaves the entries before it. They are dropped,
        // and their numbers come back below as placeholders along with the others.
        file.names.entries.clear();
    } else {
        // What names it holds cannot be known, so none can be given safely.
        problem = read == FileRead::NotRegular ? "it is not an ordinary file"
                  : read == FileRead::TooLarge
                      ? "it is far too large for a list of disk names"
                      : std::string("it cannot be read: ") + std::strerror(error);
        file.writable = false;
        file.notice = "the disk names in " + path + " cannot be read (" + problem +
                      "). Disks get no names until it is mended or removed.";
        return file;
    }
    // The damaged file is moved before any new map can be saved, since saving replaces whatever is
    // at path.
    const std::string aside = SetAsideName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        file.writable = false;
        file.notice = "the disk names in " + path + " cannot be read (" + problem +
                      "), and the file cannot be moved aside: " + std::strerror(errno) +
                      ". Disks get no names until it is mended or removed.";
        return file;
    }
    // The names the damaged file mentions stay taken, by disks that can no longer be told.
    for (const int number : NumbersMentioned(text))
        file.names.entries.push_back(
            {number, "unknown, the " + DiskName(number) + " of " + EscapeControls(aside)});
    file.notice = "the disk names in " + path + " could not be read (" + problem +
                  "). The file has been kept as " + aside +
                  "; the names it held are not given again, and the disks get new names.";
    return file;
}

std::string SaveDiskNames(const DiskNamesFile& file) {
    // The file at path could not be taken in and is still there, so it must not be replaced.
    // LoadDiskNames has already put the reason in notice.
    if (!file.writable)
        return {};
    if (const int err = ReplaceFile(file.path, DiskNamesText(file.names)))
        return "the disk names cannot be saved to " + file.path + ": " + std::strerror(err) +
               ". Commands for the disks named here will not find them.";
    return {};
}

} // namespace bridge

#include "Arguments.h"

#include <algorithm>
#include <cctype>

namespace bridge {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const Drive* Find(const std::vector<Drive>& drives, const std::string& name) {
    const std::string wanted = Lower(name);
    for (const Drive& d : drives)
        if (d.name == wanted)
            return &d;
    return nullptr;
}

} // namespace

bool IsDriveName(const std::string& text) {
    const std::string t = Lower(text);
    std::size_t digits = 0;
    if (t.rfind("hdd", 0) == 0)
        digits = 3;
    else if (t.rfind("cd", 0) == 0)
        digits = 2;
    else
        return false;
    if (t.size() < digits + 2 || t.back() != ':')
        return false;
    return std::all_of(t.begin() + static_cast<std::ptrdiff_t>(digits), t.end() - 1,
                       [](char c) { return c >= '0' && c <= '9'; });
}

MappedArguments MapArguments(const std::vector<std::string>& arguments,
                             const std::vector<Drive>& drives) {
    MappedArguments mapped;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        if (i > 0) {
            const std::size_t at = arg.rfind('@');
            const std::string tail = at == std::string::npos ? arg : arg.substr(at + 1);
            if (IsDriveName(tail)) {
                const Drive* drive = Find(drives, tail);
                if (!drive) {
                    mapped.unknownName = tail;
                    return mapped;
                }
                mapped.drives.push_back(drive);
                arg =
                    (at == std::string::npos ? std::string() : arg.substr(0, at + 1)) + drive->path;
            }
        }
        mapped.arguments.push_back(std::move(arg));
    }
    return mapped;
}

bool WritesFirstDrive(const std::string& verb) {
    static const char* const writers[] = {"inject_cd",   "inject_dvd",    "install", "modify",
                                          "restore_toc", "initialize",    "delete",  "zero",
                                          "inject_mbr",  "modify_header", "copy_hdd"};
    return std::any_of(std::begin(writers), std::end(writers),
                       [&](const char* w) { return verb == w; });
}

} // namespace bridge

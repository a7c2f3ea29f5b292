/*
 * Finds drive names in a command line and replaces them with device paths. A table gives each verb
 * two bit masks: the argument positions that take a device, and those it writes. NamesDrive and
 * MapArguments both test positions against these masks and leave recognising a name to
 * DriveNameIn. A verb that is not in the table has empty masks, so its arguments pass through
 * unchanged.
 */
#include "Arguments.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace bridge {
namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Bit p-1 stands for argument p, so First | Third is 5. For inject_cd that marks target and
// source, with only the target written.
constexpr unsigned First = 1, Second = 2, Third = 4;

struct Verb {
    const char* name;
    VerbShape shape;
};

// The real tool's verbs and the positions of their devices (its usage texts).
constexpr Verb kVerbs[] = {
    {"hdl_toc", {First, 0}},
    {"toc", {First, 0}},
    {"map", {First, 0}},
    {"diag", {First, 0}},
    {"info", {First, 0}},
    {"cutout", {First, 0}},
    {"dump_header", {First, 0}},
    {"backup_toc", {First, 0}},
    {"dump_mbr", {First, 0}},
    {"extract", {First, 0}},
    {"cdvd_info", {First, 0}},
    {"cdvd_info2", {First, 0}},
    {"dump", {First, 0}},
    {"poweroff", {First, 0}},
    {"compare_iin", {First | Second, 0}},
    {"identify", {First, 0}},
    {"zero", {First, First}},
    {"initialize", {First, First}},
    {"restore_toc", {First, First}},
    {"inject_mbr", {First, First}},
    {"modify", {First, First}},
    {"modify_header", {First, First}},
    {"delete", {First, First}},
    {"inject_cd", {First | Third, First}},
    {"inject_dvd", {First | Third, First}},
    {"install", {First | Second, First}},
    {"copy_hdd", {First | Second, Second}},
};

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
    // Requires at least one digit: "hdd3:" has 3 + 2 characters, while "hdd:" is too short.
    // Without this, all_of would accept the empty range.
    if (t.size() < digits + 2 || t.back() != ':')
        return false;
    return std::all_of(t.begin() + static_cast<std::ptrdiff_t>(digits), t.end() - 1,
                       [](char c) { return c >= '0' && c <= '9'; });
}

VerbShape ShapeOf(const std::string& verb) {
    for (const Verb& v : kVerbs)
        if (verb == v.name)
            return v.shape;
    return {};
}

// "A@B@hdd1:" yields nothing, because "B@hdd1:" follows the first "@".
std::string DriveNameIn(const std::string& argument) {
    if (IsDriveName(argument))
        return argument;
    const std::size_t at = argument.find('@');
    if (at != std::string::npos && IsDriveName(argument.substr(at + 1)))
        return argument.substr(at + 1);
    return {};
}

bool NamesDrive(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return false;
    const VerbShape shape = ShapeOf(arguments[0]);
    for (std::size_t i = 1; i < arguments.size() && i <= 32; ++i)
        if ((shape.devices >> (i - 1)) & 1u && !DriveNameIn(arguments[i]).empty())
            return true;
    return false;
}

MappedArguments MapArguments(const std::vector<std::string>& arguments, const DriveList& drives) {
    MappedArguments mapped;
    const VerbShape shape = arguments.empty() ? VerbShape{} : ShapeOf(arguments[0]);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string arg = arguments[i];
        // The verb itself and arguments beyond the 32nd get no bit, which also keeps the shift in
        // range.
        const unsigned bit = i >= 1 && i <= 32 ? 1u << (i - 1) : 0u;
        if (shape.devices & bit) {
            if (const std::string name = DriveNameIn(arg); !name.empty()) {
                const Drive* drive = drives.find(name);
                if (!drive) {
                    // Stops with the arguments incomplete, so check unknownName before using them.
                    mapped.unknownName = name;
                    return mapped;
                }
                // Points into the caller's list, which must outlive the result.
                mapped.drives.push_back({drive, (shape.writes & bit) != 0});
                // The name is always the tail: "Game@hdd1:" keeps "Game@" and gains the path.
                arg = arg.substr(0, arg.size() - name.size()) + drive->path;
            }
        }
        mapped.arguments.push_back(std::move(arg));
    }
    return mapped;
}

} // namespace bridge

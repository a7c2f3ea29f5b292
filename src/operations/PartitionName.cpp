#include "operations/PartitionName.h"

namespace {

constexpr std::size_t MaxPartitionName = 31;
constexpr std::string_view Prefix = "PP.";

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The startup's part of the name ("SLUS-12345"); false when the startup ended on a letter or
// digit place, which ends the partition name there.
bool StartupPart(std::string_view startup, std::string& out) {
    constexpr std::size_t LetterPlaces[] = {0, 1, 2, 3};
    constexpr std::size_t DigitPlaces[] = {5, 6, 7, 9, 10};
    // Past the end of the startup a place reads as a filler that is neither letter nor digit.
    const auto at = [&](std::size_t i, bool& ended) {
        if (i < startup.size())
            return startup[i];
        ended = i == startup.size();
        return ' ';
    };
    for (std::size_t i : LetterPlaces) {
        bool ended = false;
        const char c = at(i, ended);
        if (ended)
            return false;
        out += IsAsciiLetter(c) ? Upper(c) : 'X';
    }
    out += '-';
    for (std::size_t i : DigitPlaces) {
        bool ended = false;
        const char c = at(i, ended);
        if (ended)
            return false;
        out += IsAsciiDigit(c) ? c : '0';
    }
    return true;
}

} // namespace

std::string PartitionName(std::string_view startup, std::string_view name) {
    std::string out(Prefix);
    if (!StartupPart(startup, out))
        return out;
    out += "..";
    for (char c : name) {
        if (out.size() >= MaxPartitionName)
            break;
        out += IsAsciiLetter(c) || IsAsciiDigit(c) ? Upper(c) : '_';
    }
    return out;
}

std::size_t PartitionNameBytes(std::string_view startup) {
    const std::string empty = PartitionName(startup, {});
    if (empty.size() < 2 || empty.compare(empty.size() - 2, 2, "..") != 0)
        return 0;
    return MaxPartitionName - empty.size();
}

// The name of the disk partition that the tool gives a game it installs. Plain C++ without Qt:
// the stand-in tool (sim/) forms its partitions by the same rule.
#pragma once

#include <string>
#include <string_view>

// The partition name the tool forms for a game of this startup file and name (both as the
// bytes handed to the tool), as measured with hdl_dump 0.9.2:
// "PP." + four letter places + "-" + five digit places + ".." + the name, cut to 31 bytes.
// The startup is read by position: bytes 1-4 are the letter places (a letter upper-cased,
// anything else "X"), byte 5 is skipped, bytes 6-8 and 10-11 are the digit places (a digit
// kept, anything else "0"), byte 9 is skipped. The end of the startup ends the whole name when
// it falls on a letter or digit place (so "SLUS_98765" gives "PP.SLUS-9875" without the game's
// name, and an empty startup "PP."); the places after an end on byte 5 or 9 read "0"
// ("SLUS" gives "PP.SLUS-00000..NAME"). In the name every byte outside A-Z, a-z and 0-9
// becomes "_" (each byte of a character outside ASCII too); letters are upper-cased.
std::string PartitionName(std::string_view startup, std::string_view name);

// How many leading bytes of a game's name reach its partition name with this startup file
// (0 when the startup leaves no room for the name).
std::size_t PartitionNameBytes(std::string_view startup);

// The disc images of the stand-in: plain ISO 9660 files with a primary volume descriptor, a root
// folder and, for game discs, a SYSTEM.CNF naming the startup file, followed by filler data.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

enum class ImageKind { Cd, Dvd, DualLayer, Foreign };

// Parses "cd", "dvd", "dvd9" or "foreign".
bool ParseImageKind(const std::string& text, ImageKind& kind);

// Writes an image of about `megabytes` MiB (never less than the few sectors the file system
// needs). The filler is a fixed pseudo-random pattern, so equal arguments give equal files.
// Returns an empty text on success, otherwise the reason.
std::string MakeImage(const std::string& path, ImageKind kind, const std::string& volumeId,
                      const std::string& startup, std::uint64_t megabytes);

struct ImageInfo {
    enum class Status { Ok, Missing, BadIsofs, NotPs2 } status = Status::Missing;
    bool dvd = false;
    bool dualLayer = false;
    std::string volumeId;
    std::string startup; // "SLUS_123.45"
    std::uint64_t sizeBytes = 0;
    int error = 0; // errno when the file could not be opened
};

// Reads what cdvd_info2 reports; every offset is checked against the file, so a damaged or
// hostile file gives BadIsofs and never a read outside it.
ImageInfo ReadImageInfo(const std::string& path);

} // namespace sim

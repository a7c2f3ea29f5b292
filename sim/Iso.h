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

// A CDRWIN cue sheet names the file that holds its first track. The real tool reads a track of
// 2048-byte sectors (MODE1/2048) as the image; it looks for a bare file name beside the sheet,
// then in the working folder, and takes a name with a folder in it from the working folder.
struct CueSheet {
    enum class Status {
        Ok,          // track: the file of the first track, a plain image
        Missing,     // the sheet itself cannot be opened (read as an image, for its error)
        Unsupported, // not a cue sheet the tool can read
        BrokenLink,  // the file it names is not there
        Invalid,     // a track mode of 2048-byte sectors other than MODE1
        RawSectors   // 2352-byte sectors: the stand-in's images never have them
    } status = Status::Unsupported;
    std::string track;
};

// Whether the path names a cue sheet (it ends in ".cue", any case).
bool IsCueSheet(const std::string& path);
CueSheet ReadCueSheet(const std::string& path);

} // namespace sim

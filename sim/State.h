// The state folder of the stand-in: one folder per simulated device, a description file per
// device and one folder per installed game. Every change is written beside and renamed into place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class DeviceKind { Disk, Console, Optical };

struct Device {
    DeviceKind kind = DeviceKind::Disk;
    std::string name;   // as the tool prints it: "hdd1:", "cd0:", "127.0.0.2"
    std::string folder; // path of the device folder
    std::uint64_t sizeMb = 0;
    bool formatted = false; // disks and consoles
    std::string inUse;      // disks: what the computer uses it for ("mounted at /"), or empty
    bool running = false;   // consoles
    std::string alias;      // optical drives: "d:"
    std::string image;      // optical drives: the disc image it holds, empty without a disc
    std::string serial;     // disks: what the disk reports as its serial number
    bool tocBroken = false; // disks and consoles: the table of contents no longer reads
};

struct Game {
    std::string folder; // path of the game folder
    std::string name;
    bool dvd = true;
    std::uint64_t sizeKb = 0;    // the size the table of contents shows
    std::uint64_t dataBytes = 0; // what the data file holds (demo games keep less than sizeKb)
    std::string startup;
    std::string flags; // "1+3"
    std::uint64_t order = 0;
    // The disk partition that holds the game, named from the startup and name the install was
    // given (PartitionName); the name may differ from it (a rename keeps the partition).
    std::string partition;
    std::string DataPath() const;
};

// The parsed form of a device argument.
struct DeviceRef {
    DeviceKind kind = DeviceKind::Disk;
    std::string name;       // canonical: "hdd1:", "cd0:", "d:" (alias, resolved later), "127.0.0.2"
    bool isAlias = false;   // a drive letter naming an optical drive
    bool isAddress = false; // a console
};

// "hdd0:".."hdd9:", "cd0:".."cd9:", a drive letter "d:", or an IPv4 address in any form the
// classic dotted parser takes ("127.2" is 127.0.0.2). Anything else gives nullopt.
std::optional<DeviceRef> ParseDeviceRef(const std::string& text);
// Only the disk and optical drive names, for the sim_ verbs that create them.
bool IsDiskName(const std::string& text);
bool IsOpticalName(const std::string& text);
bool IsDriveLetter(const std::string& text);

// The disk's own first partition (__mbr), counted as used like every game's.
constexpr std::uint64_t kMbrMb = 128;
// Megabytes a game of this size takes on a disk: its data and the 4 MB the tool keeps in front
// of it, in whole 128 MB parts (a game of 126976 KB takes one, of 126978 KB two).
std::uint64_t AllocationMb(std::uint64_t sizeKb);
// The size a PS2 disk's table of contents gives: whole 128 MB parts (a disk of 1000 MB holds
// 896 MB). A disk too small for one part holds no table that reads.
std::uint64_t TotalMb(const Device& device);
// The bytes of an image file the tool reads: whole sectors of 2048 bytes; a part of a sector at
// the end is left out. The size it shows is that in KB.
std::uint64_t WholeSectorBytes(std::uint64_t bytes);
std::uint64_t ImageSizeKb(std::uint64_t bytes);
// The flags argument ("+1+3", "1+3", empty) as the table of contents shows it ("1+3");
// nullopt for anything but the flag numbers 1 to 8.
std::optional<std::string> NormalizeFlags(const std::string& text);

// Holds the state folder's lock while it lives (short commit sections only).
class StateLock {
public:
    explicit StateLock(const std::string& home);
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

private:
    int fd_ = -1;
};

class State {
public:
    explicit State(std::string home);

    // $HDL_DUMP_SIM_HOME, else sim-state/ beside the program.
    static std::string DefaultHome();

    const std::string& Home() const { return home_; }
    std::string DevicesDir() const;
    std::string ImagesDir() const;
    bool Prepare() const; // creates the folders

    std::vector<Device> Devices() const; // disks, then optical drives, then consoles, by name
    std::optional<Device> Find(const DeviceRef& ref) const;
    std::optional<Device> FindByName(const std::string& canonicalName) const;
    bool SaveDevice(const Device& device) const;
    bool RemoveDevice(const Device& device) const;
    std::string FolderFor(const std::string& canonicalName) const;

    std::vector<Game> Games(const Device& device) const; // in install order
    std::optional<Game> FindGame(const Device& device, const std::string& name) const;
    // The game whose partition has this name, as the real tool refuses a second one.
    std::optional<Game> FindPartition(const Device& device, const std::string& partition) const;
    // The __mbr and the games.
    std::uint64_t UsedMb(const Device& device) const;
    std::uint64_t FreeMb(const Device& device) const;
    std::string GamesDir(const Device& device) const;
    bool SaveGame(const Game& game) const; // rewrites game.txt in place (write beside, rename)
    static std::string FormatGame(const Game& game);
    // The next order number for a new game of this device.
    std::uint64_t NextOrder(const Device& device) const;
    // Takes the game out of the table of contents. Its data stays where it was (a table of
    // contents restored later brings it back) until the next install on the device reuses the
    // space.
    bool RemoveGame(const Game& game) const;
    // The folder of a game that was taken out of the table of contents, by its folder name.
    static std::string DeletedName(const std::string& id);
    // Removes what runs that ended without tidying up left behind.
    void RemoveStaleLeftovers(const Device& device) const;

    // Copy rate of the state folder in KiB per second, 0 for none.
    std::uint64_t RateKiBps() const;
    bool SetRateKiBps(std::uint64_t rate) const;

private:
    std::optional<Device> LoadDevice(const std::string& folder) const;
    std::optional<Game> LoadGame(const std::string& folder) const;
    std::string home_;
};

} // namespace sim

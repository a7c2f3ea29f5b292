/*
 * Keeps simulated devices and their games as folders of small key=value text files, and does the
 * size arithmetic on them. An argument goes through ParseDeviceRef to a canonical name, which Find
 * turns into a Device read from disk; the game methods then work in that device's games folder.
 * State holds only the home path, so lookups read the files again and see what other runs have
 * written. Names starting with a dot mark unfinished or removed folders, which the listings skip.
 * The methods here take no lock themselves: a caller that reads, decides and then writes holds a
 * StateLock around the whole sequence.
 */
#include "State.h"

#include "Util.h"
#include "operations/PartitionName.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// These words go into device.txt and LoadDevice compares against the same ones, so a change here
// must be made there too or saved devices stop loading.
std::string KindText(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::Disk:
        return "disk";
    case DeviceKind::Console:
        return "console";
    case DeviceKind::Optical:
        return "optical";
    }
    return "disk";
}

// Sort key for Devices(): it puts optical drives before consoles, unlike the order of the enum.
int KindRank(DeviceKind kind) {
    return kind == DeviceKind::Disk ? 0 : kind == DeviceKind::Optical ? 1 : 2;
}

// Leftover names carry the pid of the run that made them: ".tmp-<pid>-..." / ".trash-<pid>-...".
bool IsStaleLeftover(const std::string& name) {
    std::string rest;
    if (name.rfind(".tmp-", 0) == 0)
        rest = name.substr(5);
    else if (name.rfind(".trash-", 0) == 0)
        rest = name.substr(7);
    else if (name.rfind(".deleted-", 0) == 0)
        return true; // the space of a deleted game is taken again
    else
        return false;
    // Without a second dash, find gives npos and substr takes the whole rest, so ".tmp-123" still
    // yields pid 123.
    auto dash = rest.find('-');
    auto pid = ParseUnsigned(rest.substr(0, dash));
    // A name without a usable pid cannot belong to a live run and counts as stale. Zero must not
    // reach kill, where it means the caller's own process group, and a larger number would not fit
    // pid_t.
    if (!pid || *pid == 0 || *pid > 0x7fffffff)
        return true;
    // Signal 0 sends nothing and only tests whether the process exists. Just ESRCH counts as gone:
    // EPERM means it is alive under another user, and its folder must stay.
    return ::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH;
}

} // namespace

std::string Game::DataPath() const {
    return JoinPath(folder, "data.iso");
}

bool IsDiskName(const std::string& t) {
    return t.size() == 5 && t.compare(0, 3, "hdd") == 0 && IsDigit(t[3]) && t[4] == ':';
}

bool IsOpticalName(const std::string& t) {
    return t.size() == 4 && t.compare(0, 2, "cd") == 0 && IsDigit(t[2]) && t[3] == ':';
}

bool IsDriveLetter(const std::string& t) {
    return t.size() == 2 && ((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z')) &&
           t[1] == ':';
}

std::optional<DeviceRef> ParseDeviceRef(const std::string& text) {
    DeviceRef ref;
    if (IsDiskName(text)) {
        ref.kind = DeviceKind::Disk;
        ref.name = text;
        return ref;
    }
    if (IsOpticalName(text)) {
        ref.kind = DeviceKind::Optical;
        ref.name = text;
        return ref;
    }
    if (IsDriveLetter(text)) {
        ref.kind = DeviceKind::Optical;
        // Lower case here matches the ToLower(d.alias) in Find, so "D:" and "d:" name the same
        // drive.
        ref.name = ToLower(text);
        ref.isAlias = true;
        return ref;
    }
    // The character check comes before inet_aton because that function can accept an address
    // followed by a space and other text. Hex digits and x stay allowed for forms such as
    // "0x7f.2".
    if (text.empty() || text.size() > 64 || HasControlChars(text) ||
        text.find_first_not_of("0123456789abcdefABCDEFxX.") != std::string::npos)
        return std::nullopt;
    in_addr addr{};
    if (::inet_aton(text.c_str(), &addr) == 0 || addr.s_addr == 0 || addr.s_addr == INADDR_NONE)
        return std::nullopt;
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr, buf, sizeof buf);
    ref.kind = DeviceKind::Console;
    ref.name = buf;
    ref.isAddress = true;
    return ref;
}

std::uint64_t AllocationMb(std::uint64_t sizeKb) {
    // Measured with the real 0.9.2 build on disk images of 2 GB, whose parts are all 128 MB. On
    // larger disks it takes parts of up to 1 GB, placed where the disk's free space allows, so
    // its total there can come out larger; the stand-in keeps to 128 MB parts on every disk.
    constexpr std::uint64_t kHeaderKb = 4096, kPartKb = 128 * 1024;
    // Adding kPartKb - 1 before the division rounds up. For 1000000 KB: 1000000 + 4096 + 131071 =
    // 1135167, divided by 131072 gives 8 parts, so 1024 MB. A size of 0 still takes one part for
    // the header.
    return (sizeKb + kHeaderKb + kPartKb - 1) / kPartKb * 128;
}

std::uint64_t TotalMb(const Device& device) {
    // Integer division drops the incomplete last part, so 2000 MB gives 15 parts, 1920 MB, and
    // anything below 128 MB gives 0.
    return device.sizeMb / 128 * 128;
}

std::uint64_t WholeSectorBytes(std::uint64_t bytes) {
    return bytes / 2048 * 2048;
}

// Since sectors are 2 KB, the result is always even: 5000 bytes are cut to 4096 and shown as 4 KB.
std::uint64_t ImageSizeKb(std::uint64_t bytes) {
    return WholeSectorBytes(bytes) / 1024;
}

// Flags are collected in a table and written out in rising order, which sorts them and drops
// repeats: "+3++1+3" gives "1+3". Empty text is valid and gives empty text, not nullopt.
std::optional<std::string> NormalizeFlags(const std::string& text) {
    bool on[9] = {};
    std::string t = Trim(text);
    std::size_t pos = 0;
    while (pos < t.size()) {
        if (t[pos] == '+') {
            ++pos;
            continue;
        }
        if (!IsDigit(t[pos]) || t[pos] == '0' || t[pos] == '9')
            return std::nullopt;
        // A digit must be followed by a plus or the end, so "12" is refused rather than read as
        // flags 1 and 2.
        if (pos + 1 < t.size() && t[pos + 1] != '+')
            return std::nullopt;
        on[t[pos] - '0'] = true;
        ++pos;
    }
    std::string out;
    for (int i = 1; i <= 8; ++i)
        if (on[i])
            out += (out.empty() ? "" : "+") + std::to_string(i);
    return out;
}

StateLock::StateLock(const std::string& home) {
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding the
    // lock on. The lock belongs to this one open of the file, so a second StateLock for the same
    // home in the same process would wait for the first forever.
    fd_ = ::open(JoinPath(home, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0)
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

StateLock::~StateLock() {
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

State::State(std::string home) : home_(std::move(home)) {}

std::string State::DefaultHome() {
    if (const char* env = std::getenv("HDL_DUMP_SIM_HOME"); env && *env) {
        std::string home = env;
        char cwd[4096] = {};
        // A relative setting is made absolute at once, so the paths built from it stay right if
        // the working folder changes later.
        if (home[0] != '/' && ::getcwd(cwd, sizeof cwd))
            home = JoinPath(cwd, home);
        return home;
    }
    char buf[4096] = {};
    // readlink adds no terminating zero, so the text is built from the returned length. If the
    // link cannot be read, the folder falls back to the current one.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string dir = n > 0 ? DirName(std::string(buf, static_cast<std::size_t>(n))) : ".";
    return JoinPath(dir, "sim-state");
}

std::string State::DevicesDir() const {
    return JoinPath(home_, "devices");
}
std::string State::ImagesDir() const {
    return JoinPath(home_, "images");
}

bool State::Prepare() const {
    return MakeDirs(DevicesDir());
}

// Drops the trailing colon, so "hdd1:" lives in devices/hdd1; an address is used unchanged.
std::string State::FolderFor(const std::string& canonicalName) const {
    std::string folder = canonicalName;
    if (!folder.empty() && folder.back() == ':')
        folder.pop_back();
    return JoinPath(DevicesDir(), folder);
}

// Gives nullopt when the file cannot be read, the kind is unknown or the name is empty, and
// Devices() then leaves the folder out. Other missing or unreadable values fall back to zero,
// false or empty text.
std::optional<Device> State::LoadDevice(const std::string& folder) const {
    auto kv = ReadKeyValues(JoinPath(folder, "device.txt"));
    if (!kv)
        return std::nullopt;
    Device d;
    d.folder = folder;
    const std::string kind = (*kv)["kind"];
    if (kind == "disk")
        d.kind = DeviceKind::Disk;
    else if (kind == "console")
        d.kind = DeviceKind::Console;
    else if (kind == "optical")
        d.kind = DeviceKind::Optical;
    else
        return std::nullopt;
    d.name = (*kv)["name"];
    d.sizeMb = ParseUnsigned((*kv)["size_mb"]).value_or(0);
    d.formatted = (*kv)["formatted"] == "yes";
    d.inUse = (*kv)["in_use"];
    d.running = (*kv)["running"] == "yes";
    d.alias = (*kv)["alias"];
    d.image = (*kv)["image"];
    d.serial = (*kv)["serial"];
    d.tocBroken = (*kv)["toc"] == "broken";
    if (!d.image.empty() && d.image[0] != '/') // kept relative to the state folder, see SaveDevice
        d.image = JoinPath(home_, d.image);
    if (d.name.empty())
        return std::nullopt;
    return d;
}

std::vector<Device> State::Devices() const {
    std::vector<Device> out;
    for (const auto& name : ListDir(DevicesDir())) {
        if (name.empty() || name[0] == '.')
            continue;
        if (auto d = LoadDevice(JoinPath(DevicesDir(), name)))
            out.push_back(*d);
    }
    std::sort(out.begin(), out.end(), [](const Device& a, const Device& b) {
        if (KindRank(a.kind) != KindRank(b.kind))
            return KindRank(a.kind) < KindRank(b.kind);
        return a.name < b.name;
    });
    return out;
}

std::optional<Device> State::FindByName(const std::string& canonicalName) const {
    auto d = LoadDevice(FolderFor(canonicalName));
    // "hdd1" and "hdd1:" lead to the same folder; comparing the stored name lets only the exact
    // canonical form through.
    if (d && d->name == canonicalName)
        return d;
    return std::nullopt;
}

std::optional<Device> State::Find(const DeviceRef& ref) const {
    // A drive letter is no folder name, so the optical drives are searched for the alias; the
    // first match in name order wins.
    if (ref.isAlias) {
        for (const auto& d : Devices())
            if (d.kind == DeviceKind::Optical && ToLower(d.alias) == ref.name)
                return d;
        return std::nullopt;
    }
    auto d = FindByName(ref.name);
    if (d && d->kind == ref.kind)
        return d;
    return std::nullopt;
}

// Writes the whole description anew from the Device, so change one that was loaded first: fields
// left at their defaults replace what was stored. Keys left out here read back as their defaults.
bool State::SaveDevice(const Device& device) const {
    if (!MakeDirs(device.folder))
        return false;
    KeyValues kv;
    kv["kind"] = KindText(device.kind);
    kv["name"] = device.name;
    if (device.kind != DeviceKind::Optical) {
        kv["size_mb"] = std::to_string(device.sizeMb);
        kv["formatted"] = device.formatted ? "yes" : "no";
        if (device.tocBroken)
            kv["toc"] = "broken";
    }
    if (device.kind == DeviceKind::Disk && !device.serial.empty())
        kv["serial"] = device.serial;
    if (!device.inUse.empty())
        kv["in_use"] = device.inUse;
    if (device.kind == DeviceKind::Console)
        kv["running"] = device.running ? "yes" : "no";
    if (device.kind == DeviceKind::Optical) {
        kv["alias"] = device.alias;
        // An image inside the state folder is kept relative to it, so the folder can move.
        const std::string inside = home_ + "/";
        kv["image"] =
            device.image.rfind(inside, 0) == 0 ? device.image.substr(inside.size()) : device.image;
    }
    return WriteFileAtomic(JoinPath(device.folder, "device.txt"), FormatKeyValues(kv));
}

bool State::RemoveDevice(const Device& device) const {
    // The rename takes the device out of the listing in one step, before the slower deletion of
    // its files. Success means the rename worked, whatever RemoveTree manages afterwards.
    const std::string trash = JoinPath(DevicesDir(), ".trash-" + TempSuffix());
    if (::rename(device.folder.c_str(), trash.c_str()) != 0)
        return false;
    RemoveTree(trash);
    return true;
}

std::string State::GamesDir(const Device& device) const {
    return JoinPath(device.folder, "games");
}

std::optional<Game> State::LoadGame(const std::string& folder) const {
    auto kv = ReadKeyValues(JoinPath(folder, "game.txt"));
    if (!kv)
        return std::nullopt;
    Game g;
    g.folder = folder;
    g.name = (*kv)["name"];
    // Anything but "CD" counts as a DVD, a missing type included.
    g.dvd = (*kv)["type"] != "CD";
    g.sizeKb = ParseUnsigned((*kv)["size_kb"]).value_or(0);
    g.dataBytes = ParseUnsigned((*kv)["data_bytes"]).value_or(0);
    g.startup = (*kv)["startup"];
    g.flags = (*kv)["flags"];
    g.order = ParseUnsigned((*kv)["order"]).value_or(0);
    g.partition = (*kv)["partition"];
    if (g.partition.empty()) // kept by installs before partitions were recorded
        g.partition = PartitionName(g.startup, g.name);
    if (g.name.empty())
        return std::nullopt;
    return g;
}

std::vector<Game> State::Games(const Device& device) const {
    std::vector<Game> out;
    const std::string dir = GamesDir(device);
    for (const auto& name : ListDir(dir)) {
        if (name.empty() || name[0] == '.')
            continue; // runs in progress and leftovers
        if (auto g = LoadGame(JoinPath(dir, name)))
            out.push_back(*g);
    }
    // Games with equal order numbers keep the order in which ListDir gave them.
    std::stable_sort(out.begin(), out.end(),
                     [](const Game& a, const Game& b) { return a.order < b.order; });
    return out;
}

std::optional<Game> State::FindGame(const Device& device, const std::string& name) const {
    const std::string wanted = Trim(name); // names are stored trimmed, as the list shows them
    for (auto& g : Games(device))
        if (g.name == wanted)
            return g;
    return std::nullopt;
}

std::optional<Game> State::FindPartition(const Device& device, const std::string& partition) const {
    for (auto& g : Games(device))
        if (g.partition == partition)
            return g;
    return std::nullopt;
}

// Adds up the rounded size of each game, not the sum of their KB, since games do not share a part.
// A device without games already uses 128 MB.
std::uint64_t State::UsedMb(const Device& device) const {
    std::uint64_t used = kMbrMb;
    for (const auto& g : Games(device))
        used += AllocationMb(g.sizeKb);
    return used;
}

std::uint64_t State::FreeMb(const Device& device) const {
    const std::uint64_t total = TotalMb(device), used = UsedMb(device);
    // The values are unsigned, so a disk smaller than its contents must give 0 instead of wrapping
    // to a huge number. With 1920 MB in total and one game of 1024 MB, 1920 - (128 + 1024) leaves
    // 768.
    return used > total ? 0 : total - used;
}

std::string State::FormatGame(const Game& game) {
    KeyValues kv;
    kv["name"] = game.name;
    kv["type"] = game.dvd ? "DVD" : "CD";
    kv["size_kb"] = std::to_string(game.sizeKb);
    kv["data_bytes"] = std::to_string(game.dataBytes);
    kv["startup"] = game.startup;
    kv["flags"] = game.flags;
    kv["order"] = std::to_string(game.order);
    kv["partition"] = game.partition;
    return FormatKeyValues(kv);
}

bool State::SaveGame(const Game& game) const {
    return WriteFileAtomic(JoinPath(game.folder, "game.txt"), FormatGame(game));
}

// One more than the highest number in use, starting at 1. Gaps are not filled, but removing the
// newest game frees its number. Two runs asking at once get the same number, so hold the lock
// until the game is saved.
std::uint64_t State::NextOrder(const Device& device) const {
    std::uint64_t next = 1;
    for (const auto& g : Games(device))
        next = std::max(next, g.order + 1);
    return next;
}

std::string State::DeletedName(const std::string& id) {
    return ".deleted-" + id;
}

bool State::RemoveGame(const Game& game) const {
    const std::string deleted = JoinPath(DirName(game.folder), DeletedName(BaseName(game.folder)));
    // rename cannot replace a folder that has files in it, so the older one has to go first.
    RemoveTree(deleted); // an older deletion of the same folder
    return ::rename(game.folder.c_str(), deleted.c_str()) == 0;
}

// Looks in both the games folder and the device folder. Folders of runs still alive are kept, but
// deleted games go for good, so after this call a removed game can no longer be brought back.
void State::RemoveStaleLeftovers(const Device& device) const {
    const std::string dir = GamesDir(device);
    for (const auto& name : ListDir(dir))
        if (IsStaleLeftover(name))
            RemoveTree(JoinPath(dir, name));
    for (const auto& name : ListDir(device.folder))
        if (IsStaleLeftover(name))
            RemoveTree(JoinPath(device.folder, name));
}

std::uint64_t State::RateKiBps() const {
    auto kv = ReadKeyValues(JoinPath(home_, "settings.txt"));
    if (!kv)
        return 0;
    return ParseUnsigned((*kv)["rate_kib_per_sec"]).value_or(0);
}

bool State::SetRateKiBps(std::uint64_t rate) const {
    // Starts from the stored settings so that other keys in the file survive the rewrite.
    KeyValues kv = ReadKeyValues(JoinPath(home_, "settings.txt")).value_or(KeyValues{});
    kv["rate_kib_per_sec"] = std::to_string(rate);
    return MakeDirs(home_) && WriteFileAtomic(JoinPath(home_, "settings.txt"), FormatKeyValues(kv));
}

} // namespace sim

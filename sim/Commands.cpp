#include "Commands.h"
#include "operations/PartitionName.h"

#include "Iso.h"
#include "State.h"
#include "ToolConfig.h"
#include "Transfer.h"
#include "Util.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

const char kConnectionFailed[] =
    "A connection attempt failed because the connected party did not properly respond after a "
    "period of time, or established connection failed because connected host has failed to "
    "respond.";
// For a console that goes away during a transfer; one that is missing or off from the start gives
// kConnectionFailed.
const char kConnectionReset[] = "An existing connection was forcibly closed by the remote host.";
const char kNotReady[] = "The device is not ready.";
// First line of a backup file. CmdRestoreToc knows a backup by it, so changing it makes existing
// backups count as foreign files, which leave the table broken.
const char kTocHeader[] = "KESTOVA-SIM TOC 1";
// Counts bytes, not characters: a letter that takes two bytes in UTF-8 uses up two.
constexpr std::uint64_t kMaxNameBytes = 255;

using Args = std::vector<std::string>;

// "hdd1:" + ": message" would read "hdd1:: message"; the device's own colon serves.
std::string Prefix(const std::string& device) {
    if (!device.empty() && device.back() == ':')
        return device + " ";
    return device + ": ";
}

const char kUsage[] =
    "Usage: hdl_dump <command> [arguments]\r\n"
    "\r\n"
    "  query\r\n"
    "  hdl_toc <device>\r\n"
    "  toc <device>\r\n"
    "  cdvd_info2 <image file | optical drive>\r\n"
    "  inject_cd <target> <name> <source> [startup] [flags]\r\n"
    "  inject_dvd <target> <name> <source> [startup] [flags]\r\n"
    "  extract <device> <name> <file>\r\n"
    "  dump <optical drive> <file>\r\n"
    "  delete <device> <name>\r\n"
    "  modify <device> <old name> <new name>\r\n"
    "  poweroff <address>\r\n"
    "  initialize <device>\r\n"
    "  backup_toc <device> <file>\r\n"
    "  restore_toc <device> <file>\r\n"
    "  diag <device>\r\n"
    "  identify <device>\r\n"
    "  compare_iin <source> <source>\r\n"
    "\r\n"
    "  A device is hdd0: to hdd9:, an optical drive cd0: to cd9: or its drive letter (d:),\r\n"
    "  or the IPv4 address of a console. A source may also be name@device.\r\n"
    "\r\n"
    "Stand-in verbs (see sim/README.md):\r\n"
    "  sim_demo [--reset]\r\n"
    "  sim_add_disk <hddN:> <MB> formatted|unformatted [in use for]\r\n"
    "  sim_console <address> on|off [MB]\r\n"
    "  sim_optical <cdN:> <letter:> <image file | none>\r\n"
    "  sim_make_image <path> cd|dvd|dvd9|foreign <volume id> <startup> <MB>\r\n"
    "  sim_add_game <device> <name> cd|dvd <size KB> <startup> [flags]\r\n"
    "  sim_remove <device>\r\n"
    "  sim_rate <KiB per second, 0 for none>\r\n"
    "  sim_home\r\n";

int Usage() {
    Print(kUsage);
    return kExitUsage;
}

int Fail(const Failure& f) {
    std::string line = f.message; // names and paths echoed back must not break the one line
    // The cast matters: where char is signed, the bytes of UTF-8 letters are negative and would be
    // replaced as control characters.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    PrintLine(line);
    return f.exitCode;
}

Failure ParameterIncorrect(const std::string& what) {
    return {Prefix(what) + "The parameter is incorrect.", kExitUnsupported};
}

Failure SystemError(const std::string& what, int err) {
    if (err == ENOSPC)
        return {Prefix(what) + "There is not enough space on the disk.", kExitSystem};
    // An err of 0 becomes EIO, so a failure that left errno unset is not reported with the text
    // for success.
    std::string text = std::strerror(err ? err : EIO);
    return {Prefix(what) + text + ".", kExitSystem};
}

// diag's words for a disk that holds no PS2 table of contents.
Failure NotPs2Hdd(const std::string& device) {
    return {Prefix(device) + "not a PlayStation 2 HDD.", kExitDiagNotPs2};
}

Failure TocBroken(const std::string& device) {
    return {Prefix(device) + "APA partition is broken; aborting.", kExitTocBroken};
}

// How the real tool reports a failed system call: "00000002 (2): No such file or directory".
Failure SystemCallFailed(int err) {
    char code[32];
    // Zero is not replaced here, unlike in SystemError: CmdRestoreToc passes 0 on purpose for a
    // file that is too short.
    std::snprintf(code, sizeof code, "%08x (%d): ", static_cast<unsigned>(err), err);
    return {code + std::string(std::strerror(err)), kExitSystem};
}

Failure NoSuchPartition(const std::string& device, const std::string& name) {
    return {Prefix(device) + "partition not found: \"" + name + "\".", kExitNoPartition};
}

// A file or a device path that is not there, as the real tool words it.
Failure NotThere(const std::string& label, int err) {
    return err == ENOENT ? SystemCallFailed(ENOENT) : SystemError(label, err);
}

Failure NameExists(const std::string& device, const std::string& name) {
    return {Prefix(device) + "partition with such name already exists: \"" + name + "\".",
            kExitNameExists};
}

// A name of blanks alone is refused. The length is taken of the name as passed, so blanks around
// it count unless the caller trimmed them.
bool ValidGameName(const std::string& name) {
    return !Trim(name).empty() && name.size() <= kMaxNameBytes && !HasControlChars(name);
}

// Result of resolving a device argument.
struct Resolved {
    // Without a device, failure says why; with one, failure is left empty. Callers test device
    // first.
    std::optional<Device> device;
    Failure failure;
};

// A disk or a console that holds games. A console must exist and be running.
Resolved ResolveGameDevice(const State& state, const std::string& arg, bool needFormatted) {
    auto ref = ParseDeviceRef(arg);
    if (!ref || ref->kind == DeviceKind::Optical)
        return {std::nullopt, ParameterIncorrect(arg)};
    auto dev = state.Find(*ref);
    if (ref->kind == DeviceKind::Console) {
        if (!dev || !dev->running)
            return {std::nullopt, {kConnectionFailed, kExitSystem}};
    } else if (!dev) {
        return {std::nullopt, {Prefix(arg) + "No such device.", kExitUnsupported}};
    }
    // The real tool words an unformatted disk as a broken table; only diag says otherwise.
    if (needFormatted && !dev->formatted)
        return {std::nullopt, TocBroken(arg)};
    if (needFormatted && (dev->tocBroken || TotalMb(*dev) == 0))
        return {std::nullopt, TocBroken(arg)};
    return {dev, {}};
}

// Result of finding an installed game.
struct ResolvedGame {
    // The device can be set while the game is not, when the disk was found but the name was not.
    // Callers must therefore test game, not device.
    std::optional<Device> device;
    std::optional<Game> game;
    Failure failure;
};

// The game called name on the formatted disk or running console that arg names.
ResolvedGame ResolveGame(const State& state, const std::string& arg, const std::string& name) {
    auto r = ResolveGameDevice(state, arg, true);
    if (!r.device)
        return {std::nullopt, std::nullopt, r.failure};
    auto game = state.FindGame(*r.device, name);
    if (!game)
        return {r.device, std::nullopt, NoSuchPartition(arg, name)};
    return {r.device, game, {}};
}

// An optical drive by its name or drive letter; it must hold a readable disc.
Resolved ResolveDisc(const State& state, const std::string& arg) {
    auto ref = ParseDeviceRef(arg);
    if (!ref || ref->kind != DeviceKind::Optical)
        return {std::nullopt, ParameterIncorrect(arg)};
    auto dev = state.Find(*ref);
    if (!dev)
        return {std::nullopt, {Prefix(arg) + "No such device.", kExitUnsupported}};
    // An empty image means a drive without a disc, as sim_optical sets with "none". An image file
    // deleted since then counts as no disc as well.
    if (dev->image.empty() || !FileExists(dev->image))
        return {std::nullopt, {kNotReady, kExitSystem}};
    return {dev, {}};
}

bool IsOpticalArg(const std::string& arg) {
    auto ref = ParseDeviceRef(arg);
    return ref && ref->kind == DeviceKind::Optical;
}

// A file that cannot be examined counts as 0 bytes, so a caller that must tell it from an empty
// file has to check first.
std::uint64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// A console at either end of a transfer is watched: switching it off stops the copy.
std::function<bool()> WatchConsoles(const State& state, std::vector<Device> devices) {
    std::vector<std::string> consoles;
    for (const auto& d : devices)
        if (d.kind == DeviceKind::Console)
            consoles.push_back(d.name);
    // Without a console there is nothing to watch and the result is an empty function. Calling an
    // empty std::function throws, so it has to be tested first, as CmdInject does.
    if (consoles.empty())
        return {};
    // Asks State again on each call, because the running flag in the Device copies would never
    // change. The function holds a reference to state and must not outlive it.
    return [&state, consoles] {
        for (const auto& name : consoles) {
            auto d = state.FindByName(name);
            if (!d || !d->running)
                return false;
        }
        return true;
    };
}

// Gives bytes per second, where 0 means no limit. The network limit counts only when a console
// takes part.
std::uint64_t TransferRate(const State& state, const std::vector<Device>& devices) {
    std::uint64_t rate = state.RateKiBps() * 1024;
    bool console = false;
    for (const auto& d : devices)
        console = console || d.kind == DeviceKind::Console;
    if (console) {
        const ToolConfig config = ToolConfig::Load();
        if (config.autoThrottle && config.targetKbps > 0) {
            // Kilobits to bytes: a target of 80000 gives 10000000 bytes per second. Next to a
            // stored rate of 3072 KiB, which is 3145728 bytes, the smaller stored rate wins.
            const std::uint64_t network = config.targetKbps * 1000 / 8;
            rate = rate == 0 ? network : std::min(rate, network);
        }
    }
    return rate;
}

// Ends a stopped or failed transfer the way the tool reports it.
int TransferFailure(TransferResult result, int err, const std::string& what) {
    switch (result) {
    case TransferResult::Interrupted:
        PrintLine("Interrupted.");
        return kExitInterrupted;
    case TransferResult::Terminated:
        // This case relies on EndBySignal not returning; control would otherwise run on into the
        // next one.
        EndBySignal(SIGTERM);
    case TransferResult::ConnectionLost:
        PrintLine(kConnectionReset);
        return kExitSystem;
    case TransferResult::IoError:
        return Fail(SystemError(what, err));
    case TransferResult::Different:
        PrintLine("Contents are different.");
        return kExitDifferent;
    case TransferResult::Done:
        break;
    }
    return 0;
}

// ---- disks the computer uses ----------------------------------------------------------------

// A verb that writes the disk it names first, on a disk the computer uses: the bridge's one
// line, and nothing is done.
int RefuseDiskInUse(const State& state, const Args& a) {
    // Verbs whose first argument is the disk they write. A new verb that writes a disk must be
    // added here, or it will run on a disk in use.
    static const char* const writers[] = {"inject_cd", "inject_dvd", "delete",
                                          "modify",    "initialize", "restore_toc"};
    // A result of 0 means go on. Too few arguments and names that are no disk also pass, so that
    // the verb's own handler reports them.
    if (a.size() < 2 ||
        std::find(std::begin(writers), std::end(writers), a[0]) == std::end(writers))
        return 0;
    const auto ref = ParseDeviceRef(a[1]);
    if (!ref || ref->kind != DeviceKind::Disk)
        return 0;
    const auto disk = state.FindByName(ref->name);
    if (!disk || disk->inUse.empty())
        return 0;
    return Fail({"hdl_dump: " + disk->name + " (" + disk->folder +
                     ") is in use by this computer (" + disk->inUse + "); it is not written to.",
                 kExitInUse});
}

// ---- query ----------------------------------------------------------------------------------

std::string DiscSizeText(const Device& drive) {
    // An empty drive adds nothing after its name. Sizes are rounded down to whole megabytes:
    // 25000000 bytes are listed as 23 MB.
    if (drive.image.empty() || !FileExists(drive.image))
        return {};
    return " " + std::to_string(FileSize(drive.image) / 1048576) + " MB";
}

int CmdQuery(const State& state, const Args& a) {
    if (a.size() != 1)
        return Usage();
    std::string out = "Hard drives:\r\n";
    const auto devices = state.Devices();
    for (const auto& d : devices)
        if (d.kind == DeviceKind::Disk)
            out += "\t" + d.name + " " + std::to_string(d.sizeMb) + " MB" +
                   (d.formatted ? ", formatted Playstation 2 HDD" : "") +
                   (d.inUse.empty() ? "" : ", in use by this computer") + "\r\n";
    out += "\r\nOptical drives:\r\n";
    // Optical drives are listed twice, here by name and further down by drive letter.
    for (const auto& d : devices)
        if (d.kind == DeviceKind::Optical)
            out += "\t" + d.name + DiscSizeText(d) + "\r\n";
    out += "\r\nOptical drives via SPTI:\r\n";
    for (const auto& d : devices)
        if (d.kind == DeviceKind::Optical)
            out += "\t" + d.alias + DiscSizeText(d) + "\r\n";
    Print(out);
    return 0;
}

// ---- hdl_toc --------------------------------------------------------------------------------

// The real 0.9.2 build's layout: the flags right-aligned, the game's transfer mode ("*u4", the
// mode every install of 0.9.2 writes), the startup file cut to 12 characters.
std::string TocHeading() {
    return "type     size flags           dma startup      name";
}

std::string TocLine(const Game& g) {
    // Like the real tool (0.9.2), a game without flags lists "0".
    const std::string flags = g.flags.empty() ? "0" : g.flags;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%-3s %7lluKB %15s *u4 %-12.12s ", g.dvd ? "DVD" : "CD",
                  static_cast<unsigned long long>(g.sizeKb), flags.c_str(), g.startup.c_str());
    return buf + g.name;
}

int CmdToc(const State& state, const Args& a) {
    if (a.size() != 2)
        return Usage();
    auto r = ResolveGameDevice(state, a[1], true);
    if (!r.device)
        return Fail(r.failure);
    std::string out = TocHeading() + "\r\n";
    for (const auto& g : state.Games(*r.device))
        out += TocLine(g) + "\r\n";
    out += "total " + std::to_string(TotalMb(*r.device)) + "MB, used " +
           std::to_string(state.UsedMb(*r.device)) + "MB, available " +
           std::to_string(state.FreeMb(*r.device)) + "MB\r\n";
    Print(out);
    return 0;
}

// ---- toc ------------------------------------------------------------------------------------

// The disk's partitions as the real tool lists them: the disk's own first partition, then one
// line per game (start in sectors of 512 bytes, its 128 MB parts, its size, its partition name).
int CmdPartitions(const State& state, const Args& a) {
    if (a.size() != 2)
        return Usage();
    auto r = ResolveGameDevice(state, a[1], true);
    if (!r.device)
        return Fail(r.failure);
    constexpr std::uint64_t kSectorsPerMb = 2048;
    const auto line = [](unsigned type, std::uint64_t startMb, std::uint64_t mb,
                         const std::string& name) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "0x%04x %08llx.: %2llu %5lluMB ", type,
                      static_cast<unsigned long long>(startMb * kSectorsPerMb),
                      static_cast<unsigned long long>(mb / 128),
                      static_cast<unsigned long long>(mb));
        return buf + name + "\r\n";
    };
    std::string out = "type   start     #parts size name\r\n" + line(0x0001, 0, kMbrMb, "__mbr");
    std::uint64_t start = kMbrMb;
    for (const auto& g : state.Games(*r.device)) {
        const std::uint64_t mb = AllocationMb(g.sizeKb);
        out += line(0x1337, start, mb, g.partition);
        start += mb;
    }
    // The disk's whole size, where the listing of games gives the part of it in whole parts.
    out += "Total slice size: " + std::to_string(r.device->sizeMb) +
           "MB, used: " + std::to_string(state.UsedMb(*r.device)) +
           "MB, available: " + std::to_string(state.FreeMb(*r.device)) + "MB\r\n";
    Print(out);
    return 0;
}

// ---- cdvd_info2 -----------------------------------------------------------------------------

struct Source {
    // May differ from what the user typed: a drive leads to its image, a cue sheet to its track
    // and a game to its data file.
    std::string path;  // file holding the data
    std::string label; // how messages name it
    // Length of the data that is copied or compared.
    std::uint64_t bytes = 0;
    // Size that free space is reckoned with. For a game made by sim_add_game it is the recorded
    // size and has no tie to bytes; for an image it is bytes rounded up.
    std::uint64_t sizeKb = 0;
    std::string startup;
    std::string flags;
    // Filled in only from an installed game. CmdInject does not use it, as there the verb decides
    // the type.
    bool dvd = true;
    std::optional<Device> device; // the disk or console of a name@device source
};

std::optional<Failure> ImageFailure(const ImageInfo& info, const std::string& label) {
    switch (info.status) {
    case ImageInfo::Status::Ok:
        return std::nullopt;
    case ImageInfo::Status::Missing:
        return NotThere(label, info.error);
    case ImageInfo::Status::BadIsofs:
        return Failure{Prefix(label) + "bad ISOFS.", kExitUnsupported};
    case ImageInfo::Status::NotPs2:
        return Failure{Prefix(label) + "not a Playstation CD-ROM/DVD-ROM.", kExitNotPs2Disc};
    }
    return std::nullopt;
}

// What the real tool answers for a cue sheet it cannot follow to an image.
std::optional<Failure> CueFailure(const CueSheet& sheet, const std::string& label) {
    switch (sheet.status) {
    case CueSheet::Status::Ok:
    // A missing sheet is no failure here: CmdInfo then goes on with the sheet's own path and
    // leaves the report to the image reader.
    case CueSheet::Status::Missing:
        return std::nullopt;
    case CueSheet::Status::Unsupported:
        return Failure{"Input or output is unsupported.", kExitUnsupported};
    case CueSheet::Status::BrokenLink:
        return Failure{"Broken link (linked file not found).", kExitBrokenLink};
    case CueSheet::Status::Invalid:
        return Failure{"Input or output is supported, but invalid.", kExitInvalidInput};
    // Same words as ImageFailure's bad ISOFS, but with the exit status for cue sheets.
    case CueSheet::Status::RawSectors:
        return Failure{Prefix(label) + "bad ISOFS.", kExitBadIsofs};
    }
    return std::nullopt;
}

// How a verb words a name@device source whose game is not there: inject names its target and
// the new game, cdvd_info2 the source, compare_iin neither.
struct MissingGameWords {
    std::string device;
    std::string name;
};

std::optional<Failure> ResolveSource(const State& state, const std::string& arg, Source& src,
                                     const MissingGameWords& missing);

int CmdInfo(const State& state, const Args& a) {
    if (a.size() != 2)
        return Usage();
    std::string path = a[1];
    if (IsOpticalArg(a[1])) {
        auto r = ResolveDisc(state, a[1]);
        if (!r.device)
            return Fail(r.failure);
        path = r.device->image;
    }
    if (path.empty())
        return Fail(ParameterIncorrect("\"\""));
    std::optional<std::uint64_t> gameKb; // a game on a disk: the size it was installed with
    if (!IsOpticalArg(a[1]) && !FileExists(path) && path.find('@') != std::string::npos) {
        Source game;
        if (auto f = ResolveSource(state, path, game, {a[1], "unknown partition"}))
            return Fail(*f);
        path = game.path;
        gameKb = game.sizeKb;
    }
    if (IsCueSheet(path)) {
        const CueSheet sheet = ReadCueSheet(path);
        if (auto f = CueFailure(sheet, a[1]))
            return Fail(*f);
        if (sheet.status == CueSheet::Status::Ok)
            path = sheet.track;
    }
    const ImageInfo info = ReadImageInfo(path);
    if (auto f = ImageFailure(info, a[1]))
        return Fail(IsCueSheet(a[1]) && info.status == ImageInfo::Status::BadIsofs
                        ? Failure{f->message, kExitBadIsofs}
                        : *f);
    const ToolConfig config = ToolConfig::Load();
    const std::string name =
        LookUpDiscName(config.discDatabaseFile, info.startup).value_or(info.volumeId);
    PrintLine(std::string(info.dualLayer ? "dual-layer " : "") + (info.dvd ? "DVD" : "CD") + " " +
              std::to_string(gameKb.value_or(ImageSizeKb(info.sizeBytes))) + "KB \"" + name +
              "\" \"" + info.startup + "\"");
    return 0;
}

// ---- inject ---------------------------------------------------------------------------------

// Finds the data of an inject source: an optical drive, an image file, or name@device.
std::optional<Failure> ResolveSource(const State& state, const std::string& arg, Source& src,
                                     const MissingGameWords& missing) {
    if (arg.empty())
        return ParameterIncorrect("\"\"");
    if (IsOpticalArg(arg)) {
        auto r = ResolveDisc(state, arg);
        if (!r.device)
            return r.failure;
        src.path = r.device->image;
        src.label = arg;
    } else if (!FileExists(arg) && arg.find('@') != std::string::npos) {
        // As the real tool does, the name ends at the first "@": a game whose name holds one
        // cannot be named this way.
        const auto at = arg.find('@');
        const std::string name = arg.substr(0, at), devArg = arg.substr(at + 1);
        if (!ParseDeviceRef(devArg)) // read as a path, which is not there
            return SystemCallFailed(ENOENT);
        auto r = ResolveGame(state, devArg, name);
        if (!r.game && r.device) // the disk reads, the game (or an empty name) is not on it
            return NoSuchPartition(missing.device, missing.name);
        if (!r.game && r.failure.exitCode == kExitTocBroken)
            return TocBroken(missing.device);
        if (!r.game)
            return r.failure;
        const auto& game = r.game;
        src.path = game->DataPath();
        src.label = arg;
        src.bytes = game->dataBytes;
        src.sizeKb = game->sizeKb;
        // As in the real tool, a copy boots what the game's own SYSTEM.CNF names, whatever
        // startup the game was installed with.
        const ImageInfo info = ReadImageInfo(src.path);
        src.startup = info.status == ImageInfo::Status::Ok ? info.startup : std::string();
        src.flags = game->flags;
        src.dvd = game->dvd;
        src.device = r.device;
        if (FileSize(src.path) < src.bytes)
            return SystemError(arg, EIO);
        return std::nullopt;
    } else {
        if (!FileExists(arg)) {
            struct stat st {};
            if (::stat(arg.c_str(), &st) != 0)
                return NotThere(arg, errno);
            return S_ISDIR(st.st_mode) ? SystemError(arg, EISDIR) : ParameterIncorrect(arg);
        }
        src.path = arg;
        src.label = arg;
        if (IsCueSheet(arg)) { // installed from the track the sheet names
            const CueSheet sheet = ReadCueSheet(arg);
            if (auto f = CueFailure(sheet, arg))
                return f;
            src.path = sheet.track;
        }
    }
    src.bytes = WholeSectorBytes(FileSize(src.path));
    src.sizeKb = ImageSizeKb(src.bytes);
    const ImageInfo info = ReadImageInfo(src.path);
    if (info.status == ImageInfo::Status::Ok)
        src.startup = info.startup;
    else
        src.startup.clear();
    return std::nullopt;
}

int CmdInject(const State& state, const Args& a, bool dvd) {
    if (a.size() < 4 || a.size() > 6)
        return Usage();
    const std::string& targetArg = a[1];
    // Blanks around a name are dropped: the table of contents shows names trimmed, and a name
    // kept with them could not be found again by what the list shows.
    const std::string name = Trim(a[2]);
    const std::string& sourceArg = a[3];
    // A startup of "" reaches us as an empty argument, or as two quote characters from a caller
    // that passed the line through without splitting it; both mean "take it from the source".
    std::string startupArg = a.size() > 4 ? Trim(a[4]) : std::string();
    if (startupArg == "\"\"")
        startupArg.clear();
    const std::string flagsArg = a.size() > 5 ? a[5] : std::string();

    auto r = ResolveGameDevice(state, targetArg, true);
    if (!r.device)
        return Fail(r.failure);
    const Device target = *r.device;
    if (!ValidGameName(name))
        return Fail(ParameterIncorrect(name.empty() ? "\"\"" : name));
    auto flags = NormalizeFlags(flagsArg);
    if (!flags)
        return Fail(ParameterIncorrect(flagsArg));
    if (HasControlChars(startupArg) || startupArg.size() > 64)
        return Fail(ParameterIncorrect(startupArg));

    Source src;
    if (auto f = ResolveSource(state, sourceArg, src, {targetArg, a[2]}))
        return Fail(*f);
    // As the real tool does, a startup argument is written as given, even an empty one; without
    // one the source's own, and a source that has none is refused, naming the target.
    if (a.size() > 4)
        src.startup = startupArg;
    else if (src.startup.empty()) {
        const ImageInfo info = ReadImageInfo(src.path);
        if (info.status != ImageInfo::Status::NotPs2)
            if (auto f = ImageFailure(info, sourceArg))
                return Fail(*f);
        return Fail({Prefix(targetArg) + "not a Playstation CD-ROM/DVD-ROM.", kExitNotPs2Disc});
    }
    if (flagsArg.empty() && src.device)
        flags = src.flags; // a copy keeps the game's flags unless new ones are given

    // As in the real tool, only a partition of the same name is refused: two games of one name
    // with different startup files both install.
    // A startup argument, even an empty one, is taken as given; without one the image's own
    // names the partition.
    const std::string partitionStartup =
        a.size() > 4 ? (a[4] == "\"\"" ? std::string() : a[4]) : src.startup;
    const std::string partition = PartitionName(partitionStartup, a[2]);
    state.RemoveStaleLeftovers(target);
    if (state.FindPartition(target, partition))
        return Fail(NameExists(targetArg, a[2]));
    if (AllocationMb(src.sizeKb) > state.FreeMb(target))
        return Fail({Prefix(targetArg) + "not enough free space.", kExitNoSpace});

    const std::string games = state.GamesDir(target);
    const std::string work = JoinPath(games, ".tmp-" + TempSuffix());
    if (!MakeDirs(work))
        return Fail(SystemError(targetArg, errno));
    Game game;
    game.folder = work;
    const std::string data = game.DataPath();
    int fd = ::open(data.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        RemoveTree(work);
        return Fail(SystemError(targetArg, err));
    }
    std::vector<Device> ends{target};
    if (src.device)
        ends.push_back(*src.device);
    TransferOptions options;
    options.rateBytesPerSecond = TransferRate(state, ends);
    options.connectionAlive = WatchConsoles(state, ends);
    int err = 0;
    // The data is not synced: a killed run needs no sync to stay valid, and syncing hundreds of
    // megabytes would make an install far slower than a plain copy. Descriptions are synced.
    TransferResult result = CopyWithProgress(src.path, fd, src.bytes, options, err);
    if (::close(fd) != 0 && result == TransferResult::Done) {
        result = TransferResult::IoError;
        err = errno;
    }
    if (result != TransferResult::Done) {
        RemoveTree(work);
        return TransferFailure(result, err, targetArg);
    }

    BlockStopSignals(true); // from here the game is either wholly there or not at all
    int code = 0;
    {
        StateLock lock(state.Home());
        game.name = name;
        game.dvd = dvd;
        game.sizeKb = src.sizeKb;
        game.dataBytes = src.bytes;
        game.startup = src.startup;
        game.flags = *flags;
        game.order = state.NextOrder(target);
        game.partition = partition;
        auto alive = WatchConsoles(state, {target});
        char id[32];
        std::snprintf(id, sizeof id, "g%010llu", static_cast<unsigned long long>(game.order));
        if (alive && !alive())
            code = Fail({kConnectionReset, kExitSystem});
        else if (state.FindPartition(target, partition)) // another run took it meanwhile
            code = Fail(NameExists(targetArg, a[2]));
        else if (AllocationMb(src.sizeKb) > state.FreeMb(target))
            code = Fail({Prefix(targetArg) + "not enough free space.", kExitNoSpace});
        else if (!WriteFileAtomic(JoinPath(work, "game.txt"), State::FormatGame(game)) ||
                 !RenameNoReplace(work, JoinPath(games, id)))
            code = Fail(SystemError(targetArg, errno));
    }
    if (code != 0)
        RemoveTree(work);
    else
        Print("100%\r");
    BlockStopSignals(false);
    return code;
}

// ---- compare_iin ----------------------------------------------------------------------------

// Reads two game sources (image files, optical drives or name@device) and compares their data.
int CmdCompare(const State& state, const Args& a) {
    if (a.size() != 3)
        return Usage();
    Source first, second;
    const MissingGameWords unknown{"unknown device", "unknown partition"};
    if (auto f = ResolveSource(state, a[1], first, unknown))
        return Fail(*f);
    if (auto f = ResolveSource(state, a[2], second, unknown))
        return Fail(*f);
    std::vector<Device> ends;
    for (const Source* each : {&first, &second})
        if (each->device)
            ends.push_back(*each->device);
    TransferOptions options;
    options.rateBytesPerSecond = TransferRate(state, ends);
    options.connectionAlive = WatchConsoles(state, ends);
    int err = 0;
    const TransferResult result =
        first.bytes != second.bytes
            ? TransferResult::Different
            : CompareWithProgress(first.path, second.path, first.bytes, options, err);
    if (result != TransferResult::Done)
        return TransferFailure(result, err, a[2]);
    Print("100%\r");
    return 0;
}

// ---- extract / dump -------------------------------------------------------------------------

// Copies `bytes` of `sourcePath` into a new file at `file`, which must not exist yet.
int CopyOut(const State& state, const std::string& sourcePath, std::uint64_t bytes,
            const std::string& file, const std::vector<Device>& ends) {
    // lstat does not follow links, so a link whose target is gone also counts as an existing file
    // and is left alone.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0)
        return Fail({file + ": The file exists.", kExitSystem});
    if (!DirExists(DirName(file)))
        return Fail(SystemError(file, ENOENT));
    // A hidden name beside the target keeps the later rename on one file system. For game.iso it
    // starts with ".game.iso.hdl_dump-" and ends with ".part".
    const std::string tmp =
        JoinPath(DirName(file), "." + BaseName(file) + ".hdl_dump-" + TempSuffix() + ".part");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail(SystemError(file, errno));
    TransferOptions options;
    options.rateBytesPerSecond = TransferRate(state, ends);
    options.connectionAlive = WatchConsoles(state, ends);
    int err = 0;
    TransferResult result = CopyWithProgress(sourcePath, fd, bytes, options, err);
    // The file is closed once on each path: here after a finished copy, in the else branch after a
    // stopped one. A close that fails turns the finished copy into an error.
    if (result == TransferResult::Done && ::close(fd) != 0) {
        result = TransferResult::IoError;
        err = errno;
    } else if (result != TransferResult::Done) {
        ::close(fd);
    }
    // The part file goes first, since TransferFailure may end the process.
    if (result != TransferResult::Done) {
        ::unlink(tmp.c_str());
        return TransferFailure(result, err, file);
    }
    BlockStopSignals(true);
    int code = 0;
    // The file was not there at the start, but a long copy leaves time for another program to
    // create it. The rename does not replace it, and EEXIST gives the same message as the early
    // check.
    if (!RenameNoReplace(tmp, file)) {
        const int e = errno;
        ::unlink(tmp.c_str());
        code = e == EEXIST ? Fail({file + ": The file exists.", kExitSystem})
                           : Fail(SystemError(file, e));
    } else {
        Print("100%\r");
    }
    BlockStopSignals(false);
    return code;
}

int CmdExtract(const State& state, const Args& a) {
    if (a.size() != 4)
        return Usage();
    auto r = ResolveGame(state, a[1], a[2]);
    if (!r.game)
        return Fail(r.failure);
    const auto& game = r.game;
    if (a[3].empty())
        return Fail(ParameterIncorrect("\"\""));
    // The device is passed on so that a console is watched and its rate limit applies.
    return CopyOut(state, game->DataPath(), game->dataBytes, a[3], {*r.device});
}

int CmdDump(const State& state, const Args& a) {
    if (a.size() != 3)
        return Usage();
    auto r = ResolveDisc(state, a[1]);
    if (!r.device)
        return Fail(r.failure);
    if (a[2].empty())
        return Fail(ParameterIncorrect("\"\""));
    // No ends are passed, as an optical drive is never a console; only the stored rate holds the
    // copy back.
    return CopyOut(state, r.device->image, FileSize(r.device->image), a[2], {});
}

// ---- delete / modify / poweroff / initialize ------------------------------------------------

int CmdDelete(const State& state, const Args& a) {
    if (a.size() != 3)
        return Usage();
    auto r = ResolveGameDevice(state, a[1], true);
    if (!r.device)
        return Fail(r.failure);
    // The game is looked up under the lock, so one that another run has just deleted is reported
    // as missing.
    StateLock lock(state.Home());
    auto game = state.FindGame(*r.device, a[2]);
    if (!game)
        return Fail(NoSuchPartition(a[1], a[2]));
    if (!state.RemoveGame(*game))
        return Fail(SystemError(a[1], errno));
    return 0;
}

int CmdModify(const State& state, const Args& a) {
    if (a.size() != 4)
        return Usage();
    auto r = ResolveGameDevice(state, a[1], true);
    if (!r.device)
        return Fail(r.failure);
    if (!ValidGameName(a[3]))
        return Fail(ParameterIncorrect(a[3].empty() ? "\"\"" : a[3]));
    StateLock lock(state.Home());
    auto game = state.FindGame(*r.device, a[2]);
    if (!game)
        return Fail(NoSuchPartition(a[1], a[2]));
    // The real tool renames the partition too, and refuses (naming the game being renamed)
    // when another game holds the new partition name; a game name may repeat.
    const std::string newName = Trim(a[3]);
    const std::string partition = PartitionName(game->startup, a[3]);
    // The holder may be the game itself, when the new name leads to the same partition name.
    // Comparing folders lets that rename through.
    if (auto holder = state.FindPartition(*r.device, partition);
        holder && holder->folder != game->folder)
        return Fail(NameExists(a[1], a[2]));
    game->name = newName;
    game->partition = partition;
    if (!state.SaveGame(*game))
        return Fail(SystemError(a[1], errno));
    return 0;
}

int CmdPoweroff(const State& state, const Args& a) {
    if (a.size() != 2)
        return Usage();
    auto ref = ParseDeviceRef(a[1]);
    if (!ref || ref->kind != DeviceKind::Console)
        return Fail(ParameterIncorrect(a[1]));
    StateLock lock(state.Home());
    auto dev = state.Find(*ref);
    // A console that is already off cannot be reached, so a second poweroff fails like any
    // connection.
    if (!dev || !dev->running)
        return Fail({kConnectionFailed, kExitSystem});
    // A copy in progress finds this out through WatchConsoles and stops with a lost connection.
    dev->running = false;
    if (!state.SaveDevice(*dev))
        return Fail(SystemError(a[1], errno));
    return 0;
}

int CmdInitialize(const State& state, const Args& a) {
    if (a.size() != 2)
        return Usage();
    // Passes false, since unformatted disks and broken tables are what this verb puts right; both
    // flags are set anew below.
    auto r = ResolveGameDevice(state, a[1], false);
    if (!r.device)
        return Fail(r.failure);
    Device dev = *r.device;
    StateLock lock(state.Home());
    BlockStopSignals(true);
    // Each step leaves a valid device: a missing games folder reads as an empty disk.
    const std::string games = state.GamesDir(dev);
    // Inside the device's folder, so that the rename stays on one file system. The games leave the
    // list in a single step and the slow deletion can wait until the device is saved.
    const std::string trash = JoinPath(dev.folder, ".trash-" + TempSuffix());
    int code = 0;
    if (DirExists(games) && ::rename(games.c_str(), trash.c_str()) != 0)
        code = Fail(SystemError(a[1], errno));
    if (code == 0) {
        MakeDirs(games);
        dev.formatted = true;
        dev.tocBroken = false;
        if (!state.SaveDevice(dev))
            code = Fail(SystemError(a[1], errno));
    }
    RemoveTree(trash);
    BlockStopSignals(false);
    return code;
}

// ---- backup_toc / restore_toc / diag / identify --------------------------------------------
//
// As the real tool does: a backup of any disk succeeds (an unformatted one gives a table that
// makes a disk unformatted when restored); a file it cannot write or read gives the system
// call's error and status 1; a file too short to hold a table gives "00000000 (0): Success";
// any other file is written over the table without a check, which leaves the table broken.

const char kUnformattedLine[] = "formatted=no";

int CmdBackupToc(const State& state, const Args& a) {
    if (a.size() != 3)
        return Usage();
    auto r = ResolveGameDevice(state, a[1], false);
    if (!r.device)
        return Fail(r.failure);
    if (a[2].empty())
        return Fail(SystemCallFailed(ENOENT));
    // After the header comes one marker line, or else a block for each game: an empty line, its
    // folder as the id, and its description. CmdRestoreToc splits the blocks at the empty lines.
    std::string out = std::string(kTocHeader) + "\n";
    if (!r.device->formatted)
        out += std::string(kUnformattedLine) + "\n";
    else if (r.device->tocBroken)
        out += "toc=broken\n";
    else
        for (const auto& g : state.Games(*r.device))
            out += "\nid=" + BaseName(g.folder) + "\n" + State::FormatGame(g);
    if (!WriteFileAtomic(a[2], out))
        return Fail(SystemCallFailed(errno ? errno : EIO));
    return 0;
}

// Gives a game of the backup back its entry: a game still listed, or one deleted since whose
// data is still there.
void RestoreGame(const State& state, const Device& device, const KeyValues& block) {
    // The id comes from the backup file and becomes part of a path, so an empty one, one that
    // starts with a dot, such as "..", and one with a slash are passed over. That keeps the work
    // inside the games folder.
    auto id = block.find("id");
    if (id == block.end() || id->second.empty() || id->second[0] == '.' ||
        id->second.find('/') != std::string::npos)
        return;
    const std::string folder = JoinPath(state.GamesDir(device), id->second);
    const std::string deleted = JoinPath(state.GamesDir(device), State::DeletedName(id->second));
    if (!DirExists(folder) && DirExists(deleted) && ::rename(deleted.c_str(), folder.c_str()) != 0)
        return;
    // Found by folder rather than by name, because the game may have been renamed since the backup
    // was made.
    std::optional<Game> current;
    for (auto& g : state.Games(device))
        if (g.folder == folder)
            current = g;
    if (!current)
        return; // the game's data is gone; its entry cannot come back
    // Starts from the entry as it is now, so sizes, order and partition name stay. The block
    // replaces only the name, type, flags and startup.
    Game restored = *current;
    // A copy, because looking up a missing key with [] adds it. A field that is absent reads as
    // empty and, save for the type, leaves a current text in place when empty is not acceptable.
    KeyValues fields = block;
    if (ValidGameName(fields["name"]))
        restored.name = Trim(fields["name"]);
    // Anything but "CD" counts as a DVD, a missing type included.
    restored.dvd = fields["type"] != "CD";
    if (auto flags = NormalizeFlags(fields["flags"]))
        restored.flags = *flags;
    if (!fields["startup"].empty() && !HasControlChars(fields["startup"]))
        restored.startup = fields["startup"];
    auto clash = state.FindGame(device, restored.name);
    if (clash && clash->folder != folder)
        return; // another game holds that name now; keep both as they are
    state.SaveGame(restored);
}

int CmdRestoreToc(const State& state, const Args& a) {
    if (a.size() != 3)
        return Usage();
    auto r = ResolveGameDevice(state, a[1], false);
    if (!r.device)
        return Fail(r.failure);
    auto text = ReadWholeFile(a[2]);
    if (!text)
        return Fail(SystemCallFailed(errno ? errno : EIO));
    const std::string header = std::string(kTocHeader) + "\n";
    // Looks for the header at the very start; one further on in the file does not make it a
    // backup.
    const bool backup = text->rfind(header, 0) == 0;
    // The header is 18 bytes with its line break. Another file of 17 bytes is refused here, while
    // one of 18 or more goes on and breaks the table.
    if (!backup && text->size() < header.size())
        return Fail(SystemCallFailed(0));
    StateLock lock(state.Home());
    BlockStopSignals(true);
    Device device = *r.device;
    const std::string body = backup ? text->substr(header.size()) : std::string();
    // A foreign file leaves the disk formatted with a broken table. A backup gives back what it
    // recorded: unformatted, broken, or sound when neither marker begins its body.
    device.formatted = !backup || body.rfind(kUnformattedLine, 0) != 0;
    device.tocBroken = !backup || body.rfind("toc=broken", 0) == 0;
    bool saved = state.SaveDevice(device);
    if (backup && device.formatted && !device.tocBroken) {
        MakeDirs(state.GamesDir(device));
        // Blocks separated by empty lines; each names the game folder it describes.
        std::size_t pos = text->find("\n\n");
        while (pos != std::string::npos) {
            // The search runs over the whole text because the header's own line break is the first
            // half of the empty line before the first block. The two breaks are skipped, and the
            // last block reaches to the end of the file.
            const std::size_t next = text->find("\n\n", pos + 2);
            RestoreGame(
                state, device,
                ParseKeyValues(text->substr(pos + 2, next == std::string::npos ? std::string::npos
                                                                               : next - pos - 2)));
            pos = next;
        }
    }
    BlockStopSignals(false);
    return saved ? 0 : Fail(SystemCallFailed(errno ? errno : EIO));
}

// A sound disk gives one empty line; a broken table one line per problem, then an empty line;
// both exit 0.
int CmdDiag(const State& state, const Args& a) {
    if (a.size() != 2)
        return Usage();
    auto r = ResolveGameDevice(state, a[1], false);
    if (!r.device)
        return Fail(r.failure);
    // diag words it as the listing does, with a status of its own.
    if (!r.device->formatted)
        return Fail(NotPs2Hdd(a[1]));
    if (r.device->tocBroken)
        PrintLine("00040000: previous is 00000000, not 00012300;");
    PrintLine("");
    return 0;
}

// identify <device>: "<device><TAB><identity>", the identity staying with the disk whatever
// name it has: a disk's serial number, a console's address.
int CmdIdentify(const State& state, const Args& a) {
    if (a.size() != 2)
        return Usage();
    auto ref = ParseDeviceRef(a[1]);
    if (!ref || ref->kind == DeviceKind::Optical)
        return Fail(ParameterIncorrect(a[1]));
    // A console is known by its address, whether or not it answers now.
    if (ref->kind == DeviceKind::Console) {
        // The left side repeats the argument as typed; the right side is the parsed address.
        PrintLine(a[1] + "\t" + ref->name);
        return 0;
    }
    auto dev = state.Find(*ref);
    if (!dev)
        return Fail({Prefix(a[1]) + "No such device.", kExitUnsupported});
    // Disks made before serial numbers were kept are known by their folder.
    PrintLine(a[1] + "\t" + (dev->serial.empty() ? "KSIM-" + BaseName(dev->folder) : dev->serial));
    return 0;
}

// ---- stand-in verbs -------------------------------------------------------------------------

std::string AbsolutePath(const std::string& path) {
    // A drive keeps the path of its image for later runs, which may start in another folder. If
    // the current folder cannot be found, the path stays relative.
    if (!path.empty() && path[0] == '/')
        return path;
    char buf[PATH_MAX] = {};
    if (!::getcwd(buf, sizeof buf))
        return path;
    return JoinPath(buf, path);
}

bool IsLoopback(const std::string& dotted) {
    in_addr addr{};
    return ::inet_aton(dotted.c_str(), &addr) != 0 && (ntohl(addr.s_addr) >> 24) == 127;
}

// A serial number of a new simulated disk: a disk added again under the same name is another
// disk.
std::string NewSerial(const std::string& name) {
    // Mixes the bytes of the name and a temporary suffix into one number. The unsigned
    // multiplication wraps at 64 bits, which C++ defines, and the low 48 bits give the 12 hex
    // digits after KSIM.
    std::uint64_t h = 1469598103934665603ull;
    for (char c : name + TempSuffix())
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, "KSIM%012llX",
                  static_cast<unsigned long long>(h & 0xffffffffffffull));
    return text;
}

// sim_add_disk ... [in use for]: the rest, such as "mounted at /", says what this computer uses
// the disk for; the bridge lists such a disk with its mark and writes nothing to it.
int SimAddDisk(const State& state, const Args& a) {
    if (a.size() < 4)
        return Usage();
    if (!IsDiskName(a[1]))
        return Fail(ParameterIncorrect(a[1]));
    auto mb = ParseDecimal(a[2]);
    if (!mb || *mb < 1 || *mb > 16.0 * 1024 * 1024)
        return Fail(ParameterIncorrect(a[2]));
    if (a[3] != "formatted" && a[3] != "unformatted")
        return Fail(ParameterIncorrect(a[3]));
    // Taken before the test for an existing device, so that two runs cannot both find the name
    // free and create it.
    StateLock lock(state.Home());
    if (state.FindByName(a[1]))
        return Fail({Prefix(a[1]) + "the device already exists.", kExitSystem});
    Device d;
    d.kind = DeviceKind::Disk;
    d.name = a[1];
    d.folder = state.FolderFor(a[1]);
    // Rounds to the nearest megabyte: 1.5 becomes 2.
    d.sizeMb = static_cast<std::uint64_t>(*mb + 0.5);
    d.formatted = a[3] == "formatted";
    d.serial = NewSerial(d.name);
    // Joins the remaining words with blanks, so "mounted", "at", "/" become "mounted at /".
    // Without them inUse stays empty and RefuseDiskInUse lets the disk be written.
    for (std::size_t i = 4; i < a.size(); ++i)
        d.inUse += (i > 4 ? " " : "") + a[i];
    if (!MakeDirs(state.GamesDir(d)) || !state.SaveDevice(d))
        return Fail(SystemError(a[1], errno));
    return 0;
}

int SimConsole(const State& state, const Args& a) {
    if (a.size() != 3 && a.size() != 4)
        return Usage();
    auto ref = ParseDeviceRef(a[1]);
    if (!ref || ref->kind != DeviceKind::Console || !IsLoopback(ref->name))
        return Fail(
            {a[1] + ": a simulated console needs a loopback address (127.x.x.x).", kExitUsage});
    if (a[2] != "on" && a[2] != "off")
        return Fail(ParameterIncorrect(a[2]));
    // Default for a new console. One that exists keeps its size unless the command gives another.
    std::uint64_t sizeMb = 40960;
    if (a.size() == 4) {
        auto mb = ParseDecimal(a[3]);
        if (!mb || *mb < 1 || *mb > 16.0 * 1024 * 1024)
            return Fail(ParameterIncorrect(a[3]));
        sizeMb = static_cast<std::uint64_t>(*mb + 0.5);
    }
    StateLock lock(state.Home());
    Device d;
    // A known console keeps its folder and with it its games; switching it on or off changes the
    // running flag, and the size if one was given.
    if (auto existing = state.Find(*ref)) {
        d = *existing;
        if (a.size() == 4)
            d.sizeMb = sizeMb;
    } else {
        d.kind = DeviceKind::Console;
        d.name = ref->name;
        d.folder = state.FolderFor(ref->name);
        d.sizeMb = sizeMb;
        d.formatted = true;
        if (!MakeDirs(state.GamesDir(d)))
            return Fail(SystemError(a[1], errno));
    }
    d.running = a[2] == "on";
    if (!state.SaveDevice(d))
        return Fail(SystemError(a[1], errno));
    return 0;
}

int SimOptical(const State& state, const Args& a) {
    if (a.size() != 4)
        return Usage();
    if (!IsOpticalName(a[1]))
        return Fail(ParameterIncorrect(a[1]));
    if (!IsDriveLetter(a[2]))
        return Fail(ParameterIncorrect(a[2]));
    std::string image;
    if (a[3] != "none") {
        if (!FileExists(a[3]))
            return Fail(SystemError(a[3], ENOENT));
        image = AbsolutePath(a[3]);
    }
    StateLock lock(state.Home());
    const std::string alias = ToLower(a[2]);
    // The drive's own entry is passed over, so giving it the same letter again is no clash.
    // Letters are compared in lower case.
    for (const auto& d : state.Devices())
        if (d.kind == DeviceKind::Optical && d.name != a[1] && ToLower(d.alias) == alias)
            return Fail({Prefix(a[2]) + "the drive letter is taken by " + d.name, kExitSystem});
    // Filled from the arguments alone, without a look at an existing drive of this name; running
    // the verb again with another image thus changes the disc.
    Device d;
    d.kind = DeviceKind::Optical;
    d.name = a[1];
    d.folder = state.FolderFor(a[1]);
    d.alias = alias;
    d.image = image;
    if (!state.SaveDevice(d))
        return Fail(SystemError(a[1], errno));
    return 0;
}

int SimMakeImage(const Args& a) {
    if (a.size() != 6)
        return Usage();
    ImageKind kind;
    if (!ParseImageKind(a[2], kind))
        return Fail(ParameterIncorrect(a[2]));
    auto mb = ParseUnsigned(a[5]);
    if (!mb)
        return Fail(ParameterIncorrect(a[5]));
    // CmdInfo prints the volume id between quotes, and a quote inside it would end the text early.
    if (a[3].find('"') != std::string::npos)
        return Fail(ParameterIncorrect(a[3]));
    if (a[1].empty())
        return Fail(ParameterIncorrect("\"\""));
    const std::string err = MakeImage(a[1], kind, a[3], a[4], *mb);
    // Signals are looked at before err, so a run that was stopped is reported as stopped and not
    // as a failed write.
    if (PendingSignal() == SIGTERM)
        EndBySignal(SIGTERM);
    if (PendingSignal() != 0) {
        PrintLine("Interrupted.");
        return kExitInterrupted;
    }
    if (!err.empty())
        return Fail({a[1] + ": " + err + ".", kExitSystem});
    return 0;
}

// A game with a recorded size; its data file is a small image of the same game.
std::optional<Failure> AddGame(const State& state, const Device& dev, const std::string& name,
                               bool dvd, std::uint64_t sizeKb, const std::string& startup,
                               const std::string& flags) {
    if (!ValidGameName(name))
        return ParameterIncorrect(name);
    auto normalized = NormalizeFlags(flags);
    if (!normalized)
        return ParameterIncorrect(flags);
    if (startup.empty() || HasControlChars(startup) || startup.size() > 64)
        return ParameterIncorrect(startup);
    StateLock lock(state.Home());
    const std::string partition = PartitionName(startup, name);
    if (state.FindPartition(dev, partition))
        return NameExists(dev.name, name);
    if (AllocationMb(sizeKb) > state.FreeMb(dev))
        return Failure{Prefix(dev.name) + "not enough free space.", kExitNoSpace};
    const std::string work = JoinPath(state.GamesDir(dev), ".tmp-" + TempSuffix());
    if (!MakeDirs(work))
        return SystemError(dev.name, errno);
    Game g;
    g.folder = work;
    std::string volume = name.substr(0, 32);
    for (char& c : volume)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : (c == '"' ? '_' : c);
    const std::string err =
        MakeImage(g.DataPath(), dvd ? ImageKind::Dvd : ImageKind::Cd, volume, startup, 0);
    if (!err.empty()) {
        RemoveTree(work);
        return Failure{dev.name + ": " + err + ".", kExitSystem};
    }
    g.name = Trim(name);
    g.dvd = dvd;
    g.sizeKb = sizeKb;
    g.dataBytes = FileSize(g.DataPath());
    g.startup = startup;
    g.flags = *normalized;
    g.order = state.NextOrder(dev);
    g.partition = partition;
    char id[32];
    std::snprintf(id, sizeof id, "g%010llu", static_cast<unsigned long long>(g.order));
    if (!WriteFileAtomic(JoinPath(work, "game.txt"), State::FormatGame(g)) ||
        !RenameNoReplace(work, JoinPath(state.GamesDir(dev), id))) {
        const int e = errno;
        RemoveTree(work);
        return SystemError(dev.name, e);
    }
    return std::nullopt;
}

int SimAddGame(const State& state, const Args& a) {
    if (a.size() != 6 && a.size() != 7)
        return Usage();
    auto ref = ParseDeviceRef(a[1]);
    if (!ref || ref->kind == DeviceKind::Optical)
        return Fail(ParameterIncorrect(a[1]));
    auto dev = state.Find(*ref);
    if (!dev)
        return Fail({Prefix(a[1]) + "No such device.", kExitUnsupported});
    if (!dev->formatted)
        return Fail(TocBroken(a[1]));
    const std::string type = ToLower(a[3]);
    if (type != "cd" && type != "dvd")
        return Fail(ParameterIncorrect(a[3]));
    auto kb = ParseUnsigned(a[4]);
    if (!kb || *kb == 0 || *kb > 9999999)
        return Fail(ParameterIncorrect(a[4]));
    if (auto f = AddGame(state, *dev, a[2], type == "dvd", *kb, a[5], a.size() == 7 ? a[6] : ""))
        return Fail(*f);
    return 0;
}

int SimRemove(const State& state, const Args& a) {
    if (a.size() != 2)
        return Usage();
    // Takes any kind of device, optical drives and switched-off consoles included.
    auto ref = ParseDeviceRef(a[1]);
    if (!ref)
        return Fail(ParameterIncorrect(a[1]));
    StateLock lock(state.Home());
    auto dev = state.Find(*ref);
    if (!dev)
        return Fail({Prefix(a[1]) + "No such device.", kExitUnsupported});
    if (!state.RemoveDevice(*dev))
        return Fail(SystemError(a[1], errno));
    return 0;
}

// sim_corrupt <device> <name>: changes one byte in the middle of an installed game's data, as a
// failing disk or cable would, so that a compare finds the damage.
int SimCorrupt(const State& state, const Args& a) {
    if (a.size() != 3)
        return Usage();
    auto r = ResolveGame(state, a[1], a[2]);
    if (!r.game)
        return Fail(r.failure);
    const auto& game = r.game;
    int fd = ::open(game->DataPath().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return Fail(SystemError(a[1], errno));
    // Always the same place: for 25165824 bytes it is offset 12582912.
    const off_t at = static_cast<off_t>(game->dataBytes / 2);
    unsigned char byte = 0;
    bool ok = ::pread(fd, &byte, 1, at) == 1;
    // Flipping all eight bits always gives a different byte. As the place is fixed, a second run
    // puts the old byte back.
    byte = static_cast<unsigned char>(byte ^ 0xff);
    ok = ok && ::pwrite(fd, &byte, 1, at) == 1;
    // Kept before close, which can change it. A read that finds no byte may leave errno at 0, and
    // EIO then stands in.
    const int err = errno;
    ::close(fd);
    return ok ? 0 : Fail(SystemError(a[1], err ? err : EIO));
}

int SimRate(const State& state, const Args& a) {
    if (a.size() != 2)
        return Usage();
    auto rate = ParseUnsigned(a[1]);
    // The cap of 2^30 keeps the later multiplication by 1024 at 2^40, well within 64 bits. Zero is
    // accepted and means no limit.
    if (!rate || *rate > (1ull << 30))
        return Fail(ParameterIncorrect(a[1]));
    StateLock lock(state.Home());
    if (!state.SetRateKiBps(*rate))
        return Fail(SystemError(state.Home(), errno));
    return 0;
}

// The demo set: what a new user sees on the first start.
int SimDemo(const State& state, const Args& a) {
    if (a.size() > 2 || (a.size() == 2 && a[1] != "--reset"))
        return Usage();
    const bool reset = a.size() == 2;
    {
        // The lock ends with this block because the handlers run below each take it themselves.
        StateLock lock(state.Home());
        if (!reset && !state.Devices().empty()) {
            PrintLine("sim_demo: " + state.Home() +
                      " already holds simulated devices; left as they are.");
            return 0;
        }
        BlockStopSignals(true);
        // Each folder is first renamed and then deleted, so its contents leave the home in one
        // step even though deleting them takes time.
        for (const auto& dir : {state.DevicesDir(), state.ImagesDir()}) {
            const std::string trash = JoinPath(state.Home(), ".trash-" + TempSuffix());
            if (DirExists(dir) && ::rename(dir.c_str(), trash.c_str()) == 0)
                RemoveTree(trash);
        }
        BlockStopSignals(false);
    }
    // RunCommand has already prepared the home, but a folder that was just moved away has to be
    // made again.
    if (!state.Prepare() || !MakeDirs(state.ImagesDir()))
        return Fail(SystemError(state.Home(), errno));

    struct ImageSpec {
        const char* file;
        ImageKind kind;
        const char* volume;
        const char* startup;
        std::uint64_t mb;
    };
    const ImageSpec images[] = {
        {"retro-arcade-cd.iso", ImageKind::Cd, "RETRO ARCADE", "SLUS_200.02", 12},
        {"harbor-nights-dvd.iso", ImageKind::Dvd, "HARBOR NIGHTS", "SLUS_211.11", 24},
        {"grand-odyssey-dual-layer.iso", ImageKind::DualLayer, "GRAND ODYSSEY", "SLES_533.33", 32},
        {"holiday-photos-not-ps2.iso", ImageKind::Foreign, "HOLIDAY PHOTOS", "", 2},
        {"disc-in-drive-d.iso", ImageKind::Dvd, "SKY GARDEN", "SLUS_213.57", 24},
    };
    for (const auto& img : images) {
        const std::string err = MakeImage(JoinPath(state.ImagesDir(), img.file), img.kind,
                                          img.volume, img.startup, img.mb);
        if (!err.empty())
            return Fail({std::string(img.file) + ": " + err + ".", kExitSystem});
    }

    int code = 0;
    // After the first failure the remaining steps do nothing and that step's exit code is
    // returned.
    auto run = [&](const Args& args, int (*fn)(const State&, const Args&)) {
        if (code == 0)
            code = fn(state, args);
    };
    // The order matters: devices come before the games they hold, and the image made above must
    // exist before cd0: can take it.
    run({"sim_add_disk", "hdd1:", "40960", "formatted"}, SimAddDisk);
    run({"sim_add_disk", "hdd2:", "81920", "formatted"}, SimAddDisk);
    run({"sim_add_disk", "hdd3:", "76288", "unformatted"}, SimAddDisk);
    run({"sim_console", "127.0.0.2", "on", "122880"}, SimConsole);
    run({"sim_optical", "cd0:", "d:", JoinPath(state.ImagesDir(), "disc-in-drive-d.iso")},
        SimOptical);
    run({"sim_optical", "cd1:", "e:", "none"}, SimOptical);
    run({"sim_add_game", "hdd1:", "Crystal Harbor Legends", "dvd", "4480000", "SLUS_201.23"},
        SimAddGame);
    run({"sim_add_game", "hdd1:", "Pixel Racer", "cd", "614400", "SLUS_200.45"}, SimAddGame);
    run({"sim_add_game", "hdd1:", "Moonlight Tactics", "dvd", "2097152", "SLES_512.34", "+1+3"},
        SimAddGame);
    run({"sim_add_game", "127.0.0.2", "Orbital Drift", "dvd", "3145728", "SLUS_209.99"},
        SimAddGame);
    run({"sim_add_game", "127.0.0.2", "Tiny Tanks", "cd", "524288", "SCUS_971.13"}, SimAddGame);
    // 3072 KiB per second is 3 MiB, so copying the 12 MB image takes about 4 seconds.
    run({"sim_rate", "3072"}, SimRate);
    return code;
}

} // namespace

int RunCommand(const std::vector<std::string>& args) {
    if (args.empty())
        return Usage();
    const std::string& verb = args[0];
    // Handled before a State exists, so images can be made without a home folder.
    if (verb == "sim_make_image")
        return SimMakeImage(args);

    const State state(State::DefaultHome());
    // Answered before Prepare, so the path is shown even when the folder cannot be prepared.
    if (verb == "sim_home") {
        PrintLine(state.Home());
        return 0;
    }
    if (!state.Prepare())
        return Fail(SystemError(state.Home(), errno));

    using Handler = std::function<int(const State&, const Args&)>;
    static const std::map<std::string, Handler> verbs = {
        {"query", CmdQuery},
        {"hdl_toc", CmdToc},
        {"toc", CmdPartitions},
        {"cdvd_info2", CmdInfo},
        {"inject_cd", [](const State& s, const Args& a) { return CmdInject(s, a, false); }},
        {"inject_dvd", [](const State& s, const Args& a) { return CmdInject(s, a, true); }},
        {"extract", CmdExtract},
        {"dump", CmdDump},
        {"delete", CmdDelete},
        {"modify", CmdModify},
        {"poweroff", CmdPoweroff},
        {"initialize", CmdInitialize},
        {"backup_toc", CmdBackupToc},
        {"restore_toc", CmdRestoreToc},
        {"diag", CmdDiag},
        {"identify", CmdIdentify},
        {"compare_iin", CmdCompare},
        {"sim_demo", SimDemo},
        {"sim_add_disk", SimAddDisk},
        {"sim_console", SimConsole},
        {"sim_optical", SimOptical},
        {"sim_add_game", SimAddGame},
        {"sim_remove", SimRemove},
        {"sim_rate", SimRate},
        {"sim_corrupt", SimCorrupt},
    };
    auto it = verbs.find(verb);
    if (it == verbs.end())
        return Usage();
    // Comes after the lookup, so an unknown verb gets the usage text, and before the handler, so
    // nothing has been touched when a disk in use is refused.
    if (const int refused = RefuseDiskInUse(state, args))
        return refused;
    // The tool on Linux keeps its options in ~/.hdl_dump.conf and writes the defaults when the
    // file is missing, whatever the verb.
    if (verb.rfind("sim_", 0) != 0)
        ToolConfig::Load();
    return it->second(state, args);
}

} // namespace sim

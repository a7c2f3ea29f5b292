// The bridge's readers of hostile text: the argument mapping (only the device positions change,
// split at the first "@"), the device listing built from disks with hostile paths and notes
// (Kestova must read exactly the disks listed, never a phantom one), and the disk names file
// (what reads back is what was written).
#include "FuzzInput.h"
#include "interpret/QueryListing.h"

#include "Arguments.h"
#include "BlockDevices.h"
#include "DiskNames.h"
#include "FileText.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Splits the input at zero bytes. It starts with one empty field, so empty input still gives one
// field, and the bytes "a", 0 give "a" and "".
std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            fields.emplace_back();
        else
            fields.back() += static_cast<char>(data[i]);
    }
    return fields;
}

void Check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> fields = Fields(data, size);
    std::size_t next = 0;
    // Hands out the fields in order; once they are used up it returns empty strings and leaves
    // next alone, so short inputs still fill a drive.
    const auto field = [&] { return next < fields.size() ? fields[next++] : std::string(); };

    bridge::DriveList list;
    // The first field's length, not its text, picks 0 to 3 drives: five bytes give 5 % 4 = 1.
    const std::size_t count = field().size() % 4;
    int disks = 0, formatted = 0;
    for (std::size_t i = 0; i < count; ++i) {
        bridge::Drive d;
        d.path = field();
        d.identity = bridge::EscapeControls(d.path);
        // The drive's properties follow from the length of its path. A path of 6 bytes is an
        // optical drive; one of 9 bytes is an image file (odd), formatted (divisible by 3) and not
        // opened (9 % 4 is 1).
        d.optical = d.path.size() % 7 == 6;
        d.imageFile = d.path.size() % 2 == 1;
        d.formatted = !d.optical && d.path.size() % 3 == 0;
        d.opened = d.path.size() % 4 != 1;
        d.openError = 13;
        d.inUse = d.path.size() % 5 == 0 ? d.path : std::string();
        d.name = d.optical ? "cd" + std::to_string(i) + ":" : bridge::DiskName(static_cast<int>(i));
        disks += d.optical ? 0 : 1;
        formatted += d.formatted ? 1 : 0;
        list.drives.push_back(d);
    }
    list.notes.push_back(field());

    const std::string listing = bridge::QueryText(list);
    const QueryListing read = ParseQueryListing(
        FuzzText(reinterpret_cast<const std::uint8_t*>(listing.data()), listing.size()));
    Check(read.allDisks.size() == disks);
    Check(read.ps2Disks.size() == formatted);

    bridge::DiskNames names;
    std::string problem;
    if (bridge::ParseDiskNames(field(), names, problem)) {
        bridge::DiskNames again;
        Check(bridge::ParseDiskNames(bridge::DiskNamesText(names), again, problem));
        // The sizes are compared because the loop below walks names alone and would not see an
        // extra entry in again.
        Check(again.entries.size() == names.entries.size());
        for (const auto& e : names.entries)
            Check(again.numberOf(e.identity) == e.number);
    }

    std::vector<std::string> arguments;
    // What the drives, the note and the names text left over becomes the command line.
    while (next < fields.size())
        arguments.push_back(field());
    const bridge::MappedArguments mapped = bridge::MapArguments(arguments, list);
    if (mapped.unknownName.empty()) {
        Check(mapped.arguments.size() == arguments.size());
        const bridge::VerbShape shape =
            arguments.empty() ? bridge::VerbShape{} : bridge::ShapeOf(arguments[0]);
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            // Bit 0 of devices stands for argument 1, so a value of 5 marks arguments 1 and 3. The
            // limit of 32 keeps the shift at 31 or less.
            const bool device = i >= 1 && i <= 32 && ((shape.devices >> (i - 1)) & 1u);
            if (!device || bridge::DriveNameIn(arguments[i]).empty())
                Check(mapped.arguments[i] == arguments[i]);
            else // the name before the first "@" stays as it is
                Check(mapped.arguments[i].compare(
                          0, arguments[i].size() - bridge::DriveNameIn(arguments[i]).size(),
                          arguments[i], 0,
                          arguments[i].size() - bridge::DriveNameIn(arguments[i]).size()) == 0);
        }
    }
    return 0;
}

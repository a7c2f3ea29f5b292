// The tool's own configuration, $HOME/.hdl_dump.conf ("key" = "value" lines), created with its
// defaults when missing, and the disc database it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

struct ToolConfig {
    std::string discDatabaseFile;
    bool autoThrottle = false;
    std::uint64_t targetKbps = 2300;

    // Reads the file (creating it with the defaults when it is missing and HOME is usable).
    static ToolConfig Load();
    // Splits one line into key and value the way the program writes them; false for other lines.
    static bool ParseLine(const std::string& line, std::string& key, std::string& value);
    static std::string DefaultText(const std::string& home);
};

// The game name the disc database gives for a startup file ("SLUS_123.45;Game Name" lines,
// matched without regard to case), or nullopt.
std::optional<std::string> LookUpDiscName(const std::string& databaseFile,
                                          const std::string& startup);

} // namespace sim

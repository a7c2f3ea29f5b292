// Finding and running the real hdl_dump.
#pragma once

#include <string>
#include <vector>

namespace bridge {

struct RealToolSearch {
    std::string path;      // the real tool, or empty
    std::string leadsBack; // set when the tool named for it is this bridge (a link or a copy)
};

// KESTOVA_REAL_HDL_DUMP when set, else hdl_dump.real beside this program, else the first
// hdl_dump on PATH that is not this program itself (nor a link to it or a copy of it).
RealToolSearch FindRealTool();

// The variable the bridge sets for the programs it runs; a bridge that finds it set was started
// by a bridge, through a tool that leads back to it.
inline constexpr const char* kBridgeRunning = "KESTOVA_BRIDGE_RUNNING";

// Whether the tool knows the verb: a tool without it answers "<verb>: unrecognized command.".
bool ToolHasVerb(const std::string& tool, const std::string& verb);

// Replaces this process with the tool (same process, so signals such as the program's Stop
// reach the tool, and its output and exit code are the program's to see). Returns only on
// failure, with errno set.
void RunInPlace(const std::string& tool, const std::vector<std::string>& arguments);

} // namespace bridge

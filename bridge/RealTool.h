// Finding and running the real hdl_dump.
#pragma once

#include <string>
#include <vector>

namespace bridge {

// KESTOVA_REAL_HDL_DUMP when set, else hdl_dump.real beside this program, else the first
// hdl_dump on PATH that is not this program itself; empty when there is none.
std::string FindRealTool();

// Whether the tool knows the verb: a tool without it answers "<verb>: unrecognized command.".
bool ToolHasVerb(const std::string& tool, const std::string& verb);

// Replaces this process with the tool (same process, so signals such as the program's Stop
// reach the tool, and its output and exit code are the program's to see). Returns only on
// failure, with errno set.
void RunInPlace(const std::string& tool, const std::vector<std::string>& arguments);

} // namespace bridge

// The verbs of the stand-in hdl_dump: the real tool's verbs that Kestova runs, and the sim_ verbs
// that build a simulated device set.
#pragma once

#include <string>
#include <vector>

namespace sim {

// Runs one command line (the arguments after the program name); returns the exit code.
int RunCommand(const std::vector<std::string>& args);

} // namespace sim

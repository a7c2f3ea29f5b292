// The stand-in hdl_dump: simulated PS2 disks, networked consoles and optical drives kept in a
// state folder, answering Kestova's command lines with the real tool's output texts.
#include "Commands.h"
#include "Transfer.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    sim::InstallSignalHandlers();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    try {
        return sim::RunCommand(args);
    } catch (const std::exception& e) {
        // Nothing should throw but an allocation failure; answer with one line, never a crash.
        std::string line = std::string("hdl_dump: ") + e.what() + "\r\n";
        (void)!::fwrite(line.data(), 1, line.size(), stdout);
        return 101;
    }
}

// A scriptable stand-in for the outside tool, used by the runner and dispatch tests and the
// runner benchmarks. It is run either directly, with its instructions on the command line
//     fake_tool --script INSTRUCTION...
// or under the tool's name (a link named hdl_dump in a test's program folder), with any
// arguments: it then reads its instructions, one a line, from fake_tool.script beside the
// name it was started under. Every run appends its arguments (tab-separated) as one line to
// fake_tool.log in that folder, so tests can count runs and see what arrived.
//
// Instructions:
//   print:TEXT     write TEXT; \n \r \t \\ and \xNN are unescaped
//   bytes:N        write N bytes of text lines as fast as the pipe takes them
//   sleep:MS       sleep
//   args           write every argument as [argument] and a line feed
//   sigint:TEXT    from now on, SIGINT writes TEXT and ends the program with status 130
//   nosigint       from now on, SIGINT is ignored (a tool that does not stop when asked)
//   file:PATH      write a small file at PATH (a tool that leaves part of an image behind);
//                  "$N" for PATH names the N-th argument
//   stdin          write "stdin open" or "stdin closed" (whether standard input is at its end)
//   exit:N         end with status N
//   stamp:N:MS     write N lines "T<monotonic clock in ns>", MS milliseconds apart
//   onrun:N:INSTR  carry out INSTR only in the N-th run counted in fake_tool.log
// No instructions at all: the program prints nothing and ends.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_sigintText;
int g_runNumber = 0; // this run's line in fake_tool.log; 0 when run with --script

void writeAll(const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::_Exit(3);
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void writeText(const std::string& text) {
    writeAll(text.data(), text.size());
}

void onSigint(int) {
    writeAll(g_sigintText.data(), g_sigintText.size());
    std::_Exit(130);
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        switch (c) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x':
            if (i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            }
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

void sleepMs(long ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

void writeBytes(long long count) {
    std::string block;
    while (block.size() < 65536)
        block += "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\n";
    while (count > 0) {
        const size_t n = count < static_cast<long long>(block.size()) ? static_cast<size_t>(count)
                                                                      : block.size();
        writeAll(block.data(), n);
        count -= static_cast<long long>(n);
    }
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void run(const std::string& instruction, int argc, char** argv) {
    const size_t colon = instruction.find(':');
    const std::string verb = instruction.substr(0, colon);
    const std::string value =
        colon == std::string::npos ? std::string() : instruction.substr(colon + 1);
    if (verb == "print") {
        writeText(unescape(value));
    } else if (verb == "bytes") {
        writeBytes(std::atoll(value.c_str()));
    } else if (verb == "sleep") {
        sleepMs(std::atol(value.c_str()));
    } else if (verb == "args") {
        for (int i = 1; i < argc; ++i)
            writeText("[" + std::string(argv[i]) + "]\n");
    } else if (verb == "sigint") {
        g_sigintText = unescape(value);
        std::signal(SIGINT, onSigint);
    } else if (verb == "file") {
        const int n = value.rfind('$', 0) == 0 ? std::atoi(value.c_str() + 1) : 0;
        const std::string path = n > 0 && n < argc ? std::string(argv[n]) : value;
        std::ofstream(path, std::ios::binary) << "partial image";
    } else if (verb == "nosigint") {
        std::signal(SIGINT, SIG_IGN);
    } else if (verb == "stdin") {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&fd, 1, 100);
        char c;
        const bool atEnd = ready > 0 && (fd.revents & POLLHUP || ::read(STDIN_FILENO, &c, 1) == 0);
        writeText(atEnd ? "stdin closed\n" : "stdin open\n");
    } else if (verb == "stamp") {
        const size_t second = value.find(':');
        const long count = std::atol(value.substr(0, second).c_str());
        const long pause =
            second == std::string::npos ? 0 : std::atol(value.substr(second + 1).c_str());
        for (long i = 0; i < count; ++i) {
            if (pause > 0)
                sleepMs(pause);
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            writeText(
                "T" +
                std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) +
                "\n");
        }
    } else if (verb == "onrun") {
        const size_t second = value.find(':');
        if (second != std::string::npos &&
            std::atoi(value.substr(0, second).c_str()) == g_runNumber)
            run(value.substr(second + 1), argc, argv);
    } else if (verb == "exit") {
        std::exit(std::atoi(value.c_str()));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--script") == 0) {
        for (int i = 2; i < argc; ++i)
            run(argv[i], argc, argv);
        return 0;
    }
    const std::string folder = folderOf(argv[0]);
    {
        std::ofstream log(folder + "fake_tool.log", std::ios::app);
        for (int i = 1; i < argc; ++i)
            log << (i > 1 ? "\t" : "") << argv[i];
        log << '\n';
    }
    {
        std::ifstream log(folder + "fake_tool.log");
        std::string counted;
        while (std::getline(log, counted))
            ++g_runNumber;
    }
    std::ifstream script(folder + "fake_tool.script");
    std::string line;
    while (std::getline(script, line))
        run(line, argc, argv);
    return 0;
}

/*
 * Locates the real tool, asks it whether it knows a verb, and hands the process over to it. The
 * search compares each executable candidate with the running program, because starting a link to
 * the bridge or a copy of it would only start the bridge again. ToolHasVerb runs the tool in a
 * child process and reads its answer through a pipe, whereas RunInPlace creates no child and does
 * not return on success.
 */
#include "RealTool.h"

#include "FileText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bridge {
namespace {

// The regular file test is needed because a folder with search permission also passes X_OK.
bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Device and inode together identify a file, so symbolic and hard links count as the same. A path
// that cannot be examined matches nothing.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The same program: the same file, or a copy of it.
bool SameProgram(const std::string& a, const std::string& b) {
    if (SameFile(a, b))
        return true;
    struct stat sa {
    }, sb{};
    // Different sizes rule out a copy without reading either file.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0 || sa.st_size != sb.st_size)
        return false;
    std::string ta, tb;
    constexpr std::size_t limit = 64 << 20;
    // A file over 64 MiB, or one that cannot be read, counts as a different program.
    return ReadSmallFile(a, limit, ta) == FileRead::Ok &&
           ReadSmallFile(b, limit, tb) == FileRead::Ok && ta == tb;
}

std::string SelfPath() {
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

RealToolSearch FindRealTool() {
    const std::string self = SelfPath();
    if (const char* named = std::getenv("KESTOVA_REAL_HDL_DUMP"); named && *named) {
        // A variable that is set settles the search: if it names nothing executable the result is
        // empty, and neither hdl_dump.real nor PATH is tried. A variable set to an empty value
        // counts as unset.
        if (!IsExecutableFile(named))
            return {};
        if (SameProgram(named, self))
            return {{}, std::string("KESTOVA_REAL_HDL_DUMP=") + named};
        return {named, {}};
    }
    if (const std::size_t slash = self.rfind('/'); slash != std::string::npos) {
        const std::string beside = self.substr(0, slash + 1) + "hdl_dump.real";
        if (IsExecutableFile(beside)) {
            if (SameProgram(beside, self))
                return {{}, beside};
            return {beside, {}};
        }
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    // The <= lets a trailing colon count as an empty entry: for "/bin:" the second round starts at
    // 5, the length, and looks in the current folder.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        // An empty entry of PATH stands for the current folder.
        const std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
        const std::string candidate = dir + "/hdl_dump";
        // Unlike the two places above, a match with this program is passed over here and the
        // search goes on.
        if (IsExecutableFile(candidate) && !SameProgram(candidate, self))
            return {candidate, {}};
        start = end + 1;
    }
    return {};
}

bool ToolHasVerb(const std::string& tool, const std::string& verb) {
    int fds[2];
    // O_CLOEXEC closes the original pipe ends when the tool starts, while the copies made by dup2
    // stay open as its output.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return true; // let the tool answer for itself
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        // With /dev/null as its input the tool cannot wait for or consume what was meant for the
        // bridge.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0)
            ::dup2(null, STDIN_FILENO);
        // With the verb alone the tool prints its usage for the verb, or that it has none.
        const char* argv[] = {tool.c_str(), verb.c_str(), nullptr};
        ::execv(tool.c_str(), const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return true;
    }
    std::string output;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Reading goes on after about 64 KiB have been kept, because a tool facing a full pipe
        // would block and never exit.
        if (output.size() < 65536)
            output.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    // Collects the child so that it does not stay behind as a zombie; its exit status plays no
    // part in the answer.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only the explicit refusal counts as no. Silence, including that of a tool that could not be
    // started, counts as yes.
    return output.find(verb + ": unrecognized command.") == std::string::npos;
}

void RunInPlace(const std::string& tool, const std::vector<std::string>& arguments) {
    // The pointers refer to the caller's strings, which must stay unchanged until execv; the
    // closing nullptr marks the end of the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
}

} // namespace bridge

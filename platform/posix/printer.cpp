// The system printer through the lp and lpstat commands.
#include "platform/printer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The print system's default destination, asked of lpstat with its output
// read through a pipe; false when it has none or cannot be asked.
bool lpstat_has_default() {
    char path[4096];
    if (!platform_find_program("lpstat", path, sizeof path)) return false;
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        return false;
    }
    if (pid == 0) {
        dup2(pipe_ends[1], 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        execl(path, "lpstat", "-d", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_ends[1]);
    std::string answer;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) answer.append(buffer, size_t(n));
    close(pipe_ends[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // "system default destination: NAME"; without one the text says "no".
    return answer.find("default destination:") != std::string::npos;
}

}  // namespace

bool platform_printer_configured() {
    char path[4096];
    const char* printer = std::getenv("PRINTER");
    const char* destination = std::getenv("LPDEST");
    bool named = (printer && *printer) || (destination && *destination);
    return platform_find_program("lp", path, sizeof path) && (named || lpstat_has_default());
}

PlatformChild platform_printer_send(const char* file) {
    char path[4096];
    if (!platform_find_program("lp", path, sizeof path)) return 0;
    const char* arguments[] = {"lp", "--", file, nullptr};
    return platform_child_start(path, arguments, nullptr, true);
}

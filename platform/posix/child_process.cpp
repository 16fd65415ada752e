/*
 * Starts, waits for and reaps child processes with posix_spawn and waitpid, and looks programs up
 * on PATH for the desktop helpers. A PlatformChild holds the pid; wait, release and gone treat 0
 * or less as a child already ended. A timed wait sleeps on a pidfd when the kernel gives one and
 * otherwise polls every 4 ms. A released child that is still running is reaped by a thread of its
 * own.
 */
#include "platform/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <initializer_list>

#include "platform/thread.h"

extern char** environ;

PlatformChild platform_child_start(const char* path, const char* const* arguments,
                                   const char* directory, bool hidden) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return 0;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }
    bool ok = true;
    if (hidden) {
        ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
             posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
             posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0;
    }
    // The directory change is a file action run in the child before the program loads, so a
    // relative path is looked up from directory.
    if (ok && directory) ok = posix_spawn_file_actions_addchdir_np(&actions, directory) == 0;
    // The child starts with every signal at its default and none blocked,
    // whatever this process's threads have set up.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ok = ok && posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
         posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
         posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    // pid stays 0 when any setup step or the spawn fails; both objects are destroyed on every path
    // that created them.
    pid_t pid = 0;
    if (ok && posix_spawn(&pid, path, &actions, &attributes, const_cast<char* const*>(arguments),
                          environ) != 0)
        pid = 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A killed child gives 128 plus its signal, so SIGKILL (9) gives 137; any other status gives 0.
static int32_t status_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

// Reaps the child if it has ended; true then.
static bool reap_now(pid_t pid, int32_t* exit_code) {
    int status = 0;
    pid_t r;
    // WNOHANG returns 0 at once while the child still runs, which ends in false; EINTR just
    // retries.
    do r = waitpid(pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == pid) {
        if (exit_code) *exit_code = status_code(status);
        return true;
    }
    if (r < 0) {  // not our child any more: nothing to wait for
        if (exit_code) *exit_code = 0;
        return true;
    }
    return false;
}

bool platform_child_wait(PlatformChild child, int32_t timeout_ms, int32_t* exit_code) {
    pid_t pid = pid_t(child);
    // A null child counts as ended, leaving *exit_code unset.
    if (pid <= 0) return true;
    if (timeout_ms < 0) {
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
        // A wait that fails other than by EINTR still returns true, with code 0.
        if (exit_code) *exit_code = r == pid ? status_code(status) : 0;
        return true;
    }
    if (reap_now(pid, exit_code)) return true;
    // Sleep on the child's descriptor until it ends or the time is up.
    int fd = int(syscall(SYS_pidfd_open, pid, 0));
    // The pidfd turns readable when the child ends; poll's result is ignored because reap_now
    // decides either way.
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        int r;
        do r = poll(&p, 1, timeout_ms);
        while (r < 0 && errno == EINTR);
        close(fd);
        return reap_now(pid, exit_code);
    }
    // Without child descriptors: look again every few milliseconds.
    for (int32_t waited = 0; waited < timeout_ms; waited += 4) {
        // Time spent in reap_now is not counted: a timeout of 10 sleeps three times, about 12 ms,
        // and a timeout of 0 only checks once.
        timespec t{0, 4000000};
        nanosleep(&t, nullptr);
        if (reap_now(pid, exit_code)) return true;
    }
    return false;
}

// Blocks in waitpid until the child ends, retrying only on EINTR, and drops the status.
static void reaper(void* argument) {
    pid_t pid = pid_t(reinterpret_cast<intptr_t>(argument));
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void platform_child_release(PlatformChild child) {
    pid_t pid = pid_t(child);
    if (pid <= 0 || reap_now(pid, nullptr)) return;
    // A thread that sleeps in waitpid costs nothing until the child ends.
    if (!platform_thread_start(reaper, reinterpret_cast<void*>(intptr_t(pid)))) {
        // No thread: the child may stay a zombie until this process ends.
    }
}

bool platform_child_gone(PlatformChild child) {
    pid_t pid = pid_t(child);
    if (pid <= 0) return true;
    // A zombie still answers signal 0; a reaped child does not exist.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// stat follows links, so a link to a program counts, but an executable directory does not.
static bool is_program_file(const char* path) {
    struct stat s;
    return stat(path, &s) == 0 && S_ISREG(s.st_mode) && access(path, X_OK) == 0;
}

bool platform_find_program(const char* name, char* path, size_t capacity) {
    if (!name[0] || capacity == 0) return false;
    size_t length = std::strlen(name);
    // A name with a slash is taken as it is, relative to the current directory unless it starts
    // with '/'.
    if (std::strchr(name, '/')) {
        if (length >= capacity || !is_program_file(name)) return false;
        std::memcpy(path, name, length + 1);
        return true;
    }
    const char* search = getenv("PATH");
    if (!search) search = "/usr/local/bin:/usr/bin:/bin";
    size_t name_length = std::strlen(name);
    for (const char* p = search;;) {
        const char* end = std::strchr(p, ':');
        if (!end) end = p + std::strlen(p);
        size_t folder = size_t(end - p);
        const char* folder_text = p;
        if (folder == 0) folder_text = ".", folder = 1;  // an empty entry is the current folder
        // A candidate too long for path is skipped, not cut: /usr/bin (8) plus '/' plus xterm (5)
        // is 14, so capacity must be at least 15.
        if (folder + 1 + name_length < capacity) {
            std::memcpy(path, folder_text, folder);
            path[folder] = '/';
            std::memcpy(path + folder + 1, name, name_length + 1);
            if (is_program_file(path)) return true;
        }
        // A trailing ':' yields one more, empty, entry, which is searched as '.'.
        if (!*end) return false;
        p = end + 1;
    }
}

static PlatformChild start_found(const char* name, const char* const* arguments, bool hidden) {
    char path[4096];
    if (!platform_find_program(name, path, sizeof path)) return 0;
    return platform_child_start(path, arguments, nullptr, hidden);
}

PlatformChild platform_open_document(const char* target, bool hidden) {
    const char* arguments[] = {"xdg-open", target, nullptr};
    return start_found("xdg-open", arguments, hidden);
}

PlatformChild platform_terminal_window(const char* program) {
    // xterm is tried only when x-terminal-emulator is not found or will not start.
    for (const char* terminal : {"x-terminal-emulator", "xterm"}) {
        const char* arguments[] = {terminal, "-e", program, nullptr};
        if (PlatformChild child = start_found(terminal, arguments, false)) return child;
    }
    return 0;
}

bool platform_path_exists(const char* name) {
    struct stat s;
    return name[0] && stat(name, &s) == 0;
}

bool platform_has_terminal() { return isatty(0) == 1; }

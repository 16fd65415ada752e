#include "platform/process.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/standard_output.h"
#include "platform/terminal.h"

size_t platform_program_path(char* buffer, size_t capacity) {
    if (capacity == 0) return 0;
    ssize_t n = readlink("/proc/self/exe", buffer, capacity - 1);
    if (n <= 0) {
        buffer[0] = 0;
        return 0;
    }
    buffer[n] = 0;
    return size_t(n);
}

bool platform_change_directory(const char* path) { return chdir(path) == 0; }

// What every end of the process does first: gathered output goes out and
// a terminal in full-screen use is given back as it was.
static void before_exit() {
    platform_flush_standard_output_at_exit();
    platform_terminal_restore();
    fflush(stdout);
    fflush(stderr);
}

void platform_exit(int code) {
    before_exit();
    _exit(code);
}

// Termination requests. As with the arithmetic fault, the signal handler
// only writes the number to a pipe; a watcher thread, blocked on the pipe,
// runs the handler.
namespace {

constexpr int TERMINATION_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
void (*termination_handler)(int) = nullptr;
int termination_pipe[2] = {-1, -1};
pid_t termination_watcher_process = 0;
// Atomic, not volatile: the writer of a broken pipe asks from a thread.
std::atomic<int> termination_requested{0};

[[noreturn]] void end_as_by_default(int signal_number) {
    signal(signal_number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
    _exit(128 + signal_number);
}

void* termination_watcher(void*) {
    unsigned char number;
    while (read(termination_pipe[0], &number, 1) != 1) {
        if (errno != EINTR) return nullptr;
    }
    termination_handler(number);
    platform_exit_by_signal(number);
}

// A write to a pipe whose reader has gone fails with EPIPE instead; the
// writer then asks for the end through platform_request_termination.
void on_broken_pipe(int) {}

void on_termination_signal(int signal_number) {
    int saved = errno;
    unsigned char number = static_cast<unsigned char>(signal_number);
    if (termination_requested || termination_pipe[1] < 0 || getpid() != termination_watcher_process ||
        write(termination_pipe[1], &number, 1) != 1)
        end_as_by_default(signal_number);
    termination_requested = 1;
    errno = saved;
}

}  // namespace

void platform_on_termination_request(void (*handler)(int)) {
    termination_handler = handler;
    if (termination_pipe[1] >= 0 && termination_watcher_process == getpid()) return;
    if (pipe2(termination_pipe, O_CLOEXEC) != 0) return;
    termination_watcher_process = getpid();
    pthread_t watcher;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    bool started = pthread_create(&watcher, &attributes, termination_watcher, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) {
        close(termination_pipe[0]);
        close(termination_pipe[1]);
        termination_pipe[0] = termination_pipe[1] = -1;
        return;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : TERMINATION_SIGNALS) {
        // A signal the starter ignores (a program started with nohup) stays ignored.
        struct sigaction old;
        if (sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal_number, &action, nullptr);
    }
    // A handler, not SIG_IGN: started programs get SIGPIPE back at its default.
    action.sa_handler = on_broken_pipe;
    sigaction(SIGPIPE, &action, nullptr);
}

void platform_request_termination(int signal_number) {
    if (termination_requested.exchange(1)) return;
    if (termination_pipe[1] < 0 || getpid() != termination_watcher_process) end_as_by_default(signal_number);
    unsigned char number = static_cast<unsigned char>(signal_number);
    if (write(termination_pipe[1], &number, 1) != 1) end_as_by_default(signal_number);
}

void platform_exit_by_signal(int signal_number) {
    before_exit();
    end_as_by_default(signal_number);
}

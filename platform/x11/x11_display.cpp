// The X error handlers and the report of a failed display.
#include "platform/x11/x11_display.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/window_events.h"

namespace {

std::atomic<void (*)(bool)> failure_handler{nullptr};
std::atomic<Window> program_window{0};
std::atomic<bool> failed{false};
std::atomic<bool> installed{false};

// Errors counted by the traps of this thread, and how many traps are open.
thread_local int trapped_errors = 0;
thread_local int open_traps = 0;

// The thread that met a broken connection never returns into Xlib, which
// would end the process: it sleeps while the program's end runs elsewhere.
[[noreturn]] void park_for_good() {
    for (;;) pause();
}

int on_protocol_error(Display*, XErrorEvent*) {
    if (open_traps) {
        ++trapped_errors;
        return 0;
    }
    x11_display_failed(false);
    return 0;
}

int on_connection_broken(Display*) {
    x11_display_failed(true);
    park_for_good();
}

// ---- faults in the display libraries ----
//
// Some paths of the GL library read a reply that a broken connection never
// gave and fault, before Xlib ever calls the I/O-error handler. A
// segmentation fault on the guarded thread while a connection to the
// server is found closed is that failure; the signal handler can only
// tell a watcher thread (blocked on a pipe until then) and sleep; any
// other fault goes to the handler that was there before.

constexpr int WATCHED_CONNECTIONS = 4;
std::atomic<int> watched_fds[WATCHED_CONNECTIONS] = {-1, -1, -1, -1};
int fault_pipe[2] = {-1, -1};
std::atomic<bool> guarding{false};
pthread_t guarded_thread;
struct sigaction previous_segv_action;

bool connection_closed(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) != 1) return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    char byte;
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

bool some_connection_closed() {
    for (auto& fd : watched_fds) {
        int f = fd.load();
        if (f >= 0 && connection_closed(f)) return true;
    }
    return false;
}

// A dying server closes its connections one after another: the fault may
// come from the first one closed while the watched ones are still open
// for a moment. A fault that is not ours waits that moment before it
// takes its course.
bool display_gone_soon() {
    for (int tries = 0; tries < 20; ++tries) {
        if (failed.load() || some_connection_closed()) return true;
        timespec pause{0, 5'000'000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

void on_segmentation_fault(int, siginfo_t*, void*) {
    int saved = errno;
    if (guarding.load() && pthread_equal(pthread_self(), guarded_thread) && display_gone_soon()) {
        char byte = 1;
        if (fault_pipe[1] >= 0 && write(fault_pipe[1], &byte, 1) == 1) park_for_good();
    }
    errno = saved;
    // Not ours: the handler from before takes it (returning re-runs the
    // faulting instruction under it).
    sigaction(SIGSEGV, &previous_segv_action, nullptr);
}

void* fault_watcher(void*) {
    char byte;
    while (read(fault_pipe[0], &byte, 1) != 1)
        if (errno != EINTR) return nullptr;
    x11_display_failed(false);
    return nullptr;
}

}  // namespace

void x11_watch_connection(Display* display) {
    int fd = ConnectionNumber(display);
    for (auto& slot : watched_fds) {
        int free_slot = -1;
        if (slot.load() == fd || slot.compare_exchange_strong(free_slot, fd)) return;
    }
}

void platform_window_guard_faults() {
    if (guarding.load()) return;
    if (pipe(fault_pipe) != 0) return;
    pthread_t watcher;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    bool started = pthread_create(&watcher, &attributes, fault_watcher, nullptr) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return;
    guarded_thread = pthread_self();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_segmentation_fault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGSEGV, &action, &previous_segv_action);
    guarding = true;
}

void x11_set_program_window(Window window) { program_window.store(window); }
Window x11_program_window() { return program_window.load(); }

void x11_install_error_handlers() {
    if (installed.exchange(true)) return;
    XSetErrorHandler(on_protocol_error);
    XSetIOErrorHandler(on_connection_broken);
}

Display* x11_open_display() {
    x11_install_error_handlers();
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return nullptr;
    return XOpenDisplay(nullptr);
}

void x11_display_failed(bool stuck) {
    if (failed.exchange(true)) {
        if (stuck) park_for_good();
        return;
    }
    if (auto handler = failure_handler.load()) handler(stuck);
    else _exit(1);  // before the runtime listens no thread of it runs yet
    if (stuck) park_for_good();
}

bool x11_display_has_failed() { return failed.load(); }

void platform_on_display_failure(void (*handler)(bool stuck)) {
    x11_install_error_handlers();
    failure_handler.store(handler);
}

void platform_window_library_failed() {
    x11_display_failed(true);
    park_for_good();
}

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display), saved_errors_(trapped_errors) {
    ++open_traps;
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(display_, False);
    --open_traps;
}

bool X11ErrorTrap::failed() {
    XSync(display_, False);
    return trapped_errors != saved_errors_;
}

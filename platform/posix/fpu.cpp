#include "platform/fpu.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
static uint16_t read_control_word() {
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void platform_fpu_set_extended_precision() {
    uint16_t cw = read_control_word();
    cw = uint16_t((cw & ~0x0300u) | 0x0300u);  // PC field = 11b: 64-bit mantissa
    __asm__ volatile("fldcw %0" : : "m"(cw));
}

int platform_fpu_precision_control() { return (read_control_word() >> 8) & 3; }
#else
void platform_fpu_set_extended_precision() {}
int platform_fpu_precision_control() { return -1; }
#endif

// The fault handler shows a message box and ends the process, which takes
// the window system, the heap and stdio: nothing a signal handler may call.
// So the signal handler only writes the signal number to a pipe and parks
// the faulting thread; a watcher thread, blocked on the pipe until then,
// runs the handler outside signal context.
static void (*fault_handler)(int) = nullptr;
static int fault_pipe[2] = {-1, -1};
static pid_t watcher_process = 0;  // a forked child has no watcher

static void* fault_watcher(void*) {
    unsigned char number;
    while (read(fault_pipe[0], &number, 1) != 1) {
        if (errno != EINTR) return nullptr;
    }
    fault_handler(number);
    _exit(0);
}

static void on_fault(int signal_number) {
    unsigned char number = static_cast<unsigned char>(signal_number);
    if (fault_pipe[1] < 0 || getpid() != watcher_process || write(fault_pipe[1], &number, 1) != 1) {
        // No watcher: the handler has to run here.
        if (fault_handler) fault_handler(signal_number);
        _exit(0);
    }
    // Returning would re-run the faulting instruction for ever: wait for
    // the watcher to end the process.
    for (;;) {
        struct timespec step = {0, 16000000};
        nanosleep(&step, nullptr);
    }
}

void platform_install_arithmetic_fault_handler(void (*handler)(int)) {
    fault_handler = handler;
    if ((fault_pipe[1] < 0 || watcher_process != getpid()) && pipe(fault_pipe) == 0) {
        watcher_process = getpid();
        pthread_t watcher;
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        if (pthread_create(&watcher, &attributes, fault_watcher, nullptr) != 0) {
            close(fault_pipe[0]);
            close(fault_pipe[1]);
            fault_pipe[0] = fault_pipe[1] = -1;
            watcher_process = 0;
        }
        pthread_attr_destroy(&attributes);
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = on_fault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(SIGFPE, &action, nullptr);
}

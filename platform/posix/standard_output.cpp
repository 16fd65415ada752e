#include "platform/standard_output.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/process.h"
#include "platform/posix/lock_within.h"

namespace {

constexpr size_t GATHER_BYTES = 65536;

// One lock for the buffer and the writes, so that pieces leave in order
// whichever thread flushes.
std::mutex output_lock;
char gathered[GATHER_BYTES];
size_t gathered_length = 0;
bool reader_gone = false;

void write_all(const char* bytes, size_t length) {
    if (reader_gone) return;
    // Bytes that a stdio user put in the C library's buffer go first.
    std::fflush(stdout);
    while (length) {
        ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n > 0) {
            bytes += n;
            length -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EPIPE) {
            reader_gone = true;
            platform_request_termination(SIGPIPE);
        }
        return;  // any other failure: the bytes are lost, as a full disk loses them
    }
}

void flush_locked() {
    write_all(gathered, gathered_length);
    gathered_length = 0;
}

}  // namespace

void platform_write_standard_output(const void* bytes, size_t length) {
    std::lock_guard<std::mutex> guard(output_lock);
    if (gathered_length + length > GATHER_BYTES) {
        flush_locked();
        if (length > GATHER_BYTES) return write_all(static_cast<const char*>(bytes), length);
    }
    std::memcpy(gathered + gathered_length, bytes, length);
    gathered_length += length;
}

void platform_flush_standard_output() {
    std::lock_guard<std::mutex> guard(output_lock);
    flush_locked();
}

void platform_flush_standard_output_at_exit() {
    // A thread stopped inside a write may hold the lock for ever.
    if (!lock_within(output_lock, 500)) return;
    flush_locked();
    output_lock.unlock();
}

bool platform_standard_output_pending() {
    std::lock_guard<std::mutex> guard(output_lock);
    return gathered_length != 0;
}

bool platform_standard_output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

/*
 * Reads standard input within a timeout: -1 means nothing yet (timeout, signal or would-block), 0
 * means end or failure, otherwise the count of bytes read.
 */
#include "platform/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

int64_t platform_read_standard_input(void* buffer, size_t capacity, uint32_t timeout_ms) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&input, 1, int(timeout_ms));
    // A poll failure other than a signal counts as end of input.
    if (ready < 0) return errno == EINTR ? -1 : 0;
    if (ready == 0) return -1;
    // POLLHUP without POLLIN: the writer has gone and nothing is left.
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buffer, capacity);
        if (n >= 0) return int64_t(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
        return 0;
    }
}

bool platform_standard_input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

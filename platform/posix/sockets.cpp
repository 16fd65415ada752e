/*
 * Wraps POSIX TCP over IPv4 in integer handles: resolve a host, connect with a bounded wait,
 * listen and accept, then send and receive. Every socket is created non-blocking and
 * close-on-exec, so receive and send return SOCKET_WOULD_BLOCK instead of waiting; callers pair
 * them with platform_socket_waiting or platform_socket_wait_writable. Each call that takes a
 * handle treats a negative one as no socket. Calls interrupted by a signal are retried.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

// Non-blocking from creation, so connect returns EINPROGRESS at once and poll_one bounds the wait.
constexpr int STREAM_FLAGS = SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC;

sockaddr_in ipv4(const uint8_t address[4], uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    std::memcpy(&a.sin_addr.s_addr, address, 4);
    return a;
}

// Waits for events on one socket, restarting after signals.
int poll_one(int fd, short events, int timeout_ms) {
    pollfd p{fd, events, 0};
    int r;
    while ((r = poll(&p, 1, timeout_ms)) < 0 && errno == EINTR) {
    }
    // Readiness returns revents; a timeout or a poll error other than EINTR both return 0.
    return r > 0 ? p.revents : 0;
}

}  // namespace

bool platform_resolve_ipv4(const char* host, uint8_t address[4]) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    // Only the first result is used; with AF_INET hints its address is a sockaddr_in.
    const auto* a = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    std::memcpy(address, &a->sin_addr.s_addr, 4);
    freeaddrinfo(found);
    return true;
}

int32_t platform_socket_connect(const uint8_t address[4], uint16_t port, int32_t timeout_ms) {
    int fd = socket(AF_INET, STREAM_FLAGS, IPPROTO_TCP);
    if (fd < 0) return NO_SOCKET;
    sockaddr_in a = ipv4(address, port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // The system's own connect timeout is minutes long: bound it here.
        int error = 0;
        socklen_t length = sizeof error;
        // Closes and fails on any connect error other than in-progress, on a timeout, or when
        // SO_ERROR holds a pending error; POLLERR and POLLHUP still reach SO_ERROR, which gives
        // the actual outcome.
        if (errno != EINPROGRESS || !(poll_one(fd, POLLOUT, timeout_ms) & (POLLOUT | POLLERR | POLLHUP)) ||
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(fd);
            return NO_SOCKET;
        }
    }
    return fd;
}

int32_t platform_socket_listen(uint16_t port) {
    int fd = socket(AF_INET, STREAM_FLAGS, IPPROTO_TCP);
    if (fd < 0) return NO_SOCKET;
    // A program started again takes its port back while old connections
    // of the previous run linger in TIME_WAIT.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // The kernel caps the INT_MAX backlog at its own limit.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, INT_MAX) != 0) {
        close(fd);
        return NO_SOCKET;
    }
    return fd;
}

int32_t platform_socket_accept(int32_t listener) {
    if (listener < 0) return NO_SOCKET;
    int fd;
    while ((fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) < 0 && errno == EINTR) {
    }
    return fd < 0 ? NO_SOCKET : fd;
}

int64_t platform_socket_receive(int32_t socket, void* buffer, int64_t count) {
    // A count of zero or less gives SOCKET_WOULD_BLOCK, not 0, because a 0 from recv means the
    // peer closed the stream.
    if (socket < 0 || count <= 0) return SOCKET_WOULD_BLOCK;
    ssize_t r;
    while ((r = recv(socket, buffer, static_cast<size_t>(count), 0)) < 0 && errno == EINTR) {
    }
    if (r >= 0) return r;
    return errno == EAGAIN || errno == EWOULDBLOCK ? SOCKET_WOULD_BLOCK : SOCKET_FAILED;
}

int64_t platform_socket_waiting(int32_t socket) {
    int waiting = 0;
    // Bytes readable now; any failure reads as 0.
    if (socket < 0 || ioctl(socket, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return waiting;
}

int64_t platform_socket_send(int32_t socket, const void* buffer, int64_t count) {
    if (socket < 0) return SOCKET_FAILED;
    if (count <= 0) return 0;
    ssize_t r;
    // MSG_NOSIGNAL turns a closed peer into EPIPE, and so SOCKET_FAILED, instead of a SIGPIPE.
    while ((r = send(socket, buffer, static_cast<size_t>(count), MSG_NOSIGNAL)) < 0 && errno == EINTR) {
    }
    if (r >= 0) return r;
    return errno == EAGAIN || errno == EWOULDBLOCK ? SOCKET_WOULD_BLOCK : SOCKET_FAILED;
}

bool platform_socket_wait_writable(int32_t socket, int32_t timeout_ms) {
    // A missing socket counts as writable, so the wait ends and the next send returns
    // SOCKET_FAILED.
    if (socket < 0) return true;
    return poll_one(socket, POLLOUT, timeout_ms) != 0;
}

void platform_socket_shutdown_send(int32_t socket) {
    // The peer reads end of stream; receiving still works.
    if (socket >= 0) shutdown(socket, SHUT_WR);
}

int32_t platform_socket_local_port(int32_t socket) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (socket < 0 || getsockname(socket, reinterpret_cast<sockaddr*>(&a), &length) != 0) return -1;
    // Host byte order; after listening on port 0 this is the port the system chose.
    return ntohs(a.sin_port);
}

void platform_socket_close(int32_t socket) {
    if (socket >= 0) close(socket);
}

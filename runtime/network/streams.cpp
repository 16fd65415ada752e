// Bytes on a stream: the receive buffer, sending, and the network branches
// of GET, PUT, LOF and EOF.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/sockets.h"
#include "runtime/core/clock.h"
#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/network/network.h"
#include "runtime/network/network_files.h"
#include "runtime/values/basic_string.h"

int32_t send_stall_ms = 500;

namespace {

constexpr int32_t FIRST_CAPACITY = 1024;

int32_t socket_of(const StreamBuffer* b) {
    const NetConnection* c = b->connection;
    return c && c->socket ? *c->socket : NO_SOCKET;
}

// The stream behind a negative number, or null after raising error 52.
StreamBuffer* stream_or_raise(int32_t number) {
    StreamBuffer* b = network_stream(number);
    if (!b) raise_error(52);
    return b;
}

// Doubles the buffer; false when it cannot grow (the bytes then wait in
// the system until GET makes room).
bool grow(StreamBuffer* b) {
    if (b->capacity > INT32_MAX / 2) return false;
    auto* grown = static_cast<uint8_t*>(std::realloc(b->data, size_t(b->capacity) * 2));
    if (!grown) {
        raise_error(257);
        return false;
    }
    b->data = grown;
    b->capacity *= 2;
    return true;
}

// A peer that has closed or reset the connection is gone for good: its
// socket goes back to the system at once, and the stream stays, with the
// bytes already received, until CLOSE; receives then find nothing and
// sends fail at once, without a system call.
void release_socket(StreamBuffer* b) {
    NetConnection* c = b->connection;
    if (!c || !c->socket || *c->socket == NO_SOCKET) return;
    platform_socket_close(*c->socket);
    *c->socket = NO_SOCKET;
}

// A variable GET may fill in its own storage.
bool receivable(const BasicString* s) { return !s->is_fixed_length && !s->is_read_only && !s->field_binding; }

// Takes the first count bytes off the front.
void take(StreamBuffer* b, int32_t count) {
    b->length -= count;
    if (b->length > 0) std::memmove(b->data, b->data + count, size_t(b->length));
}

}  // namespace

void receive_pending(StreamBuffer* b) {
    if (socket_of(b) == NO_SOCKET) return;  // the peer has gone: nothing more will come
    if (b->capacity == 0) {
        b->data = static_cast<uint8_t*>(std::malloc(FIRST_CAPACITY));
        if (!b->data) return raise_error(257);
        b->length = 0;
        b->capacity = FIRST_CAPACITY;
    }
    for (;;) {
        if (b->length == b->capacity && !grow(b)) return;
        int32_t room = b->capacity - b->length;
        int64_t got = platform_socket_receive(socket_of(b), b->data + b->length, room);
        if (got == SOCKET_WOULD_BLOCK) return;
        if (got <= 0) return release_socket(b);
        b->length += int32_t(got);
        if (got != room) return;
    }
}

// Every byte goes out unless the peer is gone or stops taking bytes for
// send_stall_ms: half a second, about what a full send buffer takes to
// drain to a peer that reads, so that one client that never reads cannot
// hold a host up for long. What is left then is dropped without a report, as for a
// failed send, and the sending side is shut: the peer reads what it got
// followed by the end of the stream, never a stream with a gap in it, and
// every later PUT fails at once instead of waiting out the stall again.
// Receiving on the stream goes on.
void send_bytes(StreamBuffer* b, const void* data, int64_t count) {
    const NetConnection* c = b->connection;
    if (!b->is_network || !c || c->protocol != PROTOCOL_TCPIP ||
        (c->role != ROLE_CLIENT && c->role != ROLE_ACCEPTED))
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int64_t stalled_since = -1;
    while (count > 0) {
        int64_t sent = platform_socket_send(socket_of(b), bytes, count);
        if (sent == SOCKET_FAILED) return;
        if (sent > 0) {
            bytes += sent;
            count -= sent;
            stalled_since = -1;
            continue;
        }
        int64_t now = clock_ms();
        if (stalled_since < 0) stalled_since = now;
        if (stop_requested.load()) return;
        if (now - stalled_since >= send_stall_ms) {
            platform_socket_shutdown_send(socket_of(b));
            return;
        }
        // Short steps keep a stop request (the window closing) served.
        platform_socket_wait_writable(socket_of(b), 50);
    }
}

void network_get_variable(int32_t number, void* data, int64_t size) {
    if (pending_error.load()) return;
    StreamBuffer* b = stream_or_raise(number);
    if (!b) return;
    receive_pending(b);
    if (size < 0 || b->length < size) {
        b->incomplete = 1;
        return;
    }
    b->incomplete = 0;
    shared_memory_copy(data, b->data, size_t(size));
    take(b, int32_t(size));
}

void network_get_string(int32_t number, BasicString* s) {
    if (pending_error.load()) return;
    StreamBuffer* b = stream_or_raise(number);
    if (!b) return;
    b->incomplete = 0;
    if (b->length == 0 && socket_of(b) == NO_SOCKET) {
        // The peer has gone and everything it sent has been taken.
        if (s->length) string_assign(s, empty_string);
        return;
    }
    // Nothing kept from before: the waiting bytes go straight into the
    // variable's storage when it has room, else into a new string that
    // the variable takes over, without a copy in between.
    int64_t waiting = b->length == 0 && receivable(s) ? platform_socket_waiting(socket_of(b)) : 0;
    if (waiting > 0) {
        if (waiting > INT32_MAX) waiting = INT32_MAX;
        BasicString* into = s->length >= waiting ? s : string_new(int32_t(waiting), 1);
        int64_t got = platform_socket_receive(socket_of(b), into->chars, waiting);
        if (got <= 0) {
            if (got != SOCKET_WOULD_BLOCK) release_socket(b);
            got = 0;
        }
        string_set_length(into, int32_t(got));
        if (into != s) string_assign(s, into);
        return;
    }
    receive_pending(b);
    BasicString* bytes = b->length ? string_from_bytes(b->data, b->length) : empty_string;
    b->length = 0;
    string_assign(s, bytes);
}

void network_put_bytes(int32_t number, const void* data, int64_t size) {
    if (pending_error.load()) return;
    StreamBuffer* b = stream_or_raise(number);
    if (b) send_bytes(b, data, size);
}

int64_t network_length(int32_t number) {
    StreamBuffer* b = stream_or_raise(number);
    if (!b) return 0;
    receive_pending(b);
    return b->length;
}

int32_t network_end_of_file(int32_t number) {
    StreamBuffer* b = stream_or_raise(number);
    return b && b->incomplete ? -1 : 0;
}

// Opening and closing network objects, and the records behind their
// negative numbers.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sockets.h"
#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/network/network.h"
#include "runtime/values/basic_string.h"

// Both record types live in slots reached through handle_list_get, so these checks hold each of
// them within NETWORK_RECORD_SIZE at compile time.
static_assert(sizeof(StreamBuffer) <= NETWORK_RECORD_SIZE);
static_assert(sizeof(NetConnection) <= NETWORK_RECORD_SIZE);

int32_t connect_timeout_ms = 5000;

namespace {

// A program number is -(handle + 1). For example, -3 names handle 2. Zero and positive numbers
// never name a network record.
SpecialHandle* special_record(int32_t number) {
    if (number >= 0) return nullptr;
    return static_cast<SpecialHandle*>(handle_list_get(special_handles, -number - 1));
}

// A NetConnection around a socket, which it takes over; null when the
// lists are exhausted (the socket is then closed).
NetConnection* new_connection(uint8_t role, int32_t socket, int32_t port) {
    // The socket sits in its own heap cell so that release_socket can set it to NO_SOCKET while
    // the record stays. On either failure the socket is closed here, so the caller no longer owns
    // it. Error 257 is raised only when the cell itself could not be allocated.
    auto* cell = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
    int32_t handle = cell ? handle_list_acquire(network_connections) : 0;
    if (handle == 0) {
        if (!cell) raise_error(257);
        std::free(cell);
        platform_socket_close(socket);
        return nullptr;
    }
    *cell = socket;
    auto* c = static_cast<NetConnection*>(handle_list_get(network_connections, handle));
    *c = NetConnection{PROTOCOL_TCPIP, role, cell, port};
    return c;
}

// A socket already released is not closed twice. After this call the record's slot is back in the
// list, and c must not be used again.
void free_connection(NetConnection* c) {
    if (c->protocol == PROTOCOL_TCPIP && c->socket) {
        if (*c->socket != NO_SOCKET) platform_socket_close(*c->socket);
        std::free(c->socket);
        c->socket = nullptr;
    }
    handle_list_release(network_connections, handle_list_handle_of(network_connections, c));
}

// The negative number of a new special handle over target, or 0.
int32_t new_special(int32_t kind, void* target) {
    // Handle 0 is acquire's failure value, so a successful result is -2 or lower.
    int32_t handle = handle_list_acquire(special_handles);
    if (handle == 0) return 0;
    auto* s = static_cast<SpecialHandle*>(handle_list_get(special_handles, handle));
    s->kind = kind;
    s->target = target;
    return -(handle + 1);
}

// A stream over a new connection: its negative number, or 0.
int32_t new_stream(uint8_t role, int32_t socket, int32_t port) {
    // Each failure undoes the earlier steps. When no stream block is left, the connection and its
    // socket go. When no special handle is left, the block goes too. The result is 0 in both
    // cases.
    NetConnection* c = new_connection(role, socket, port);
    if (!c) return 0;
    int32_t handle = handle_list_acquire(network_blocks);
    if (handle == 0) {
        free_connection(c);
        return 0;
    }
    auto* b = static_cast<StreamBuffer*>(handle_list_get(network_blocks, handle));
    *b = StreamBuffer{nullptr, 0, 0, 0, 1, c};
    int32_t number = new_special(SPECIAL_STREAM, b);
    if (number == 0) {
        free_connection(c);
        handle_list_release(network_blocks, handle);
    }
    return number;
}

// Port 0 passes, and network_bound_port then reports the port the system picked. A rounded value
// out of int32 range comes back as INT32_MIN and fails here.
bool port_usable(int32_t port) { return port >= 0 && port <= 65535; }

// Parses spec; raises the error of a malformed text.
bool parse_or_raise(BasicString* text, SpecKind kind, ConnectionSpec& spec) {
    // A null text parses as empty and is malformed. A text can raise both error 6 and error 5.
    spec = parse_connection_spec(text ? text->chars : nullptr, text ? text->length : 0, kind);
    if (spec.overflow) raise_error(6);
    if (spec.malformed) raise_error(5);
    return !spec.malformed && !spec.overflow;
}

}  // namespace

StreamBuffer* network_stream(int32_t number) {
    SpecialHandle* s = special_record(number);
    return s && s->kind == SPECIAL_STREAM ? static_cast<StreamBuffer*>(s->target) : nullptr;
}

int32_t open_client(BasicString* text) {
    if (pending_error.load()) return 0;
    ConnectionSpec spec;
    if (!parse_or_raise(text, SpecKind::client, spec)) return 0;
    // An unusable port such as 70000 or -1 gives 0 without raising any error.
    if (!port_usable(spec.port)) return 0;
    std::string host(reinterpret_cast<const char*>(text->chars) + spec.host_start, size_t(spec.host_length));
    uint8_t address[4];
    // c_str() would stop at an embedded NUL and resolve a shorter name, so such a host is refused.
    if (host.find('\0') != std::string::npos || !platform_resolve_ipv4(host.c_str(), address)) return 0;
    // The connect waits at most connect_timeout_ms. A failure returns 0 quietly.
    int32_t socket = platform_socket_connect(address, uint16_t(spec.port), connect_timeout_ms);
    if (socket == NO_SOCKET) return 0;
    return new_stream(ROLE_CLIENT, socket, spec.port);
}

int32_t open_host(BasicString* text) {
    if (pending_error.load()) return 0;
    ConnectionSpec spec;
    if (!parse_or_raise(text, SpecKind::host, spec)) return 0;
    if (!port_usable(spec.port)) return 0;
    int32_t socket = platform_socket_listen(uint16_t(spec.port));
    if (socket == NO_SOCKET) return 0;
    // On failure new_connection has already closed the listening socket.
    NetConnection* c = new_connection(ROLE_HOST, socket, spec.port);
    if (!c) return 0;
    int32_t number = new_special(SPECIAL_HOST, c);
    if (number == 0) free_connection(c);
    return number;
}

int32_t accept_connection(int32_t number) {
    if (pending_error.load()) return 0;
    SpecialHandle* s = special_record(number);
    if (!s || s->kind != SPECIAL_HOST) {
        raise_error(258);
        return 0;
    }
    auto* host = static_cast<NetConnection*>(s->target);
    int32_t socket = platform_socket_accept(host->socket ? *host->socket : NO_SOCKET);
    if (socket == NO_SOCKET) return 0;
    // An accepted stream records port 0; only clients and hosts keep the port of the text.
    return new_stream(ROLE_ACCEPTED, socket, 0);
}

int32_t network_bound_port(int32_t number) {
    SpecialHandle* s = special_record(number);
    if (!s || s->kind != SPECIAL_HOST) return -1;
    auto* host = static_cast<NetConnection*>(s->target);
    return host->socket ? platform_socket_local_port(*host->socket) : -1;
}

// This takes a list handle, not a program number: callers pass -number - 1. For a host, only the
// special handle is released, so its connection and socket remain.
void close_connection(int32_t handle) {
    auto* s = static_cast<SpecialHandle*>(handle_list_get(special_handles, handle));
    if (!s) return;
    if (s->kind == SPECIAL_STREAM) {
        auto* b = static_cast<StreamBuffer*>(s->target);
        if (b->connection) free_connection(b->connection);
        // A nonzero capacity means receive_pending allocated data.
        if (b->capacity != 0) std::free(b->data);
        *b = StreamBuffer{};
        handle_list_release(network_blocks, handle_list_handle_of(network_blocks, b));
    }
    handle_list_release(special_handles, handle);
}

void network_close(int32_t number) {
    if (pending_error.load()) return;
    StreamBuffer* b = network_stream(number);
    // A host is passed over: its socket stays open until the process ends.
    if (b && b->is_network) close_connection(-number - 1);
}

void network_close_all() {
    if (!special_handles) return;
    // Handles run from 1 through highest. Hosts are skipped here, as in network_close.
    for (int32_t handle = 1; handle <= special_handles->highest; ++handle) {
        StreamBuffer* b = network_stream(-(handle + 1));
        if (b && b->is_network) close_connection(handle);
    }
}

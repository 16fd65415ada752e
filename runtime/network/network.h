// TCP/IP clients, hosts and accepted connections. The program sees each
// as a negative number, -(handle + 1) of its record in the special-handle
// list; GET, PUT, LOF, EOF and CLOSE reach them through network_files.h.
#pragma once
#include <cstdint>

struct BasicString;

struct NetConnection {
    uint8_t protocol;  // 1 TCP/IP, the only protocol
    uint8_t role;      // 1 client, 2 host, 3 accepted connection
    int32_t* socket;   // a heap cell holding the system's socket; closing frees it
    int32_t port;      // the port of the specification text (clients and hosts)
};

struct StreamBuffer {
    uint8_t* data;         // received bytes GET has not taken; null until the first receive
    int32_t length;
    int32_t capacity;      // 0 until the first receive; doubles, never shrinks
    uint8_t incomplete;    // the last fixed-size GET found too few bytes
    uint8_t is_network;
    NetConnection* connection;
};

constexpr int32_t SPECIAL_STREAM = 1;
constexpr int32_t SPECIAL_HOST = 2;
constexpr uint8_t PROTOCOL_TCPIP = 1;
constexpr uint8_t ROLE_CLIENT = 1, ROLE_HOST = 2, ROLE_ACCEPTED = 3;

// ---- Specification texts: "TCP/IP:" port ":" host and "TCP/IP:" port.
enum class SpecKind { client, host };
constexpr int32_t SPEC_MAX_PARTS = 10;  // a longer text is malformed
struct ConnectionSpec {
    bool malformed;
    bool overflow;        // the port's VAL overflowed (error 6, port 0)
    int32_t port;         // VAL of part 2, rounded to nearest, ties to even
    int32_t host_start;   // part 3 of a client text, as offset and length
    int32_t host_length;
};
ConnectionSpec parse_connection_spec(const uint8_t* text, int32_t length, SpecKind kind);

// ---- The four functions. Each returns 0 (or "") at once while an error
// is pending.
int32_t open_client(BasicString* spec);
int32_t open_host(BasicString* spec);
int32_t accept_connection(int32_t number);
BasicString* connection_address(int32_t number);

// ---- Internal operations, visible to the tests.
void receive_pending(StreamBuffer* buffer);
void send_bytes(StreamBuffer* buffer, const void* data, int64_t count);
void close_connection(int32_t handle);
// The machine's public address from the server FERIX_ADDRESS_SERVER names
// (host or host:port), as a temporary; "" when none is set or none answers.
BasicString* lookup_public_address();

// The address a lookup reply holds: the first run of digits and dots with
// exactly three dots that some other character follows. Returns its length
// (0: none) and its 0-based start in *start.
int32_t scan_reply_address(const uint8_t* text, int32_t length, int32_t* start);

// The stream record behind a negative number, or null.
StreamBuffer* network_stream(int32_t number);
// The port a host's socket is bound to (the system's pick for port 0), or -1.
int32_t network_bound_port(int32_t number);

// Bounds on the waits the system would otherwise make long: a connect
// that is never answered, and a send to a peer that stopped reading.
// Tests lower them.
extern int32_t connect_timeout_ms;
extern int32_t send_stall_ms;

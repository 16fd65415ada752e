// TCP over IPv4 for the network statements. Sockets are small non-negative
// numbers; -1 stands for none. Every socket handed out is non-blocking,
// and no call here ever raises SIGPIPE.
#pragma once
#include <cstdint>

constexpr int32_t NO_SOCKET = -1;

// The first IPv4 address of a host name or dotted address, in network
// byte order (address[0] is the first number). False when none is found.
bool platform_resolve_ipv4(const char* host, uint8_t address[4]);

// A connected stream socket, or NO_SOCKET when the connection is refused,
// fails, or is not made within timeout_ms.
int32_t platform_socket_connect(const uint8_t address[4], uint16_t port, int32_t timeout_ms);

// A socket listening on the port (0: the system picks one) on every local
// address with the largest backlog, or NO_SOCKET.
int32_t platform_socket_listen(uint16_t port);

// A client waiting on a listening socket, or NO_SOCKET when none waits.
int32_t platform_socket_accept(int32_t listener);

constexpr int64_t SOCKET_WOULD_BLOCK = -1;
constexpr int64_t SOCKET_FAILED = -2;

// Receives at most count bytes: the number received, 0 when the peer has
// closed, SOCKET_WOULD_BLOCK when nothing is waiting, SOCKET_FAILED when
// the connection failed (reset by the peer, for one).
int64_t platform_socket_receive(int32_t socket, void* buffer, int64_t count);

// The number of bytes a receive would find waiting now; 0 when none (or
// when the system cannot tell).
int64_t platform_socket_waiting(int32_t socket);
// Sends at most count bytes: the number sent, SOCKET_WOULD_BLOCK when the
// send buffer is full, SOCKET_FAILED when the peer is gone.
int64_t platform_socket_send(int32_t socket, const void* buffer, int64_t count);

// Waits until the socket can take more bytes (or has failed), at most
// timeout_ms. False when the time ran out.
bool platform_socket_wait_writable(int32_t socket, int32_t timeout_ms);

// Ends the sending side: the peer reads what was already sent, then the
// end of the stream; later sends fail at once (SOCKET_FAILED). Receiving
// goes on as before.
void platform_socket_shutdown_send(int32_t socket);

// The local port a socket is bound to, or -1.
int32_t platform_socket_local_port(int32_t socket);

void platform_socket_close(int32_t socket);

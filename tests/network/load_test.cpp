// Load and faults on loopback: many clients, many connections at once,
// peers that close, reset or stop reading, and connects never answered.
// The misbehaving peers use the system's sockets directly.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "platform/sleep.h"
#include "tests/network/fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Blocking socket with 5-second receive and send limits, so a host that misbehaves cannot hang the
// calling thread for ever. A failed connect closes the socket and returns -1.
int raw_connect(int32_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// sin_port is left zero by a{}, so the system picks the port and getsockname reads it back into
// port. backlog sizes the queue of connects not yet accepted.
int raw_listen(int backlog, int32_t& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, backlog);
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return fd;
}

bool raw_send_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a peer that is gone fail instead of raising SIGPIPE. The
        // loop is needed because send may take only part of the bytes.
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::string raw_receive(int fd, size_t count) {
    std::string got;
    char buffer[65536];
    while (got.size() < count) {
        // Stops early when the peer ends, on an error, or when the 5-second receive limit set by
        // raw_connect runs out, so a short result means failure.
        ssize_t n = recv(fd, buffer, std::min(sizeof buffer, count - got.size()), 0);
        if (n <= 0) break;
        got.append(buffer, size_t(n));
    }
    return got;
}

std::string pattern(size_t size, uint32_t seed) {
    std::string s(size, '\0');
    // Repeated linear congruential steps, keeping each step's top byte, make the bytes depend on
    // seed, so the echo test can tell one client's data from another's.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return s;
}

// Everything a stream has, by GET of strings, until count bytes or the
// time is up.
std::string get_until(int32_t number, size_t count, double seconds) {
    std::string got;
    BasicString* s = string_new(0, 0);
    auto start = Clock::now();
    while (got.size() < count && seconds_since(start) < seconds) {
        network_get_string(number, s);
        if (s->length) got.append(reinterpret_cast<const char*>(s->chars), size_t(s->length));
        else platform_sleep_ms(0);
    }
    string_free(s);
    return got;
}

TEST_F(Network, HostEchoes64KilobytesToAThousandClientsInTurn) {
    int32_t host = open_loopback_host();
    ASSERT_NE(host, 0);
    constexpr int CLIENTS = 1000;
    constexpr size_t SIZE = 65536;
    std::atomic<int> checked{0}, wrong{0};
    // Clients connect one after another on their own thread. The first wrong echo stops this
    // thread, and wrong also ends the accept loop below.
    std::thread clients([&] {
        for (int i = 0; i < CLIENTS; ++i) {
            int fd = raw_connect(port);
            std::string sent = pattern(SIZE, uint32_t(i));
            if (fd < 0 || !raw_send_all(fd, sent) || raw_receive(fd, SIZE) != sent) ++wrong;
            else ++checked;
            if (fd >= 0) close(fd);
            if (wrong) return;
        }
    });
    auto start = Clock::now();
    for (int i = 0; i < CLIENTS && !wrong && seconds_since(start) < 60; ++i) {
        int32_t accepted = 0;
        while (!accepted && !wrong && seconds_since(start) < 60) {
            accepted = accept_connection(host);
            if (!accepted) platform_sleep_ms(0);
        }
        if (!accepted) break;
        std::string got = get_until(accepted, SIZE, 10);
        network_put_bytes(accepted, got.data(), int64_t(got.size()));
        network_close(accepted);
        // The host holds -2, and each accepted stream is closed before the next accept, so every
        // accepted connection is numbered -3.
        EXPECT_EQ(accepted, -3);  // reused every time
    }
    clients.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(checked.load(), CLIENTS);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Network, TwoHundredConnectionsOpenAtOnce) {
    int32_t host = open_loopback_host();
    constexpr int COUNT = 200;
    int32_t clients[COUNT], accepted[COUNT];
    for (int i = 0; i < COUNT; ++i) {
        clients[i] = open_client(temporary(client_text()));
        ASSERT_NE(clients[i], 0) << i;
        // Each client sends its index before any accept, so the bytes wait in the queued
        // connections.
        network_put_bytes(clients[i], &i, 4);
    }
    // Accepts need not come in connect order, so the indexes are collected in a set, and each
    // answer goes back over the connection the index came from.
    std::set<int32_t> seen;
    for (int i = 0; i < COUNT; ++i) {
        accepted[i] = 0;
        for (int k = 0; k < 2000 && !accepted[i]; ++k)
            if (!(accepted[i] = accept_connection(host))) platform_sleep_ms(1);
        ASSERT_NE(accepted[i], 0) << i;
        ASSERT_EQ(wait_for_bytes(accepted[i], 4), 4);
        int32_t index = -1;
        network_get_variable(accepted[i], &index, 4);
        seen.insert(index);
        int32_t answer = index + 1000;
        network_put_bytes(accepted[i], &answer, 4);
    }
    EXPECT_EQ(seen.size(), size_t(COUNT));
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), COUNT - 1);
    for (int i = 0; i < COUNT; ++i) {
        ASSERT_EQ(wait_for_bytes(clients[i], 4), 4);
        int32_t answer = 0;
        network_get_variable(clients[i], &answer, 4);
        EXPECT_EQ(answer, i + 1000);
    }
    std::set<int32_t> numbers(clients, clients + COUNT);
    numbers.insert(accepted, accepted + COUNT);
    EXPECT_EQ(numbers.size(), size_t(2 * COUNT));
    // The host is -2, the 200 clients take -3 to -202 and the accepted connections -203 to -402,
    // so the smallest number is -(2*200+2).
    EXPECT_EQ(*numbers.begin(), -(2 * COUNT + 2));
    EXPECT_EQ(*numbers.rbegin(), -3);
}

TEST_F(Network, PeerClosingMidStreamLosesNoByte) {
    int32_t host = open_loopback_host();
    const std::string sent = pattern(100000, 7);
    std::thread peer([&] {
        int fd = raw_connect(port);
        raw_send_all(fd, sent);
        close(fd);
    });
    int32_t accepted = 0;
    for (int k = 0; k < 5000 && !accepted; ++k)
        if (!(accepted = accept_connection(host))) platform_sleep_ms(1);
    ASSERT_NE(accepted, 0);
    std::string got = get_until(accepted, sent.size(), 10);
    peer.join();
    EXPECT_TRUE(got == sent) << got.size();
    // After all 100000 bytes, nothing more arrives within 50 ms.
    EXPECT_EQ(get_until(accepted, 1, 0.05), "");
    // Writes to a peer that has closed neither raise an error nor stop the process.
    for (int i = 0; i < 50; ++i) network_put_bytes(accepted, sent.data(), 1000);  // peer gone, no SIGPIPE
    EXPECT_EQ(network_length(accepted), 0);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Network, PeerResettingKeepsTheBytesAlreadyReceived) {
    int32_t host = open_loopback_host();
    int fd = raw_connect(port);
    ASSERT_GE(fd, 0);
    int32_t accepted = 0;
    for (int k = 0; k < 2000 && !accepted; ++k)
        if (!(accepted = accept_connection(host))) platform_sleep_ms(1);
    ASSERT_NE(accepted, 0);
    const std::string sent = pattern(3000, 9);
    raw_send_all(fd, sent);
    ASSERT_EQ(wait_for_bytes(accepted, 3000), 3000);
    // A linger time of zero makes close send a reset instead of ending the stream in order.
    linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
    platform_sleep_ms(20);
    auto start = Clock::now();
    for (int i = 0; i < 20; ++i) network_put_bytes(accepted, "after reset", 11);
    // PUTs to the peer that was reset return within a second and report nothing.
    EXPECT_LT(seconds_since(start), 1.0);
    // The 3000 bytes received before the reset stay in the buffer, and GET still reads them in
    // full.
    EXPECT_EQ(network_length(accepted), 3000);
    EXPECT_TRUE(get_until(accepted, 3000, 1) == sent);
    EXPECT_EQ(network_length(accepted), 0);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Network, ALongPutIsSentWholeToASlowReader) {
    int32_t listen_port;
    int listener = raw_listen(4, listen_port);
    port = listen_port;
    const std::string sent = pattern(8 << 20, 11);
    std::string got;
    std::thread peer([&] {
        int fd = accept(listener, nullptr, nullptr);
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        char buffer[65536];
        // The reader sleeps 1 ms whenever its total lands in the first 64 KiB of a mebibyte, so
        // the 8 MiB PUT meets a reader that is slow but never stops, and the PUT must keep sending
        // what earlier sends left over.
        for (ssize_t n; got.size() < sent.size() && (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            got.append(buffer, size_t(n));
            platform_sleep_ms(got.size() % 1048576 < 65536 ? 1 : 0);
        }
        close(fd);
    });
    int32_t client = open_client(temporary(client_text()));
    ASSERT_NE(client, 0);
    network_put_bytes(client, sent.data(), int64_t(sent.size()));  // one send would take only part
    peer.join();
    close(listener);
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
}

TEST_F(Network, PutToAPeerThatStopsReadingGivesUpAfterTheStall) {
    // The stall limit is lowered to 300 ms. The peer accepts but never reads, so the socket
    // buffers fill and a PUT must at last wait.
    send_stall_ms = 300;
    int32_t listen_port;
    int listener = raw_listen(4, listen_port);
    port = listen_port;
    int32_t client = open_client(temporary(client_text()));
    ASSERT_NE(client, 0);
    int fd = accept(listener, nullptr, nullptr);
    ASSERT_GE(fd, 0);

    std::string stream;
    const std::string chunk = pattern(1 << 20, 13);
    auto start = Clock::now();
    double longest = 0;
    // Puts 1 MiB chunks, at most 64 of them, until one PUT takes 0.3 s. stream keeps every byte
    // handed to PUT, so the reader's bytes can be checked against it.
    for (int i = 0; i < 64 && longest < 0.3; ++i) {
        auto t = Clock::now();
        network_put_bytes(client, chunk.data(), int64_t(chunk.size()));
        longest = std::max(longest, seconds_since(t));
        stream += chunk;
    }
    EXPECT_GE(longest, 0.3);      // the buffers filled and PUT waited
    EXPECT_LT(longest, 1.0);      // for about the stall limit, not for ever
    EXPECT_LT(seconds_since(start), 10.0);
    EXPECT_EQ(pending_error.load(), 0);

    // After giving up, PUT fails at once, and reports nothing.
    for (int i = 0; i < 3; ++i) {
        auto t = Clock::now();
        network_put_bytes(client, chunk.data(), int64_t(chunk.size()));
        EXPECT_LT(seconds_since(t), 0.05) << "PUT " << i << " after the stall";
        stream += chunk;
    }
    EXPECT_EQ(pending_error.load(), 0);

    // The peer reads again, and PUTs go on meanwhile: it gets the stream's
    // beginning, byte for byte, then its end, never a gap followed by
    // later bytes.
    timeval limit{2, 0};
    // The 2-second receive limit ends the reader even if the stream never ends. In that case n is
    // -1 and errno is kept for the message.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string got;
    ssize_t n = -1;
    int error = 0;
    std::thread peer([&] {
        char buffer[65536];
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) got.append(buffer, size_t(n));
        error = errno;
    });
    platform_sleep_ms(100);
    for (int i = 0; i < 3; ++i) {
        network_put_bytes(client, chunk.data(), int64_t(chunk.size()));
        stream += chunk;
    }
    peer.join();
    // recv returning 0 means the client ended its sending direction, while the last check shows
    // that it still receives.
    EXPECT_EQ(n, 0) << "the stream ends instead of stalling (errno " << error << ")";
    EXPECT_GT(got.size(), 0u);
    // got is shorter than stream, since the bytes PUT after the stall never arrive, and compare
    // checks that got is a prefix of stream with no gap.
    EXPECT_LT(got.size(), stream.size());
    EXPECT_TRUE(stream.compare(0, got.size(), got) == 0);

    // The other direction still works.
    ASSERT_TRUE(raw_send_all(fd, "still listening"));
    EXPECT_EQ(get_until(client, 15, 2), "still listening");
    EXPECT_EQ(pending_error.load(), 0);
    close(fd);
    close(listener);
}

TEST_F(Network, ConnectThatIsNeverAnsweredIsBounded) {
    connect_timeout_ms = 300;
    int32_t listen_port;
    // A backlog of 0 and no accept: the four nonblocking connects below fill the queue.
    int listener = raw_listen(0, listen_port);  // a queue that nobody accepts from
    port = listen_port;
    int fills[4];
    int filled = 0;
    for (auto& f : fills) {
        f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
        pollfd p{f, POLLOUT, 0};
        // A connect counts as answered when the socket becomes writable within 200 ms.
        if (poll(&p, 1, 200) == 1) ++filled;
    }
    // At least one connect must be left unanswered, or open_client would not meet a connect that
    // is never answered.
    ASSERT_LT(filled, 4) << "the system answered every connect: the queue never filled";
    auto start = Clock::now();
    EXPECT_EQ(open_client(temporary(client_text())), 0);
    double waited = seconds_since(start);
    // open_client gives up after about connect_timeout_ms (300 ms) and returns 0 without an error,
    // well before the 2-second bound.
    EXPECT_GE(waited, 0.25);
    EXPECT_LT(waited, 2.0);
    EXPECT_EQ(pending_error.load(), 0);
    for (int f : fills) close(f);
    close(listener);
}

}  // namespace

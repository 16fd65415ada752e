// Opening, numbering and closing network objects, and GET, PUT, LOF, EOF
// and CLOSE on them.
#include <cstring>

#include "runtime/core/errors.h"
#include "tests/network/fixture.h"

namespace {

// A free loopback port: taken by a host for a moment, then released.
int32_t free_port() {
    // Listening on port 0 lets the system pick a port, and closing the listener at once leaves
    // that port unbound. A client that connects to it then finds nothing listening, and a host can
    // bind it again.
    int32_t s = platform_socket_listen(0);
    int32_t port = platform_socket_local_port(s);
    platform_socket_close(s);
    return port;
}

// The host takes -2, so the client and the connection accepted for it take -3 and -4. Closing the
// client frees -3, and the next open gets that number back rather than -5.
TEST_F(Network, NumbersStartAtMinusTwoAndAreReusedAfterClose) {
    int32_t host = open_loopback_host();
    EXPECT_EQ(host, -2);
    int32_t client = 0, accepted = 0;
    connect_pair(host, client, accepted);
    EXPECT_EQ(client, -3);
    EXPECT_EQ(accepted, -4);
    network_close(client);
    int32_t again = open_client(temporary(client_text()));
    EXPECT_EQ(again, -3);
    EXPECT_EQ(pending_error.load(), 0);
}

// With no other object open, clients alone: -2 then -3, and -2 again
// once -2 is closed. The listener is the system's, so it takes no number.
TEST_F(Network, FirstClientIsMinusTwoAgainAfterClose) {
    // The listener comes straight from the platform layer, not from open_host, so it holds no
    // network number. Setting the fixture's port points client_text() at it.
    int32_t listener = platform_socket_listen(0);
    ASSERT_NE(listener, NO_SOCKET);
    port = platform_socket_local_port(listener);
    int32_t first = open_client(temporary(client_text()));
    int32_t second = open_client(temporary(client_text()));
    EXPECT_EQ(first, -2);
    EXPECT_EQ(second, -3);
    network_close(first);
    // Once -2 is closed, network_stream finds no buffer for it, so the number no longer names a
    // stream.
    EXPECT_EQ(network_stream(first), nullptr);
    int32_t again = open_client(temporary(client_text()));
    EXPECT_EQ(again, -2);
    EXPECT_NE(network_stream(second), nullptr) << "-3 stays open";
    // Numbers come back last-freed first.
    network_close(again);
    // again (-2) is freed first and second (-3) last, so the next two opens get -3 and then -2.
    network_close(second);
    EXPECT_EQ(open_client(temporary(client_text())), -3);
    EXPECT_EQ(open_client(temporary(client_text())), -2);
    EXPECT_EQ(pending_error.load(), 0);
    platform_socket_close(listener);
}

// accept_connection wants a host's number. Both a client's number and an accepted connection's
// number name streams, and each gives 0 with error 258.
TEST_F(Network, AcceptWithAStreamsNumberIsAnInvalidHandle) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    for (int32_t n : {client, accepted}) {
        // Cleared before each call, so each check sees only the error of its own call.
        pending_error = 0;
        EXPECT_EQ(accept_connection(n), 0) << n;
        EXPECT_EQ(pending_error.load(), 258) << n;
    }
    pending_error = 0;
    network_close(client);  // a closed client's number finds no record
    EXPECT_EQ(accept_connection(client), 0);
    EXPECT_EQ(pending_error.load(), 258);
}

// A text is split before its port is read, so a text with more parts than
// the parser has room for is malformed (error 5) before VAL could overflow
// (error 6); up to ten parts, VAL runs first and its overflow wins over a
// wrong part count.
TEST_F(Network, TooManyPartsIsMalformedBeforeTheOverflowingPort) {
    // A hex number far too large for VAL, so any text whose port part is this one overflows.
    const std::string over = "TCP/IP:&HFFFFFFFFFFFFFFFFFF";
    // With parts = 2 the text is over alone, that is TCP/IP and the port. Each further part
    // appends ":h", so parts = 4 appends two and gives three colons.
    auto with_parts = [&](int parts) {
        std::string text = over;
        for (int i = 2; i < parts; ++i) text += ":h";
        return text;
    };
    struct Case {
        int parts;
        int32_t host_error, client_error;
    } cases[] = {
        {2, 6, 6}, {3, 6, 6}, {4, 6, 6}, {9, 6, 6}, {10, 6, 6}, {11, 5, 5}, {12, 5, 5}, {30, 5, 5},
    };
    // Every open here returns 0. From 2 to 10 parts, host and client both report 6, whatever part
    // count each kind wants; from 11 parts on, both report 5.
    for (const auto& c : cases) {
        pending_error = 0;
        EXPECT_EQ(open_host(temporary(with_parts(c.parts))), 0) << c.parts;
        EXPECT_EQ(pending_error.load(), c.host_error) << "host, " << c.parts << " parts";
        pending_error = 0;
        EXPECT_EQ(open_client(temporary(with_parts(c.parts))), 0) << c.parts;
        EXPECT_EQ(pending_error.load(), c.client_error) << "client, " << c.parts << " parts";
    }
    pending_error = 0;
}

TEST_F(Network, ClientTexts) {
    // Called only for its side effect: it binds a host and sets port for the texts below.
    open_loopback_host();
    const std::string p = std::to_string(port);
    struct Case {
        std::string text;
        bool connects;
        int32_t error;
    } cases[] = {
        {"TCP/IP:" + p + ":127.0.0.1", true, 0},
        {"tcp/ip:" + p + ":127.0.0.1", true, 0},
        {"Tcp/Ip:" + p + ".4:127.0.0.1", true, 0},    // rounded to the port
        {"TCP/IP:  " + p + ":localhost", true, 0},    // VAL skips leading blanks
        {"TCP/IP:" + p, false, 5},                    // two parts
        {" TCP/IP:" + p + ":127.0.0.1", false, 5},    // blanks are not trimmed
        {"TCP/IP :" + p + ":127.0.0.1", false, 5},
        {"UDP/IP:" + p + ":127.0.0.1", false, 5},
        {"TCP/IP:" + p + ":127.0.0.1:", false, 5},    // empty last part counts
        {"TCP/IP", false, 5},
        {"", false, 5},
        {"TCP/IP:70000:127.0.0.1", false, 0},         // out of range: 0, no error
        {"TCP/IP:-1:127.0.0.1", false, 0},
        {"TCP/IP:1E10:127.0.0.1", false, 0},
        {"TCP/IP:" + p + ":127.0.0.1" + std::string(1, '\0'), false, 0},  // no such host
    };
    for (const auto& c : cases) {
        pending_error = 0;
        int32_t n = open_client(temporary(c.text));
        EXPECT_EQ(n != 0, c.connects) << c.text;
        EXPECT_EQ(pending_error.load(), c.error) << c.text;
        // A connected client is closed so that its number is free again before the next case.
        if (n) network_close(n);
    }
}

TEST_F(Network, ClientWithNothingListeningGivesZeroWithoutError) {
    // A connect that is refused returns 0 and raises no BASIC error, so the program has to test
    // the number itself.
    int32_t n = open_client(temporary("TCP/IP:" + std::to_string(free_port()) + ":127.0.0.1"));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(pending_error.load(), 0);
}

// Port 0 opens on a port the system picks. A port of 65536 or more, or a negative one, gives 0
// without an error. A wrong part count gives 5 and an overflowing port gives 6. Hosts opened here
// are left open; TearDown's close_every_host releases their sockets.
TEST_F(Network, HostTexts) {
    struct Case {
        std::string text;
        bool opens;
        int32_t error;
    } cases[] = {
        {"TCP/IP:0", true, 0},
        {"tcp/ip:0", true, 0},
        {"TCP/IP:70000", false, 0},
        {"TCP/IP:65536", false, 0},
        {"TCP/IP:-1", false, 0},
        {"TCP/IP:0:127.0.0.1", false, 5},  // three parts
        {"TCP/IP", false, 5},
        {"TCP/IP:0:", false, 5},
        {"TCP/IP:&HFFFFFFFFFFFFFFFFFF", false, 6},  // VAL overflows
    };
    for (const auto& c : cases) {
        pending_error = 0;
        int32_t n = open_host(temporary(c.text));
        EXPECT_EQ(n != 0, c.opens) << c.text;
        EXPECT_EQ(pending_error.load(), c.error) << c.text;
    }
}

TEST_F(Network, HostOnATakenPortGivesZero) {
    open_loopback_host();
    // The first host still holds this port, so binding it again fails, and this returns 0 without
    // an error, as a refused connect does.
    EXPECT_EQ(open_host(temporary("TCP/IP:" + std::to_string(port))), 0);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Network, HostRecordHoldsItsTextPort) {
    int32_t p = free_port();
    int32_t host = open_host(temporary("TCP/IP:" + std::to_string(p)));
    ASSERT_NE(host, 0);
    EXPECT_EQ(network_bound_port(host), p);
    // Host number n lives in slot -n-1 of special_handles, so host -2 is slot 1. The slot's target
    // is the connection record.
    auto* c = static_cast<NetConnection*>(
        static_cast<SpecialHandle*>(handle_list_get(special_handles, -host - 1))->target);
    EXPECT_EQ(c->protocol, PROTOCOL_TCPIP);
    EXPECT_EQ(c->role, ROLE_HOST);
    EXPECT_EQ(c->port, p);
}

TEST_F(Network, AcceptWithNoClientWaitingGivesZero) {
    int32_t host = open_loopback_host();
    // With no client queued, accept returns 0 at once with no error, so callers poll for it, as
    // connect_pair does.
    EXPECT_EQ(accept_connection(host), 0);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Network, TwoLongsThenADoubleWithTooFewBytes) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    int32_t longs[2] = {123456789, -42};
    network_put_bytes(client, &longs[0], 4);
    network_put_bytes(client, &longs[1], 4);
    // Both sends must have arrived before the first GET, or a short read would look like the
    // too-few-bytes case further down.
    ASSERT_EQ(wait_for_bytes(accepted, 8), 8);

    int32_t got = 0;
    network_get_variable(accepted, &got, 4);
    EXPECT_EQ(got, 123456789);
    EXPECT_EQ(network_end_of_file(accepted), 0);
    EXPECT_EQ(network_length(accepted), 4);

    double d = 2.5;
    // Only 4 of the 8 bytes wait, so this GET takes nothing: d keeps 2.5, EOF turns -1 and LOF
    // stays 4.
    network_get_variable(accepted, &d, 8);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(network_end_of_file(accepted), -1);
    EXPECT_EQ(network_length(accepted), 4);
    EXPECT_EQ(network_end_of_file(accepted), -1);  // EOF does not receive

    // The next 4-byte GET succeeds, gets the second long and clears EOF back to 0.
    network_get_variable(accepted, &got, 4);
    EXPECT_EQ(got, -42);
    EXPECT_EQ(network_end_of_file(accepted), 0);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Network, StringGetTakesEveryWaitingByteOrNone) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    BasicString* s = string_new(0, 0);
    string_assign(s, temporary("old"));
    // On an empty stream, a string GET replaces the old text with "" and raises no error.
    network_get_string(accepted, s);
    EXPECT_EQ(text_of(s), "");

    std::string sent = "HELLO";
    sent += std::string(1, '\0');
    sent += "\r\nWORLD";
    network_put_bytes(client, sent.data(), int64_t(sent.size()));
    ASSERT_EQ(wait_for_bytes(accepted, int64_t(sent.size())), int64_t(sent.size()));
    char record[64] = {};
    // 13 bytes wait (HELLO, a NUL, CR LF and WORLD), fewer than the 64 asked for, so the GET takes
    // none of them and sets EOF to -1.
    network_get_variable(accepted, record, sizeof record);  // too few: EOF -1
    EXPECT_EQ(network_end_of_file(accepted), -1);
    // A string GET takes all 13 bytes unchanged, including the NUL and CR LF, clears EOF and
    // leaves LOF at 0.
    network_get_string(accepted, s);
    EXPECT_EQ(text_of(s), sent);
    EXPECT_EQ(network_end_of_file(accepted), 0);
    EXPECT_EQ(network_length(accepted), 0);
}

TEST_F(Network, FixedLengthStringGetsItsSizeAndTheRestWaits) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    network_put_bytes(accepted, "ABCDEFGH", 8);  // the accepted side sends too
    ASSERT_EQ(wait_for_bytes(client, 8), 8);
    char fixed[5] = {};
    // A fixed-length GET takes exactly its 5 bytes and leaves FGH waiting for the string GET.
    network_get_variable(client, fixed, 5);
    EXPECT_STREQ(std::string(fixed, 5).c_str(), "ABCDE");
    BasicString* s = string_new(0, 0);
    network_get_string(client, s);
    EXPECT_EQ(text_of(s), "FGH");
}

TEST_F(Network, ReceiveBufferStartsAt1024AndDoubles) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    StreamBuffer* b = network_stream(accepted);
    // The buffer is created empty, with no data. The first LOF receives into it and allocates 1024
    // bytes.
    EXPECT_EQ(b->capacity, 0);
    EXPECT_EQ(b->data, nullptr);
    EXPECT_EQ(b->is_network, 1);
    EXPECT_EQ(network_length(accepted), 0);
    EXPECT_EQ(b->capacity, 1024);

    std::string bytes(5000, 'x');
    // Each byte depends on its position, so the comparison below also checks the bytes' order.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    network_put_bytes(client, bytes.data(), int64_t(bytes.size()));
    ASSERT_EQ(wait_for_bytes(accepted, 5000), 5000);
    // 5000 bytes need the capacity to double from 1024 through 2048 and 4096 to 8192, the first
    // size of at least 5000.
    EXPECT_EQ(b->capacity, 8192);
    EXPECT_EQ(std::memcmp(b->data, bytes.data(), bytes.size()), 0);
    BasicString* s = string_new(0, 0);
    network_get_string(accepted, s);
    EXPECT_EQ(b->capacity, 8192);  // never shrinks
    EXPECT_EQ(text_of(s), bytes);
}

TEST_F(Network, HostNumbersAreNotStreams) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);

    network_close(host);  // passed over: the host still accepts
    EXPECT_EQ(pending_error.load(), 0);
    int32_t second = open_client(temporary(client_text()));
    ASSERT_NE(second, 0);
    int32_t second_accepted = 0;
    // The comma operator waits after every try, even a successful one. The loop stops at the first
    // nonzero number or after 2000 tries.
    for (int i = 0; i < 2000 && !second_accepted; ++i) second_accepted = accept_connection(host), wait_a_little();
    EXPECT_NE(second_accepted, 0);

    int32_t value = 0;
    BasicString* s = string_new(0, 0);
    struct Use {
        const char* what;
        void (*run)(int32_t, int32_t*, BasicString*);
    } uses[] = {
        {"LOF", [](int32_t n, int32_t*, BasicString*) { EXPECT_EQ(network_length(n), 0); }},
        {"EOF", [](int32_t n, int32_t*, BasicString*) { EXPECT_EQ(network_end_of_file(n), 0); }},
        {"GET", [](int32_t n, int32_t* v, BasicString*) { network_get_variable(n, v, 4); }},
        {"GET$", [](int32_t n, int32_t*, BasicString* t) { network_get_string(n, t); }},
        {"PUT", [](int32_t n, int32_t* v, BasicString*) { network_put_bytes(n, v, 4); }},
    };
    // The client is closed first, so the list below also covers a stream number that has been
    // closed.
    network_close(client);
    // A host, a closed client, -1, a number never issued (-100) and a positive number: each use of
    // each of them reports 52.
    for (int32_t n : {host, client, -1, -100, 5}) {
        for (const auto& use : uses) {
            pending_error = 0;
            use.run(n, &value, s);
            EXPECT_EQ(pending_error.load(), 52) << use.what << " " << n;
        }
    }
    pending_error = 0;
    EXPECT_EQ(accept_connection(accepted), 0);
    EXPECT_EQ(pending_error.load(), 258);
    pending_error = 0;
    EXPECT_EQ(accept_connection(-77), 0);
    EXPECT_EQ(pending_error.load(), 258);
    pending_error = 0;
    network_close(-77);  // never issued: passed over
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Network, APendingErrorStopsEveryOperationButLofAndEof) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    network_put_bytes(client, "abcd", 4);
    ASSERT_EQ(wait_for_bytes(accepted, 4), 4);

    // With error 5 pending, open, accept, connection_address, GET, PUT and CLOSE all do nothing,
    // while LOF and EOF still answer.
    raise_error(5);
    EXPECT_EQ(open_client(temporary(client_text())), 0);
    EXPECT_EQ(open_host(temporary("TCP/IP:0")), 0);
    EXPECT_EQ(accept_connection(host), 0);
    EXPECT_EQ(text_of(connection_address(host)), "");
    int32_t v = 7;
    network_get_variable(accepted, &v, 4);
    EXPECT_EQ(v, 7);
    network_put_bytes(accepted, "x", 1);
    network_close(accepted);
    EXPECT_EQ(network_length(accepted), 4);  // still open, bytes still there
    EXPECT_EQ(network_end_of_file(accepted), 0);
    EXPECT_EQ(pending_error.load(), 5);
    pending_error = 0;
    wait_a_little();
    // wait_a_little gives the skipped PUT time to have arrived, had it been sent, before LOF finds
    // none of its bytes.
    EXPECT_EQ(network_length(client), 0);  // nothing was sent
}

TEST_F(Network, CloseWithoutANumberClosesEveryStreamAndNoHost) {
    int32_t host = open_loopback_host();
    int32_t c1, a1, c2, a2;
    connect_pair(host, c1, a1);
    connect_pair(host, c2, a2);
    ASSERT_NE(a2, 0);
    // Every stream ends, but the host keeps its bound port and still accepts a third pair.
    network_close_all();
    for (int32_t n : {c1, a1, c2, a2}) EXPECT_EQ(network_stream(n), nullptr) << n;
    EXPECT_EQ(network_bound_port(host), port);
    int32_t c3, a3;
    connect_pair(host, c3, a3);
    EXPECT_NE(a3, 0);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Network, ClosingTheOtherEndLeavesReceivedBytesAndNothingMore) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    network_put_bytes(client, "last words", 10);
    network_close(client);
    // The bytes sent before the close still arrive. The second string GET below then finds nothing
    // and gives "" rather than an error.
    ASSERT_EQ(wait_for_bytes(accepted, 10), 10);
    BasicString* s = string_new(0, 0);
    network_get_string(accepted, s);
    EXPECT_EQ(text_of(s), "last words");
    network_get_string(accepted, s);
    EXPECT_EQ(text_of(s), "");
    for (int i = 0; i < 20; ++i) network_put_bytes(accepted, "xxxxxxxx", 8);  // no SIGPIPE
    EXPECT_EQ(pending_error.load(), 0);
}

}  // namespace

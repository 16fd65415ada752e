// connection_address and the public-address lookup against small HTTP
// servers on loopback.
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/sleep.h"
#include "runtime/core/clock.h"
#include "runtime/core/errors.h"
#include "runtime/window/timing.h"
#include "tests/network/fixture.h"

namespace {

// One-connection HTTP server on a thread: reads the request up to its
// empty line, then sends each piece of the reply with a pause between,
// then stays silent until the test ends.
class HttpServer {
public:
    explicit HttpServer(std::vector<std::string> pieces, uint32_t pause_ms = 0)
        : pieces_(std::move(pieces)), pause_ms_(pause_ms) {
        listener_ = platform_socket_listen(0);
        port = platform_socket_local_port(listener_);
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpServer() {
        done_ = true;
        thread_.join();
        platform_socket_close(listener_);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    std::string request() {
        while (!request_done_ && !done_) platform_sleep_ms(1);
        return request_;
    }
    int32_t port = 0;

private:
    void serve() {
        int32_t s = NO_SOCKET;
        while (!done_ && (s = platform_socket_accept(listener_)) == NO_SOCKET) platform_sleep_ms(1);
        if (s == NO_SOCKET) return;
        char buffer[512];
        while (!done_ && request_.find("\r\n\r\n") == std::string::npos) {
            int64_t n = platform_socket_receive(s, buffer, sizeof buffer);
            if (n > 0) request_.append(buffer, size_t(n));
            else if (n == 0) break;
            else platform_sleep_ms(1);
        }
        request_done_ = true;
        for (const auto& piece : pieces_) {
            if (pause_ms_) platform_sleep_ms(pause_ms_);
            platform_socket_send(s, piece.data(), int64_t(piece.size()));
        }
        while (!done_) platform_sleep_ms(1);
        platform_socket_close(s);
    }
    std::vector<std::string> pieces_;
    uint32_t pause_ms_;
    int32_t listener_;
    std::thread thread_;
    std::atomic<bool> done_{false}, request_done_{false};
    std::string request_;
};

// A clock the waits advance by hand, a real millisecond at a time so that
// loopback bytes keep arriving meanwhile.
std::atomic<int64_t> fake_now{0};
int64_t fake_clock() { return fake_now.load(); }
void fake_wait(uint32_t ms) {
    fake_now += ms;
    platform_sleep_ms(1);
}

class Lookup : public Network {
protected:
    void TearDown() override {
        set_clock_source(nullptr);
        set_wait_function(nullptr);
        Network::TearDown();
    }
    void use_fake_clock_near_midnight() {
        fake_now = 100000;
        time_base_ms = 100000;
        start_of_day_ms = 86400000 - 2000;  // TIMER starts again from 0 two seconds in
        set_clock_source(fake_clock);
        set_wait_function(fake_wait);
    }
    std::string address_of_host() {
        int32_t host = open_loopback_host();
        return text_of(connection_address(host));
    }
};

const char* const DATED_REPLY =
    "HTTP/1.1 200 OK\r\nDate: Fri, 11 Dec 2026 10:20:30 GMT\r\nServer: test/1.0.2\r\n"
    "Content-Length: 13\r\n\r\n203.0.113.77\n";

TEST_F(Lookup, NoServerConfiguredGivesLoopbackAtOnce) {
    int32_t host = open_host(temporary("TCP/IP:1234"));
    if (host == 0) {
        // Port 1234 is taken on this machine: a host on a port the system
        // picks, whose record holds the text's port 1234 as one opened on
        // that port would.
        EXPECT_EQ(pending_error.load(), 0);
        host = open_loopback_host();
        ASSERT_NE(host, 0);
        auto* s = static_cast<SpecialHandle*>(handle_list_get(special_handles, -host - 1));
        static_cast<NetConnection*>(s->target)->port = 1234;
    }
    int64_t before = clock_ms();
    EXPECT_EQ(text_of(connection_address(host)), "TCP/IP:1234:127.0.0.1");
    EXPECT_LT(clock_ms() - before, 1000);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Lookup, UnreachableServerGivesLoopback) {
    int32_t s = platform_socket_listen(0);
    std::string server = "127.0.0.1:" + std::to_string(platform_socket_local_port(s));
    platform_socket_close(s);
    setenv("FERIX_ADDRESS_SERVER", server.c_str(), 1);
    int32_t host = open_loopback_host();
    EXPECT_EQ(text_of(connection_address(host)), "TCP/IP:0:127.0.0.1");
    EXPECT_EQ(text_of(lookup_public_address()), "");
}

TEST_F(Lookup, DottedAddressInTheReplyIsTakenPastStatusLineAndDates) {
    HttpServer server({DATED_REPLY});
    setenv("FERIX_ADDRESS_SERVER", server.address().c_str(), 1);
    EXPECT_EQ(address_of_host(), "TCP/IP:0:203.0.113.77");
    EXPECT_EQ(server.request(), "GET /ip.php HTTP/1.1\r\nHost: " + server.address() + "\r\n\r\n");
    EXPECT_EQ(special_handles->highest, 2);  // the lookup's client was the only other object
    EXPECT_EQ(network_stream(-3), nullptr);   // and it is closed again
}

TEST_F(Lookup, ReplyInPiecesIsScannedWhole) {
    HttpServer server({"HTTP/1.1 200 OK\r\n\r\n198.51.", "100.", "23\r\n"}, 150);
    setenv("FERIX_ADDRESS_SERVER", server.address().c_str(), 1);
    EXPECT_EQ(text_of(lookup_public_address()), "198.51.100.23");
}

TEST_F(Lookup, SilentServerGivesLoopbackAfterTheLimitAcrossMidnight) {
    HttpServer server({});
    setenv("FERIX_ADDRESS_SERVER", server.address().c_str(), 1);
    use_fake_clock_near_midnight();
    int64_t start = fake_now;
    EXPECT_EQ(address_of_host(), "TCP/IP:0:127.0.0.1");
    int64_t waited = fake_now - start;
    EXPECT_GE(waited, 5000);
    EXPECT_LE(waited, 5200);
    EXPECT_LT(basic_timer(0.001), 10.0);  // TIMER went through midnight meanwhile
    EXPECT_EQ(network_stream(-3), nullptr);
}

TEST_F(Lookup, AddressEndingTheReplyIsNotTaken) {
    HttpServer server({"HTTP/1.1 200 OK\r\n\r\n203.0.113.9"});
    setenv("FERIX_ADDRESS_SERVER", server.address().c_str(), 1);
    use_fake_clock_near_midnight();
    EXPECT_EQ(address_of_host(), "TCP/IP:0:127.0.0.1");
    EXPECT_GE(fake_now - 100000, 5000);
}

TEST_F(Lookup, NumbersThatAreNotHostsAreError52) {
    int32_t host = open_loopback_host();
    int32_t client, accepted;
    connect_pair(host, client, accepted);
    for (int32_t n : {client, accepted, -1, -50, 0, 3}) {
        pending_error = 0;
        EXPECT_EQ(text_of(connection_address(n)), "") << n;
        EXPECT_EQ(pending_error.load(), 52) << n;
    }
}

}  // namespace

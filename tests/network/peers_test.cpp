// Peers that leave cost nothing: a stream whose peer has closed or reset
// gives its socket back at once and keeps its number until CLOSE. A GET of
// a string receives into the variable itself.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/network/fixture.h"

namespace {

int open_descriptors() {
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) count += e.path().empty() ? 0 : 1;
    return count - 1;  // the listing's own
}

int raw_client(int32_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int socket_of(int32_t number) { return *network_stream(number)->connection->socket; }

int bytes_waiting(int32_t number) {
    int waiting = 0;
    ioctl(socket_of(number), FIONREAD, &waiting);
    return waiting;
}

// Waits (at most two seconds) until the stream's socket has news: bytes,
// the peer's end, or a failure.
void wait_for_news(int32_t number) {
    pollfd p{socket_of(number), POLLIN | POLLRDHUP, 0};
    poll(&p, 1, 2000);
}

std::string get_string(int32_t number) {
    BasicString* s = string_new(0, 0);
    network_get_string(number, s);
    std::string got = text_of(s);
    string_free(s);
    return got;
}

using Peers = Network;

TEST_F(Peers, APeerThatLeavesWithoutAWordIsLetGo) {
    int32_t host = open_loopback_host();
    for (bool reset : {false, true}) {
        const char* what = reset ? "reset" : "closed";
        const int before = open_descriptors();
        int fd = raw_client(port);
        ASSERT_GE(fd, 0);
        int32_t accepted = 0;
        for (int i = 0; i < 2000 && !accepted; ++i)
            if (!(accepted = accept_connection(host))) wait_a_little();
        ASSERT_NE(accepted, 0);
        ASSERT_EQ(send(fd, "bye", 3, 0), 3);
        if (reset) {
            // A close without lingering is a reset; the bytes before it
            // are kept if they came in first.
            ASSERT_EQ(wait_for_bytes(accepted, 3), 3);
            linger now{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        }
        close(fd);
        wait_for_news(accepted);
        EXPECT_EQ(get_string(accepted), "bye") << what << ": the bytes that came first";
        // The GET after them finds the end and gives the socket back.
        EXPECT_EQ(get_string(accepted), "") << what;
        EXPECT_EQ(open_descriptors(), before) << what << ": the socket is given back";
        // The number stays good until CLOSE, with nothing more to give.
        EXPECT_EQ(get_string(accepted), "") << what;
        EXPECT_EQ(network_length(accepted), 0) << what;
        EXPECT_EQ(network_end_of_file(accepted), 0) << what;
        network_put_bytes(accepted, "anyone?", 7);
        int32_t value = 5;
        network_get_variable(accepted, &value, 4);
        EXPECT_EQ(value, 5) << what;
        EXPECT_EQ(network_end_of_file(accepted), -1) << what << ": a fixed-size GET came up short";
        EXPECT_EQ(pending_error.load(), 0) << what;
        network_close(accepted);
        EXPECT_EQ(pending_error.load(), 0) << what;
        get_string(accepted);
        EXPECT_EQ(pending_error.exchange(0), 52) << what << ": closed";
        EXPECT_EQ(open_descriptors(), before) << what;
    }
}

TEST_F(Peers, ClientsThatComeAndGoLeaveNoDescriptorBehind) {
    // A host that accepts and polls every stream it has ever had, never
    // closing one: once the clients have gone, its descriptors are as
    // before they came.
    int32_t host = open_loopback_host();
    const int before = open_descriptors();
    const int CLIENTS = 200;
    std::vector<int32_t> streams;
    for (int i = 0; i < CLIENTS; ++i) {
        int fd = raw_client(port);
        ASSERT_GE(fd, 0);
        if (i % 2) {
            ASSERT_EQ(send(fd, "hello", 5, 0), 5);
        }
        close(fd);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline &&
           (streams.size() < size_t(CLIENTS) || open_descriptors() != before)) {
        if (int32_t c = accept_connection(host)) streams.push_back(c);
        for (int32_t s : streams) get_string(s);
    }
    EXPECT_EQ(streams.size(), size_t(CLIENTS));
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(pending_error.load(), 0);
}

TEST_F(Peers, AStringGetReceivesIntoTheVariable) {
    int32_t host = open_loopback_host(), client = 0, accepted = 0;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    const int32_t BLOCK = 65536;
    BasicString* into = string_assign(string_new(0, 0), string_new(BLOCK, 1));
    const uint8_t* storage = into->chars;
    const uint32_t used = main_string_pool.used;
    std::mt19937 random(3);
    std::string block(BLOCK, '\0');
    for (int i = 0; i < 40; ++i) {
        for (char& c : block) c = char(random());
        network_put_bytes(client, block.data(), BLOCK);
        for (int k = 0; k < 2000 && bytes_waiting(accepted) < BLOCK; ++k) wait_for_news(accepted);
        network_get_string(accepted, into);
        ASSERT_EQ(text_of(into), block) << "block " << i;
        EXPECT_EQ(into->chars, storage) << "block " << i << " landed elsewhere";
        EXPECT_EQ(main_string_pool.used, used) << "block " << i << " took new room in the pool";
    }
}

TEST_F(Peers, MixedGetsGiveEveryByteInOrder) {
    // Random sends; GETs of strings, of 8-byte values and LOF in random
    // order: what they take, joined, is what was sent.
    int32_t host = open_loopback_host(), client = 0, accepted = 0;
    connect_pair(host, client, accepted);
    ASSERT_NE(accepted, 0);
    std::mt19937 random(17);
    std::string sent, taken;
    BasicString* s = string_new(0, 0);
    for (int step = 0; step < 600; ++step) {
        switch (random() % 4) {
        case 0: {
            std::string bytes(size_t(random() % 70000) + 1, '\0');
            for (char& c : bytes) c = char(random());
            network_put_bytes(client, bytes.data(), int64_t(bytes.size()));
            sent += bytes;
            break;
        }
        case 1:
            network_get_string(accepted, s);
            taken += text_of(s);
            break;
        case 2: {
            char value[8];
            network_get_variable(accepted, value, 8);
            if (!network_end_of_file(accepted)) taken.append(value, 8);
            break;
        }
        default:
            network_length(accepted);
            break;
        }
    }
    for (int k = 0; k < 2000 && taken.size() < sent.size(); ++k) {
        network_get_string(accepted, s);
        if (s->length) taken += text_of(s);
        else wait_for_news(accepted);
    }
    EXPECT_TRUE(taken == sent) << taken.size() << " of " << sent.size();
    EXPECT_EQ(pending_error.load(), 0);
}

}  // namespace

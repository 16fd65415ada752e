// Loopback throughput of PUT and GET of 64 KB strings beside a plain
// send/recv loop on the same sockets (goal: within 1.25 times), the
// processor time of a program that polls accept_connection and GET with
// delay 0.01 beside the same loop with the delay alone (goal: under 3 % of
// one core), and a host that polls every stream it ever accepted, idle
// before and after 1,000 clients came and left without a word (goal: the
// same processor time within 0.5 points, and its descriptors back).
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>
#include <ctime>
#include <string>

#include "platform/sleep.h"
#include "runtime/core/memory.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/network/network.h"
#include "runtime/network/network_files.h"
#include "runtime/values/basic_string.h"
#include "runtime/window/timing.h"

namespace {

constexpr size_t BLOCK = 65536;

struct Pair {
    int32_t host = 0, client = 0, accepted = 0;
};

Pair& loopback_pair() {
    static Pair pair;
    if (pair.accepted) return pair;
    memory_startup();
    strings_startup();
    handle_lists_startup();
    BasicString* spec = string_literal_z("TCP/IP:0");
    pair.host = open_host(spec);
    std::string text = "TCP/IP:" + std::to_string(network_bound_port(pair.host)) + ":127.0.0.1";
    pair.client = open_client(string_literal(text.data(), int32_t(text.size())));
    while (!(pair.accepted = accept_connection(pair.host))) platform_sleep_ms(1);
    return pair;
}

int socket_of(int32_t number) { return *network_stream(number)->connection->socket; }

void BM_LoopbackRawSendRecv(benchmark::State& state) {
    Pair& p = loopback_pair();
    int from = socket_of(p.client), to = socket_of(p.accepted);
    std::string block(BLOCK, 'x');
    std::string into(BLOCK, '\0');
    for (auto _ : state) {
        for (size_t sent = 0; sent < BLOCK;) {
            ssize_t n = send(from, block.data() + sent, BLOCK - sent, MSG_NOSIGNAL);
            if (n > 0) sent += size_t(n);
        }
        for (size_t got = 0; got < BLOCK;) {
            ssize_t n = recv(to, into.data() + got, BLOCK - got, 0);
            if (n > 0) got += size_t(n);
        }
        benchmark::DoNotOptimize(into.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BLOCK));
}
BENCHMARK(BM_LoopbackRawSendRecv);

void BM_LoopbackPutGetString(benchmark::State& state) {
    Pair& p = loopback_pair();
    BasicString* block = string_new(0, 0);
    string_assign(block, string_new(int32_t(BLOCK), 1));
    std::memset(block->chars, 'x', BLOCK);
    BasicString* into = string_new(0, 0);
    for (auto _ : state) {
        network_put_bytes(p.client, block->chars, block->length);
        for (size_t got = 0; got < BLOCK;) {
            network_get_string(p.accepted, into);
            got += size_t(into->length);
        }
        benchmark::DoNotOptimize(into->chars);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BLOCK));
}
BENCHMARK(BM_LoopbackPutGetString);

// Process processor time over about two seconds of the loop, as a share
// of one core.
template <typename Pass>
double cpu_percent_of(Pass pass) {
    std::clock_t cpu = std::clock();
    auto wall = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - wall < std::chrono::seconds(2)) pass();
    double cpu_s = double(std::clock() - cpu) / CLOCKS_PER_SEC;
    double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    return 100.0 * cpu_s / wall_s;
}

template <typename Pass>
void cpu_share(benchmark::State& state, Pass pass) {
    for (auto _ : state) state.counters["cpu_percent"] = cpu_percent_of(pass);
}

void BM_PollingLoopCpu(benchmark::State& state) {
    Pair& p = loopback_pair();
    BasicString* into = string_new(0, 0);
    cpu_share(state, [&] {
        int32_t c = accept_connection(p.host);
        if (c) network_close(c);
        network_get_string(p.accepted, into);
        delay(0.01);
    });
}
BENCHMARK(BM_PollingLoopCpu)->Iterations(1)->Unit(benchmark::kSecond);

int open_descriptors() {
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) count += e.path().empty() ? 0 : 1;
    return count - 1;
}

void BM_HostIdleAfterAThousandClients(benchmark::State& state) {
    Pair& p = loopback_pair();
    BasicString* host_text = string_literal_z("TCP/IP:0");
    int32_t host = open_host(host_text);
    int32_t port = network_bound_port(host);
    std::vector<int32_t> streams;
    BasicString* into = string_new(0, 0);
    // The host's pass: take a waiting client, look at every stream.
    auto pass = [&] {
        if (int32_t c = accept_connection(host)) streams.push_back(c);
        for (int32_t s : streams) network_get_string(s, into);
        delay(0.01);
    };
    (void)p;
    for (auto _ : state) {
        const int before_fds = open_descriptors();
        const double before = cpu_percent_of(pass);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < 1000; ++i) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) send(fd, "hi\r\n", 4, MSG_NOSIGNAL);
            close(fd);
            if (i % 50 == 49) pass();
        }
        // The clients in the queue are taken all at once here (the pass
        // takes one at a time), then passes run until their ends are seen.
        for (int k = 0; k < 2000 && streams.size() < 1000; ++k) {
            if (int32_t c = accept_connection(host)) streams.push_back(c);
            else delay(0.001);
        }
        for (int k = 0; k < 500 && open_descriptors() != before_fds; ++k) pass();
        state.counters["cpu_percent_before"] = before;
        state.counters["cpu_percent_after"] = cpu_percent_of(pass);
        state.counters["descriptors_before"] = before_fds;
        state.counters["descriptors_after"] = open_descriptors();
        state.counters["streams"] = double(streams.size());
    }
}
BENCHMARK(BM_HostIdleAfterAThousandClients)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DelayLoopCpu(benchmark::State& state) {
    cpu_share(state, [] { delay(0.01); });
}
BENCHMARK(BM_DelayLoopCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// Fresh handle lists, string store and error state per test, with hosts
// and streams opened on loopback on ports the system picks.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sockets.h"
#include "runtime/core/memory.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/network/network.h"
#include "runtime/network/network_files.h"
#include "runtime/values/basic_string.h"

inline std::string text_of(const BasicString* s) {
    return std::string(reinterpret_cast<const char*>(s->chars), size_t(s->length));
}
inline BasicString* temporary(const std::string& text) {
    return string_from_bytes(text.data(), int32_t(text.size()));
}

// Hosts live until the process ends; the tests close their sockets so
// that hundreds of tests do not pile them up.
inline void close_every_host() {
    if (!special_handles) return;
    for (int32_t handle = 1; handle <= special_handles->highest; ++handle) {
        auto* s = static_cast<SpecialHandle*>(handle_list_get(special_handles, handle));
        if (!s || s->kind != SPECIAL_HOST) continue;
        auto* c = static_cast<NetConnection*>(s->target);
        if (c->socket) platform_socket_close(*c->socket);
        *c->socket = NO_SOCKET;
    }
}

class Network : public ::testing::Test {
protected:
    void SetUp() override {
        string_store_reset();
        memory_startup();
        strings_startup();
        handle_lists_startup();
        unsetenv("FERIX_ADDRESS_SERVER");
        pending_error = 0;
        check_pending = 0;
        connect_timeout_ms = 5000;
        send_stall_ms = 500;
    }
    void TearDown() override {
        pending_error = 0;
        network_close_all();
        close_every_host();
        pending_error = 0;
        check_pending = 0;
    }

    // A host on a port the system picks; sets port.
    int32_t open_loopback_host() {
        int32_t host = open_host(temporary("TCP/IP:0"));
        port = network_bound_port(host);
        return host;
    }
    std::string client_text() const { return "TCP/IP:" + std::to_string(port) + ":127.0.0.1"; }
    // A client of the host and the connection the host accepted for it.
    void connect_pair(int32_t host, int32_t& client, int32_t& accepted) {
        client = open_client(temporary(client_text()));
        accepted = 0;
        for (int i = 0; i < 2000 && accepted == 0 && client != 0; ++i) {
            accepted = accept_connection(host);
            if (!accepted) wait_a_little();
        }
    }
    static void wait_a_little();
    // LOF until at least count bytes wait (loopback delivers at once, but
    // not inside the same instruction): bounded to about 2 seconds.
    static int64_t wait_for_bytes(int32_t number, int64_t count);

    int32_t port = 0;
};

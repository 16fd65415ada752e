// A host's address for other programs: the port and the machine's public
// address, which an address-lookup web server reports.
#include <string>

#include "platform/environment.h"
#include "runtime/core/clock.h"
#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/network/network.h"
#include "runtime/network/network_files.h"
#include "runtime/values/basic_string.h"
#include "runtime/window/timing.h"

namespace {

constexpr int64_t LOOKUP_LIMIT_MS = 5000;
// A reply longer than this is not read further: the address comes first.
constexpr size_t LOOKUP_REPLY_LIMIT = 1 << 20;

BasicString* text(const std::string& s) { return string_from_bytes(s.data(), int32_t(s.size())); }

// The server's host name and port from FERIX_ADDRESS_SERVER ("host" or
// "host:port"); false when none is set. No server is asked by default.
bool address_server(std::string& host, std::string& port) {
    const char* value = platform_get_environment("FERIX_ADDRESS_SERVER");
    if (!value || !*value) return false;
    std::string server = value;
    size_t colon = server.rfind(':');
    host = colon == std::string::npos ? server : server.substr(0, colon);
    port = colon == std::string::npos ? "80" : server.substr(colon + 1);
    return !host.empty();
}

}  // namespace

BasicString* lookup_public_address() {
    std::string host, port;
    if (pending_error.load() || !address_server(host, port)) return string_new(0, 1);
    int32_t number = open_client(text("TCP/IP:" + port + ":" + host));
    if (number == 0) return string_new(0, 1);
    const std::string server = port == "80" ? host : host + ":" + port;
    const std::string request = "GET /ip.php HTTP/1.1\r\nHost: " + server + "\r\n\r\n";
    network_put_bytes(number, request.data(), int64_t(request.size()));

    // Measured on clock_ms, which runs on through midnight where TIMER
    // starts again from 0.
    std::string reply, address;
    BasicString* part = string_new(0, 0);
    const int64_t start = clock_ms();
    while (clock_ms() - start <= LOOKUP_LIMIT_MS && !pending_error.load()) {
        delay(0.1);
        network_get_string(number, part);
        if (reply.size() < LOOKUP_REPLY_LIMIT) reply.append(reinterpret_cast<const char*>(part->chars), size_t(part->length));
        int32_t at = 0;
        int32_t length = scan_reply_address(reinterpret_cast<const uint8_t*>(reply.data()), int32_t(reply.size()), &at);
        if (length) {
            address = reply.substr(size_t(at), size_t(length));
            break;
        }
    }
    string_free(part);
    close_connection(-number - 1);
    return text(address);
}

BasicString* connection_address(int32_t number) {
    if (pending_error.load()) return string_new(0, 1);
    SpecialHandle* s = number < 0 ? static_cast<SpecialHandle*>(handle_list_get(special_handles, -number - 1)) : nullptr;
    auto* host = s && s->kind == SPECIAL_HOST ? static_cast<NetConnection*>(s->target) : nullptr;
    if (!host || host->protocol != PROTOCOL_TCPIP) {
        raise_error(52);
        return string_new(0, 1);
    }
    int32_t port = host->port;  // the text's port, 0 to 65535
    BasicString* found = lookup_public_address();
    std::string address = found->length ? std::string(reinterpret_cast<const char*>(found->chars), size_t(found->length))
                                         : std::string("127.0.0.1");
    string_free(found);
    return text("TCP/IP:" + std::to_string(port) + ":" + address);
}

// Fuzz target: specification texts through the parser, and lookup replies
// through the address scan. Both must stay inside their input, and what
// they report must hold of the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/network/network.h"

namespace {

// Prints the input as text, then aborts so that the fuzzer records the input as a crash.
[[noreturn]] void fail(const char* what, const uint8_t* data, size_t size) {
    std::fprintf(stderr, "network fuzz: %s: \"%.*s\"\n", what, int(size), reinterpret_cast<const char*>(data));
    std::abort();
}

// For a text the parser accepts, the colon must sit at index 6, right after the six-character
// protocol. There must be two colons for a client and one for a host. A client's host part must
// follow a colon and end at the text's end. Malformed texts are not checked.
void check_spec(const uint8_t* data, size_t size, SpecKind kind) {
    ConnectionSpec s = parse_connection_spec(data, int32_t(size), kind);
    if (s.malformed) return;
    if (size < 7 || data[6] != ':') fail("accepted without TCP/IP:", data, size);
    size_t colons = 0;
    for (size_t i = 0; i < size; ++i) colons += data[i] == ':';
    if (colons != (kind == SpecKind::client ? 2u : 1u)) fail("wrong number of parts accepted", data, size);
    if (kind == SpecKind::client) {
        if (s.host_start < 0 || s.host_length < 0 || size_t(s.host_start) + size_t(s.host_length) != size)
            fail("host is not the last part", data, size);
        if (s.host_start == 0 || data[s.host_start - 1] != ':') fail("host does not follow a colon", data, size);
    }
}

// An address that is found must lie inside the reply with at least one byte after it. It must hold
// only digits and exactly three dots and must not start with a dot. The byte after it must be
// neither a digit nor a dot, so the whole run was taken.
void check_scan(const uint8_t* data, size_t size) {
    int32_t start = -1;
    int32_t n = scan_reply_address(data, int32_t(size), &start);
    if (n == 0) return;
    if (start < 0 || size_t(start) + size_t(n) >= size) fail("address out of the reply or at its end", data, size);
    int dots = 0;
    for (int32_t i = start; i < start + n; ++i) {
        uint8_t c = data[i];
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') fail("address holds another character", data, size);
    }
    if (dots != 3 || data[start] == '.') fail("address shape", data, size);
    uint8_t after = data[start + n];
    if ((after >= '0' && after <= '9') || after == '.') fail("address cut short", data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Inputs over 64 KiB are skipped; sizes are passed on as int32_t.
    if (size > 1 << 16) return 0;
    check_spec(data, size, SpecKind::client);
    check_spec(data, size, SpecKind::host);
    check_scan(data, size);
    return 0;
}

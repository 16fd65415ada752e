// Specification texts. Plain computation over bytes, so that the fuzz
// target can build it alone.
#include <cmath>
#include <cstdint>

#include "runtime/network/network.h"
#include "runtime/values/number_text.h"

namespace {

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// VAL's value rounded to nearest, ties to even; out of range gives the
// integer indefinite, which no port range admits.
int32_t round_port(long double value) {
    long double r = std::nearbyint(value);
    if (!(r >= INT32_MIN && r <= INT32_MAX)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

}  // namespace

ConnectionSpec parse_connection_spec(const uint8_t* text, int32_t length, SpecKind kind) {
    ConnectionSpec spec{true, false, 0, 0, 0};
    if (!text || length < 0) length = 0;
    int32_t starts[SPEC_MAX_PARTS], ends[SPEC_MAX_PARTS];
    int32_t parts = 0, start = 0;
    for (int32_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != ':') continue;
        if (parts == SPEC_MAX_PARTS) return spec;  // more parts than there is room for
        starts[parts] = start;
        ends[parts++] = i;
        start = i + 1;
    }
    if (parts < 2) return spec;
    static const char tcpip[] = "TCP/IP";
    if (ends[0] - starts[0] != 6) return spec;
    for (int32_t i = 0; i < 6; ++i)
        if (upper(text[i]) != uint8_t(tcpip[i])) return spec;
    bool overflow = false;
    long double value = scan_number_text(text + starts[1], size_t(ends[1] - starts[1]), &overflow);
    spec.overflow = overflow;
    spec.port = overflow ? 0 : round_port(value);
    if (parts != (kind == SpecKind::client ? 3 : 2)) return spec;
    spec.malformed = false;
    if (kind == SpecKind::client) {
        spec.host_start = starts[2];
        spec.host_length = ends[2] - starts[2];
    }
    return spec;
}

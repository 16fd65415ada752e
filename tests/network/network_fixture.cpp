/*
 * Waits for the network tests: a one-millisecond pause, and a poll of a stream's length until
 * enough bytes arrive.
 */
#include "tests/network/fixture.h"

#include "platform/sleep.h"

void Network::wait_a_little() { platform_sleep_ms(1); }

int64_t Network::wait_for_bytes(int32_t number, int64_t count) {
    int64_t length = 0;
    // Up to 2000 one-millisecond sleeps, about two seconds; the last length seen is returned even
    // if short of count.
    for (int i = 0; i < 2000; ++i) {
        length = network_length(number);
        if (length >= count) break;
        platform_sleep_ms(1);
    }
    return length;
}

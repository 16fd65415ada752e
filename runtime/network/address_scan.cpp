// The scan of an address-lookup reply. Plain computation over bytes, so
// that the fuzz target can build it alone.
#include <cstdint>

#include "runtime/network/network.h"

int32_t scan_reply_address(const uint8_t* text, int32_t length, int32_t* start) {
    int32_t c = 0, dots = 0;  // c: 1-based start of the run, 0 for none
    for (int32_t i = 0; i < length; ++i) {
        uint8_t ch = text[i];
        if (ch >= '0' && ch <= '9') {
            if (c == 0) c = i + 1;
        } else if (ch == '.' && c != 0) {
            ++dots;
        } else {
            if (dots == 3) {
                *start = c - 1;
                return i - (c - 1);
            }
            c = 0;
            dots = 0;
        }
    }
    return 0;  // an address that ends the text may not be complete yet
}

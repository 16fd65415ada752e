// Fuzz target: READ of random items over random DATA texts with random
// type words. No crash, the read position only moves forward within the
// text, and every number lies within its type's range.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "runtime/values/basic_string.h"
#include "runtime/values/data_read.h"
#include "tests/values/fuzz/numeric_checks.h"

extern std::atomic<int32_t> pending_error;
void string_free(BasicString* s);

namespace {

[[noreturn]] void fail(const char* what) { fuzz_fail("READ", what); }

void check_range(long double v, uint32_t type) { check_type_range("READ", v, type); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // The first four bytes choose the operations; the rest is the DATA text.
    uint32_t choices = fuzz_choices(data);
    const uint8_t* text = data + 4;
    int32_t length = int32_t(size - 4);
    int32_t position = 0;
    BasicString* s = string_new(0, 0);
    static const uint32_t types[] = {8, 16, 32, 64, 8 | TYPE_UNSIGNED, 16 | TYPE_UNSIGNED, 32 | TYPE_UNSIGNED,
                                     32 | TYPE_FLOATING, 64 | TYPE_FLOATING, 80 | TYPE_FLOATING, 1, 63};
    for (int step = 0; position < length && step < 4096; ++step) {
        uint32_t pick = (choices >> ((step % 8) * 4)) & 15;
        int32_t before = position;
        pending_error = 0;
        if (pick < 12) {
            check_range(read_number(text, &position, length, types[pick]), types[pick]);
        } else if (pick == 12) {
            read_integer64(text, &position, length);
        } else if (pick == 13) {
            read_unsigned64(text, &position, length);
        } else {
            read_string(text, &position, length, s);
        }
        if (position < before || position > length) fail("position out of the text");
        if (pending_error.load() && position == before) {
            // The program would read the item as a string next.
            pending_error = 0;
            read_string(text, &position, length, s);
            if (pending_error.load() == 4 && position == before) break;
        }
    }
    pending_error = 0;
    string_free(s);
    return 0;
}

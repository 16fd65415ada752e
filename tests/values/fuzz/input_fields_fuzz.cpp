// Fuzz target: INPUT # and LINE INPUT # of random fields with random type
// words from a file of random bytes, until its end. No crash, every number
// within its type's range, and the file is read to its end in a bounded
// number of steps.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "runtime/files/files.h"
#include "runtime/values/basic_string.h"
#include "runtime/values/number_input.h"
#include "tests/values/fuzz/numeric_checks.h"

extern std::atomic<int32_t> pending_error;
void string_free(BasicString* s);

namespace {

[[noreturn]] void fail(const char* what) { fuzz_fail("INPUT #", what); }

void check_range(long double v, uint32_t type) { check_type_range("INPUT #", v, type); }

const std::string& file_name() {
    static std::string name;
    if (name.empty()) {
        char folder[] = "/tmp/ferix-fuzz-XXXXXX";
        if (!mkdtemp(folder)) fail("no temporary folder");
        name = std::string(folder) + "/fields";
    }
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint32_t choices = fuzz_choices(data);
    FILE* out = std::fopen(file_name().c_str(), "wb");
    if (!out) fail("cannot write the input file");
    std::fwrite(data + 4, 1, size - 4, out);
    std::fclose(out);
    pending_error = 0;
    BasicString* name = string_from_bytes(file_name().data(), int32_t(file_name().size()));
    open_file(name, 3, 0, 0, 1, 0, 0);
    string_free(name);
    if (pending_error.load()) fail("cannot open the input file");
    static const uint32_t types[] = {8, 16, 32, 64, 8 | TYPE_UNSIGNED, 16 | TYPE_UNSIGNED, 32 | TYPE_UNSIGNED,
                                     32 | TYPE_FLOATING, 64 | TYPE_FLOATING, 80 | TYPE_FLOATING, 1};
    BasicString* s = string_new(0, 0);
    size_t steps = 0;
    for (; !end_of_file(1); ++steps) {
        if (steps > size + 2) fail("no progress through the file");
        uint32_t pick = (choices >> ((steps % 8) * 4)) & 15;
        pending_error = 0;
        if (pick < 11) check_range(input_number(1, types[pick]), types[pick]);
        else if (pick == 11) input_integer64(1);
        else if (pick == 12) input_unsigned64(1);
        else if (pick == 13) line_input(1, s);
        else input_string(1, s);
        int32_t e = pending_error.load();
        if (e && e != 6 && e != 62) fail("unexpected error");
    }
    pending_error = 0;
    close_file(1, 1);
    string_free(s);
    return 0;
}

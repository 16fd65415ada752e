// Fuzz target: random DRAW strings on small guarded images of every depth,
// with variable references and substrings that read the conventional data
// area anywhere. Nothing may be written outside the image.
//
// Input: byte 0 picks the image and its viewport; bytes 1 and 2 place a
// blob of up to 16 bytes (a descriptor and a short text, say) in the
// conventional data area; the rest is the DRAW string.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/screen/draw_string.h"
#include "runtime/screen/font.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"
#include "runtime/screen/image_operations.h"
#include "runtime/screen/palette.h"

namespace {

constexpr size_t GUARD = 4096;
constexpr uint8_t GUARD_BYTE = 0x5A;
constexpr int32_t MODES[] = {1, 2, 7, 9, 12, 13, 32, 11};
constexpr int32_t WIDTH = 48, HEIGHT = 40;

struct Guarded {
    std::vector<uint8_t> memory;
    size_t bytes = 0;
    int32_t index = 0;
};

Guarded images[8];

void start_once() {
    static bool started = false;
    if (started) return;
    started = true;
    font_metrics_startup();
    image_table_startup();
    screen_startup();
    set_screen_mode(12, 0, 0, 0, 0, 1);
    make_blend_tables();
    for (int i = 0; i < 8; ++i) {
        Guarded& g = images[i];
        g.bytes = size_t(WIDTH) * HEIGHT * (MODES[i] == 32 ? 4 : 1);
        g.memory.assign(g.bytes + 2 * GUARD, GUARD_BYTE);
        std::memset(g.memory.data() + GUARD, 0, g.bytes);
        g.index = init_image_record(g.memory.data() + GUARD, WIDTH, HEIGHT, MODES[i]);
    }
}

void check_guards(const Guarded& g) {
    for (size_t i = 0; i < GUARD; ++i)
        if (g.memory[i] != GUARD_BYTE || g.memory[GUARD + g.bytes + i] != GUARD_BYTE) {
            std::fprintf(stderr, "DRAW fuzz: write outside the image\n");
            std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    start_once();
    pending_error = 0;
    Guarded& g = images[data[0] & 7];
    set_write_image(-g.index);
    set_read_image(-g.index);
    ImageRecord* image = image_at(g.index);
    set_window(0, 0, 0, 0, 0);
    set_graphics_viewport(0, 0, 0, 0, 0, 0, 0);
    image->graphics_x = WIDTH / 2.0f, image->graphics_y = HEIGHT / 2.0f;
    image->draw_angle = 0, image->draw_scale = 1;
    if (data[0] & 8) set_graphics_viewport(5, 4, 30, 33, 0, 0, 1 | ((data[0] & 16) ? 2 : 0));
    if (data[0] & 32) set_window(-3, 7, 11, -2, 1 | ((data[0] & 64) ? 2 : 0));

    uint16_t at = uint16_t(data[1] | data[2] << 8);
    size_t blob = size > 3 ? std::min<size_t>(16, data[3]) : 0;
    const uint8_t* rest = data + 4;
    size_t rest_size = size > 4 ? size - 4 : 0;
    blob = std::min(blob, rest_size);
    uint8_t* area = conventional_data_area();
    size_t room = std::min<size_t>(blob, CONVENTIONAL_DATA_SIZE - at);
    std::memcpy(area + at, rest, room);
    draw_string(rest + blob, int32_t(rest_size - blob));
    std::memset(area + at, 0, room);
    pending_error = 0;
    check_guards(g);
    return 0;
}

#ifndef FERIX_LIBFUZZER
// The seeded random driver: regression inputs, then random inputs built
// mostly from DRAW's own letters and numbers, until time is up.
#include "tests/values/fuzz/random_driver.h"

int main(int argc, char** argv) {
    return run_random_driver(argc, argv, {"UDLRFGHEBNMCSATPX,+-.=0123456789 ;\t\x03", 4, 120, 4, 5, 64, 10});
}
#endif

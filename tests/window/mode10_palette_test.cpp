// SCREEN 10 shares palette words with the frame builder: it rewrites
// entries 0 to 3 from the pseudo-colours in 4 to 7 on every build, while the
// program sets colours with PALETTE and the colour-register ports. Run in a
// process of its own with the real threads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "runtime/core/clock.h"
#include "runtime/core/program.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"
#include "runtime/window/frame.h"

namespace {

std::atomic<int> verdict{-1};

// The pseudo-colours of attributes 0 to 3 stay as PALETTE set them, every
// colour written through the ports reads back unchanged, and entries 0 to
// 3 always hold the levels of some blink phase.
int mode10_loop() {
    set_screen_mode(10, 0, 0, 0, 0, 1);
    if (write_image->mode != 10 || !write_image->palette) return 10;
    uint32_t* palette = write_image->palette;
    int64_t start = clock_ms();
    bool phases[2] = {};
    for (int pass = 0; clock_ms() - start < 1300 || !phases[0] || !phases[1]; ++pass) {
        if (clock_ms() - start > 5000) return 11;
        phases[(clock_ms() >> 9) & 1] = true;
        int32_t attribute = pass % 4, pseudo = pass % 9;
        set_palette(attribute, pseudo, 1);
        if (palette_entry(palette, attribute + 4) != uint32_t(pseudo)) return 12;
        // A colour of entry 8 to 255 by the ports, read back.
        int32_t entry = 8 + pass % 248, red = pass % 64, green = (pass / 2) % 64, blue = (pass / 3) % 64;
        vga_colour_port_out(0x3C8, entry);
        for (int32_t v : {red, green, blue}) vga_colour_port_out(0x3C9, v);
        vga_colour_port_out(0x3C7, entry);
        for (int32_t v : {red, green, blue})
            if (vga_colour_port_in() != v) return 13;
        // Entries 0 to 3 by the ports too, which the builder overwrites.
        vga_colour_port_out(0x3C8, attribute);
        for (int32_t v : {red, green, blue}) vga_colour_port_out(0x3C9, v);
        vga_colour_port_out(0x3C7, attribute);
        for (int i = 0; i < 3; ++i) vga_colour_port_in();
        if (colour_from_rgb(255, 255, 255, 0, 0) > 3) return 14;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Quiet now: after a few builds entries 0 to 3 show one phase's levels
    // of the default pseudo-colours 0, 4, 6, 8.
    set_palette(0, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    const int32_t pseudo[4] = {0, 4, 6, 8};
    for (int phase = 0; phase < 2; ++phase) {
        bool all = true;
        for (int k = 0; k < 4; ++k)
            all = all && palette_entry(palette, k) == MODE10_LEVELS[phase][pseudo[k]];
        if (all) return 0;
    }
    return 15;
}

void mode10_program(void*) {
    verdict = mode10_loop();
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

[[noreturn]] void run_mode10() {
    static const TranslatedProgram program{nullptr, mode10_program, nullptr};
    static char name[] = "mode10";
    static char* argv[] = {name, nullptr};
    runtime_startup(1, argv, &program);
    runtime_start_threads();
    // This thread stands in for the display callback, so the
    // builder always has room in the ring.
    while (verdict.load() < 0) {
        supersede_older_frames();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    std::fprintf(stderr, "verdict %d\n", verdict.load());
    _exit(verdict.load());
}

TEST(Mode10Palette, ProgramAndBuilderShareTheWords) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_mode10(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

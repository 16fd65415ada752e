// A translated program for the graphics end-to-end test. Its command line
// is a screen mode (12 or 13) and a file: it draws a known scene with
// LINE, CIRCLE, PAINT, DRAW, PSET and GET / PUT, presents it once, writes
// the frame the window shows to the file (PPM) and prints "dumped".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/state.h"
#include "runtime/screen/circle.h"
#include "runtime/screen/draw_string.h"
#include "runtime/screen/graphics.h"
#include "runtime/screen/image.h"
#include "runtime/screen/image_block.h"
#include "runtime/screen/paint.h"
#include "tests/e2e/program_kit.h"

namespace {

void draw(const std::string& commands) {
    draw_string(reinterpret_cast<const uint8_t*>(commands.data()), int32_t(commands.size()));
}

void scene(int32_t mode) {
    set_screen_mode(mode, 0, 0, 0, 0, 1);
    statement_end(10);
    float w = float(write_image->width), h = float(write_image->height);
    for (int32_t i = 0; i < 8; ++i) {
        draw_line(0, float(i) * h / 16, w - 1, h - 1 - float(i) * h / 16, uint32_t(1 + i), 0,
                  i % 2 ? 0xF0F0 : 0xFFFF, 1 | 8 | 16);
        statement_end(20);
    }
    draw_line(w / 8, h / 8, w / 3, h / 3, 14, 1, 0, 1 | 8);
    statement_end(30);
    draw_circle(w / 2, h / 2, h / 4, 0, 0, 0, 15, 2);
    statement_end(40);
    paint_area(w / 2, h / 2, 4, 15, 2 | 4);
    statement_end(50);
    draw_circle(3 * w / 4, h / 4, h / 8, -0.3, -2.5, 0, 11, 2 | 4 | 8);
    statement_end(60);
    draw("BM" + std::to_string(int32_t(w / 6)) + "," + std::to_string(int32_t(3 * h / 4)) + "C10S8TA20R10D10L10U10E5F5");
    statement_end(70);
    draw_line(w - 40, h - 30, w - 11, h - 11, 13, 2, 0, 1 | 8);
    statement_end(80);
    std::vector<uint8_t> block(size_t(image_block_bytes(write_image->bits_per_pixel, 30, 20)));
    get_image_block(w - 40, h - 30, w - 11, h - 11, block.data(), int64_t(block.size()), 0, 0);
    statement_end(90);
    put_image_block(10, h - 30, block.data(), int64_t(block.size()), 0, 0, 0);
    statement_end(100);
    for (int32_t x = 0; x < 16; ++x) plot_point(float(x * 3), 2, uint32_t(x), 2);
    statement_end(110);
}

void main_module(void*) {
    start_main_module();
    CommandWords words = command_words();
    int32_t mode = std::atoi(words.mode.c_str());
    scene(mode == 13 ? 13 : 12);
    display_now();
    statement_end(120);
    // The frame holds the scene: its 16 colours, not a blank page.
    const FrameSlot& frame = shown_frame(130);
    std::vector<uint32_t> colours;
    for (int32_t i = 0; i < frame.width * frame.height && colours.size() < 16; ++i)
        if (std::find(colours.begin(), colours.end(), frame.pixels[i]) == colours.end()) colours.push_back(frame.pixels[i]);
    bool ok = colours.size() == 16 && write_frame(words.argument.c_str(), frame);
    std::printf(ok && pending_error.load() == 0 ? "dumped\n" : "dump failed\n");
    std::fflush(stdout);
    wait_for_ever(140);
}

const TranslatedProgram GRAPHICS_PROGRAM = {nullptr, main_module, nullptr};

}  // namespace

int main(int argc, char** argv) { return ferix_main(argc, argv, &GRAPHICS_PROGRAM); }

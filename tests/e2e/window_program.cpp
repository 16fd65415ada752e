// A translated program for the window's end-to-end tests. The first word
// of its command line chooses what it does:
//   keys          text screen; every key INKEY$ returns is shown and
//                 written to standard output as "key N"
//   frame FILE    SCREEN 12 picture, presented once; the frame the window
//                 shows is written to FILE (PPM), then "dumped" on stdout;
//                 then every move of the mouse as "mouse X Y" (page pixels)
//   bands FILE [text]
//                 a SCREEN 12 picture (or, with "text", a text screen)
//                 shown; after a key, 60 random changes of a few rows,
//                 each presented at once, often faster than the window
//                 draws; then the frame shown last is written to FILE
//                 (PPM) and "dumped" goes to stdout
//   input         INPUT of a number, repeated
//   line          LINE INPUT, repeated; each line is written as "line"
//                 and its bytes in decimal
//   inkey         polls INKEY$ and does nothing else
//   sleep         SLEEP without a time, repeated
//   end           END, which waits for a key
//   locks         writes "status N" whenever the BIOS shift status byte
//                 (0x417) changes, N its value
//   busy          counts in a loop that never waits, showing the count
//                 and writing it as "count N" every million statements
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/memory.h"
#include "runtime/core/state.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"
#include "runtime/window/input.h"
#include "runtime/window/window.h"
#include "tests/e2e/program_kit.h"

namespace {

void show_keys() {
    print("PRESS A KEY", 1);
    for (uint32_t line = 10;; ++line) {
        BasicString* key = basic_inkey();
        if (key->length) {
            int code = key->length == 2 ? 256 * key->chars[1] : key->chars[0];
            std::printf("key %d\n", code);
            std::fflush(stdout);
            print("GOT " + std::to_string(code), 1);
        }
        statement_end(line);
    }
}

void present_frame(const std::string& path) {
    set_screen_mode(12, 0, 0, 0, 0, 1);
    statement_end(20);
    // Every colour of the palette in bands, and a line of text over them.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) write_image->pixels[y * 640 + x] = uint8_t((x / 40 + y / 60) % 16);
    print("FRAME PICTURE", 1);
    display_now();
    statement_end(30);
    bool ok = write_frame(path.c_str(), shown_frame(40));
    std::printf(ok ? "dumped\n" : "dump failed\n");
    std::fflush(stdout);
    for (int32_t x = -1, y = -1;;) {
        if (mouse_x.load() != x || mouse_y.load() != y) {
            x = mouse_x.load(), y = mouse_y.load();
            std::printf("mouse %d %d\n", x, y);
            std::fflush(stdout);
        }
        platform_sleep_ms(10);
        statement_end(50);
    }
}

uint32_t next_random(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

void present_bands(const std::string& argument) {
    std::string path = argument.substr(0, argument.find(' '));
    bool text = argument.find(" text") != std::string::npos;
    if (!text) {
        set_screen_mode(12, 0, 0, 0, 0, 1);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) write_image->pixels[y * 640 + x] = uint8_t((x / 8 + y) % 16);
    } else {
        for (int row = 1; row <= 25; ++row) print(std::string(79, char('A' + row)), 1);
    }
    display_now();
    statement_end(110);
    while (!basic_inkey()->length) statement_end(120);
    uint32_t state = 12345;
    for (int step = 0; step < 60; ++step) {
        if (!text) {
            int32_t y = int32_t(next_random(&state) % 470), rows = 1 + int32_t(next_random(&state) % 10);
            uint8_t colour = uint8_t(next_random(&state) % 16);
            for (int32_t r = y; r < y + rows; ++r)
                for (int32_t x = int32_t(next_random(&state) % 320); x < 640; x += 3)
                    write_image->pixels[r * 640 + x] = colour;
        } else {
            set_cursor(int32_t(1 + next_random(&state) % 24), int32_t(1 + next_random(&state) % 70), 0, 0, 0, 3);
            print(std::to_string(next_random(&state)), 0);
        }
        display_now();
        statement_end(130);
        if (step % 4 == 3) platform_sleep_ms(20);  // now and then the window catches up
    }
    bool ok = write_frame(path.c_str(), shown_frame(140));
    std::printf(ok ? "dumped\n" : "dump failed\n");
    std::fflush(stdout);
    wait_for_ever(150);
}

void repeat_line_input() {
    for (uint32_t line = 160;; ++line) {
        print("TEXT", 0);
        print("? ", 0);
        BasicString* text = string_new(0, 0);
        line_input(text, 1);
        std::printf("line");
        for (int32_t i = 0; i < text->length; ++i) std::printf(" %d", text->chars[i]);
        std::printf("\n");
        std::fflush(stdout);
        statement_end(line);
    }
}

void repeat_input() {
    for (uint32_t line = 60;; ++line) {
        print("NUMBER", 0);
        print("? ", 0);
        double value = 0;
        InputVariable v{INPUT_DOUBLE, &value};
        input_variables(&v, 1, 1);
        std::printf("input %g\n", value);
        std::fflush(stdout);
        statement_end(line);
    }
}

void main_module(void*) {
    start_main_module();
    auto [mode, argument] = command_words();
    if (mode == "frame") present_frame(argument);
    if (mode == "input") repeat_input();
    if (mode == "line") repeat_line_input();
    if (mode == "bands") present_bands(argument);
    if (mode == "inkey")
        for (;;) {
            basic_inkey();
            statement_end(70);
        }
    if (mode == "sleep")
        for (;;) {
            basic_sleep(0, 0);
            statement_end(80);
        }
    if (mode == "end") end_program();
    if (mode == "locks") {
        int last = -1;
        for (;;) {
            int status = bios_byte(0x417).load();
            if (status != last) {
                std::printf("status %d\n", status);
                std::fflush(stdout);
                last = status;
            }
            platform_sleep_ms(5);
            statement_end(100);
        }
    }
    if (mode == "busy") {
        print("BUSY", 1);
        for (uint64_t n = 0;; ++n) {
            if (n % 1000000 == 0) {
                set_cursor(2, 1, 0, 0, 0, 3);
                print(std::to_string(n / 1000000), 0);
                std::printf("count %llu\n", static_cast<unsigned long long>(n / 1000000));
                std::fflush(stdout);
            }
            statement_end(90);
        }
    }
    show_keys();
}

const TranslatedProgram WINDOW_PROGRAM = {nullptr, main_module, nullptr};

}  // namespace

int main(int argc, char** argv) { return ferix_main(argc, argv, &WINDOW_PROGRAM); }

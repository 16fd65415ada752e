// What the end-to-end programs share: the main module's string mark and
// statement ends, PRINT of a text, the words of the command line, and the
// frame the window shows, waited for and written out as a picture.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/sleep.h"
#include "runtime/core/program.h"
#include "runtime/screen/text.h"
#include "runtime/values/basic_string.h"
#include "runtime/values/statement_tail.h"
#include "runtime/window/frame.h"

inline int32_t module_mark = 0;  // the main module's string mark

// The first steps of the main module, as a translated one takes them.
inline void start_main_module() {
    enter_main_module();
    module_mark = string_mark();
}

inline void statement_end(uint32_t line) { statement_tail(module_mark, line); }

inline void print(const std::string& text, int32_t newline = 1) {
    start_print_bytes(text.size());
    print_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), newline);
}

// The command line's first word, and what follows its first blank.
struct CommandWords {
    std::string mode, argument;
};

inline CommandWords command_words() {
    std::string command = command_line_text();
    size_t blank = command.find(' ');
    return {command.substr(0, blank), blank == std::string::npos ? "" : command.substr(blank + 1)};
}

// The newest frame once the window has shown it and the swap has reached
// the server; line is the statement that waits.
inline const FrameSlot& shown_frame(uint32_t line) {
    int32_t newest = frame_newest.load();
    while (!frame_ring[newest].shown.load()) {
        platform_sleep_ms(5);
        statement_end(line);
    }
    platform_sleep_ms(200);
    return frame_ring[newest];
}

// The frame as a PPM picture.
inline bool write_frame(const char* path, const FrameSlot& frame) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", frame.width, frame.height);
    for (int32_t i = 0; i < frame.width * frame.height; ++i) {
        uint32_t c = frame.pixels[i];
        uint8_t rgb[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

// Statements in a waiting loop until the window is closed.
[[noreturn]] inline void wait_for_ever(uint32_t line) {
    for (;;) {
        platform_sleep_ms(10);
        statement_end(line);
    }
}

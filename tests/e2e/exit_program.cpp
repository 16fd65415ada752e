// A translated program for the tests of the ways a program ends from
// outside. Arguments: what it does, and the folder to work in. It first
// writes ten lines "line N" to log.txt in that folder (left open), then:
//   text      shows a text screen and polls INKEY$
//   graphics  draws on a SCREEN 12 page without pause
//   box       raises error 9, so that the error box comes up
//   blocked   opens the FIFO "fifo" in the folder for input, which blocks
//             until a writer comes
// It writes "ready" on standard output once it has got there.
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "runtime/core/errors.h"
#include "runtime/core/state.h"
#include "runtime/files/files.h"
#include "runtime/screen/image.h"
#include "runtime/screen/palette.h"
#include "runtime/window/input.h"
#include "tests/e2e/program_kit.h"

namespace {

// A constant over a copy of the bytes kept for the whole run: a constant
// points at its text, and the caller's std::string is often a temporary.
BasicString* text(const std::string& t) {
    static std::mutex guard;
    static std::deque<std::string> kept;
    std::lock_guard<std::mutex> hold(guard);
    const std::string& bytes = kept.emplace_back(t);
    return string_literal(bytes.data(), int32_t(bytes.size()));
}

void ready() {
    std::printf("ready\n");
    std::fflush(stdout);
}

void main_module(void*) {
    start_main_module();
    std::string command = command_line_text();
    size_t blank = command.find(' ');
    std::string mode = command.substr(0, blank);
    std::string folder = blank == std::string::npos ? "." : command.substr(blank + 1);
    folder = folder.substr(0, folder.find(' '));
    change_directory(text(folder));
    statement_end(10);
    open_file(text("log.txt"), 4, 0, 0, 1, 0, 0);
    statement_end(20);
    for (int i = 1; i <= 10; ++i) {
        print_to_file(1, text("line " + std::to_string(i)), 0, 0, 1);
        statement_end(30);
    }
    if (mode == "box") {
        ready();
        raise_error(9);
        statement_end(40);
    }
    if (mode == "blocked") {
        ready();
        open_file(text("fifo"), 3, 0, 0, 2, 0, 0);
        statement_end(50);
    }
    if (mode == "graphics") {
        set_screen_mode(12, 0, 0, 0, 0, 1);
        statement_end(60);
        ready();
        for (uint32_t n = 0;; ++n) {
            for (int32_t x = 0; x < 640; ++x) set_pixel(x, int32_t(n % 480), (n / 480 + uint32_t(x)) % 16);
            statement_end(70);
        }
    }
    print("WAITING", 1);
    ready();
    for (;;) {
        basic_inkey();
        statement_end(80);
    }
}

const TranslatedProgram EXIT_PROGRAM = {nullptr, main_module, nullptr};

}  // namespace

int main(int argc, char** argv) { return ferix_main(argc, argv, &EXIT_PROGRAM); }

// A translated program that writes a text file and then ends in one of
// three ways. Arguments: how it ends, and the folder to write in.
//   close   waits until the window is closed
//   end     END (a key press ends it)
//   error   error 9 (the dialog's No ends it)
// It writes 500 lines to out.txt, and "last" as the final line.
#include <deque>
#include <mutex>
#include <string>

#include "platform/sleep.h"
#include "runtime/core/errors.h"
#include "runtime/core/program.h"
#include "runtime/core/state.h"
#include "runtime/files/files.h"
#include "runtime/values/basic_string.h"

namespace {

void statement_end(uint32_t line) {
    if (check_pending.load()) statement_hook(line);
}

// A constant over a copy of the bytes kept for the whole run: a constant
// points at its text, and the caller's std::string is often a temporary.
BasicString* text(const std::string& t) {
    static std::mutex guard;
    static std::deque<std::string> kept;
    std::lock_guard<std::mutex> hold(guard);
    const std::string& bytes = kept.emplace_back(t);
    return string_literal(bytes.data(), int32_t(bytes.size()));
}

void main_module(void*) {
    enter_main_module();
    const std::string& arguments = command_line_text();
    size_t blank = arguments.find(' ');
    std::string mode = arguments.substr(0, blank);
    std::string folder = blank == std::string::npos ? "." : arguments.substr(blank + 1);
    change_directory(text(folder));
    statement_end(10);
    open_file(text("out.txt"), 4, 0, 0, 1, 0, 0);
    statement_end(20);
    for (int i = 1; i <= 500; ++i) {
        int32_t mark = string_mark();
        print_to_file(1, text("line " + std::to_string(i) + std::string(60, '.')), 0, 0, 1);
        string_cleanup(mark, 0);
        statement_end(30);
    }
    print_to_file(1, text("last"), 0, 0, 1);
    statement_end(40);
    if (mode == "end") end_program();
    if (mode == "error") {
        raise_error(9);
        statement_end(50);
    }
    for (;;) {
        platform_sleep_ms(10);
        statement_end(60);
    }
}

const TranslatedProgram FILES_PROGRAM = {nullptr, main_module, nullptr};

}  // namespace

int main(int argc, char** argv) { return ferix_main(argc, argv, &FILES_PROGRAM); }

// A translated program for the SHELL and WAIT end-to-end tests and CPU
// figures. Its command line chooses what it does:
//   shell COMMAND   prints "BEFORE SHELL", runs a waiting SHELL of COMMAND,
//                   then prints "AFTER SHELL", every key INKEY$ returns
//                   ("KEY c") and a counter on row 5 ("TICK n"), for ever
//   wait            prints "WAITING" and waits on a port bit that never shows
#include <cstdio>
#include <string>

#include "runtime/machine/ports.h"
#include "runtime/system/shell.h"
#include "runtime/window/input.h"
#include "tests/e2e/program_kit.h"

namespace {

void say(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void shell_then_draw(const std::string& command) {
    print("BEFORE SHELL");
    statement_end(10);
    say("shell start");
    shell_statement(string_from_bytes(command.data(), int32_t(command.size())), 1);
    statement_end(20);
    say("shell done");
    print("AFTER SHELL");
    statement_end(30);
    for (uint32_t tick = 1;; ++tick) {
        BasicString* key = basic_inkey();
        if (key->length == 1) {
            print(std::string("KEY ") + char(key->chars[0]));
            say(std::string("key ") + char(key->chars[0]));
        }
        statement_end(40);
        set_cursor(5, 1, 0, 0, 0, 3);
        start_print_bytes(0);
        std::string counter = "TICK " + std::to_string(tick);
        print_bytes(reinterpret_cast<const uint8_t*>(counter.data()), counter.size(), 0);
        statement_end(50);
        platform_sleep_ms(50);
        statement_end(60);
    }
}

void main_module(void*) {
    start_main_module();
    CommandWords words = command_words();
    if (words.mode == "wait") {
        print("WAITING");
        statement_end(70);
        port_wait(0x3DA, 16, 0, 0);  // the status port never shows bit 4
        statement_end(80);
        say("wait ended");
        end_program();
    }
    shell_then_draw(words.argument);
}

const TranslatedProgram SHELL_PROGRAM = {nullptr, main_module, nullptr};

}  // namespace

int main(int argc, char** argv) { return ferix_main(argc, argv, &SHELL_PROGRAM); }

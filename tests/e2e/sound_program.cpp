// A translated console program that makes sound, for the exit tests. The
// first word of its command line chooses what it does:
//   tune   background music (four sixteenths at 255), then END at once
//   long   a background note of four seconds, then a wait until stopped
#include "runtime/sound/sound.h"
#include "runtime/window/timing.h"
#include "tests/e2e/program_kit.h"

namespace {

void play(const char* commands) {
    BasicString* s = string_literal_z(commands);
    play_statement(s);
}

void main_module(void*) {
    start_main_module();
    std::string mode = command_words().mode;
    if (mode == "tune") {
        play("MB T255 L16 O3 C E G > C");
        statement_end(10);
        print("queued", 1);
        statement_end(20);
    } else if (mode == "long") {
        play("MB T60 L1 O3 A");
        statement_end(30);
        print("playing", 1);
        statement_end(40);
        for (;;) {
            delay(1);
            statement_end(50);
        }
    }
    end_program();
}

const TranslatedProgram SOUND_PROGRAM = {nullptr, main_module, nullptr};

}  // namespace

int main(int argc, char** argv) { return ferix_console_main(argc, argv, &SOUND_PROGRAM); }

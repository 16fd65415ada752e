// Feastmoor: the translated program on the runtime. With --terminal it
// plays in the terminal it was started from (over SSH too) instead of a
// window.
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/program.h"
#include "runtime/core/program.h"

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    bool terminal = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--terminal") == 0) terminal = true;
        else arguments.push_back(argv[i]);
    }
    if (!terminal) return ferix_main(argc, argv, &FEASTMOOR_PROGRAM);
    if (!console_terminal_available()) {
        std::fprintf(stderr, "feastmoor: --terminal plays in a terminal (of at least 80x30); "
                             "standard input and output are not one\n");
        return 2;
    }
    set_program_source("feastmoor.bas");
    arguments.push_back(nullptr);
    return ferix_console_main(int(arguments.size()) - 1, arguments.data(), &FEASTMOOR_PROGRAM);
}

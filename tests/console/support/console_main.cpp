// A translated test program as a console program: no window; PRINT to
// standard output or to the terminal's screen.
#include "runtime/core/program.h"

extern const TranslatedProgram CONSOLE_PROGRAM;

int main(int argc, char** argv) {
#ifdef CONSOLE_SOURCE_NAME
    set_program_source(CONSOLE_SOURCE_NAME);
#endif
    return ferix_console_main(argc, argv, &CONSOLE_PROGRAM);
}

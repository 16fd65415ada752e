// A corpus program as a console program: PRINT to standard output,
// INPUT from standard input, no window.
#include "runtime/core/program.h"

extern const TranslatedProgram CONSOLE_PROGRAM;

int main(int argc, char** argv) { return ferix_console_main(argc, argv, &CONSOLE_PROGRAM); }

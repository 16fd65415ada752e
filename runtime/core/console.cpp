// The process entry of console programs. Start-up is the windowed one
// without the window: nothing here opens the display, so the program runs
// in a pipe, a script or a terminal without X.
#include "runtime/core/console.h"

#include "platform/message_box.h"
#include "platform/sleep.h"
#include "runtime/core/program.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/system/shell.h"

std::atomic<uint8_t> console_program{0};
std::atomic<int32_t> process_exit_code{0};

int ferix_console_main(int argc, char** argv, const TranslatedProgram* program) {
    console_program = 1;
    program_has_console = 1;  // SHELL runs its commands on this terminal
    // The error dialogs ask on the terminal; standard input is the data.
    platform_message_box_use_terminal();
    console_input_startup();
    runtime_startup(argc, argv, program);
    console_image_startup();
    runtime_start_threads();
    // The exit sequence ends the process from the housekeeping thread.
    for (;;) platform_sleep_ms(1000);
}

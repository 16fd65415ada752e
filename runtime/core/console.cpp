// The process entry of console programs and their two forms. Start-up is
// the windowed one without the window: nothing here opens the display, so
// the program runs in a pipe, a script or a terminal without X.
#include "runtime/core/console.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/sleep.h"
#include "platform/standard_input.h"
#include "platform/standard_output.h"
#include "platform/terminal.h"
#include "runtime/core/errors.h"
#include "runtime/core/program.h"
#include "runtime/core/startup_hooks.h"
#include "runtime/core/state.h"
#include "runtime/screen/console_stream.h"
#include "runtime/system/shell.h"
#include "runtime/window/terminal_screen.h"

std::atomic<uint8_t> console_program{0};
std::atomic<int32_t> process_exit_code{0};

namespace {

std::atomic<bool> terminal_form{false};
bool raw_output = false;
std::string& source_name = *new std::string;  // the .bas file's name, for error lines

std::string error_prefix() {
    return source_name.empty() ? std::string("program") : source_name;
}

// A line for standard error: at once in the stream form; in the
// full-screen form once the terminal has been given back.
void report_line(const std::string& line) {
    if (terminal_form.load()) return platform_terminal_farewell(line.c_str());
    console_flush();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

std::string error_line_text(int32_t code, uint32_t line, const char* message) {
    char text[512];
    std::snprintf(text, sizeof text, "%s:%u: error %d: %s", error_prefix().c_str(), line, code, message);
    return text;
}

}  // namespace

void set_console_raw_output() { raw_output = true; }

void set_program_source(const char* name) {
    std::string path = name ? name : "";
    size_t slash = path.find_last_of('/');
    source_name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool console_terminal_form() { return terminal_form.load(); }

bool console_terminal_available() {
    return platform_standard_output_is_terminal() && platform_standard_input_is_terminal();
}

void console_flush() {
    if (!terminal_form.load()) platform_flush_standard_output();
}

void console_pass() {
    if (terminal_form.load()) terminal_screen_pass();
    else platform_flush_standard_output();
}

void console_before_child() {
    console_flush();
    if (terminal_form.load()) platform_terminal_suspend();
}

void console_after_child() {
    if (terminal_form.load()) platform_terminal_resume();
}

bool console_error_step(int32_t code, uint32_t line, bool critical) {
    if (!critical && terminal_form.load() && terminal_screen_ask_continue(code, line, error_message(code)))
        return true;
    report_line(error_line_text(code, line, error_message(code)));
    process_exit_code = 1;
    program_ended = 1;
    stop_program_thread();
}

void console_critical_error(int32_t code, const char* message) {
    // Raised inside a statement: the line is not known yet.
    report_line(error_line_text(code, 0, message));
    platform_exit(1);
}

void console_fatal(const char* text, int32_t exit_code) {
    report_line(error_prefix() + ": " + text);
    platform_exit(exit_code);
}

int ferix_console_main(int argc, char** argv, const TranslatedProgram* program) {
    console_program = 1;
    program_has_console = 1;  // SHELL runs its commands on this terminal
    if (source_name.empty() && argc > 0) set_program_source(argv[0]);
    // No box ever comes up on a display; any that does asks on the terminal.
    platform_message_box_use_terminal();
    runtime_startup(argc, argv, program);
    // The full text screen needs the terminal both ways: its keys and its
    // screen. Anything else is a text stream.
    if (console_terminal_available() && terminal_screen_start())
        terminal_form = true;
    else
        console_stream_start(!raw_output && console_wants_utf8());
    if (!terminal_form.load()) console_input_startup();
    runtime_start_threads();
    // The exit sequence ends the process from the housekeeping thread.
    for (;;) platform_sleep_ms(1000);
}

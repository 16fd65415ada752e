// What a translated program gives the runtime, and the process entry.
#pragma once
#include <cstdint>
#include <string>

struct TranslatedProgram {
    void (*init_hook)();                                 // start-up step 1; may be null
    void (*main_module)(void* argument);                 // never returns
    void (*dispatch_handler)(int32_t id, int64_t argument);  // trap handlers; may be null
};

// The process: start-up, threads, window, event loop. Returns only if the
// event loop does, with 0.
int ferix_main(int argc, char** argv, const TranslatedProgram* program);

// A console program's process: the same start-up without a window, the
// console image as the write image, INPUT from standard input, and END
// ending the process without waiting for a key. Never returns.
[[noreturn]] int ferix_console_main(int argc, char** argv, const TranslatedProgram* program);

// Console programs: the name of the .bas file for the lines that report
// run-time errors ("name.bas:LINE: error N: message"); the executable's
// name when none is given. Call before the entry.
void set_program_source(const char* name);
// Console programs: PRINT writes the code page 437 bytes as they are, even
// where the locale asks for UTF-8 (as FERIX_RAW=1 does). Before the entry.
void set_console_raw_output();

// Whether standard input and output are both a terminal, as the
// full-screen form of a console program needs.
bool console_terminal_available();

// Options of the window, set before the entry (FERIX_SCALE and
// FERIX_RESIZABLE in the environment override them): the picture at
// scale × its size (1 to 8), and a window the user may resize, which
// keeps the picture's aspect. Without them the window has the frame's
// size, fixed.
void set_window_options(int32_t scale, int32_t resizable);

// Start-up steps 1 to 17 (everything before the threads).
void runtime_startup(int argc, char** argv, const TranslatedProgram* program);

// Step 18: ProgramThread, TimerThread, HousekeepingThread.
void runtime_start_threads();

// The translated main module calls this first; true on its first entry
// (sets 64-bit mantissas and installs the arithmetic fault handler).
bool enter_main_module();

// The translated program found no handler for the line an ON ERROR
// named: ends the process with exit code 99.
[[noreturn]] void error_handler_not_found();

// The program registered at start-up.
const TranslatedProgram* running_program();
void set_running_program(const TranslatedProgram* program);

// END and SYSTEM; never returns.
[[noreturn]] void end_program();

// Parks the calling thread for good.
[[noreturn]] void stop_program_thread();

// Ends the process with code after sending gathered file output to the
// files: at once on the program thread (or before the threads run); from
// another thread once the program thread has stopped, or without the
// files when it does not stop within a few seconds.
[[noreturn]] void exit_keeping_files(int32_t code);

// The display failed: ends the process from a thread of its own with the
// exit code of an orderly end, closing the files once the program thread
// has stopped, within a bounded time whatever the program does; also when
// the program handles window closes itself, since no window is left.
// stuck: the calling thread never runs again.
void end_after_display_failure(bool stuck);

// The exit query: takes over window-close handling, returns and clears
// the exit_request bits.
int32_t exit_query();

// A launcher that runs a program built elsewhere (the cached build of a
// .bas) names the file that stands for the program, so that start-up step
// 6 makes the .bas file's folder current. Call before the entry.
void set_program_path(const char* path);
// That file ("" when the program runs as itself).
const std::string& program_path_given();

// The program's name: its file's name without folder and extension (the
// .bas file's, for a launcher's build).
std::string program_name();

// Start-up step 6: the folder part of a program path ("" when the path
// has no separator, which leaves the directory unchanged).
std::string program_folder_of(const std::string& path);

// Start-up step 14: arguments from the second on, joined by blanks.
std::string command_line_of(int argc, char** argv);

// The command line text, for COMMAND$.
const std::string& command_line_text();

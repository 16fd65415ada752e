// Programs built for the console: no window. With standard output (and
// input) on a terminal they take the terminal as a full text screen;
// otherwise PRINT is a text stream on standard output and INPUT reads
// standard input.
#pragma once
#include <atomic>
#include <cstdint>

// 1 from the start of a console program's process; 0 in a windowed one.
extern std::atomic<uint8_t> console_program;

// The code the exit sequence ends the process with: 0, except for a
// console program ended by a run-time error, which reports 1 so that a
// script sees the failure.
extern std::atomic<int32_t> process_exit_code;

// The full-screen form: page 0 is drawn in the terminal and keys come
// from it. Off in the stream form and in windowed programs.
bool console_terminal_form();

// Before every wait for input or time: what the stream gathered goes out.
void console_flush();
// The housekeeping thread's step in a console program (in place of the
// lock keys): the terminal's keys and overlays, or the stream's output at
// least this often.
void console_pass();

// Around a program started on the console (SHELL): the terminal is given
// to it and taken back.
void console_before_child();
void console_after_child();

// The error step of a console program for an error nobody handles.
// Returns true when the user chose to go on (the question on the screen
// of the full-screen form); otherwise reports one line on standard error,
// "program.bas:LINE: error N: message", and ends the program with exit
// code 1. Critical errors are never continued.
bool console_error_step(int32_t code, uint32_t line, bool critical);
// A critical error of raise_error: the line, and the end with code 1.
[[noreturn]] void console_critical_error(int32_t code, const char* message);
// A fatal report without an error number (an unknown machine opcode).
[[noreturn]] void console_fatal(const char* text, int32_t exit_code);

// What the statement hook does after every statement while it is asked
// to: pace the program to a number of statements a second (`ferix run
// --speed N`, FERIX_SPEED=N), and trace line numbers (TRON). While neither
// is on, the hook runs only when something is pending, as ever, and a
// statement costs nothing more.
#pragma once
#include <atomic>
#include <cstdint>

// Set while pacing or tracing is on: the statement hook then calls
// pace_statement.
extern std::atomic<uint8_t> pacing_on;

// Statements a second, 0 for full speed. Start-up reads FERIX_SPEED.
void set_statement_rate(int64_t per_second);
int64_t statement_rate();
void pacing_startup();

// TRON with the program's table of BASIC line numbers (pairs of the line
// in the .bas file and its number, in order of the first), and TROFF. A
// traced statement on a numbered line prints the number in brackets when
// it starts a line other than the last one traced; other lines print
// their line in the .bas file.
void trace_on(const uint32_t (*line_numbers)[2], int32_t count);
void trace_off();

// The statement hook's step, for the statement on line (0: a wait, not a
// statement): true while pacing or tracing wants the hook after the next
// statement too.
bool pace_statement(uint32_t line);

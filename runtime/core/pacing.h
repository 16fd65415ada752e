// Pacing a program to a number of statements a second (`ferix run --speed
// N`, FERIX_SPEED=N): while it is on, the statement hook runs after every
// statement and sleeps as the count asks; while it is off, the hook runs
// only when something is pending, as ever, and a statement costs nothing
// more. And TRON's line numbers.
#pragma once
#include <atomic>
#include <cstdint>

// Set while pacing is on: the statement hook then calls pace_statement.
extern std::atomic<uint8_t> pacing_on;

// Statements a second, 0 for full speed. Start-up reads FERIX_SPEED.
void set_statement_rate(int64_t per_second);
int64_t statement_rate();
void pacing_startup();
// Statements paced since the rate was last set (benchmarks).
int64_t paced_statements();

// TRON with the program's table of BASIC line numbers (pairs of the line
// in the .bas file and its number, in order of the first), and TROFF.
// While tracing, trace_line (which the translated program calls as each
// of its lines starts) prints the line's number in brackets, or for a
// line without a number its line in the .bas file.
void trace_on(const uint32_t (*line_numbers)[2], int32_t count);
void trace_off();
void trace_line(uint32_t line);

// The statement hook's step, for the statement on line (0: a wait, not a
// statement): true while pacing wants the hook after the next statement
// too.
bool pace_statement(uint32_t line);

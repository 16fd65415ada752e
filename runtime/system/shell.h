// SHELL in its six forms, and the probe for the command interpreter.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BasicString;

// -1 before the probe, 1 when /bin/sh can be started, 0 when it cannot.
extern int32_t command_interpreter_state;
// Set when the program runs with a terminal of its own, as a console
// program does (0 for window programs): SHELL then runs commands through
// the interpreter directly.
extern int32_t program_has_console;

constexpr int32_t INTERNAL_COMMAND_COUNT = 46;
extern const char* const INTERNAL_COMMANDS[INTERNAL_COMMAND_COUNT];

int32_t probe_command_interpreter();
// -1 when the upper-cased word is one of INTERNAL_COMMANDS, else 0.
int32_t is_internal_command(std::string_view word);

// A null command counts as not given.
int64_t shell_function(const BasicString* command);
int64_t shell_function_hidden(const BasicString* command);
// flags: bit 0 the other option is also given, bit 1 a command is given.
void shell_statement(const BasicString* command, int32_t command_given);
void shell_statement_hidden(const BasicString* command, int32_t flags);
void shell_statement_nowait(const BasicString* command, int32_t flags);
void shell_statement_hidden_nowait(const BasicString* command, int32_t flags);

// The split at the first blank outside double quotes: the program part
// and the parameter part (empty when there is no such blank).
struct ShellSplit {
    std::string_view program, parameters;
};
ShellSplit split_shell_command(std::string_view command);

// The arguments a program started directly gets from a parameter text:
// blanks and tabs separate them, double quotes group and are removed.
std::vector<std::string> shell_parameter_words(std::string_view parameters);

// The child of the last SHELL that did not wait (tests look at it).
extern std::atomic<int64_t> last_shell_child;

// RUN, CHAIN and COMMON.
//
// RUN and CHAIN start a program in place of this one (the process keeps
// its number, its standard streams and its environment): RUN this same
// program again, from the start or from a line; RUN "name" and CHAIN
// "name" another one. The new program takes over the screen as this one
// leaves it and the current folder; CHAIN also hands over the values of
// the COMMON variables, in the order of the COMMON statements.
//
// They travel in a hand-over file in the folder for temporary files,
// named at the end of the new program's command line by a fixed tag; the
// new program reads it at start-up, deletes it and takes the tag off its
// command line, so COMMAND$ is what it would have been.
//
// The program a name stands for: with ".BAS" added when it has no
// extension, under `ferix run` the .bas file of that name (found as DOS
// names are), translated and built like the first; in a built program the
// executable of that name without its extension, in any case, beside the
// running one.
#pragma once
#include <cstdint>
#include <string>

struct ArrayDescriptor;
struct BasicString;

// Start-up step 14: keeps the program's arguments for RUN and CHAIN, and
// when the command line ends in a hand-over tag, takes it off and reads
// the file.
void chain_startup(int argc, char** argv, std::string* command_line);
// After the default screen: the screen and the folder the last program
// left, when it handed any over.
void chain_restore();

// RUN line: the line to start at, 0 for the beginning.
int32_t chain_start_line();

// The COMMON values of the program that chained to this one, taken in
// order; each leaves its variable as it is when the next value is of
// another kind or size, or when there is none.
void common_take_bytes(void* data, int32_t size);
void common_take_string(BasicString* s);
void common_take_array(ArrayDescriptor* a, int32_t element_size, bool strings);

// CHAIN's COMMON values, put in order before chain_program.
void common_put_bytes(const void* data, int32_t size);
void common_put_string(const BasicString* s);
void common_put_array(const ArrayDescriptor* a, bool strings);

// CHAIN name: error 53 when there is no such program (the COMMON values
// put are dropped); otherwise it does not return.
void chain_program(const BasicString* name);
// RUN [line] (name null) and RUN name. flags bit 0: a line is given.
void run_program(const BasicString* name, int32_t line, int32_t flags);

// The tag before the hand-over file's name (20 characters) and that
// name's length.
constexpr const char* CHAIN_TAG = "--ferix-chain-file--";
constexpr size_t CHAIN_TAG_LENGTH = 20, CHAIN_FILE_NAME_LENGTH = 12;

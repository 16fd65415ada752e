// C++ emission: the syntax tree becomes one C++ file on the runtime.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "compiler/ast.h"
#include "compiler/source.h"

namespace ferixc {

// The C++ text of the program; symbol names its TranslatedProgram.
// Errors (undefined names, type mismatches, constructs not translated)
// go to the source.
std::string emit(Source& source, Program& program, const std::string& symbol);
// The same in several files when its functions come to more than
// file_size bytes (0: never): the first file holds the variables and the
// program's entry, each of the others some of the functions, so that the
// files can be compiled side by side.
std::vector<std::string> emit_files(Source& source, Program& program, const std::string& symbol, size_t file_size);

// How many statements the main module's parts hold (tests use small parts
// to exercise the jumps between them).
void set_part_statements(int statements);
// Whether simple FOR loops get their fast form (tests compare the two).
void set_fast_loops(bool on);

}  // namespace ferixc

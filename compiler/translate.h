// The translator as a library: BASIC source text in, C++ text out.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "compiler/source.h"

namespace ferixc {

constexpr const char* DEFAULT_SYMBOL = "BASIC_PROGRAM";

// Translates source.text; true and the C++ in output when there were no
// errors, otherwise false with the errors in source.diagnostics.
bool translate(Source& source, const std::string& symbol, std::string& output);
// The same in files of about file_size bytes of C++ each (see emit_files).
bool translate_files(Source& source, const std::string& symbol, size_t file_size, std::vector<std::string>& files);

}  // namespace ferixc

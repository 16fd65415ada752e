// The translator as a library: BASIC source text in, C++ text out.
#pragma once
#include <string>

#include "compiler/source.h"

namespace ferixc {

constexpr const char* DEFAULT_SYMBOL = "BASIC_PROGRAM";

// Translates source.text; true and the C++ in output when there were no
// errors, otherwise false with the errors in source.diagnostics.
bool translate(Source& source, const std::string& symbol, std::string& output);

}  // namespace ferixc

// The layout programs linked into test_console (the list is generated).
#pragma once
#include "runtime/core/program.h"

struct LayoutProgram {
    const char* name;
    const TranslatedProgram* program;
};
extern const LayoutProgram LAYOUT_PROGRAMS[];  // ends with a null name

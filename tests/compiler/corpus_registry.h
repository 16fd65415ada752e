// The corpus programs a test binary carries (generated list).
#pragma once
#include "runtime/core/program.h"

struct CorpusProgram {
    const char* name;  // the .bas file's name without .bas
    const TranslatedProgram* program;
};

// Ends with {nullptr, nullptr}.
extern const CorpusProgram CORPUS_PROGRAMS[];

// Built-ins of sound.
#include "compiler/builtins.h"

namespace ferixc {

namespace {

const BuiltinFunction FUNCTIONS[] = {
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"BEEP", Syntax::Arguments, "", ""},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {nullptr};

}  // namespace

const BuiltinTable SOUND_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc

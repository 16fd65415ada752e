// Built-ins of sound (runtime/sound). ON PLAY(n) GOSUB and PLAY ON, OFF
// and STOP are event traps, read and emitted beside ON TIMER and ON KEY.
#include "compiler/builtins.h"

namespace ferixc {

namespace {

const BuiltinFunction FUNCTIONS[] = {
    // PLAY(n): the notes left in the background queue; n is not used.
    {"PLAY", "d", Result::Integer, "int16_t(play_count(%0))"},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"BEEP", Syntax::Arguments, "", "beep();", nullptr, "BEEP takes no arguments"},
    {"SOUND", Syntax::Arguments, "dd", "sound_statement(%0, %1);", nullptr, "SOUND needs a frequency and a duration"},
    {"PLAY", Syntax::Arguments, "$", "play_statement(%0);", nullptr, "PLAY needs one string of commands"},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {"runtime/sound/sound.h", nullptr};

}  // namespace

const BuiltinTable SOUND_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc

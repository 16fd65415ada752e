// Built-ins of the keyboard, the timing and the presentation of the screen
// (runtime/window).
#include "compiler/builtins.h"

namespace ferixc {

namespace {

// TIMER: the seconds since midnight as a SINGLE; TIMER(x) the same count
// kept to a DOUBLE's precision.
Value timer(Emitter& e, const Expr& x, const BuiltinFunction&) {
    if (x.args.size() > 1) e.fail(x, "wrong number of arguments to TIMER");
    if (x.args.empty()) return {"basic_timer()", Type::Single};
    return {"basic_timer(" + e.number_of(*x.args[0], Type::Double) + ")", Type::Double};
}

// KEY n, text$; KEY ON; KEY OFF; KEY LIST.
void key(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    if (s.text2 == "ON") e.act(s.line, "set_soft_keys_on(1);");
    else if (s.text2 == "OFF") e.act(s.line, "set_soft_keys_on(0);");
    else if (s.text2 == "LIST") e.act(s.line, "list_soft_keys();");
    else {
        std::string n = e.number_of(*s.exprs[0], Type::Long);
        e.act(s.line, "basic_key_text(" + n + ", " + e.string_of(*s.exprs[1]) + ");");
    }
}

// INPUT$(n) takes n keys; INPUT$(n, [#]f) n bytes of a file.
Value input_chars(Emitter& e, const Expr& x, const BuiltinFunction&) {
    const auto& a = x.args;
    if (a.empty() || a.size() > 2) e.fail(x, "wrong number of arguments to INPUT$");
    std::string n = e.number_of(*a[0], Type::Long);
    if (a.size() == 1) return {"input_keys(" + n + ")", Type::String};
    return {"input_file_chars(" + n + ", " + e.number_of(*a[1], Type::Long) + ")", Type::String};
}

const BuiltinFunction FUNCTIONS[] = {
    {"INPUT$", "", Result::String, "", input_chars},
    {"INKEY$", "", Result::String, "basic_inkey"},
    {"TIMER", "", Result::Single, "", timer},
    {"READ_KEY_HIT", "", Result::Long, "read_key_hit"},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"SLEEP", Syntax::Arguments, "|l", "basic_sleep(%0, %f);"},
    {"KEY", Syntax::Own, "", "", key},
    // The runtime's own statements that the game's source uses by name.
    {"DISPLAY_NOW", Syntax::Arguments, "", "display_now();", nullptr, "wrong number of arguments to DISPLAY_NOW"},
    {"SET_AUTO_DISPLAY", Syntax::Arguments, "", "set_auto_display();", nullptr,
     "wrong number of arguments to SET_AUTO_DISPLAY"},
    {"LIMIT_RATE", Syntax::Arguments, "d", "limit_rate(%0);", nullptr, "wrong number of arguments to LIMIT_RATE"},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {
    "runtime/window/frame.h",
    "runtime/window/input.h",
    "runtime/window/keyboard.h",
    "runtime/window/timing.h",
    nullptr,
};

}  // namespace

const BuiltinTable WINDOW_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc

// Built-ins of the runtime core: errors and CLEAR (runtime/core).
#include "compiler/builtins.h"

namespace ferixc {

namespace {

// CLEAR [, [string space] [, stack]]: the sizes are the runtime's own
// concern, checked as numbers and otherwise ignored. What it clears is
// the module's: clear_variables is written when the program is done.
void clear(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    if (!e.r->is_main) e.fail(s.line, s.column, "CLEAR belongs in the module, not in a SUB, FUNCTION or DEF FN");
    if (s.exprs.size() > 3) e.fail(s.line, s.column, "too many arguments to CLEAR");
    for (const auto& x : s.exprs)
        if (x) e.number_of(*x, Type::Long);
    e.uses_clear = true;
    e.act(s.line, "clear_variables();");
}

const BuiltinFunction FUNCTIONS[] = {
    {"ERR", "", Result::Long, "basic_err"},
    {"ERL", "", Result::Long, "int32_t(basic::numbered_line(basic_erl(), LINE_NUMBERS, LINE_NUMBER_COUNT))"},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"ERROR", Syntax::Own, "l", "raise_error(%0);"},
    {"CLEAR", Syntax::Arguments, "", "", clear},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {nullptr};

}  // namespace

const BuiltinTable CORE_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc

// Built-ins of the emulated machine: memory, ports and the addresses of
// variables (runtime/machine, runtime/core/memory.h).
#include "compiler/builtins.h"

#include <map>

namespace ferixc {

namespace {

// VARPTR$ (variable): the text PLAY and DRAW take for a variable. Only
// variables of the module (or SHARED) live in conventional memory.
Value varptr_text(Emitter& e, const Expr& x, const BuiltinFunction&) {
    // VARPTR$ takes exactly one argument, and it must be a plain name with no parentheses that is
    // not a constant.
    const auto& a = x.args;
    if (a.size() != 1) e.fail(x, "wrong number of arguments to VARPTR$");
    const Expr& v = *a[0];
    if (v.kind != Expr::Name || v.parens) e.fail(v, "VARPTR$ needs a simple variable");
    if (e.const_symbol(v)) e.fail(v, "VARPTR$ needs a variable, not the constant '" + v.text + "'");
    // A name not yet known is created here as a variable, just as its first use elsewhere would
    // create it.
    Symbol* sym = e.lookup(v.text, v.suffix, v.implicit, false);
    if (!sym) sym = e.variable(v.text, v.suffix, v.implicit, false, v.line, v.column);
    if (sym->fixed || sym->type == Type::Record)
        e.fail(v, "VARPTR$ of a record or a fixed-length string is not supported");
    // Only symbols listed in conventional_symbols have an offset in conventional memory to give.
    if (!e.conventional_symbols.count(sym))
        e.fail(v, "VARPTR$ of '" + v.text +
                      "', a procedure's own variable, is not supported: use a module-level or SHARED one");
    // The first argument of reference_text for each numeric type; a string uses 3 below. Records
    // and fixed strings were refused above, so at() meets only these four types.
    static const std::map<Type, int> CODES = {{Type::Integer, 2}, {Type::Long, 20}, {Type::Single, 4}, {Type::Double, 8}};
    // A string gives the offset of its descriptor, not of its characters.
    if (sym->type == Type::String)
        return {"reference_text(3, int32_t(" + sym->cname + "->conventional_descriptor_offset))", Type::String};
    // A number's offset is its address minus the start of the area: an INTEGER 40 bytes in gives
    // reference_text(2, int32_t(40)).
    return {"reference_text(" + std::to_string(CODES.at(sym->type)) + ", int32_t(reinterpret_cast<uint8_t*>(" +
                sym->cname + ") - conventional_data_area()))",
            Type::String};
}

// Rows with not_yet make a program using these keywords fail by name.
const BuiltinFunction FUNCTIONS[] = {
    {"PEEK", "l", Result::Long, "peek"},
    {"INP", "l", Result::Long, "port_in"},
    {"VARPTR$", "", Result::String, "", varptr_text},
    {"VARPTR", "", Result::Long, "", not_yet},
    {"VARSEG", "", Result::Long, "", not_yet},
    {"SADD", "", Result::Long, "", not_yet},
    {"FRE", "", Result::Long, "", not_yet},
    {"SETMEM", "", Result::Long, "", not_yet},
    {"LPOS", "", Result::Long, "", not_yet},
    {"ERDEV", "", Result::Long, "", not_yet},
    {"ERDEV$", "", Result::String, "", not_yet},
    {"IOCTL$", "", Result::String, "", not_yet},
    {"PEN", "", Result::Long, "", not_yet},
    {"STICK", "", Result::Long, "", not_yet},
    {"STRIG", "", Result::Long, "", not_yet},
    {nullptr, nullptr, Result::Long, nullptr},
};

// In WAIT, a left-out third value fills %2 with 0 and %g2 with 0, so WAIT p, m emits port_wait(p,
// m, 0, 0).
const BuiltinStatement STATEMENTS[] = {
    {"POKE", Syntax::Arguments, "ll", "poke(%0, %1);", nullptr, "POKE needs two values"},
    {"OUT", Syntax::Arguments, "ll", "port_out(%0, %1);", nullptr, "OUT needs two values"},
    {"WAIT", Syntax::Arguments, "ll|l", "port_wait(%0, %1, %2, %g2);", nullptr, "WAIT needs a port and a mask"},
    {"DEF SEG", Syntax::Own, "|l", "def_seg(%0, %g0);"},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {"runtime/machine/ports.h", nullptr};

}  // namespace

const BuiltinTable MACHINE_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc

// Built-ins of the numeric functions, conversions, array bounds and random
// numbers (runtime/values/numeric.h, arrays.h).
#include "compiler/builtins.h"

namespace ferixc {

namespace {

// INT and FIX keep an integer as it is; a SINGLE or DOUBLE stays in its type.
Value whole(Emitter& e, const Expr& x, const BuiltinFunction& row) {
    if (x.args.size() != 1) e.fail(x, std::string("wrong number of arguments to ") + row.keyword);
    const Expr& a = *x.args[0];
    Type t = e.numeric_type(a);
    if (t == Type::Integer || t == Type::Long) return {e.number_of(a, t), t};
    return {std::string(row.call) + "(" + e.number_of(a, t) + ")", t};
}

// ABS in the argument's type; the most negative integer overflows.
Value absolute(Emitter& e, const Expr& x, const BuiltinFunction&) {
    if (x.args.size() != 1) e.fail(x, "wrong number of arguments to ABS");
    const Expr& a = *x.args[0];
    Type t = e.numeric_type(a);
    std::string v = e.number_of(a, t);
    if (t == Type::Integer || t == Type::Long)
        return {std::string("basic::checked<") + c_type(t) + ">(std::abs(int64_t(" + v + ")))", t};
    return {"std::fabs(" + v + ")", t};
}

// LBOUND and UBOUND of an array named alone, for a dimension (1 by default).
Value bound(Emitter& e, const Expr& x, const BuiltinFunction& row) {
    const auto& a = x.args;
    if (a.empty() || a.size() > 2) e.fail(x, std::string("wrong number of arguments to ") + row.keyword);
    const Expr& name = *a[0];
    if (name.kind != Expr::Name || name.parens) e.fail(name, std::string(row.keyword) + " needs an array name");
    Symbol* s = e.named_array(name.text, name.suffix, name.implicit);
    if (!s) e.fail(name, "array '" + name.text + "' is not dimensioned");
    return {"array_bound(" + s->cname + ", " + (a.size() > 1 ? e.number_of(*a[1], Type::Long) : std::string("1")) + ", " +
                row.call + ")",
            Type::Long};
}

// RANDOMIZE with a value, or alone: the prompt for a seed.
void randomize(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    if (a.size() > 1) e.fail(s.line, s.column, "too many arguments to RANDOMIZE");
    if (a.empty() || !a[0]) e.act(s.line, "basic_randomize(0, RandomizeForm::prompt);");
    else e.act(s.line, "basic_randomize(" + e.number_of(*a[0], Type::Double) + ", RandomizeForm::with_value);");
}

const BuiltinFunction FUNCTIONS[] = {
    {"INT", "", Result::Long, "std::floor", whole},
    {"FIX", "", Result::Long, "std::trunc", whole},
    {"ABS", "", Result::Long, "", absolute},
    {"SGN", "n", Result::Integer, "basic::sign"},
    {"SQR", "d", Result::Float, "basic::square_root"},
    {"SIN", "d", Result::Float, "std::sin"},
    {"COS", "d", Result::Float, "std::cos"},
    {"TAN", "d", Result::Float, "std::tan"},
    {"ATN", "d", Result::Float, "std::atan"},
    {"EXP", "d", Result::Float, "basic_exp"},
    {"LOG", "d", Result::Float, "basic_log"},
    {"RND", "|s", Result::Single, "basic_rnd(%0, %g0)"},
    {"CINT", "i", Result::Integer, "%0"},
    {"CLNG", "l", Result::Long, "%0"},
    {"CSNG", "s", Result::Single, "%0"},
    {"CDBL", "d", Result::Double, "%0"},
    {"LBOUND", "", Result::Long, "false", bound},
    {"UBOUND", "", Result::Long, "true", bound},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"RANDOMIZE", Syntax::Arguments, "", "", randomize},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {
    "runtime/values/arrays.h",
    "runtime/values/numbers.h",
    "runtime/values/numeric.h",
    nullptr,
};

}  // namespace

const BuiltinTable NUMBER_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc

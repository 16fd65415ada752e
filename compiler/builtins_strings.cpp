// Built-ins of the string functions and the record conversions
// (runtime/values/string_functions.h).
#include "compiler/builtins.h"

namespace ferixc {

namespace {

// LEN of a text; of a record, a number variable or a fixed-length string,
// the bytes it takes (OPEN ... LEN = LEN(record)).
Value length(Emitter& e, const Expr& x, const BuiltinFunction&) {
    if (x.args.size() != 1) e.fail(x, "wrong number of arguments to LEN");
    const Expr& a = *x.args[0];
    Value v = e.value(a);
    if (v.type == Type::String) return {"string_length(" + v.code + ")", Type::Long};
    if (v.type == Type::Record) return {"int32_t(sizeof(" + Emitter::record_type(v.record) + "))", Type::Long};
    if (!e.is_variable(a)) e.fail(a, "LEN needs a string or a variable");
    return {"int32_t(sizeof(" + std::string(c_type(v.type)) + "))", Type::Long};
}

// INSTR([start,] text, pattern): the start comes first when given.
Value instr(Emitter& e, const Expr& x, const BuiltinFunction&) {
    const auto& a = x.args;
    if (a.size() < 2 || a.size() > 3) e.fail(x, "wrong number of arguments to INSTR");
    if (a.size() == 3) {
        std::string start = e.number_of(*a[0], Type::Long);
        std::string text = e.string_of(*a[1]);
        return {"string_instr(" + start + ", " + text + ", " + e.string_of(*a[2]) + ", 1)", Type::Long};
    }
    std::string text = e.string_of(*a[0]);
    return {"string_instr(1, " + text + ", " + e.string_of(*a[1]) + ", 0)", Type::Long};
}

// STRING$(n, code) or STRING$(n, text$): the character by its code or as
// the first of a text.
Value string_fill(Emitter& e, const Expr& x, const BuiltinFunction&) {
    const auto& a = x.args;
    if (a.size() != 2) e.fail(x, "wrong number of arguments to STRING$");
    std::string n = e.number_of(*a[0], Type::Long);
    Value c = e.value(*a[1]);
    std::string code = c.type == Type::String ? "string_asc(" + c.code + ")" : e.convert(c, Type::Long, *a[1]).code;
    return {"string_fill(" + n + ", " + code + ")", Type::String};
}

// HEX$ and OCT$: an INTEGER shows its 16 bits, anything else the 32 bits
// of a LONG.
Value radix(Emitter& e, const Expr& x, const BuiltinFunction& row) {
    if (x.args.size() != 1) e.fail(x, std::string("wrong number of arguments to ") + row.keyword);
    const Expr& a = *x.args[0];
    Type t = e.numeric_type(a);
    std::string bits = t == Type::Integer ? "uint16_t(" + e.number_of(a, Type::Integer) + ")"
                                          : "uint32_t(" + e.number_of(a, Type::Long) + ")";
    return {"basic::radix_text(" + bits + ", " + row.call + ")", Type::String};
}

// LSET and RSET: the text into a string variable's place, padded or cut.
void set_text(Emitter& e, const Stmt& s, const BuiltinStatement& row) {
    Value v = e.place(*s.exprs[0]);
    if (v.type != Type::String) e.fail(*s.exprs[0], std::string("type mismatch: ") + row.keyword + " needs a string variable");
    std::string source = e.string_of(*s.exprs[1]);
    e.act(s.line, std::string(row.call) + "(" + v.code + ", " + source + ");");
}

const BuiltinFunction FUNCTIONS[] = {
    {"LEN", "", Result::Long, "string_length", length},
    {"LEFT$", "$l", Result::String, "string_left"},
    {"RIGHT$", "$l", Result::String, "string_right"},
    {"MID$", "$l|l", Result::String, "string_mid(%0, %1, %2, %g2)"},
    {"INSTR", "", Result::Long, "string_instr", instr},
    {"UCASE$", "$", Result::String, "string_ucase"},
    {"LCASE$", "$", Result::String, "string_lcase"},
    {"LTRIM$", "$", Result::String, "string_ltrim"},
    {"RTRIM$", "$", Result::String, "string_rtrim"},
    {"SPACE$", "l", Result::String, "string_space"},
    {"STRING$", "", Result::String, "string_fill", string_fill},
    {"CHR$", "l", Result::String, "string_chr"},
    {"ASC", "$", Result::Long, "string_asc"},
    {"STR$", "n", Result::String, "number_to_text"},
    {"VAL", "$", Result::Double, "double(text_to_number(%0))"},
    {"HEX$", "", Result::String, "16", radix},
    {"OCT$", "", Result::String, "8", radix},
    // The numbers of a record as text, and back.
    {"MKI$", "i", Result::String, "pack_int16"},
    {"MKL$", "l", Result::String, "pack_int32"},
    {"MKS$", "s", Result::String, "pack_single"},
    {"MKD$", "d", Result::String, "pack_double"},
    {"CVI", "$", Result::Integer, "unpack_int16"},
    {"CVL", "$", Result::Long, "unpack_int32"},
    {"CVS", "$", Result::Single, "unpack_single"},
    {"CVD", "$", Result::Double, "unpack_double"},
    {"MKSMBF$", "s", Result::String, "pack_single_mbf"},
    {"MKDMBF$", "d", Result::String, "pack_double_mbf"},
    {"CVSMBF", "$", Result::Single, "unpack_single_mbf"},
    {"CVDMBF", "$", Result::Double, "unpack_double_mbf"},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"LSET", Syntax::Own, "", "string_lset", set_text},
    {"RSET", Syntax::Own, "", "string_rset", set_text},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {"runtime/values/string_functions.h", "runtime/values/numbers.h", nullptr};

}  // namespace

const BuiltinTable STRING_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc

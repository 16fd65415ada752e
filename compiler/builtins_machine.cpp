// Built-ins of the emulated machine: memory, ports, the addresses of
// variables, BSAVE and BLOAD, CALL INTERRUPT, the joysticks and TRON
// (runtime/machine, runtime/core/memory.h, runtime/core/pacing.h).
#include "compiler/builtins.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace ferixc {

namespace {

// VARPTR$ (variable): the text PLAY and DRAW take for a variable. Only
// variables of the module (or SHARED) live in conventional memory.
Value varptr_text(Emitter& e, const Expr& x, const BuiltinFunction&) {
    const auto& a = x.args;
    if (a.size() != 1) e.fail(x, "wrong number of arguments to VARPTR$");
    const Expr& v = *a[0];
    if (v.kind != Expr::Name || v.parens) e.fail(v, "VARPTR$ needs a simple variable");
    if (e.const_symbol(v)) e.fail(v, "VARPTR$ needs a variable, not the constant '" + v.text + "'");
    Symbol* sym = e.lookup(v.text, v.suffix, v.implicit, false);
    if (!sym) sym = e.variable(v.text, v.suffix, v.implicit, false, v.line, v.column);
    if (sym->fixed || sym->type == Type::Record)
        e.fail(v, "VARPTR$ of a record or a fixed-length string is not supported");
    if (!e.conventional_symbols.count(sym))
        e.fail(v, "VARPTR$ of '" + v.text +
                      "', a procedure's own variable, is not supported: use a module-level or SHARED one");
    static const std::map<Type, int> CODES = {{Type::Integer, 2}, {Type::Long, 20}, {Type::Single, 4}, {Type::Double, 8}};
    if (sym->type == Type::String)
        return {"reference_text(3, int32_t(" + sym->cname + "->conventional_descriptor_offset))", Type::String};
    return {"reference_text(" + std::to_string(CODES.at(sym->type)) + ", int32_t(reinterpret_cast<uint8_t*>(" +
                sym->cname + ") - conventional_data_area()))",
            Type::String};
}

// Where the variable of VARPTR, VARSEG or SADD is: a pointer to its bytes,
// the descriptor of its array when it is an element, or for a string of
// variable length its BasicString (whose descriptor and bytes are in the
// data area).
struct Storage {
    std::string bytes;   // a pointer expression, or "" for a string variable
    std::string array;   // the ArrayDescriptor* of an element, or ""
    std::string string;  // the BasicString* of a string variable
};

Storage storage_of(Emitter& e, const Expr& v, const char* what) {
    const Expr* root = &v;
    while (root->kind == Expr::Field) root = root->args[0].get();
    if (root->kind != Expr::Name || e.const_symbol(*root) || e.is_builtin(*root))
        e.fail(v, std::string(what) + " needs a variable");
    Storage s;
    if (v.kind == Expr::Name && v.parens) {
        if (v.args.empty()) e.fail(v, std::string(what) + " needs an element of " + v.text + "(), not the array");
        Symbol* a = e.array_symbol(v);
        if (a->type == Type::String && !a->fixed)
            e.fail(v, std::string(what) + " of an element of a string array is not supported: its elements are not DOS strings here");
        s.array = a->cname;
    } else if (root->parens) {
        s.array = e.array_symbol(*root)->cname;
    }
    if (v.kind == Expr::Name && !v.parens) {
        Symbol* sym = e.lookup(v.text, v.suffix, v.implicit, false);
        if (!sym) sym = e.variable(v.text, v.suffix, v.implicit, false, v.line, v.column);
        if (sym->type == Type::String && !sym->fixed) {
            s.string = sym->cname;
            return s;
        }
    }
    Value p = e.place(v);
    s.bytes = p.type == Type::String ? "(" + p.code + ")->chars" : "&(" + p.code + ")";
    return s;
}

Value varptr(Emitter& e, const Expr& x, const BuiltinFunction&) {
    if (x.args.size() != 1) e.fail(x, "wrong number of arguments to VARPTR");
    Storage s = storage_of(e, *x.args[0], "VARPTR");
    if (!s.string.empty()) return {"string_descriptor_offset(" + s.string + ")", Type::Integer};
    if (!s.array.empty()) return {"element_offset(" + s.array + ", " + s.bytes + ")", Type::Integer};
    return {"variable_offset(" + s.bytes + ")", Type::Integer};
}

Value varseg(Emitter& e, const Expr& x, const BuiltinFunction&) {
    if (x.args.size() != 1) e.fail(x, "wrong number of arguments to VARSEG");
    Storage s = storage_of(e, *x.args[0], "VARSEG");
    if (!s.string.empty()) return {"variable_segment(conventional_data_area())", Type::Integer};
    if (!s.array.empty()) return {"element_segment(" + s.array + ", " + s.bytes + ")", Type::Integer};
    return {"variable_segment(" + s.bytes + ")", Type::Integer};
}

Value sadd(Emitter& e, const Expr& x, const BuiltinFunction&) {
    if (x.args.size() != 1) e.fail(x, "wrong number of arguments to SADD");
    if (e.value(*x.args[0]).type != Type::String) e.fail(*x.args[0], "SADD needs a string variable");
    Storage s = storage_of(e, *x.args[0], "SADD");
    if (!s.string.empty()) return {"string_address(" + s.string + ")", Type::Integer};
    if (!s.array.empty()) return {"element_offset(" + s.array + ", " + s.bytes + ")", Type::Integer};
    return {"variable_offset(" + s.bytes + ")", Type::Integer};
}

// FRE (x$) or FRE (n).
Value fre(Emitter& e, const Expr& x, const BuiltinFunction&) {
    if (x.args.size() != 1) e.fail(x, "wrong number of arguments to FRE");
    Value v = e.value(*x.args[0]);
    if (v.type == Type::String) return {"free_string_space(" + v.code + ")", Type::Long};
    return {"free_memory(" + e.convert(v, Type::Double, *x.args[0]).code + ")", Type::Long};
}

// ---- CALL INTERRUPT and CALL INTERRUPTX.

const char* const REGISTERS[] = {"AX", "BX", "CX", "DX", "BP", "SI", "DI", "FLAGS", "DS", "ES"};

// The fields of a register record that name registers: their C++ member
// and the register's member of InterruptRegisters.
std::vector<std::pair<std::string, std::string>> register_fields(Emitter& e, const Value& record) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Field& f : e.records[record.record]) {
        std::string name = f.name;
        for (char& c : name) c = char(std::toupper((unsigned char)c));
        if (!is_numeric(f.type)) continue;
        for (const char* r : REGISTERS)
            if (name == r) {
                std::string lower = r;
                for (char& c : lower) c = char(std::tolower((unsigned char)c));
                out.push_back({"(" + record.code + ").f_" + mangle("", f.name, Type::None), lower});
            }
    }
    return out;
}

// The registers go from the first record to the service by their fields'
// names (AX, BX, CX, DX, BP, SI, DI, FLAGS, and DS and ES for INTERRUPTX),
// whatever TYPE the program declared them in; the answer goes to the
// second record the same way.
void interrupt(Emitter& e, const Stmt& s, const BuiltinStatement& row) {
    const std::string keyword = row.keyword;
    if (s.exprs.size() != 3 || !s.exprs[0] || !s.exprs[1] || !s.exprs[2])
        e.fail(s.line, s.column, "CALL " + keyword + " needs an interrupt number and two register records");
    std::string number = e.number_of(*s.exprs[0], Type::Long);
    Value in = e.place(*s.exprs[1]), out = e.place(*s.exprs[2]);
    for (const Value* v : {&in, &out})
        if (v->type != Type::Record) e.fail(s.line, s.column, "CALL " + keyword + " needs register records (a TYPE with AX, BX, ...)");
    auto ins = register_fields(e, in), outs = register_fields(e, out);
    if (ins.empty()) e.fail(*s.exprs[1], "the record has no register fields (AX, BX, CX, DX, BP, SI, DI, FLAGS, DS, ES)");
    const bool extended = keyword == "INTERRUPTX";
    std::string code = "InterruptRegisters regs{}; ";
    if (extended) code += "regs.ds = regs.es = 0xFFFF; ";
    for (const auto& [member, reg] : ins) code += "regs." + reg + " = uint16_t(int64_t(" + member + ")); ";
    code += "call_interrupt(" + number + ", &regs, " + (extended ? "1" : "0") + "); ";
    for (const auto& [member, reg] : outs)
        code += "if (pending_error.load() == 0) " + member + " = decltype(" + member + ")(int16_t(regs." + reg + ")); ";
    e.act(s.line, code);
}

void absolute(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    e.fail(s.line, s.column,
           "CALL ABSOLUTE is not supported: it runs x86 machine code, and this runtime has no machine-code "
           "interpreter (CALL INTERRUPT gives the BIOS, DOS and mouse services)");
}

// TRON: the numbered lines of the module, for the brackets.
void tron(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    std::vector<std::pair<int, long>> numbered;
    for (const auto& [label, line] : e.main_label_lines)
        if (!label.empty() && std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }))
            numbered.push_back({line, std::strtol(label.c_str(), nullptr, 10)});
    std::sort(numbered.begin(), numbered.end());
    std::string table = "static const uint32_t lines[][2] = {";
    for (const auto& [line, number] : numbered) table += "{" + std::to_string(line) + "u, " + std::to_string(number) + "u}, ";
    if (numbered.empty()) table += "{0u, 0u}";
    table += "}; ";
    e.act(s.line, table + "trace_on(lines, " + std::to_string(numbered.size()) + ");");
}

const BuiltinFunction FUNCTIONS[] = {
    {"PEEK", "l", Result::Long, "peek"},
    {"INP", "l", Result::Long, "port_in"},
    {"VARPTR$", "", Result::String, "", varptr_text},
    {"VARPTR", "", Result::Integer, "", varptr},
    {"VARSEG", "", Result::Integer, "", varseg},
    {"SADD", "", Result::Integer, "", sadd},
    {"FRE", "", Result::Long, "", fre},
    {"SETMEM", "l", Result::Long, "set_memory"},
    {"STICK", "l", Result::Integer, "int16_t(stick(%0))"},
    {"STRIG", "l", Result::Integer, "int16_t(strig(%0))"},
    {"PEN", "", Result::Long, "", not_yet},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"POKE", Syntax::Arguments, "ll", "poke(%0, %1);", nullptr, "POKE needs two values"},
    {"OUT", Syntax::Arguments, "ll", "port_out(%0, %1);", nullptr, "OUT needs two values"},
    {"WAIT", Syntax::Arguments, "ll|l", "port_wait(%0, %1, %2, %g2);", nullptr, "WAIT needs a port and a mask"},
    {"DEF SEG", Syntax::Own, "|l", "def_seg(%0, %g0);"},
    {"BSAVE", Syntax::Arguments, "$ll", "bsave(%0, %1, %2);", nullptr, "BSAVE needs a file name, an offset and a length"},
    {"BLOAD", Syntax::Arguments, "$|l", "bload(%0, %1, %g1);", nullptr, "BLOAD needs a file name"},
    {"INTERRUPT", Syntax::Arguments, "", "", interrupt},
    {"INTERRUPTX", Syntax::Arguments, "", "", interrupt},
    {"ABSOLUTE", Syntax::Arguments, "", "", absolute},
    {"TRON", Syntax::Arguments, "", "", tron},
    {"TROFF", Syntax::Arguments, "", "trace_off();"},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {"runtime/machine/ports.h",     "runtime/machine/addresses.h",
                               "runtime/machine/memory_files.h", "runtime/machine/interrupts.h",
                               "runtime/machine/joystick.h",  "runtime/core/pacing.h",
                               nullptr};

}  // namespace

const BuiltinTable MACHINE_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc

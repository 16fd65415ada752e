// Emission. Each SUB and FUNCTION becomes one C++ function, the main
// module a few of bounded size (its parts); labels are C++ labels, so GOTO
// is goto (or, between parts, a return to main_body with the target's
// entry) and GOSUB pushes a return point and jumps. Locals are declared at
// the top of the function, so no jump crosses an initialisation. Every
// statement is written inline in one of the forms of
// runtime/core/translated.h, with its source line.
// The built-in functions and statements are rows of the tables in
// builtins_*.cpp.
#include "compiler/emit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "compiler/builtins.h"
#include "compiler/emitter.h"
#include "compiler/names.h"

namespace ferixc {

namespace {

// Statements of the main module per part, nested ones counted: g++'s time
// and memory grow faster than the size of a function, so a long module
// becomes several functions of about this size.
int part_statements = 150;
// Simple FOR loops get a fast form (tests compare programs without it).
bool fast_loops = true;

}  // namespace

std::string cpp_string(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 32 && c < 127 && c != '?') {
            out += char(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

std::string label_name(const std::string& label) { return mangle("lbl_", label, Type::None); }

void Emitter::fail(int line, int column, const std::string& message) {
    src.error(line, column, message);
    throw CompileError{};
}

void Emitter::fail(const Expr& e, const std::string& message) { fail(e.line, e.column, message); }

void Emitter::out(const std::string& text) { r->body << std::string(size_t(r->depth) * 4, ' ') << text << '\n'; }

// A statement: its action unless an error is pending, then its end (the
// temporaries released when it may have made some, the hook when anything
// is pending). In a program that can RESUME a failed statement, a loop
// runs it again when the hook says so.
void Emitter::act(int line, const std::string& code, bool strings) {
    std::string n = line_code(line);
    std::string traced = code.empty() ? "" : trace(line);
    std::string action = code.empty() ? "" : "if (basic::no_error()) { " + (traced.empty() ? "" : traced + "; ") + code + " } ";
    if (can_retry) out("do { " + action + "} while (basic::statement_again(" + n + ", mark));");
    else if (action.empty()) out("basic::statement_end(" + n + (strings ? ", mark);" : ");"));
    else out("{ " + action + "basic::statement_end(" + n + (strings ? ", mark); }" : "); }"));
}

// The test of an IF, a loop or a CASE, as a statement of its own line: the
// value to branch on. In a program that can RESUME, the loop that may run
// it again comes first and the value is left in a variable.
std::string Emitter::test(int line, const std::string& code_only, bool strings) {
    std::string n = line_code(line);
    std::string traced = trace(line);
    const std::string code = traced.empty() ? code_only : "(" + traced + ", " + code_only + ")";
    if (!can_retry) return "basic::tested(" + n + (strings ? ", mark, " : ", ") + code + ")";
    std::string c = fresh("tested_");
    r->decls.push_back("bool " + c + " = false;");
    out("do { " + c + " = " + code + "; } while (basic::statement_again(" + n + ", mark));");
    return c;
}

// A jump to a label of the routine: a goto, or, between the parts of the
// main module, a return to main_body with the label's entry.
std::string Emitter::jump(const std::string& label) {
    if (part >= 0) {
        auto at = label_part.find(label);
        if (at != label_part.end() && at->second != part)
            return "return " + std::to_string(entry_of(0, 0, label)) + ";";
    }
    return "goto " + label_name(label) + ";";
}

// A GOSUB's return point: a label, and in the main module an entry of
// its part for RETURN.
void Emitter::return_point(int rp) {
    r->return_points.push_back(rp);
    if (part >= 0) return_point_part[rp] = part;
    r->body << "rp_" << rp << ":;\n";
}

// In a program with TRON, the first statement of each line tells the
// tracer that its line starts.
std::string Emitter::trace(int line) {
    if (!traced || line == last_traced_line) return "";
    last_traced_line = line;
    return "trace_line(" + std::to_string(line) + "u)";
}
std::string Emitter::line_code(int line) const { return std::to_string(src.program_line(line)); }

std::string Emitter::fresh(const char* prefix) { return std::string(prefix) + std::to_string(++counter); }

// ---- Types and conversions.
std::string Emitter::literal_as(const Value& v, Type to) {
    std::string t = v.lit;
    bool integral = t.find_first_of(".eE") == std::string::npos;
    switch (to) {
    case Type::Single: return integral ? t + ".0f" : t + "f";
    case Type::Double: return integral ? t + ".0" : t;
    default: return "";
    }
}

Value Emitter::convert(const Value& v, Type to, const Expr& at) {
    if (v.type == to) return v;
    if (to == Type::String || v.type == Type::String || !is_numeric(to) || !is_numeric(v.type))
        fail(at, std::string("type mismatch: ") + type_name(v.type) + " where " + type_name(to) + " is needed");
    Value out;
    out.type = to;
    if (!v.ext.empty()) {
        // Rounded once, from the extended value, into the other type.
        if (to == Type::Single || to == Type::Double) {
            out.code = rounded(v.ext, to, v.bound);
            return out;
        }
        out.code = (to == Type::Integer ? "basic::to_i16(" : "basic::to_i32(") + v.ext + ")";
        return out;
    }
    if (v.literal && (to == Type::Single || to == Type::Double) &&
        (v.type == Type::Single || v.type == Type::Double || v.lit.size() < 16)) {
        out.code = literal_as(v, to);
        out.literal = true;
        out.lit = v.lit;
        return out;
    }
    if (v.literal && (v.type == Type::Integer || v.type == Type::Long) && to == Type::Long) {
        out.code = "int32_t(" + v.lit + ")";
        out.literal = true;
        out.lit = v.lit;
        return out;
    }
    switch (to) {
    case Type::Integer: out.code = "basic::to_i16(" + v.code + ")"; break;
    case Type::Long: out.code = "basic::to_i32(" + v.code + ")"; break;
    case Type::Single:
        out.code = v.type == Type::Double ? "basic::to_single(" + v.code + ")" : "float(" + v.code + ")";
        break;
    default: out.code = "double(" + v.code + ")"; break;
    }
    return out;
}

std::string Emitter::as(const Expr& e, Type to) { return convert(value(e), to, e).code; }

std::string Emitter::number_of(const Expr& e, Type to) {
    Value v = value(e);
    if (!is_numeric(v.type)) fail(e, std::string("type mismatch: ") + type_name(v.type) + " where a number is needed");
    return convert(v, to, e).code;
}

std::string Emitter::string_of(const Expr& e) {
    Value v = value(e);
    if (v.type != Type::String) fail(e, std::string("type mismatch: ") + type_name(v.type) + " where a STRING is needed");
    return v.code;
}

// A condition is true when its value is not zero, compared in its own
// type: .4 is true and a DOUBLE of 3E9 tests without an overflow.
std::string Emitter::truth(int line, const Expr& e) {
    Value v = value(e);
    if (!is_numeric(v.type)) fail(e, std::string("type mismatch: ") + type_name(v.type) + " where a number is needed");
    return test(line, "(" + (v.ext.empty() ? v.code : v.ext) + ") != 0", may_make_strings(e));
}

Type Emitter::numeric_type(const Expr& e) {
    Value v = value(e);
    if (!is_numeric(v.type)) fail(e, "type mismatch: a number is needed");
    return v.type;
}

Value Emitter::number_literal(const Expr& e) {
    Value v;
    v.literal = true;
    const std::string& t = e.text;
    if (t.size() > 1 && t[0] == '&') {
        bool hex = t[1] == 'H' || t[1] == 'h';
        uint64_t n = 0;
        for (size_t i = 2; i < t.size(); ++i) {
            n = n * (hex ? 16 : 8) + uint64_t(std::isdigit((unsigned char)t[i]) ? t[i] - '0' : (std::toupper(t[i]) - 'A' + 10));
            if (n > 0xFFFFFFFFull) fail(e, "overflow: " + t + " does not fit in a LONG");
        }
        int64_t value;
        if (n <= 0xFFFF && e.suffix != '&') {
            value = int16_t(uint16_t(n));
            v.type = Type::Integer;
        } else {
            value = int32_t(uint32_t(n));
            v.type = Type::Long;
        }
        v.lit = std::to_string(value);
    } else {
        std::string d = t;
        bool double_exponent = false;
        for (auto& c : d) {
            if (c == 'd' || c == 'D') {
                c = 'E';
                double_exponent = true;
            }
            if (c == 'e') c = 'E';
        }
        if (d[0] == '.') d = "0" + d;
        if (!d.empty() && d.back() == '.') d += "0";
        bool integral = d.find_first_of(".E") == std::string::npos;
        long double n = std::strtold(d.c_str(), nullptr);
        if (e.suffix == '#' || double_exponent) v.type = Type::Double;
        else if (e.suffix == '!') v.type = Type::Single;
        else if (e.suffix == '%') {
            if (!integral || n > 32767) fail(e, "overflow: " + t + " is not an INTEGER");
            v.type = Type::Integer;
        } else if (e.suffix == '&') {
            if (!integral || n > 2147483647.0L) fail(e, "overflow: " + t + " is not a LONG");
            v.type = Type::Long;
        } else if (integral && n <= 32767) v.type = Type::Integer;
        else if (integral && n <= 2147483647.0L) v.type = Type::Long;
        else {
            size_t digits = 0;
            for (char c : d) {
                if (c == 'E') break;
                if (std::isdigit((unsigned char)c)) ++digits;
            }
            v.type = digits > 7 || integral ? Type::Double : Type::Single;
        }
        if (!std::isfinite(double(n)) || n > 1.7976931348623157e308L) fail(e, "overflow: " + t);
        if (v.type == Type::Single && n > 3.402823466e38L) fail(e, "overflow: " + t + " is not a SINGLE");
        if (integral && (v.type == Type::Integer || v.type == Type::Long)) {
            // strip leading zeros
            size_t k = d.find_first_not_of('0');
            d = k == std::string::npos ? "0" : d.substr(k);
        }
        v.lit = d;
    }
    if (v.type == Type::Integer) v.code = "int16_t(" + v.lit + ")";
    else if (v.type == Type::Long) v.code = "int32_t(" + v.lit + ")";
    else v.code = literal_as(v, v.type);
    return v;
}

// ---- Names.
Type Emitter::declared_type(const Declarator& d) {
    if (d.type == Type::Record && !records.count(d.record)) fail(d.line, d.column, "type not defined: " + d.record);
    if (d.type != Type::None) return d.type;
    if (d.suffix) return type_of_suffix(d.suffix);
    return d.implicit;
}

Type Emitter::name_type(const Expr& e) { return e.suffix ? type_of_suffix(e.suffix) : e.implicit; }

Symbol* Emitter::lookup(const std::string& name, char suffix, Type implicit, bool array) {
    Symbol* s = r->scope->find(name, suffix, implicit, array);
    if (!s && r->scope != &module) {
        s = module.find(name, suffix, implicit, array);
        if (s && !s->shared && !r->deffn) s = nullptr;
    }
    return s;
}

// The n of STRING * n, a number.
int Emitter::fixed_length_of(const Declarator& d) {
    if (!d.fixed_length) return 0;
    long double n = 0;
    if (!constant_number(*d.fixed_length, n) || n != std::floor(n))
        fail(d.line, d.column, "the length of a STRING * n must be a number or a CONST");
    if (n < 1 || n > 32767) fail(d.line, d.column, "the length of a STRING * n must be 1 to 32767");
    return int(n);
}

// The value of a constant expression (numbers, CONSTs, signs and the four
// operators), worked out here: what STRING * n needs to know.
bool Emitter::constant_number(const Expr& e, long double& out) {
    switch (e.kind) {
    case Expr::Number:
        out = std::strtold(number_literal(e).lit.c_str(), nullptr);
        return true;
    case Expr::Unary: {
        long double a;
        if (e.op != "-" || !constant_number(*e.args[0], a)) return false;
        out = -a;
        return true;
    }
    case Expr::Binary: {
        long double a, b;
        if (!constant_number(*e.args[0], a) || !constant_number(*e.args[1], b)) return false;
        if (e.op == "+") out = a + b;
        else if (e.op == "-") out = a - b;
        else if (e.op == "*") out = a * b;
        else if (e.op == "/" && b != 0) out = a / b;
        else if (e.op == "\\" && std::trunc(b) != 0) out = std::trunc(std::nearbyint(a) / std::nearbyint(b));
        else return false;
        return true;
    }
    case Expr::Name: {
        if (e.parens) return false;
        // The TYPEs are read before any routine: only the early CONSTs then.
        if (Symbol* c = r ? const_symbol(e) : nullptr) {
            if (!c->has_number) return false;
            out = c->number;
            return true;
        }
        auto early = early_constants.find(e.text);
        if (early == early_constants.end()) return false;
        out = early->second;
        return true;
    }
    default: return false;
    }
}

std::string Emitter::record_type(const std::string& name) { return "rec_" + mangle("", name, Type::None); }

std::string Emitter::storage_type(const Symbol* s) const {
    if (s->type == Type::Record) return record_type(s->record);
    return c_type(s->type);
}

// A variable declared by DIM with AS a TYPE or STRING * n.
Symbol* Emitter::declare_special(const Declarator& d, Type t, bool is_static) {
    Symbol* s = r->scope->add(d.name, t, false, r->is_main, true);
    s->record = d.record;
    s->fixed = t == Type::String ? fixed_length_of(d) : 0;
    std::string st = storage_type(s);
    // A record or fixed-length string whose address the program takes
    // lives in conventional memory, where PEEK and CALL INTERRUPT reach it.
    const bool conventional = varptr_names.count(d.name) != 0;
    const std::string from = conventional ? "conventional_variable" : "basic::zeroed_static";
    std::string alloc = s->fixed ? "static_cast<uint8_t*>(" + from + "(" + std::to_string(s->fixed) + "))"
                                 : "static_cast<" + st + "*>(" + from + "(sizeof(" + st + ")))";
    std::string ptr = s->fixed ? "uint8_t* " : st + "* ";
    if (r->is_main) {
        s->cname = mangle("v_", d.name, t);
        globals << ptr << s->cname << ";\n";
        allocs << "    " << s->cname << " = " << alloc << ";\n";
    } else if (is_static || (r->proc && r->proc->is_static)) {
        s->cname = mangle("st_", d.name, t) + "_" + std::to_string(++counter);
        r->decls.push_back("static " + ptr + s->cname + " = " + alloc + ";");
    } else {
        s->cname = mangle("l_", d.name, t);
        if (conventional) {
            // Storage of this activation in conventional memory.
            r->decls.push_back("ConventionalStorage cs_" + s->cname + "(" +
                               (s->fixed ? std::to_string(s->fixed) : "sizeof(" + st + ")") + ");");
            if (s->fixed) r->decls.push_back("uint8_t* " + s->cname + " = static_cast<uint8_t*>(cs_" + s->cname + ".get());");
            else r->decls.push_back(st + "& " + s->cname + " = *static_cast<" + st + "*>(cs_" + s->cname + ".get());");
        } else if (s->fixed) {
            r->decls.push_back("uint8_t " + s->cname + "[" + std::to_string(s->fixed) + "] = {};");
        } else {
            r->decls.push_back(st + " " + s->cname + "{};");
        }
        return s;
    }
    s->is_reference = !s->fixed;
    return s;
}

// A variable of the current routine, made on first use.
Symbol* Emitter::variable(const std::string& name, char suffix, Type implicit, bool array, int line, int column,
                          bool declared, Type declared_as) {
    Type type = declared_as != Type::None ? declared_as : suffix ? type_of_suffix(suffix) : implicit;
    if (!declared) {
        if (Symbol* s = lookup(name, suffix, implicit, array)) return s;
    } else if (Symbol* s = r->scope->find(name, suffix, type, array)) {
        if (s->type == type) return s;
    }
    if (procedures.count(name) && !array && !(r->proc && r->proc->name == name))
        fail(line, column, "'" + name + "' is a SUB or FUNCTION, not a variable");
    if (r->deffn) {
        // The variables of a DEF FN are the module's.
        Routine* here = r;
        Routine module_view;
        module_view.scope = &module;
        module_view.is_main = true;
        r = &module_view;
        Symbol* m = variable(name, suffix, implicit, array, line, column, declared, declared_as);
        r = here;
        return m;
    }
    Symbol* s = r->scope->add(name, type, array, r->is_main, declared && declared_as != Type::None);
    if (array) {
        s->cname = mangle("a_", name, type) + (r->is_main ? "" : "_" + std::to_string(++counter));
        s->dimensions = -1;  // set by the caller: declare_array
    } else if (r->is_main && place_conventional(s, name, type)) {
    } else if (r->is_main) {
        s->cname = mangle("v_", name, type);
        globals << c_type(type) << (type == Type::String ? " " : "* ") << s->cname << ";\n";
        if (type == Type::String) allocs << "    " << s->cname << " = string_new(0, 0);\n";
        else allocs << "    " << s->cname << " = basic::static_variable<" << c_type(type) << ">();\n";
    } else if (r->proc && r->proc->is_static) {
        s->cname = mangle("l_", name, type);
        const bool conventional = varptr_names.count(name) != 0;
        if (type == Type::String)
            r->decls.push_back("static BasicString* " + s->cname + " = " +
                               (conventional ? "string_new_conventional(0, 0);" : "string_new(0, 0);"));
        else if (conventional)
            r->decls.push_back(std::string("static ") + c_type(type) + "* " + s->cname + " = static_cast<" +
                               c_type(type) + "*>(conventional_variable(sizeof(" + c_type(type) + ")));");
        else
            r->decls.push_back(std::string("static ") + c_type(type) + "* " + s->cname +
                               " = basic::static_variable<" + c_type(type) + ">();");
        s->is_reference = true;
    } else {
        s->cname = mangle("l_", name, type);
        const bool conventional = varptr_names.count(name) != 0;
        if (type == Type::String) {
            r->decls.push_back("BasicString* " + s->cname + " = " +
                               (conventional ? "string_new_conventional(0, 0);" : "string_new(0, 0);"));
            r->cleanup.push_back("string_free(" + s->cname + ");");
        } else if (conventional) {
            // Storage of this activation in conventional memory.
            r->decls.push_back("ConventionalStorage cs_" + s->cname + "(sizeof(" + c_type(type) + "));");
            r->decls.push_back(std::string(c_type(type)) + "& " + s->cname + " = *static_cast<" + c_type(type) +
                               "*>(cs_" + s->cname + ".get());");
        } else {
            r->decls.push_back(std::string(c_type(type)) + " " + s->cname + " = 0;");
        }
    }
    (void)line;
    return s;
}

// The lvalue (numbers) or the BasicString* (strings) of a scalar.
std::string Emitter::access(const Symbol* s) {
    if (s->fixed) return "string_new_fixed(" + s->cname + ", " + std::to_string(s->fixed) + ", 1)";
    if (s->type == Type::String) return s->cname;
    if (s->is_module || s->is_reference) return "(*" + s->cname + ")";
    return s->cname;
}

// ---- Arrays: descriptors, element access, DIM, REDIM, ERASE, bounds.
std::string Emitter::element_size_code(const Symbol* a) const {
    if (a->type == Type::String) return a->fixed ? std::to_string(a->fixed) : "8";
    return "int32_t(sizeof(" + storage_type(a) + "))";
}

std::string Emitter::strings_flag(const Symbol* a) { return a->type == Type::String && !a->fixed ? "true" : "false"; }

// Gives a new array symbol its descriptor: module arrays and STATIC
// ones from variable storage, a procedure's own in its activation.
void Emitter::declare_array(Symbol* a, int dimensions, bool is_static) {
    a->dimensions = dimensions;
    std::string n = std::to_string(dimensions);
    // Elements the program takes the address of live in conventional memory.
    const bool conventional = varptr_arrays.count(a->name) != 0;
    const std::string placed = conventional ? "basic::conventional_elements(" : "";
    const std::string closed = conventional ? ")" : "";
    if (r->is_main || r->deffn) {
        a->is_module = true;
        globals << "ArrayDescriptor* " << a->cname << ";\n";
        allocs << "    " << a->cname << " = " << placed << "array_descriptor_new(" << n << ")" << closed << ";\n";
        a->static_array = true;
    } else if (is_static || (r->proc && r->proc->is_static)) {
        r->decls.push_back("static ArrayDescriptor* " + a->cname + " = " + placed + "array_descriptor_new(" + n + ")" + closed + ";");
        a->static_array = true;
    } else {
        std::string storage = "la_" + a->cname.substr(2);
        r->decls.push_back("basic::LocalArray<" + n + "> " + storage + ";");
        r->decls.push_back("ArrayDescriptor* " + a->cname + " = " + placed + storage + ".get()" + closed + ";");
        r->cleanup.push_back("array_release(" + a->cname + ", " + strings_flag(a) + ");");
    }
}

std::string Emitter::array_ref(const Expr& e, Symbol* a) {
    if (a->dimensions > 0 && int(e.args.size()) != a->dimensions)
        fail(e, "wrong number of dimensions: " + e.text + " has " + std::to_string(a->dimensions));
    if (e.args.size() > size_t(ARRAY_DIMENSIONS_MAX)) fail(e, "too many dimensions");
    std::string index;
    bool single = a->dimensions == 1 && !a->fixed;
    for (size_t i = 0; i < e.args.size(); ++i) index += (i ? ", " : "") + number_of(*e.args[i], Type::Long);
    // Numbers and records of an array of up to three dimensions known here:
    // the checks and the element's place worked out inline.
    if (a->type != Type::String && a->dimensions >= 1 && a->dimensions <= 3)
        return "basic::element_at<" + storage_type(a) + ">(" + a->cname + ", " + index + ")";
    if (!single) index = "{" + index + "}";
    if (a->fixed)
        return "string_new_fixed(basic::fixed_element(" + a->cname + ", " + index + ", " + std::to_string(a->fixed) + "), " +
               std::to_string(a->fixed) + ", 1)";
    if (a->type == Type::String)
        return single ? "string_array_element(" + a->cname + ", " + index + ")"
                      : "basic::string_element(" + a->cname + ", " + index + ")";
    return "basic::element<" + storage_type(a) + ">(" + a->cname + ", " + index + ")";
}

Symbol* Emitter::array_symbol(const Expr& e) {
    Symbol* a = lookup(e.text, e.suffix, e.implicit, true);
    if (a) return a;
    // An array used without DIM has the bounds 0 (or OPTION BASE) TO 10 in each
    // dimension: the module's from the start, a procedure's from the
    // start of each activation (or once, in a STATIC procedure).
    if (e.args.empty() || e.args.size() > size_t(ARRAY_DIMENSIONS_MAX)) fail(e, "wrong number of dimensions: " + e.text);
    a = variable(e.text, e.suffix, e.implicit, true, e.line, e.column);
    declare_array(a, int(e.args.size()), false);
    std::string bounds;
    const std::string base = std::to_string(prog.option_base);
    for (size_t i = 0; i < e.args.size(); ++i) bounds += (i ? ", " : "") + base + ", 10";
    std::string code = "basic::dimension(" + a->cname + ", {" + bounds + "}, " + element_size_code(a) + ", " +
                       strings_flag(a) + ", ";
    if (a->is_module) allocs << "    " << code << "ARRAY_STATIC);\n";
    else r->decls.push_back(code + (a->static_array ? "ARRAY_ONCE" : "ARRAY_DIM") + ");");
    return a;
}

// The array an ERASE, LBOUND or argument names, whatever its type letter.
Symbol* Emitter::named_array(const std::string& base, char suffix, Type implicit) {
    Symbol* a = lookup(base, suffix, implicit, true);
    if (!a && !suffix)
        for (Type t : {Type::Integer, Type::Long, Type::Single, Type::Double, Type::String, Type::Record})
            if (!a) a = lookup(base, suffix_of_type(t), t, true);
    return a;
}

// An assignable place: its code and type.
Value Emitter::field(const Expr& e) { return members(place(*e.args[0]), e.text, e.suffix, e); }

// The fields a path of names names in turn (pos.x: the field x of the
// field pos); the type letter belongs to the last.
Value Emitter::members(Value base, const std::string& path, char suffix, const Expr& at) {
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        const std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const bool last = dot == std::string::npos;
        if (name.empty()) fail(at, "expected a field name after '.'");
        if (base.type != Type::Record) fail(at, "'" + name + "' is not a field: the value before '.' is not a record");
        const Field* found = nullptr;
        for (const auto& f : records[base.record])
            if (f.name == name) found = &f;
        if (!found) fail(at, "TYPE " + base.record + " has no field " + name);
        const Field& f = *found;
        if (last && suffix && type_of_suffix(suffix) != f.type)
            fail(at, "type mismatch: field " + f.name + " is " + type_name(f.type));
        std::string member = "(" + base.code + ").f_" + mangle("", f.name, Type::None);
        if (f.fixed) base = {"string_new_fixed(" + member + ", " + std::to_string(f.fixed) + ", 1)", Type::String};
        else {
            base = {member, f.type};
            base.record = f.record;
        }
        if (last) return base;
        start = dot + 1;
    }
}

// p.x written as one name: the field x of the record variable p. A name
// whose part before the period is no record variable is a name of its own
// (my.total).
bool Emitter::record_path(const Expr& e, Value& out) {
    if (e.kind != Expr::Name) return false;
    const size_t dot = e.text.find('.');
    if (dot == std::string::npos) return false;
    Symbol* s = lookup(e.text.substr(0, dot), 0, e.implicit, false);
    if (!s || s->type != Type::Record) return false;
    if (e.parens) fail(e, "'" + e.text + "': a field of a TYPE is not an array");
    Value base{access(s), Type::Record};
    base.record = s->record;
    out = members(base, e.text.substr(dot + 1), e.suffix, e);
    return true;
}

Value Emitter::place(const Expr& e) {
    if (e.kind == Expr::Field) return field(e);
    if (e.kind != Expr::Name) fail(e, "expected a variable");
    if (Value v; record_path(e, v)) return v;
    if (r->result && !e.parens && e.text == r->result_name &&
        (!e.suffix || type_of_suffix(e.suffix) == r->result->type))
        return {access(r->result), r->result->type};
    if (const_symbol(e)) fail(e, "'" + e.text + "' is a constant and cannot be assigned");
    if (e.parens) {
        if (is_builtin(e)) fail(e, "'" + e.text + std::string(e.suffix ? 1 : 0, e.suffix) + "' is a function and cannot be assigned");
        Symbol* a = array_symbol(e);
        Value v{array_ref(e, a), a->type};
        v.record = a->record;
        return v;
    }
    if (is_builtin(e)) fail(e, "'" + e.text + std::string(e.suffix ? 1 : 0, e.suffix) + "' is a function and cannot be assigned");
    Symbol* s = variable(e.text, e.suffix, e.implicit, false, e.line, e.column);
    Value v{access(s), s->type};
    v.record = s->record;
    return v;
}

// Numbers, CONST names, and signs and operators over them: bounds made
// of these give a static array.
bool Emitter::constant_expression(const Expr& e) {
    switch (e.kind) {
    case Expr::Number: return true;
    case Expr::Unary:
    case Expr::Binary:
        for (const auto& a : e.args)
            if (!constant_expression(*a)) return false;
        return true;
    case Expr::Name: return !e.parens && const_symbol(e);
    default: return false;
    }
}

Symbol* Emitter::const_symbol(const Expr& e) {
    Symbol* s = lookup(e.text, e.suffix, e.implicit, false);
    if (!s) {
        // A constant is found by its name whatever the DEFtype.
        for (Type t : {Type::Integer, Type::Long, Type::Single, Type::Double, Type::String}) {
            if (e.suffix && type_of_suffix(e.suffix) != t) continue;
            Symbol* c = lookup(e.text, suffix_of_type(t), t, false);
            if (c && c->is_const) return c;
        }
    }
    return s && s->is_const ? s : nullptr;
}

// Whether working out e (already worked out) may leave temporary strings:
// a string value anywhere in it, a built-in function (some make them
// inside), a DEF FN (whose one-line form has no statement end of its
// own). A FUNCTION releases its own temporaries at its end.
bool Emitter::may_make_strings(const Expr& e) {
    auto it = values.find(&e);
    if (it == values.end() || it->second.type == Type::String || e.kind == Expr::Text) return true;
    if (e.kind == Expr::Name && (is_builtin(e) || (e.text.compare(0, 2, "FN") == 0 && deffns.count(e.text))))
        return true;
    for (const auto& a : e.args)
        if (a && may_make_strings(*a)) return true;
    return false;
}

// A variable that outlives its statement: a FOR's limit and step, a
// SELECT's value. The main module's live in static storage, made with the
// module's variables, since its parts return between jumps.
void Emitter::routine_variable(const std::string& type, const std::string& name, const std::string& start,
                               const std::string& release) {
    if (r->is_main && !r->deffn) {
        globals << type << " " << name << ";\n";
        allocs << "    " << name << " = " << start << ";\n";
        return;
    }
    r->decls.push_back(type + " " + name + " = " + start + ";");
    if (!release.empty()) r->cleanup.push_back(release);
}

Value Emitter::value(const Expr& e) {
    auto it = values.find(&e);
    if (it != values.end()) return it->second;
    Value v = compute_value(e);
    values[&e] = v;
    return v;
}

Value Emitter::compute_value(const Expr& e) {
    switch (e.kind) {
    case Expr::Number: return number_literal(e);
    case Expr::Text: return {"basic::literal(" + cpp_string(e.text) + ")", Type::String};
    case Expr::Unary: return unary(e);
    case Expr::Binary: return binary(e);
    case Expr::Field: return field(e);
    case Expr::Name: break;
    }
    Value v;
    if (record_path(e, v)) return v;
    if (Symbol* c = e.parens ? nullptr : const_symbol(e)) return {c->const_code, c->type};
    if (builtin(e, v)) return v;
    if (r->deffn && r->result && !e.parens && e.text == r->result_name) return {access(r->result), r->result->type};
    if (e.text.compare(0, 2, "FN") == 0 && deffns.count(e.text)) {
        const DefFn& f = *deffns[e.text];
        return {"fn_" + mangle("", f.name, Type::None) + "(" + arguments(e, f.params, e.args, f.name) + ")",
                f.suffix ? type_of_suffix(f.suffix) : f.implicit};
    }
    auto p = procedures.find(e.text);
    if (p != procedures.end() && !(r->result && !e.parens && e.text == r->result_name)) {
        if (!p->second->is_function) fail(e, "'" + e.text + "' is a SUB and has no value");
        return call_function(e, *p->second);
    }
    if (r->result && e.text == r->result_name && !e.parens) return {access(r->result), r->result->type};
    if (auto d = undefined_declared.find(e.text); d != undefined_declared.end() && d->second->is_function)
        fail(e, "FUNCTION " + e.text + " is declared but not defined");
    return place(e);
}

Value Emitter::extended(const std::string& code, Type t, long double bound) {
    Value v{rounded(code, t, bound), t};
    v.ext = code;
    v.bound = bound;
    return v;
}

// An extended value rounded to SINGLE or DOUBLE; the test for an overflow
// is left out when no value it can have reaches the type's limit.
std::string Emitter::rounded(const std::string& ext, Type t, long double bound) {
    const bool single = t == Type::Single;
    const long double limit = single ? 0x1.ffffffp+127L : 0x1.fffffffffffff8p+1023L;
    if (bound < limit) return std::string(single ? "float(" : "double(") + ext + ")";
    return std::string(single ? "basic::to_single(" : "basic::to_double(") + ext + ")";
}

// The largest magnitude a number can have, for leaving out overflow tests
// that cannot fail: a constant's own; an INTEGER's or LONG's range; a
// SINGLE or DOUBLE variable or element holds at most its type's largest
// value (every store is tested); arithmetic carries its own. Anything
// else (a function's result, a record field) is not known: infinite.
long double Emitter::magnitude(const Expr& x, const Value& v) {
    if (!v.ext.empty()) return v.bound;
    if (v.literal) {
        long double m = std::fabs(std::strtold(v.lit.c_str(), nullptr));
        return m * (1 + 0x1p-20L);  // a SINGLE constant is rounded to 24 bits
    }
    switch (v.type) {
    case Type::Integer: return 32768.0L;
    case Type::Long: return 2147483648.0L;
    case Type::Single:
    case Type::Double:
        if (x.kind == Expr::Name && plain(x))
            return v.type == Type::Single ? 0x1.fffffep+127L : 0x1.fffffffffffffp+1023L;
        return __builtin_huge_vall();
    default: return __builtin_huge_vall();
    }
}

std::string Emitter::extended_operand(const Value& v, Type t, const Expr& at) {
    return v.ext.empty() ? convert(v, t, at).code : v.ext;
}

Value Emitter::unary(const Expr& e) {
    Value a = value(*e.args[0]);
    if (e.op == "-") {
        if (!is_numeric(a.type)) fail(e, "type mismatch: '-' needs a number");
        if (a.type == Type::Integer || a.type == Type::Long)
            return {std::string("basic::negate<") + c_type(a.type) + ">(" + a.code + ")", a.type};
        if (!a.ext.empty()) return extended("(-" + a.ext + ")", a.type, a.bound);
        Value v{"(-" + a.code + ")", a.type, a.literal, a.literal ? "-" + a.lit : ""};
        return v;
    }
    // NOT
    if (!is_numeric(a.type)) fail(e, "type mismatch: NOT needs a number");
    Type t = a.type == Type::Integer ? Type::Integer : Type::Long;
    return {std::string(c_type(t)) + "(~" + convert(a, t, e).code + ")", t};
}

Value Emitter::binary(const Expr& e) {
    Value a = value(*e.args[0]);
    Value b = value(*e.args[1]);
    const std::string& op = e.op;
    bool relation = op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
    if (a.type == Type::String || b.type == Type::String) {
        if (a.type != b.type) fail(e, "type mismatch: '" + op + "' between a STRING and a number");
        if (op == "+") return {"string_concat(" + a.code + ", " + b.code + ")", Type::String};
        static const std::map<std::string, std::string> COMPARE = {
            {"=", "string_equal"}, {"<>", "string_not_equal"}, {"<", "string_less"},
            {">", "string_greater"}, {"<=", "string_less_equal"}, {">=", "string_greater_equal"}};
        auto f = COMPARE.find(op);
        if (f == COMPARE.end()) fail(e, "type mismatch: '" + op + "' on strings");
        return {"int16_t(" + f->second + "(" + a.code + ", " + b.code + "))", Type::Integer};
    }
    if (relation) {
        // Floating values compare in extended precision, as worked out.
        Type t = wider(a.type, b.type);
        std::string c = op == "=" ? "==" : op == "<>" ? "!=" : op;
        bool floating = t == Type::Single || t == Type::Double;
        std::string x = floating ? extended_operand(a, t, e) : convert(a, t, e).code;
        std::string y = floating ? extended_operand(b, t, e) : convert(b, t, e).code;
        return {"basic::truth16(" + x + " " + c + " " + y + ")", Type::Integer};
    }
    if (op == "AND" || op == "OR" || op == "XOR" || op == "EQV" || op == "IMP") {
        Type t = a.type == Type::Integer && b.type == Type::Integer ? Type::Integer : Type::Long;
        std::string x = convert(a, t, e).code, y = convert(b, t, e).code;
        std::string ct = c_type(t);
        if (op == "AND") return {ct + "(" + x + " & " + y + ")", t};
        if (op == "OR") return {ct + "(" + x + " | " + y + ")", t};
        if (op == "XOR") return {ct + "(" + x + " ^ " + y + ")", t};
        if (op == "EQV") return {"basic::eqv<" + ct + ">(" + x + ", " + y + ")", t};
        return {"basic::imp<" + ct + ">(" + x + ", " + y + ")", t};
    }
    if (op == "\\" || op == "MOD") {
        Type t = a.type == Type::Integer && b.type == Type::Integer ? Type::Integer : Type::Long;
        return {std::string(op == "MOD" ? "basic::modulo<" : "basic::int_divide<") + c_type(t) + ">(" +
                    convert(a, t, e).code + ", " + convert(b, t, e).code + ")",
                t};
    }
    if (op == "/" || op == "^") {
        Type t = a.type == Type::Double || b.type == Type::Double ? Type::Double : Type::Single;
        return extended(std::string(op == "/" ? "basic::divide_extended(" : "basic::power_extended(") +
                            extended_operand(a, t, e) + ", " + extended_operand(b, t, e) + ")",
                        t);
    }
    Type t = wider(a.type, b.type);
    if (t == Type::Integer || t == Type::Long) {
        std::string x = convert(a, t, e).code, y = convert(b, t, e).code;
        const char* f = op == "+" ? "basic::add<" : op == "-" ? "basic::subtract<" : "basic::multiply<";
        return {std::string(f) + c_type(t) + ">(" + x + ", " + y + ")", t};
    }
    // + - * in extended precision: one operand made a long double is enough.
    std::string x = extended_operand(a, t, e), y = extended_operand(b, t, e);
    if (a.ext.empty() && b.ext.empty()) x = "basic::ext(" + x + ")";
    // Each step is rounded to 64 bits: the bound allows for more.
    const long double ma = magnitude(*e.args[0], a), mb = magnitude(*e.args[1], b);
    const long double bound = (op == "*" ? ma * mb : ma + mb) * (1 + 0x1p-60L);
    return extended("(" + x + " " + op + " " + y + ")", t, bound);
}

// ---- Blocks of statements: an error is reported and the next one goes on.
void Emitter::block(const Block& b) {
    for (const auto& s : b) {
        try {
            statement(*s);
        } catch (CompileError&) {
        }
    }
}

void Emitter::collect_labels(const Block& b, std::set<std::string>& labels, std::map<std::string, int>* lines) {
    for (const auto& s : b) {
        if (s->kind == Stmt::Label) {
            if (!labels.insert(s->text).second) src.error(s->line, s->column, "duplicate label '" + s->text + "'");
            if (lines) (*lines)[s->text] = s->line;
        }
        for (const auto& inner : s->blocks) collect_labels(inner, labels, lines);
    }
}

// The DATA text: the items of every DATA statement in program order,
// joined by commas, which READ parses one at a time; a label's place is
// where the items after it begin.
void Emitter::collect_data(const Block& b) {
    for (const auto& s : b) {
        if (s->kind == Stmt::Label) data_labels[s->text] = int(data_text.empty() ? 0 : data_text.size() + 1);
        if (s->kind == Stmt::Label && !s->text.empty() && s->text.size() <= 9 &&
            s->text.find_first_not_of("0123456789") == std::string::npos)
            line_numbers.push_back({src.program_line(s->line), std::stoi(s->text)});
        if (s->kind == Stmt::Data) split_data(s->text);
        for (const auto& inner : s->blocks) collect_data(inner);
    }
}

// The items of one DATA statement without the blanks around them. An item
// is quoted when it starts with a quote; it then runs past its closing
// quote to the comma, so that READ finds what follows the quote.
void Emitter::split_data(const std::string& raw) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::string items;
    size_t i = 0;
    for (;;) {
        while (i < raw.size() && blank(raw[i])) ++i;
        size_t start = i;
        bool open_quote = false;
        if (i < raw.size() && raw[i] == '"') {
            size_t close = raw.find('"', i + 1);
            open_quote = close == std::string::npos;
            i = open_quote ? raw.size() : close + 1;
        }
        while (i < raw.size() && raw[i] != ',') ++i;
        size_t end = i;
        while (end > start && blank(raw[end - 1])) --end;
        items.append(raw, start, end - start);
        // A quote left open ends with its line, not in the next DATA's items.
        if (open_quote) items += '"';
        if (i >= raw.size()) break;
        items += ',';
        ++i;  // the comma
    }
    if (!data_text.empty()) data_text += ',';
    data_text += items;
}

// ---- Built-in functions: found in the tables of builtins_*.cpp.
namespace {
std::string builtin_name(const Expr& e) { return e.text + (e.suffix == '$' ? "$" : ""); }
}  // namespace

bool Emitter::is_builtin(const Expr& e) { return find_function(builtin_name(e)) != nullptr; }

bool Emitter::builtin(const Expr& e, Value& out) {
    const BuiltinFunction* row = find_function(builtin_name(e));
    if (!row) return false;
    out = emit_function(*this, e, *row);
    return true;
}

// Arguments of a SUB, FUNCTION or DEF FN call: variables by reference,
// expressions through a temporary.
std::string Emitter::arguments(const Expr& at, const std::vector<Declarator>& params, const std::vector<ExprP>& args,
                               const std::string& what) {
    if (params.size() != args.size())
        fail(at, "argument-count mismatch: " + what + " takes " + std::to_string(params.size()) + ", given " +
                     std::to_string(args.size()));
    std::string out;
    for (size_t i = 0; i < params.size(); ++i) {
        const Declarator& p = params[i];
        const Expr& x = *args[i];
        if (!out.empty()) out += ", ";
        if (p.array) {
            if (x.kind != Expr::Name || (x.parens && !x.args.empty())) fail(x, "an array is needed for " + p.name + "()");
            Symbol* s = lookup(x.text, x.suffix, x.implicit, true);
            if (!s) fail(x, "array '" + x.text + "' is not dimensioned");
            if (s->type != declared_type(p) || s->record != p.record ||
                (s->type == Type::String && s->fixed != fixed_length_of(p)))
                fail(x, "type mismatch: array " + x.text + " for parameter " + p.name + "()");
            out += s->cname;
            continue;
        }
        Type t = declared_type(p);
        if (t == Type::Record) {
            Value v = place(x);
            if (v.type != Type::Record || v.record != p.record) fail(x, "type mismatch: a " + p.record + " record is needed for " + p.name);
            out += "&" + v.code;
            continue;
        }
        const bool variable_like = is_variable(x);
        if (p.by_value || what.compare(0, 2, "FN") == 0) {
            out += t == Type::String ? "basic::StringCopy(" + as(x, t) + ").get()" : as(x, t);
        } else if (t == Type::String) {
            Value v = value(x);
            if (v.type != Type::String) fail(x, "type mismatch: a STRING is needed for " + p.name);
            out += variable_like ? v.code : "basic::StringCopy(" + v.code + ").get()";
        } else {
            Value v = value(x);
            if (variable_like && v.type == t) out += "&" + v.code;
            else out += std::string("basic::temporary_address(") + c_type(t) + "(" + convert(v, t, x).code + "))";
        }
    }
    return out;
}

// A variable, an array element or a record field, not in parentheses of
// its own: what a SUB or FUNCTION gets by reference.
bool Emitter::is_variable(const Expr& x) {
    if (x.grouped) return false;
    if (x.kind == Expr::Field) return true;
    if (x.kind != Expr::Name) return false;
    return !const_symbol(x) && !is_builtin(x) && !procedures.count(x.text) && x.text.compare(0, 2, "FN") != 0;
}

Value Emitter::call_function(const Expr& e, const Procedure& p) {
    Type t = p.suffix ? type_of_suffix(p.suffix) : p.implicit;
    if (e.suffix && type_of_suffix(e.suffix) != t) fail(e, "type mismatch: FUNCTION " + p.name + " returns " + type_name(t));
    return {"fn_" + mangle("", p.name, Type::None) + "(" + arguments(e, p.params, e.args, p.name) + ")", t};
}

// ---- Statements.
void Emitter::statement(const Stmt& s) {
    // Where the fast form of a loop gives way to this statement.
    auto resume = resume_labels.find(&s);
    if (resume != resume_labels.end()) r->body << resume->second << ":;\n";
    switch (s.kind) {
    case Stmt::Label:
        r->body << label_name(s.text) << ":;\n";
        return;
    case Stmt::Assign: return assign(s);
    case Stmt::Print: return print(s);
    case Stmt::If: return if_statement(s);
    case Stmt::Select: return select(s);
    case Stmt::For: return for_loop(s);
    case Stmt::Do: return do_loop(s);
    case Stmt::While: {
        std::string top = fresh("while_"), end = top + "_end";
        r->body << top << ":;\n";
        std::string c = truth(s.line, *s.exprs[0]);
        out("if (!" + c + ") goto " + end + ";");
        block(s.blocks[0]);
        out("goto " + top + ";");
        r->body << end << ":;\n";
        return;
    }
    case Stmt::Goto: return goto_label(s, s.text);
    case Stmt::Gosub: return gosub(s, s.text);
    case Stmt::Return: return return_statement(s);
    case Stmt::OnGoto: {
        std::string sel = fresh("on_");
        r->decls.push_back("int32_t " + sel + " = 0;");
        act(s.line, sel + " = " + number_of(*s.exprs[0], Type::Long) + ";", may_make_strings(*s.exprs[0]));
        if (s.text == "GOSUB") {
            out("switch (" + sel + ") {");
            for (size_t i = 0; i < s.names.size(); ++i) {
                int rp = next_return_point++;
                if (!r->labels.count(s.names[i])) fail(s.line, s.column, "label not defined: " + s.names[i]);
                out("case " + std::to_string(i + 1) + ": gosub_push(" + std::to_string(rp) + "); " + jump(s.names[i]));
                return_point(rp);
                out("break;");
            }
            out("default: if (" + sel + " < 0 || " + sel + " > 255) raise_error(5); break;");
            out("}");
            return;
        }
        out("switch (" + sel + ") {");
        for (size_t i = 0; i < s.names.size(); ++i) {
            if (!r->labels.count(s.names[i])) fail(s.line, s.column, "label not defined: " + s.names[i]);
            out("case " + std::to_string(i + 1) + ": " + jump(s.names[i]));
        }
        out("default: if (" + sel + " < 0 || " + sel + " > 255) raise_error(5); break;");
        out("}");
        return;
    }
    case Stmt::Exit: {
        if (s.text == "DO" || s.text == "FOR") {
            auto& stack = s.text == "DO" ? r->exit_do : r->exit_for;
            if (stack.empty()) fail(s.line, s.column, "EXIT " + s.text + " outside " + s.text);
            act(s.line, "", false);
            out("goto " + stack.back() + ";");
        } else if (s.text == "DEF") {
            if (!r->deffn) fail(s.line, s.column, "EXIT DEF outside a DEF FN block");
            act(s.line, "", false);
            out("goto proc_exit;");
        } else {
            if (!r->proc || r->proc->is_function != (s.text == "FUNCTION"))
                fail(s.line, s.column, "EXIT " + s.text + " outside a " + s.text);
            act(s.line, "", false);
            out("goto proc_exit;");
        }
        return;
    }
    case Stmt::End:
    case Stmt::Stop:
    case Stmt::System:
        act(s.line, "end_program();");
        return;
    case Stmt::Dim: return dim(s);
    case Stmt::Const: {
        for (size_t i = 0; i < s.decls.size(); ++i) {
            const Declarator& d = s.decls[i];
            Value v = value(*s.exprs[i]);
            Type t = d.suffix ? type_of_suffix(d.suffix) : v.type;
            if (t == Type::String && v.type != Type::String) fail(d.line, d.column, "type mismatch in CONST " + d.name);
            Symbol* c = r->scope->add(d.name, t, false, r->is_main, true);
            c->is_const = true;
            c->shared = r->is_main;
            if (t == Type::String) {
                if (s.exprs[i]->kind != Expr::Text) fail(*s.exprs[i], "a STRING constant must be a string literal");
                c->const_code = v.code;
            } else {
                c->has_number = constant_number(*s.exprs[i], c->number);
                std::string name = mangle("c_", d.name, t) + "_" + std::to_string(++const_counter);
                globals << "const " << c_type(t) << " " << name << " = " << convert(v, t, *s.exprs[i]).code << ";\n";
                c->const_code = name;
            }
        }
        return;
    }
    case Stmt::Call: return call(s);
    case Stmt::Builtin: return builtin_statement(s);
    case Stmt::OnError: {
        if (s.text == "0") {
            act(s.line, "on_error_line = 0;");
            return;
        }
        if (!main_labels.count(s.text)) fail(s.line, s.column, "label not defined: " + s.text);
        entry_of(s.line, s.column, s.text);
        act(s.line, "on_error_line = " + std::to_string(main_label_lines[s.text]) + ";");
        return;
    }
    case Stmt::Resume: {
        if (!r->is_main) fail(s.line, s.column, "RESUME belongs in the module's error handler");
        // The handler's own run of the module ends (main_body gives 1) and
        // the failed statement's end goes on, or runs it again; or the
        // handler goes on at a label.
        if (!s.text.empty() && s.text != "NEXT" && !r->labels.count(s.text))
            fail(s.line, s.column, "label not defined: " + s.text);
        std::string c = test(s.line, "basic::resume_allowed()", false);
        out("if (" + c + ") {");
        out("    error_handler_running = 0;");
        if (s.text.empty()) out("    retry_statement = 1;");
        out("    " + (s.text.empty() || s.text == "NEXT" ? std::string("return -2;") : jump(s.text)));
        out("}");
        return;
    }
    case Stmt::OnEvent: {
        if (!main_labels.count(s.text2)) fail(s.line, s.column, "label not defined: " + s.text2);
        int entry = entry_of(s.line, s.column, s.text2);
        if (s.text == "TIMER") {
            act(s.line, "timer_traps[0].interval = " + number_of(*s.exprs[0], Type::Double) +
                            "; timer_traps[0].handler = " + std::to_string(entry) +
                            "; timer_traps[0].in_use = 1; timer_traps[0].last = 0; wake_timer_thread();");
        } else if (s.text == "STRIG") {
            act(s.line, "set_strig_handler(" + number_of(*s.exprs[0], Type::Long) + ", " + std::to_string(entry) + ");");
        } else if (s.text == "PLAY") {
            act(s.line, "on_play(" + number_of(*s.exprs[0], Type::Double) + ", " + std::to_string(entry) + ");");
        } else {
            std::string k = number_of(*s.exprs[0], Type::Long);
            act(s.line, "{ int32_t k = " + k + "; if (k < 1 || k > 31) raise_error(5); else key_traps[k].handler = " +
                            std::to_string(entry) + "; }");
        }
        return;
    }
    case Stmt::EventSwitch: {
        std::string state = s.text2 == "ON" ? "1" : s.text2 == "OFF" ? "0" : "2";
        // Turned on, a trap runs an event that came while it was stopped
        // right after this statement: the hook is asked to look.
        const std::string look = s.text2 == "ON" ? " check_pending = 1;" : "";
        if (s.text == "TIMER") act(s.line, "timer_traps[0].state = " + state + "; wake_timer_thread();" + look);
        else if (s.text == "STRIG" && s.exprs.empty()) act(s.line, "");  // STRIG ON / OFF: STRIG (n) always reads
        else if (s.text == "STRIG")
            act(s.line, "set_strig_state(" + number_of(*s.exprs[0], Type::Long) + ", " + state + ");" + look);
        else if (s.text == "PLAY") act(s.line, "play_trap_switch(" + state + ");");
        else {
            if (s.exprs.empty()) fail(s.line, s.column, "KEY needs a key number: KEY(n) " + s.text2);
            act(s.line, "{ int32_t k = " + number_of(*s.exprs[0], Type::Long) +
                            "; if (k < 1 || k > 31) raise_error(5); else { key_traps[k].state = " + state + ";" + look +
                            " } }");
        }
        return;
    }
    case Stmt::Data: return;
    case Stmt::Read: {
        // One item per variable, parsed by the runtime; a variable whose
        // item fails keeps its value, and those after it are not read.
        static const std::map<Type, std::string> WORDS = {{Type::Integer, "16u"},
                                                          {Type::Long, "32u"},
                                                          {Type::Single, "(32u | TYPE_FLOATING)"},
                                                          {Type::Double, "(64u | TYPE_FLOATING)"}};
        const std::string text = "DATA_TEXT, &data_position, DATA_LENGTH";
        std::string code;
        for (const auto& x : s.exprs) {
            Value p = place(*x);
            if (p.type == Type::String) code += "read_string(" + text + ", " + p.code + "); ";
            else if (is_numeric(p.type))
                code += "{ " + store(p, std::string(c_type(p.type)) + "(read_number(" + text + ", " + WORDS.at(p.type) + "))") +
                        " } ";
            else fail(*x, "type mismatch: READ needs numbers and strings");
        }
        act(s.line, code);
        return;
    }
    case Stmt::Restore: {
        if (s.text.empty()) act(s.line, "data_position = 0;");
        else {
            auto it = data_labels.find(s.text);
            if (it == data_labels.end()) fail(s.line, s.column, "label not defined: " + s.text);
            act(s.line, "data_position = " + std::to_string(it->second) + ";");
        }
        return;
    }
    case Stmt::Input: return input(s);
    case Stmt::Swap: {
        Value a = place(*s.exprs[0]), b = place(*s.exprs[1]);
        if (a.type != b.type || a.record != b.record)
            fail(s.line, s.column, "type mismatch: SWAP needs two variables of one type");
        if (a.type == Type::String) act(s.line, "basic::swap_strings(" + a.code + ", " + b.code + ");");
        else {
            // Through the bytes: a record's field may be at any offset,
            // where no reference to a number may be bound.
            const std::string type = a.type == Type::Record ? record_type(a.record) : c_type(a.type);
            act(s.line, "basic::swap_bytes(&(" + a.code + "), &(" + b.code + "), sizeof(" + type + "));");
        }
        return;
    }
    case Stmt::Erase: return erase(s);
    case Stmt::Nothing: return;
    }
}

// The format of PRINT USING or PRINT # USING and each value from item
// `from` on formatted in turn into `output`.
std::string Emitter::using_items(const Stmt& s, size_t from, const Expr& format) {
    std::string code = "BasicString* output = string_new(0, 0); BasicString* format = string_new(0, 0); "
                       "string_assign(format, " + string_of(format) + "); int32_t position = 0; ";
    bool any = false;
    for (size_t i = from; i < s.items.size(); ++i) {
        const PrintItem& item = s.items[i];
        if (item.format) fail(*item.format, "a second USING in one PRINT");
        if (!item.value) continue;
        if (print_move(*item.value)) fail(*item.value, item.value->text + " cannot be formatted by PRINT USING");
        any = true;
        Value v = value(*item.value);
        switch (v.type) {
        case Type::String: code += "position = format_using(format, position, output, " + v.code + "); "; break;
        case Type::Integer:
        case Type::Long: code += "position = format_using_integer(format, " + v.code + ", position, output); "; break;
        case Type::Single: code += "position = format_using_single(format, " + v.code + ", position, output); "; break;
        case Type::Double: code += "position = format_using_double(format, " + v.code + ", position, output); "; break;
        default: fail(*item.value, "type mismatch: PRINT USING needs numbers and strings");
        }
    }
    if (!any) fail(s.line, s.column, "PRINT USING needs a value to format");
    return code + "(void)position; ";
}

// TAB(n) and SPC(n) in a PRINT list move the cursor; "TAB", "SPC" or null.
const char* Emitter::print_move(const Expr& x) {
    if (x.kind != Expr::Name || !x.parens || x.suffix || x.grouped || (x.text != "TAB" && x.text != "SPC")) return nullptr;
    if (x.args.size() != 1) fail(x, "wrong number of arguments to " + x.text);
    return x.text == "TAB" ? "TAB" : "SPC";
}

void Emitter::print(const Stmt& s) {
    // The USING part: the items from `from` formatted, the line ended
    // unless a separator ends the list.
    auto using_part = [&](size_t from, const Expr& format) {
        std::string code = using_items(s, from, format);
        if (!s.items.empty() && !s.items.back().value) code += "start_print_item(output); print_string(output, 0); ";
        else code += "print_using_line(output); ";
        return code + "string_free(format); string_free(output);";
    };
    if (s.text == "USING") return act(s.line, using_part(0, *s.exprs[0]));
    std::string code;
    bool line_end = true;  // a list that ends with a value (or nothing) ends the line
    for (size_t i = 0; i < s.items.size(); ++i) {
        const PrintItem& item = s.items[i];
        if (item.format) return act(s.line, code + using_part(i + 1, *item.format));
        line_end = item.value != nullptr;
        if (!item.value) {
            if (item.separator == ',') code += "next_print_zone(); ";
            continue;
        }
        if (const char* move = print_move(*item.value)) {
            code += std::string(move[0] == 'T' ? "print_tab(" : "print_spc(") +
                    number_of(*item.value->args[0], Type::Long) + "); ";
            line_end = false;
            continue;
        }
        Value v = value(*item.value);
        // Each string item in a block of its own: several in one PRINT.
        if (v.type == Type::String)
            code += "{ BasicString* item = " + v.code + "; start_print_item(item); print_string(item, 0); } ";
        else if (is_numeric(v.type)) code += "print_number(" + v.code + "); ";
        else fail(*item.value, "type mismatch: PRINT needs numbers and strings");
    }
    if (line_end) code += "print_string(empty_string, 1);";
    act(s.line, code);
}

void Emitter::assign(const Stmt& s) {
    const Expr& target = *s.exprs[0];
    if (target.kind == Expr::Name && target.parens && target.text == "MID" && target.suffix == '$') {
        // MID$(s$, start[, n]) = text
        if (target.args.size() < 2 || target.args.size() > 3) fail(target, "wrong number of arguments to MID$");
        Value dst = place(*target.args[0]);
        if (dst.type != Type::String) fail(target, "type mismatch: MID$ needs a string variable");
        act(s.line, "string_mid_assign(" + dst.code + ", " + number_of(*target.args[1], Type::Long) + ", " +
                        (target.args.size() > 2 ? number_of(*target.args[2], Type::Long) : "0") + ", " +
                        string_of(*s.exprs[1]) + ", " + (target.args.size() > 2 ? "1" : "0") + ");");
        return;
    }
    if (target.kind == Expr::Name && !target.parens && target.suffix == '$' && (target.text == "DATE" || target.text == "TIME")) {
        act(s.line, std::string(target.text == "DATE" ? "set_date_text(" : "set_time_text(") + string_of(*s.exprs[1]) + ");");
        return;
    }
    Value p = place(target);
    if (p.type == Type::Record) {
        Value v = value(*s.exprs[1]);
        if (v.type != Type::Record || v.record != p.record) fail(*s.exprs[1], "type mismatch: a " + p.record + " record is needed");
        act(s.line, p.code + " = " + v.code + ";");
        return;
    }
    if (p.type == Type::String) {
        act(s.line, "string_assign(" + p.code + ", " + string_of(*s.exprs[1]) + ");");
        return;
    }
    NumericStore st = numeric_store(s, p);
    bool strings = place_makes_strings(target) || may_make_strings(*s.exprs[1]);
    // The value is worked out first; the store is the statement's action.
    std::string n = line_code(s.line);
    std::string body = st.head + c_type(p.type) + " value = " + st.value + "; if (basic::no_error()) " + st.target +
                       " = value;";
    std::string traced = trace(s.line);
    if (!traced.empty()) body = "if (basic::no_error()) " + traced + "; " + body;
    if (can_retry) out("do { " + body + " } while (basic::statement_again(" + n + ", mark));");
    else out("{ " + body + " basic::statement_end(" + n + (strings ? ", mark); }" : "); }"));
}

// The pieces of a numeric assignment to the place p: what finds the place
// first (when it is also read), the value, the place to store it in.
Emitter::NumericStore Emitter::numeric_store(const Stmt& s, const Value& p) {
    const Expr& target = *s.exprs[0];
    std::string code = number_of(*s.exprs[1], p.type);
    if (p.code.rfind("basic::element_at<", 0) == 0 && code.find(p.code) != std::string::npos && plain(target) &&
        !calls_procedures(*s.exprs[1])) {
        // a(i, j) = a(i, j) + 1: the element is found (and its indexes
        // checked) once; nothing in the statement can move it.
        for (size_t at = 0; (at = code.find(p.code, at)) != std::string::npos; at += 5) code.replace(at, p.code.size(), "place");
        return {std::string(c_type(p.type)) + "& place = " + p.code + "; ", code, "place"};
    }
    return {"", code, p.code};
}

// A number stored unless working it out failed: a = 40000 (an overflow)
// leaves the INTEGER a as it was, as every failing statement does.
std::string Emitter::store(const Value& place, const std::string& code) {
    return std::string(c_type(place.type)) + " value = " + code + "; if (basic::no_error()) " + place.code +
           " = value;";
}

// Variables, numbers, and operators and array elements over them: what
// gives the same value each time it is worked out within a statement that
// calls no procedure.
bool Emitter::plain(const Expr& e) {
    switch (e.kind) {
    case Expr::Number: return true;
    case Expr::Unary:
    case Expr::Binary: break;
    case Expr::Name:
        if (is_builtin(e) || procedures.count(e.text) || deffns.count(e.text)) return false;
        break;
    default: return false;
    }
    for (const auto& a : e.args)
        if (!a || !plain(*a)) return false;
    return true;
}

// Whether working out e calls a FUNCTION or DEF FN (which may change
// variables and arrays).
bool Emitter::calls_procedures(const Expr& e) {
    if (e.kind == Expr::Name && (procedures.count(e.text) || deffns.count(e.text))) return true;
    for (const auto& a : e.args)
        if (a && calls_procedures(*a)) return true;
    return false;
}

// Whether the indexes of a place that is assigned may make temporaries.
bool Emitter::place_makes_strings(const Expr& target) {
    if (target.kind == Expr::Field) return place_makes_strings(*target.args[0]);
    if (target.kind != Expr::Name) return true;
    for (const auto& a : target.args)
        if (a && may_make_strings(*a)) return true;
    return false;
}

// IF, ELSEIF and ELSE. A program that can RESUME works each ELSEIF's test
// out inside the ELSE before it.
void Emitter::if_statement(const Stmt& s) {
    size_t conditions = s.exprs.size();
    int nested = 0;
    for (size_t i = 0; i < conditions; ++i) {
        int line = i < s.block_lines.size() ? s.block_lines[i] : s.line;
        if (i && can_retry) {
            out("} else {");
            ++r->depth;
            ++nested;
        }
        std::string c;
        try {
            c = truth(line, *s.exprs[i]);
        } catch (CompileError&) {
            c = "false";
        }
        out(std::string(i && !can_retry ? "} else if (" : "if (") + c + ") {");
        ++r->depth;
        block(s.blocks[i]);
        --r->depth;
    }
    if (s.has_else) {
        out("} else {");
        ++r->depth;
        block(s.blocks.back());
        --r->depth;
    }
    out("}");
    for (; nested > 0; --nested) {
        --r->depth;
        out("}");
    }
}

void Emitter::select(const Stmt& s) {
    Value v = value(*s.exprs[0]);
    std::string sel = fresh("selected_");
    if (v.type == Type::String) {
        routine_variable("BasicString*", sel, "string_new(0, 0)", "string_free(" + sel + ");");
        act(s.line, "string_assign(" + sel + ", " + v.code + ");");
    } else {
        if (v.literal && (v.type == Type::Integer)) v = convert(v, Type::Long, *s.exprs[0]);
        r->decls.push_back(std::string(c_type(v.type)) + " " + sel + " = 0;");
        act(s.line, sel + " = " + v.code + ";", may_make_strings(*s.exprs[0]));
    }
    Value sv{sel, v.type};
    bool opened = false;
    int nested = 0;
    for (size_t i = 0; i < s.cases.size(); ++i) {
        const auto& tests = s.cases[i];
        if (opened && can_retry) {
            out("} else {");
            ++r->depth;
            ++nested;
        }
        std::string prefix = opened && !can_retry ? "} else " : "";
        if (tests.empty()) {
            out(prefix + "{");
        } else {
            std::string cond;
            bool strings = sv.type == Type::String;
            try {
                for (const auto& t : tests) {
                    auto relation = [&](const std::string& op, const Expr& x) {
                        Value b = value(x);
                        if ((b.type == Type::String) != (sv.type == Type::String))
                            fail(x, "type mismatch: CASE value and SELECT CASE value");
                        strings = strings || may_make_strings(x);
                        if (sv.type == Type::String) {
                            static const std::map<std::string, std::string> F = {
                                {"=", "string_equal"}, {"<>", "string_not_equal"}, {"<", "string_less"},
                                {">", "string_greater"}, {"<=", "string_less_equal"}, {">=", "string_greater_equal"}};
                            return F.at(op) + "(" + sel + ", " + b.code + ") != 0";
                        }
                        Type w = wider(sv.type, b.type);
                        std::string c = op == "=" ? "==" : op == "<>" ? "!=" : op;
                        return convert(sv, w, x).code + " " + c + " " + convert(b, w, x).code;
                    };
                    std::string one;
                    if (t.kind == CaseTest::Value) one = relation("=", *t.a);
                    else if (t.kind == CaseTest::Is) one = relation(t.op, *t.a);
                    else {
                        // Appended piece by piece ("(" + a temporary trips a
                        // false -Wrestrict in g++ 12 at -O3).
                        one = "(";
                        one += relation(">=", *t.a);
                        one += " && ";
                        one += relation("<=", *t.b);
                        one += ")";
                    }
                    if (!cond.empty()) cond += " || ";
                    cond += one;
                }
            } catch (CompileError&) {
                cond = "false";
            }
            out(prefix + "if (" + test(s.block_lines[i], cond, strings) + ") {");
        }
        opened = true;
        ++r->depth;
        block(s.blocks[i]);
        --r->depth;
    }
    if (opened) out("}");
    for (; nested > 0; --nested) {
        --r->depth;
        out("}");
    }
}

// FOR and NEXT. A loop whose body is simple (numeric assignments and IFs
// over variables and array elements, nothing that calls) also gets a fast
// form, run first: the counter in a register, no call at all, the hook
// looked for once a pass. Where a statement of the fast form would fail,
// the loop goes on in the statement form at that statement, which raises
// the error as usual; a pass in which the hook is due runs in the
// statement form, whose NEXT goes back to the fast form.
void Emitter::for_loop(const Stmt& s) {
    Value c = place(*s.exprs[0]);
    if (!is_numeric(c.type)) fail(*s.exprs[0], "type mismatch: a FOR counter must be a number");
    if (s.exprs[0]->parens) fail(*s.exprs[0], "a FOR counter must be a simple variable");
    std::string top = fresh("for_"), end = top + "_end", limit = top + "_limit", step = top + "_step";
    std::string t = c_type(c.type);
    routine_variable(t, limit, "0");
    routine_variable(t, step, "0");
    std::string start_code = number_of(*s.exprs[1], c.type), limit_code = number_of(*s.exprs[2], c.type);
    std::string step_code = s.exprs.size() > 3 ? number_of(*s.exprs[3], c.type) : t + "(1)";
    bool strings = false;
    for (size_t i = 1; i < s.exprs.size(); ++i) strings = strings || may_make_strings(*s.exprs[i]);
    act(s.line, c.code + " = " + start_code + "; " + limit + " = " + limit_code + "; " + step + " = " + step_code + ";",
        strings);
    // A STEP written as a number gives the direction of the test here, and
    // NEXT adds the number itself.
    const Expr* written = s.exprs.size() > 3 ? s.exprs[3].get() : nullptr;
    bool up = !written || written->kind == Expr::Number;
    bool down = written && written->kind == Expr::Unary && written->op == "-" && written->args[0]->kind == Expr::Number;
    std::string by = up || down ? step_code : step;
    const Expr* step_number = up && written ? written : down ? written->args[0].get() : nullptr;
    bool unit = (up && !written) || (step_number && step_number->text == "1");
    auto done_code = [&](const std::string& counter) {
        return up     ? counter + " > " + limit
               : down ? counter + " < " + limit
                      : "basic::for_done(" + counter + ", " + limit + ", " + step + ")";
    };
    auto next_code = [&](const std::string& counter) {
        if (c.type == Type::Integer || c.type == Type::Long) return "basic::add<" + t + ">(" + counter + ", " + by + ")";
        return std::string("basic::to_") + (c.type == Type::Single ? "single" : "double") + "(basic::ext(" + counter +
               ") + " + by + ")";
    };

    bool fast = fast_counter(*s.exprs[0], c) && fast_block(s.blocks[0]);
    std::string fast_top = top + "_fast", next_label = top + "_next";
    if (fast) {
        int n = 0;
        label_statements(s.blocks[0], top + "_at", n);
    }
    // The statement form, written aside: the fast form goes before it.
    std::ostringstream routine_text;
    routine_text.swap(r->body);
    r->body << top << ":;\n";
    std::string done = test(s.line, done_code(c.code), false);
    out("if (" + done + ") goto " + end + ";");
    r->exit_for.push_back(end);
    block(s.blocks[0]);
    r->exit_for.pop_back();
    if (fast) r->body << next_label << ":;\n";
    // NEXT: the counter's new value is stored unless it overflowed; after
    // its end no error is pending (the hook has dealt with it). A NEXT
    // that failed and was resumed goes on after itself: the loop ends.
    std::string n = line_code(s.line2);
    std::string next = t + " value = " + next_code(c.code) + "; stepped = basic::no_error(); if (stepped) " + c.code +
                       " = value;";
    if (can_retry)
        out("{ bool stepped; do { " + next + " } while (basic::statement_again(" + n + ", mark)); if (!stepped) goto " +
            end + "; }");
    else out("{ bool stepped; " + next + " basic::statement_end(" + n + "); if (!stepped) goto " + end + "; }");
    out("goto " + (fast ? fast_top : top) + ";");
    r->body << end << ":;\n";
    std::string statement_form = r->body.str();
    r->body.swap(routine_text);
    if (fast) {
        r->body << fast_top << ":;\n";
        r->body << fast_loop(s, {top, end, next_label, done_code, next_code, c,
                                      (up || down) && (c.type == Type::Integer || c.type == Type::Long) ? by : "", up,
                                      unit});
    }
    r->body << statement_form;
}

// ---- The fast form of a FOR loop.
namespace {

// The calls the fast form may make: the twins in basic::fast, and casts.
const std::set<std::string> FAST_CALLS = {
    "basic::fast::add",      "basic::fast::subtract",        "basic::fast::multiply",       "basic::fast::negate",
    "basic::fast::int_divide", "basic::fast::modulo",        "basic::fast::to_i16",         "basic::fast::to_i32",
    "basic::fast::to_single", "basic::fast::to_double",      "basic::fast::divide_extended", "basic::fast::power_extended",
    "basic::fast::element_at", "basic::fast::truth16",       "basic::fast::imp",            "basic::fast::eqv",
    "basic::fast::ext",      "int16_t",                      "int32_t",                     "float",
    "double",
};

bool name_char(char c) { return std::isalnum((unsigned char)c) || c == '_'; }

// Every occurrence of the name as a whole word.
std::string replace_word(std::string text, const std::string& name, const std::string& by) {
    for (size_t at = 0; (at = text.find(name, at)) != std::string::npos;) {
        bool starts = at == 0 || !name_char(text[at - 1]) || !name_char(name.front());
        bool ends = at + name.size() >= text.size() || !name_char(text[at + name.size()]) || !name_char(name.back());
        if (starts && ends) {
            text.replace(at, name.size(), by);
            at += by.size();
        } else {
            ++at;
        }
    }
    return text;
}

struct FastRefused {};

}  // namespace

// A counter the fast form can hold in a register: a variable that no
// other name in the body can reach while the register holds it. In the
// main module that is any of its variables (but those VARPTR$ places in
// conventional memory); in a procedure only its own local ones, since a
// parameter may be another name of a shared variable.
bool Emitter::fast_counter(const Expr& counter, const Value& c) {
    if (!fast_loops || traced) return false;  // TRON traces every line it runs
    Symbol* sym = lookup(counter.text, counter.suffix, counter.implicit, false);
    if (!sym || sym->is_const || conventional_symbols.count(sym) || sym == r->result) return false;
    return r->is_main ? c.code.rfind("(*v_", 0) == 0 : c.code.rfind("l_", 0) == 0;
}

// Whether a loop body is simple enough for the fast form (the types are
// checked when it is written).
bool Emitter::fast_block(const Block& b) {
    for (const auto& s : b) {
        switch (s->kind) {
        case Stmt::Nothing: break;
        case Stmt::Assign: {
            const Expr& target = *s->exprs[0];
            if (target.kind != Expr::Name || target.suffix == '$' || !fast_expression(target) ||
                !fast_expression(*s->exprs[1]))
                return false;
            break;
        }
        case Stmt::If:
            for (const auto& c : s->exprs)
                if (!fast_expression(*c)) return false;
            for (const auto& inner : s->blocks)
                if (!fast_block(inner)) return false;
            break;
        default: return false;
        }
    }
    return true;
}

bool Emitter::fast_expression(const Expr& e) {
    switch (e.kind) {
    case Expr::Number:
    case Expr::Unary:
    case Expr::Binary: break;
    case Expr::Name:
        if (e.suffix == '$' || is_builtin(e) || procedures.count(e.text) || deffns.count(e.text)) return false;
        break;
    default: return false;
    }
    for (const auto& a : e.args)
        if (!a || !fast_expression(*a)) return false;
    return true;
}

void Emitter::label_statements(const Block& b, const std::string& prefix, int& n) {
    for (const auto& s : b) {
        resume_labels[s.get()] = prefix + std::to_string(++n);
        for (const auto& inner : s->blocks) label_statements(inner, prefix, n);
    }
}

// The fast form's own code for an expression of the statement form: the
// counter's register for the counter, the twins of the arithmetic. Throws
// FastRefused for anything else that would be a call.
std::string Emitter::fast_code(const std::string& code, const std::string& counter, const std::string& local) {
    std::string text = replace_word(code, counter, local);
    for (size_t at = 0; (at = text.find("basic::", at)) != std::string::npos; at += 13) text.replace(at, 7, "basic::fast::");
    for (size_t i = 0; i < text.size();) {
        if (!(std::isalpha((unsigned char)text[i]) || text[i] == '_') || (i > 0 && name_char(text[i - 1]))) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && (name_char(text[j]) || text[j] == ':')) ++j;
        // A call: the name and "(" (blanks between); a template: "<" right
        // after the name (a comparison has a blank before its "<").
        size_t k = j;
        while (k < text.size() && text[k] == ' ') ++k;
        bool call = (k < text.size() && text[k] == '(') || (j < text.size() && text[j] == '<');
        if (call && !FAST_CALLS.count(text.substr(i, j - i))) throw FastRefused{};
        i = j;
    }
    return text;
}

std::string Emitter::fast_statements(const Block& b, const FastLoop& loop, const std::string& local, int depth) {
    const Value& c = loop.counter;
    std::string pad(size_t(depth) * 4, ' '), text;
    auto give_way = [&](const Stmt& s) {
        return "[[unlikely]] { " + c.code + " = " + local + "; goto " + resume_labels.at(&s) + "; }";
    };
    for (const auto& sp : b) {
        const Stmt& s = *sp;
        if (s.kind == Stmt::Nothing) continue;
        if (s.kind == Stmt::Assign) {
            Value p = place(*s.exprs[0]);
            Value v = value(*s.exprs[1]);
            if (!is_numeric(p.type) || !is_numeric(v.type) || p.code == c.code) throw FastRefused{};
            NumericStore st = numeric_store(s, p);
            // The place is found before the test too: an index outside
            // its array gives way as well.
            std::string head = st.head.empty() && st.target.find('(') != std::string::npos
                                   ? std::string(c_type(p.type)) + "& place = " + st.target + "; "
                                   : st.head;
            std::string target = head.empty() ? st.target : "place";
            text += pad + "{ " + fast_code(head, c.code, local) + c_type(p.type) + " value = " +
                    fast_code(st.value, c.code, local) + "; if (basic::fast::failed) " + give_way(s) + " " +
                    fast_code(target, c.code, local) + " = value; }\n";
            continue;
        }
        // IF: each test worked out where it is reached; one that fails
        // gives way to the whole IF (the tests call nothing).
        std::string close;
        for (size_t i = 0; i < s.exprs.size(); ++i) {
            Value v = value(*s.exprs[i]);
            if (!is_numeric(v.type)) throw FastRefused{};
            std::string cond = fast_code("(" + (v.ext.empty() ? v.code : v.ext) + ") != 0", c.code, local);
            std::string name = "test_" + std::to_string(i + 1);
            text += pad + "{ bool " + name + " = " + cond + "; if (basic::fast::failed) " + give_way(s) + "\n";
            text += pad + "if (" + name + ") {\n" + fast_statements(s.blocks[i], loop, local, depth + 1) + pad + "} else {\n";
            close += "} }";
        }
        if (s.has_else) text += fast_statements(s.blocks.back(), loop, local, depth + 1);
        text += pad + close + "\n";
    }
    return text;
}

std::string Emitter::fast_loop(const Stmt& s, const FastLoop& loop) {
    const Value& c = loop.counter;
    std::string local = loop.top + "_counter", t = c_type(c.type);
    std::string pad(size_t(r->depth) * 4, ' ');
    try {
        std::string body = fast_statements(s.blocks[0], loop, local, r->depth + 2);
        std::string store = c.code + " = " + local + ";";
        std::string next = pad + "        { " + t + " value = " + fast_code(loop.next(local), c.code, local) +
                           "; if (basic::fast::failed) [[unlikely]] { " + store + " goto " + loop.next_label + "; } " +
                           local + " = value; }\n" +
                           pad + "        if (" + loop.done(local) + ") { " + store + " goto " + loop.end + "; }\n";
        std::string last_line;
        if (!loop.by.empty()) {
            // An INTEGER or LONG counter that stays within its limit after
            // the step cannot overflow: one comparison with the last value
            // that goes on tells both. Past it the pass ends the loop, or
            // the step overflows and NEXT gives way.
            std::string by = fast_code(loop.by, c.code, local), limit = loop.top + "_limit", ends;
            if (loop.unit) {
                ends = local + (loop.up ? " >= " : " <= ") + limit;
            } else {
                std::string last = loop.top + "_last";
                last_line = pad + "    const int64_t " + last + " = int64_t(" + limit + ") - int64_t(" + by + ");\n";
                ends = local + (loop.up ? " > " : " < ") + last;
            }
            next = pad + "        if (" + ends + ") [[unlikely]] {\n" + pad + "            { " + t + " value = " +
                   fast_code(loop.next(local), c.code, local) + "; if (basic::fast::failed) [[unlikely]] { " + store +
                   " goto " + loop.next_label + "; } " + local + " = value; }\n" + pad + "            " + store +
                   " goto " + loop.end + ";\n" + pad + "        }\n" + pad + "        " + local + " = " + t + "(" +
                   local + " + " + by + ");\n";
        }
        // The test and the look at the hook end each pass, so that what
        // the body reads first is read on every pass (and may be read
        // once, before the loop).
        return pad + "{\n" +
               pad + "    " + t + " " + local + " = " + c.code + ";\n" +
               pad + "    basic::fast::failed = false;\n" +
               pad + "    if (" + loop.done(local) + ") { " + store + " goto " + loop.end + "; }\n" +
               last_line +
               // A hook already due (a statement pace, a trap) keeps the
               // pass in the statement form, where each statement counts.
               pad + "    if (basic::hook_due() || basic::fast::failed) [[unlikely]] { " + store + " goto " + loop.top +
               "; }\n" +
               pad + "    for (;;) {\n" +
               body + next +
               pad + "        if (basic::hook_due()) [[unlikely]] { " + store + " goto " + loop.top + "; }\n" +
               pad + "    }\n" +
               pad + "}\n";
    } catch (FastRefused&) {
        return "";
    }
}

void Emitter::do_loop(const Stmt& s) {
    std::string top = fresh("do_"), end = top + "_end";
    r->body << top << ":;\n";
    size_t k = 0;
    if (!s.text.empty()) {
        std::string c = truth(s.line, *s.exprs[k++]);
        out(std::string("if (") + (s.text == "WHILE" ? "!" : "") + c + ") goto " + end + ";");
    }
    r->exit_do.push_back(end);
    block(s.blocks[0]);
    r->exit_do.pop_back();
    if (!s.text2.empty()) {
        std::string c = truth(s.line2, *s.exprs[k]);
        out(std::string("if (") + (s.text2 == "UNTIL" ? "!" : "") + c + ") goto " + top + ";");
    } else {
        // LOOP is a statement of its own: a loop with nothing else in it
        // still meets the statement hook, so a stop or a Break ends it.
        act(s.line2, "");
        out("goto " + top + ";");
    }
    r->body << end << ":;\n";
}

int Emitter::entry_of(int, int, const std::string& label) {
    auto it = entries.find(label);
    if (it != entries.end()) return it->second;
    int id = int(entries.size()) + 1;
    entries[label] = id;
    return id;
}

void Emitter::goto_label(const Stmt& s, const std::string& label) {
    if (r->labels.count(label)) {
        act(s.line, "", false);
        out(jump(label));
    } else if (!r->is_main && main_labels.count(label)) {
        // A jump out of a procedure into the module: the module runs on
        // from there and the program ends where it ends.
        int entry = entry_of(s.line, s.column, label);
        act(s.line, "", false);
        out("main_body(" + std::to_string(entry) + ");");
        out("end_program();");
    } else {
        fail(s.line, s.column, "label not defined: " + label);
    }
}

void Emitter::gosub(const Stmt& s, const std::string& label) {
    if (!r->labels.count(label)) fail(s.line, s.column, "label not defined: " + label);
    int rp = next_return_point++;
    act(s.line, "gosub_push(" + std::to_string(rp) + ");", false);
    // After the statement's end no error is pending: a failed push was
    // reported there.
    out(jump(label));
    return_point(rp);
}

// RETURN: to the point its GOSUB pushed. In the main module a point is an
// entry of main_body (the part that holds it); 0 returns to the trap
// dispatch; -1 is a failed pop, already reported.
void Emitter::return_statement(const Stmt& s) {
    out("{");
    ++r->depth;
    out("int32_t point = -1;");
    act(s.line, "point = gosub_pop();", false);
    if (!s.text.empty()) {
        if (!r->labels.count(s.text)) fail(s.line, s.column, "label not defined: " + s.text);
        out("if (point >= 0) " + jump(s.text));
    } else if (part >= 0) {
        out("if (point == 0) return -2;  // back to the trap dispatch");
        out("if (point > 0) {");
        out("    if (main_part_of(MAIN_RETURN_ENTRY + point) >= 0) return MAIN_RETURN_ENTRY + point;");
        out("    return_without_gosub();");
        out("}");
    } else {
        out("switch (point) {");
        out("@RETURN_POINTS@");
        out("case -1: break;");
        out("default: return_without_gosub(); break;");
        out("}");
    }
    --r->depth;
    out("}");
}

// The type a declaration gives by AS, which the bare name then names too
// (DIM n AS INTEGER: n is n%); a type letter or the DEFtype gives none.
static Type as_type(const Declarator& d, Type t) { return d.type != Type::None ? t : Type::None; }

void Emitter::dim(const Stmt& s) {
    for (const auto& d : s.decls) {
        try {
            Type t = declared_type(d);
            if (s.text == "SHARED") {
                if (r->is_main) fail(d.line, d.column, "SHARED belongs in a SUB or FUNCTION");
                Routine* here = r;
                Routine module_view;
                module_view.scope = &module;
                module_view.is_main = true;
                r = &module_view;
                Symbol* m = lookup(d.name, d.suffix, t, d.array);
                if (!m && d.array) {
                    r = here;
                    fail(d.line, d.column, "array '" + d.name + "' is not dimensioned in the module");
                }
                if (!m) m = variable(d.name, d.suffix, d.implicit, d.array, d.line, d.column, d.type != Type::None, d.type);
                r = here;
                r->scope->share(m);
                continue;
            }
            if (s.text == "COMMON") {
                common(s, d, t);
                continue;
            }
            bool is_static = s.text == "STATIC";
            if (is_static && r->is_main) fail(d.line, d.column, "STATIC belongs in a SUB or FUNCTION");
            if (!d.array && (d.fixed_length || t == Type::Record)) {
                if (r->scope->find(d.name, d.suffix, t, false)) fail(d.line, d.column, "duplicate definition: " + d.name);
                Symbol* sym = declare_special(d, t, is_static);
                if (s.flag) sym->shared = true;
                continue;
            }
            if (!d.array) {
                if (is_static) {
                    Symbol* sym = r->scope->add(d.name, t, false, false, d.type != Type::None);
                    sym->cname = mangle("st_", d.name, t) + "_" + std::to_string(++counter);
                    const bool conventional = varptr_names.count(d.name) != 0;
                    if (t == Type::String)
                        r->decls.push_back("static BasicString* " + sym->cname + " = " +
                                           (conventional ? "string_new_conventional(0, 0);" : "string_new(0, 0);"));
                    else {
                        r->decls.push_back(std::string("static ") + c_type(t) + "* " + sym->cname + " = " +
                                           (conventional ? std::string("static_cast<") + c_type(t) +
                                                               "*>(conventional_variable(sizeof(" + c_type(t) + ")))"
                                                         : std::string("basic::static_variable<") + c_type(t) + ">()") +
                                           ";");
                        sym->is_reference = true;
                    }
                    continue;
                }
                Symbol* sym = r->scope->find(d.name, d.suffix, t, false);
                if (sym && sym->is_const) fail(d.line, d.column, "duplicate definition: " + d.name);
                if (!sym || sym->type != t)
                    sym = variable(d.name, d.suffix, d.implicit, false, d.line, d.column, true, as_type(d, t));
                if (s.flag) sym->shared = true;
                continue;
            }
            dim_array(s, d, t);
        } catch (CompileError&) {
        }
    }
}

// COMMON: the variables are the module's (shared with every procedure for
// COMMON SHARED); those of the blank block go over to a program CHAIN
// starts, in order. An array is named with empty parentheses; its DIM
// comes elsewhere.
void Emitter::common(const Stmt& s, const Declarator& d, Type t) {
    if (!r->is_main) fail(d.line, d.column, "COMMON belongs in the module, not in a SUB or FUNCTION");
    if (d.array) {
        if (!d.upper.empty()) fail(d.line, d.column, "COMMON names an array with empty parentheses: " + d.name + "()");
        if (s.flag) common_shared_arrays.insert(d.name);
    } else if (d.fixed_length || t == Type::Record) {
        Symbol* sym = r->scope->find(d.name, d.suffix, t, false);
        if (!sym) sym = declare_special(d, t, false);
        if (s.flag) sym->shared = true;
    } else {
        Symbol* sym = r->scope->find(d.name, d.suffix, t, false);
        if (!sym || sym->type != t) sym = variable(d.name, d.suffix, d.implicit, false, d.line, d.column, true, t);
        if (s.flag) sym->shared = true;
    }
    if (s.text2.empty()) common_items.push_back(&d);
}

// RUN line: the new program starts at that line's entry.
std::string Emitter::run_entry() {
    if (run_lines.empty()) return "";
    std::string code = "    switch (chain_start_line()) {\n";
    for (const std::string& line : run_lines)
        code += "    case " + line + ": entry = " + std::to_string(entries[line]) + "; break;\n";
    return code + "    default: break;\n    }\n";
}

std::string Emitter::common_functions() {
    if (common_items.empty() && !uses_chain) return "";
    std::string take = "void take_common() {\n", put = "void put_common() {\n";
    for (const Declarator* d : common_items) {
        Type t = declared_type(*d);
        Symbol* sym = module.find(d->name, d->suffix, t, d->array);
        if (!sym || sym->is_const) {
            src.error(d->line, d->column,
                      d->array ? "the COMMON array " + d->name + "() is never dimensioned" : "COMMON " + d->name + " is not a variable");
            continue;
        }
        std::string c = sym->cname;
        if (d->array) {
            take += "    common_take_array(" + c + ", " + element_size_code(sym) + ", " + strings_flag(sym) + ");\n";
            put += "    common_put_array(" + c + ", " + strings_flag(sym) + ");\n";
        } else if (t == Type::String && !sym->fixed) {
            take += "    common_take_string(" + c + ");\n";
            put += "    common_put_string(" + c + ");\n";
        } else {
            std::string size = sym->fixed ? std::to_string(sym->fixed) : "sizeof(*" + c + ")";
            take += "    common_take_bytes(" + c + ", int32_t(" + size + "));\n";
            put += "    common_put_bytes(" + c + ", int32_t(" + size + "));\n";
        }
    }
    return take + "}\n\n" + put + "}\n\n";
}

// DIM, REDIM and STATIC of an array: the descriptor is made once where
// the array's scope begins; the statement gives it its elements.
void Emitter::dim_array(const Stmt& s, const Declarator& d, Type t) {
    bool is_static = s.text == "STATIC";
    if (d.upper.empty()) {
        if (is_static) fail(d.line, d.column, "STATIC " + d.name + "() needs bounds");
        fail(d.line, d.column, s.text + " " + d.name + "() needs bounds");
    }
    if (d.upper.size() > size_t(ARRAY_DIMENSIONS_MAX)) fail(d.line, d.column, "too many dimensions");
    const int dims = int(d.upper.size());
    int fixed = t == Type::String ? fixed_length_of(d) : 0;
    Symbol* a = s.text == "REDIM" ? lookup(d.name, d.suffix, t, true) : r->scope->find(d.name, d.suffix, t, true);
    if (!a || a->type != t) {
        a = variable(d.name, d.suffix, d.implicit, true, d.line, d.column, true, as_type(d, t));
        a->record = d.record;
        a->fixed = fixed;
        declare_array(a, dims, is_static);
    } else {
        if (a->dimensions > 0 && dims != a->dimensions)
            fail(d.line, d.column, "wrong number of dimensions: " + d.name + " has " + std::to_string(a->dimensions));
        if (a->record != d.record || a->fixed != fixed) fail(d.line, d.column, "duplicate definition: " + d.name);
    }
    if (s.flag) a->shared = true;
    if (s.text == "REDIM" && !r->is_main && a->is_module && !a->shared && !r->deffn)
        fail(d.line, d.column, "array '" + d.name + "' is not shared");
    std::string bounds;
    bool constant = true;
    for (size_t k = 0; k < d.upper.size(); ++k) {
        bounds += std::string(k ? ", " : "") +
                  (d.lower[k] ? number_of(*d.lower[k], Type::Long) : std::to_string(prog.option_base)) + ", " +
                  number_of(*d.upper[k], Type::Long);
        constant = constant && (!d.lower[k] || constant_expression(*d.lower[k])) && constant_expression(*d.upper[k]);
    }
    std::string how = s.text == "REDIM" ? (s.text2 == "PRESERVE" ? "ARRAY_PRESERVE" : "ARRAY_REDIM")
                      : a->static_array && !r->is_main ? "ARRAY_ONCE"
                                                       : "ARRAY_DIM";
    std::string code = "basic::dimension(" + a->cname + ", {" + bounds + "}, " + element_size_code(a) + ", " +
                       strings_flag(a) + ", ";
    if (r->is_main && constant && s.text == "DIM" && a->static_array && !s.dynamic) {
        // A module array with constant bounds: its elements come with the
        // variables, once, from variable storage.
        allocs << "    " << code << "ARRAY_STATIC);\n";
        return;
    }
    act(d.line, code + how + ");");
}

void Emitter::erase(const Stmt& s) {
    std::string code;
    for (const auto& n : s.names) {
        char suffix = n.back() == '$' || n.back() == '%' || n.back() == '&' || n.back() == '!' || n.back() == '#' ? n.back() : 0;
        std::string base = suffix ? n.substr(0, n.size() - 1) : n;
        Symbol* a = named_array(base, suffix, Type::Single);
        if (!a) fail(s.line, s.column, "array '" + base + "' is not dimensioned");
        code += "array_erase(" + a->cname + ", " + strings_flag(a) + "); ";
    }
    act(s.line, code);
}

void Emitter::call(const Stmt& s) {
    auto p = procedures.find(s.text);
    if (p == procedures.end()) {
        // The runtime's own statements that a program may CALL by name.
        const BuiltinStatement* row = find_statement(s.text);
        if (row && row->syntax == Syntax::Arguments) return emit_statement(*this, s, *row);
        if (s.flag && s.exprs.empty() && !undefined_declared.count(s.text))
            fail(s.line, s.column, "expected '=' after " + s.text + " (or a SUB of that name)");
        fail(s.line, s.column, "subprogram not defined: " + s.text);
    }
    if (p->second->is_function) fail(s.line, s.column, "'" + s.text + "' is a FUNCTION: use its value");
    Expr at;
    at.line = s.line;
    at.column = s.column;
    act(s.line, "sub_" + mangle("", p->second->name, Type::None) + "(" + arguments(at, p->second->params, s.exprs, s.text) + ");");
}

void Emitter::builtin_statement(const Stmt& s) {
    const BuiltinStatement* row = find_statement(s.text);
    if (!row) fail(s.line, s.column, "the statement " + s.text + " is not supported yet");
    emit_statement(*this, s, *row);
}

std::string Emitter::wide(const Expr& e) {
    return "basic::to_integer<int64_t>(static_cast<long double>(" + number_of(e, Type::Double) + "))";
}

// CLEAR: every variable of the module back to zero or the empty text,
// its arrays erased (a dynamic one loses its elements), the files closed
// and the GOSUB return points forgotten. The STATIC variables of
// procedures keep their values.
std::string Emitter::clear_function() {
    if (!uses_clear) return "";
    std::string f = "void clear_variables() {\n    close_file(0, 0);\n    return_stack_count = 0;\n";
    for (const Symbol* v : module.symbols()) {
        if (v->is_const || v->cname.empty()) continue;
        if (v->is_array) f += "    array_erase(" + v->cname + ", " + strings_flag(v) + ");\n";
        else if (v->fixed) f += "    std::memset(" + v->cname + ", 0, " + std::to_string(v->fixed) + ");\n";
        else if (v->type == Type::Record) f += "    std::memset(" + v->cname + ", 0, sizeof(*" + v->cname + "));\n";
        else if (v->type == Type::String) f += "    string_assign(" + v->cname + ", empty_string);\n";
        else f += "    *" + v->cname + " = 0;\n";
    }
    return f + "}\n\n";
}

void Emitter::input(const Stmt& s) {
    std::string code;
    if (!s.names.empty())
        code += "{ BasicString* prompt = basic::literal(" + cpp_string(s.text) +
                "); start_print_item(prompt); print_string(prompt, 0); } ";
    bool question = !s.flag && (s.names.empty() || s.names.size() == 1);
    if (question) code += "{ BasicString* question_mark = basic::literal(\"? \"); start_print_item(question_mark); print_string(question_mark, 0); } ";
    std::string newline = s.text2 == ";" ? "0" : "1";
    if (s.flag) {
        Value p = place(*s.exprs[0]);
        if (p.type != Type::String) fail(*s.exprs[0], "type mismatch: LINE INPUT needs a string variable");
        code += "line_input(" + p.code + ", " + newline + ");";
        act(s.line, code);
        return;
    }
    code += "InputVariable variables[] = {";
    for (size_t i = 0; i < s.exprs.size(); ++i) {
        Value p = place(*s.exprs[i]);
        static const std::map<Type, std::string> KINDS = {{Type::Integer, "INPUT_INT16"}, {Type::Long, "INPUT_INT32"},
                                                          {Type::Single, "INPUT_SINGLE"}, {Type::Double, "INPUT_DOUBLE"},
                                                          {Type::String, "INPUT_STRING"}};
        code += std::string(i ? ", " : "") + "{" + KINDS.at(p.type) + ", " + (p.type == Type::String ? p.code : "&" + p.code) + "}";
    }
    code += "}; input_variables(variables, " + std::to_string(s.exprs.size()) + ", " + newline + ");";
    act(s.line, code);
}

// ---- Arrays passed to graphics statements and VARPTR$.
// The first element to use of a numeric array named alone (its first
// element) or with an index, as a basic::ArrayRegion expression.
std::string Emitter::array_region(const Expr& e, const char* what, bool integers_only) {
    if (e.kind != Expr::Name) fail(e, std::string(what) + " needs a numeric array");
    Symbol* a = lookup(e.text, e.suffix, e.implicit, true);
    if (!a) fail(e, "array '" + e.text + "' is not dimensioned");
    if (integers_only ? (a->type != Type::Integer && a->type != Type::Long) : !is_numeric(a->type))
        fail(e, std::string(what) + (integers_only ? " needs an INTEGER or LONG array" : " needs a numeric array"));
    std::string offset = "0";
    if (e.parens && !e.args.empty()) {
        // A parameter's dimensions show only at run time, where they are checked.
        if (a->dimensions > 0 && int(e.args.size()) != a->dimensions)
            fail(e, "wrong number of dimensions: " + e.text + " has " + std::to_string(a->dimensions));
        offset = "basic::element_offset(" + a->cname + ", {";
        for (size_t i = 0; i < e.args.size(); ++i) offset += (i ? ", " : "") + number_of(*e.args[i], Type::Long);
        offset += "})";
    }
    return std::string("basic::array_region(") + a->cname + ", " + offset + ", sizeof(" + c_type(a->type) + "))";
}

// The names VARPTR$, VARPTR, VARSEG and SADD are applied to anywhere in
// the program: the variables of those names are placed in conventional
// memory (scalars of the module in its data area), and so are the
// elements of arrays whose elements they name.
void Emitter::collect_varptr_names() {
    std::function<void(const Expr*)> expr = [&](const Expr* e) {
        if (!e) return;
        const bool address = e->kind == Expr::Name && e->parens && e->args.size() == 1 &&
                             ((e->text == "VARPTR" && (e->suffix == '$' || !e->suffix)) ||
                              ((e->text == "VARSEG" || e->text == "SADD") && !e->suffix));
        if (address) {
            // A field names its record; the record, its variable or array.
            const Expr* root = e->args[0].get();
            while (root->kind == Expr::Field) root = root->args[0].get();
            if (root->kind == Expr::Name && root->parens) varptr_arrays.insert(root->text);
            else if (root->kind == Expr::Name) varptr_names.insert(root->text);
        }
        for (const auto& x : e->args) expr(x.get());
    };
    std::function<void(const Block&)> walk = [&](const Block& b) {
        for (const auto& st : b) {
            for (const auto& x : st->exprs) expr(x.get());
            for (const auto& item : st->items) expr(item.value.get());
            for (const auto& c : st->cases)
                for (const auto& t : c) {
                    expr(t.a.get());
                    expr(t.b.get());
                }
            for (const auto& inner : st->blocks) walk(inner);
        }
    };
    walk(prog.main);
    for (const auto& p : prog.procedures) walk(p.body);
    for (const auto& f : prog.deffns) expr(f.value.get());

    // A parameter whose address a procedure takes is the caller's variable:
    // what callers pass there is placed too, through as many calls as it
    // takes.
    for (bool more = true; more;) {
        more = false;
        std::map<std::string, std::vector<size_t>> addressed;  // procedure -> parameters
        for (const auto& p : prog.procedures)
            for (size_t i = 0; i < p.params.size(); ++i)
                if ((p.params[i].array ? varptr_arrays : varptr_names).count(p.params[i].name))
                    addressed[p.name].push_back(i);
        auto mark = [&](const std::string& callee, const std::vector<ExprP>& args) {
            auto it = addressed.find(callee);
            if (it == addressed.end()) return;
            for (size_t i : it->second) {
                if (i >= args.size() || !args[i]) continue;
                const Expr* root = args[i].get();
                while (root->kind == Expr::Field) root = root->args[0].get();
                if (root->kind != Expr::Name) continue;
                bool array = root->parens || std::find_if(prog.procedures.begin(), prog.procedures.end(), [&](const Procedure& p) {
                                                 return p.name == callee && p.params[i].array;
                                             }) != prog.procedures.end();
                more |= (array ? varptr_arrays : varptr_names).insert(root->text).second;
            }
        };
        std::function<void(const Expr*)> calls_in = [&](const Expr* e) {
            if (!e) return;
            if (e->kind == Expr::Name && e->parens) mark(e->text, e->args);
            for (const auto& x : e->args) calls_in(x.get());
        };
        std::function<void(const Block&)> calls = [&](const Block& b) {
            for (const auto& st : b) {
                if (st->kind == Stmt::Call) mark(st->text, st->exprs);
                for (const auto& x : st->exprs) calls_in(x.get());
                for (const auto& item : st->items) calls_in(item.value.get());
                for (const auto& inner : st->blocks) calls(inner);
            }
        };
        calls(prog.main);
        for (const auto& p : prog.procedures) calls(p.body);
    }
}

// Whether any statement of the program is the built-in statement keyword.
bool Emitter::uses_statement(const Program& program, const std::string& keyword) {
    std::function<bool(const Block&)> walk = [&](const Block& b) {
        for (const auto& st : b) {
            if (st->kind == Stmt::Builtin && st->text == keyword) return true;
            for (const auto& inner : st->blocks)
                if (walk(inner)) return true;
        }
        return false;
    };
    if (walk(program.main)) return true;
    for (const auto& p : program.procedures)
        if (walk(p.body)) return true;
    return false;
}

// A module-level scalar that VARPTR$ names: numbers in storage of the
// conventional data area, strings with their 4-byte descriptor there.
bool Emitter::place_conventional(Symbol* s, const std::string& name, Type type) {
    if (!varptr_names.count(name) || !(is_numeric(type) || type == Type::String)) return false;
    s->cname = mangle("v_", name, type);
    globals << c_type(type) << (type == Type::String ? " " : "* ") << s->cname << ";\n";
    if (type == Type::String) allocs << "    " << s->cname << " = string_new_conventional(0, 0);\n";
    else
        allocs << "    " << s->cname << " = static_cast<" << c_type(type) << "*>(conventional_variable(sizeof("
               << c_type(type) << ")));\n";
    conventional_symbols.insert(s);
    return true;
}

// ---- Procedures.
std::string Emitter::signature(const Procedure& p, const std::string& name) {
    std::string ret = p.is_function ? c_type(p.suffix ? type_of_suffix(p.suffix) : p.implicit) : "void";
    std::string params;
    for (const auto& d : p.params) {
        Type t = declared_type(d);
        std::string pn = mangle("p_", d.name, t);
        if (!params.empty()) params += ", ";
        // A procedure need not use each of its parameters.
        params += "[[maybe_unused]] ";
        if (d.array) params += "ArrayDescriptor* " + pn;
        else if (t == Type::Record) params += record_type(d.record) + "* " + pn;
        else if (t == Type::String) params += "BasicString* " + pn;
        else if (d.by_value) params += std::string(c_type(t)) + " " + pn;
        else params += "basic::unaligned_" + std::string(c_type(t)) + "* " + pn;  // a record's field, perhaps
    }
    return ret + " " + name + "(" + params + ")";
}

void Emitter::declare_procedures() {
    for (const auto& p : prog.procedures) {
        if (procedures.count(p.name)) {
            src.error(p.line, p.column, "duplicate definition: " + p.name);
            continue;
        }
        procedures[p.name] = &p;
    }
    for (const auto& d : prog.declarations) {
        auto it = procedures.find(d.name);
        if (it == procedures.end()) {
            // Programs keep DECLAREs of procedures they dropped: an error
            // only where one is called.
            undefined_declared[d.name] = &d;
            continue;
        }
        if (it->second->is_function != d.is_function || it->second->params.size() != d.params.size())
            src.error(d.line, d.column, "DECLARE does not match the definition of " + d.name);
    }
    for (const auto& f : prog.deffns) {
        if (deffns.count(f.name)) src.error(f.line, f.column, "duplicate definition: " + f.name);
        deffns[f.name] = &f;
    }
}

// First in every routine: recursion past the program's stack is "Out of
// stack space", not a crash.
static const std::string ENTRY_CHECK = "    basic::procedure_entry();\n";

void Emitter::finish_routine(std::ostringstream& into, const std::string& head, const std::string& tail) {
    std::string body = r->body.str();
    std::string cases;
    for (int rp : r->return_points) cases += "    case " + std::to_string(rp) + ": goto rp_" + std::to_string(rp) + ";\n";
    for (size_t at; (at = body.find("@RETURN_POINTS@")) != std::string::npos;) {
        size_t line_start = body.rfind('\n', at);
        line_start = line_start == std::string::npos ? 0 : line_start + 1;
        size_t line_end = body.find('\n', at);
        std::string indent = body.substr(line_start, at - line_start);
        std::string block;
        for (int rp : r->return_points) block += indent + "case " + std::to_string(rp) + ": goto rp_" + std::to_string(rp) + ";\n";
        body = body.substr(0, line_start) + block + body.substr(line_end + 1);
    }
    into << head << ENTRY_CHECK;
    for (const auto& d : r->decls) into << "    " << d << '\n';
    into << body << tail;
}

// A DEF FN: a function of the module whose parameters are its own
// (passed by value) and whose other variables are the module's, except
// those it declares STATIC. The block form assigns FNname and may leave
// early with EXIT DEF.
void Emitter::emit_deffn(const DefFn& f, std::ostringstream& prototypes, std::ostringstream& fns) {
    Scope scope;
    scope.parent = &module;
    Routine routine;
    routine.scope = &scope;
    routine.deffn = true;
    r = &routine;
    try {
        Type t = f.suffix ? type_of_suffix(f.suffix) : f.implicit;
        std::string params;
        for (const auto& d : f.params) {
            Type pt = declared_type(d);
            if (pt == Type::Record) fail(d.line, d.column, "a DEF FN parameter cannot be a record");
            Symbol* s = scope.add(d.name, pt, false, false, d.type != Type::None);
            s->cname = mangle("p_", d.name, pt);
            if (!params.empty()) params += ", ";
            params += "[[maybe_unused]] " + std::string(c_type(pt)) + " " + s->cname;
        }
        std::string head = std::string(c_type(t)) + " fn_" + mangle("", f.name, Type::None) + "(" + params + ")";
        prototypes << head << ";\n";
        if (!f.multi_line) {
            std::string value_code = t == Type::String ? string_of(*f.value) : number_of(*f.value, t);
            fns << head << " {\n" << ENTRY_CHECK;
            for (const auto& d : routine.decls) fns << "    " << d << '\n';
            fns << "    return " << value_code << ";\n}\n\n";
        } else {
            routine.result = scope.add(f.name, t, false, false);
            routine.result->cname = "result";
            routine.result_name = f.name;
            if (t == Type::String) {
                routine.decls.push_back("BasicString* result = string_new(0, 0);");
            } else {
                routine.decls.push_back(std::string(c_type(t)) + " result = 0;");
            }
            collect_labels(f.body, routine.labels, nullptr);
            block(f.body);
            act(f.end_line, "", false);
            std::string tail = "proc_exit:;\n";
            for (const auto& c : routine.cleanup) tail += "    " + c + "\n";
            tail += t == Type::String ? "    return string_make_temporary(result);\n}\n\n" : "    return result;\n}\n\n";
            finish_routine(fns, head + " {\n    const int32_t mark = string_mark();\n", tail);
        }
    } catch (CompileError&) {
    }
    r = nullptr;
}

void Emitter::emit_procedure(const Procedure& p) {
    Scope scope;
    scope.parent = &module;
    Routine routine;
    routine.scope = &scope;
    routine.proc = &p;
    r = &routine;
    collect_labels(p.body, routine.labels, nullptr);
    std::string name = (p.is_function ? "fn_" : "sub_") + mangle("", p.name, Type::None);
    std::string head = signature(p, name) +
                       " {\n    const int32_t mark = string_mark();\n    LockRecord* lock = new_lock_record();\n"
                       "    lock->type = LOCK_PROCEDURE;\n";
    for (const auto& d : p.params) {
        Type t = declared_type(d);
        Symbol* s = scope.add(d.name, t, d.array, false, d.type != Type::None);
        s->cname = mangle("p_", d.name, t);
        s->record = d.record;
        s->is_reference = !d.array && t != Type::String && !d.by_value;
        if (d.array) {
            s->dimensions = 0;  // whatever the caller passes: checked at each access
            s->fixed = t == Type::String ? fixed_length_of(d) : 0;
        }
    }
    Type rt = p.suffix ? type_of_suffix(p.suffix) : p.implicit;
    if (p.is_function) {
        routine.result = scope.add(p.name, rt, false, false);
        routine.result->cname = "result";
        routine.result_name = p.name;
        if (rt == Type::String) routine.decls.push_back("BasicString* result = string_new(0, 0);");
        else routine.decls.push_back(std::string(c_type(rt)) + " result = 0;");
    }
    block(p.body);
    std::string tail = "proc_exit:;\n";
    for (const auto& c : routine.cleanup) tail += "    " + c + "\n";
    tail += "    release_lock_record(lock);\n";
    if (p.is_function) tail += rt == Type::String ? "    return string_make_temporary(result);\n" : "    return result;\n";
    tail += "}\n\n";
    // The end line of the procedure gets its statement end too.
    act(p.end_line, "", false);
    finish_routine(functions, head, tail);
    r = nullptr;
}

namespace {


int statement_count(const Stmt& s) {
    int n = 1;
    for (const auto& b : s.blocks)
        for (const auto& inner : b) n += statement_count(*inner);
    return n;
}

void labels_of(const Stmt& s, int part, std::map<std::string, int>& into) {
    if (s.kind == Stmt::Label) into[s.text] = part;
    for (const auto& b : s.blocks)
        for (const auto& inner : b) labels_of(*inner, part, into);
}

}  // namespace

// Whether a RESUME of these statements runs a failed statement again.
bool Emitter::retries(const Block& b) {
    for (const auto& s : b) {
        if (s->kind == Stmt::Resume && s->text.empty()) return true;
        for (const auto& inner : s->blocks)
            if (retries(inner)) return true;
    }
    return false;
}

// The main module's statements, part by part. A part ends between two
// statements of the module's top level; one that runs off its end goes
// on at the start of the next.
std::vector<Emitter::MainPart> Emitter::write_main_parts() {
    const Block& main = prog.main;
    std::vector<size_t> starts = {0};
    int count = 0;
    for (size_t i = 0; i < main.size(); ++i) {
        count += statement_count(*main[i]);
        if (count >= part_statements && i + 1 < main.size()) {
            starts.push_back(i + 1);
            count = 0;
        }
    }
    starts.push_back(main.size());
    for (size_t k = 0; k + 1 < starts.size(); ++k)
        for (size_t i = starts[k]; i < starts[k + 1]; ++i) labels_of(*main[i], int(k), label_part);
    std::vector<MainPart> parts;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
        part = int(k);
        r->body.str("");
        r->decls.clear();
        for (size_t i = starts[k]; i < starts[k + 1]; ++i) {
            try {
                statement(*main[i]);
            } catch (CompileError&) {
            }
        }
        bool last = k + 2 == starts.size();
        r->body << "    return " << (last ? std::string("-1") : "MAIN_PART_ENTRY + " + std::to_string(k + 1)) << ";\n";
        parts.push_back({r->decls, r->body.str()});
    }
    part = -1;
    return parts;
}

// The parts as functions, each taking its entries; main_part_of, which
// finds an entry's part; and main_body, which runs the parts in turn from
// an entry (0: the first statement) until one ends the module (-1: 0 for
// end_program) or leaves it (-2: 1, a RETURN to the trap dispatch or a
// RESUME).
std::string Emitter::main_parts_text(const std::vector<MainPart>& parts, std::vector<std::string>& functions_out) {
    std::ostringstream o, where;
    for (size_t k = 0; k < parts.size(); ++k) {
        std::ostringstream f;
        f << "int32_t main_part_" << k << "(int32_t entry) {\n    const int32_t mark = string_mark();\n";
        for (const auto& d : parts[k].decls) f << "    " << d << '\n';
        f << "    switch (entry) {\n";
        for (const auto& [label, id] : entries)
            if (label_part[label] == int(k)) {
                f << "    case " << id << ": goto " << label_name(label) << ";\n";
                where << "    case " << id << ": return " << k << ";\n";
            }
        for (const auto& [rp, pk] : return_point_part)
            if (pk == int(k)) {
                f << "    case MAIN_RETURN_ENTRY + " << rp << ": goto rp_" << rp << ";\n";
                where << "    case MAIN_RETURN_ENTRY + " << rp << ": return " << k << ";\n";
            }
        f << "    default: break;\n    }\n" << parts[k].body << "}\n\n";
        functions_out.push_back(f.str());
    }
    o << "int32_t main_part_of(int32_t at) {\n"
      << "    if (at >= MAIN_PART_ENTRY) return at - MAIN_PART_ENTRY;\n"
      << "    switch (at) {\n    case 0: return 0;\n" << where.str() << "    default: return -1;\n    }\n}\n\n";
    o << "int32_t (*const MAIN_PARTS[])(int32_t) = {";
    for (size_t k = 0; k < parts.size(); ++k) o << (k ? ", " : "") << "main_part_" << k;
    o << "};\n\n"
      << "int32_t main_body(int32_t entry) {\n"
      << ENTRY_CHECK
      << "    for (int32_t at = entry;;) {\n"
      << "        int32_t k = main_part_of(at);\n"
      << "        if (k < 0) k = at = 0;\n"
      << "        at = MAIN_PARTS[k](at);\n"
      << "        if (at < 0) return at == -1 ? 0 : 1;\n"
      << "    }\n"
      << "}\n\n";
    return o.str();
}

std::vector<std::string> Emitter::run(size_t file_size) {
    declare_procedures();
    // The module's numeric CONSTs are known before the TYPEs, whose
    // STRING * n may name one.
    {
        Routine module_view;
        module_view.scope = &module;
        module_view.is_main = true;
        r = &module_view;
        for (const auto& st : prog.main)
            if (st->kind == Stmt::Const)
                for (size_t i = 0; i < st->decls.size(); ++i) {
                    long double n;
                    if (constant_number(*st->exprs[i], n)) early_constants[st->decls[i].name] = n;
                }
        values.clear();
        r = nullptr;
    }
    std::ostringstream types;
    for (const auto& rt : prog.records) {
        if (records.count(rt.name)) {
            src.error(rt.line, rt.column, "duplicate definition: TYPE " + rt.name);
            continue;
        }
        std::vector<Field> fields;
        types << "struct " << record_type(rt.name) << " {\n";
        for (const auto& d : rt.fields) {
            try {
                Type t = declared_type(d);
                Field f{d.name, t, d.record, t == Type::String ? fixed_length_of(d) : 0};
                for (const auto& g : fields)
                    if (g.name == f.name) fail(d.line, d.column, "duplicate definition: field " + d.name);
                std::string member = "f_" + mangle("", d.name, Type::None);
                if (f.fixed) types << "    uint8_t " << member << "[" << f.fixed << "];\n";
                else if (t == Type::Record) types << "    " << record_type(d.record) << " " << member << ";\n";
                else types << "    " << c_type(t) << " " << member << ";\n";
                fields.push_back(f);
            } catch (CompileError&) {
            }
        }
        types << "};\n";
        records[rt.name] = fields;
    }
    // The register records of CALL INTERRUPT, as DOS compilers' include
    // files declare them, for programs that use them without a TYPE.
    for (const char* name : {"REGTYPE", "REGTYPEX"}) {
        if (records.count(name)) continue;
        std::vector<Field> fields;
        types << "struct " << record_type(name) << " {\n";
        for (const char* reg : {"AX", "BX", "CX", "DX", "BP", "SI", "DI", "FLAGS", "DS", "ES"}) {
            if (std::string(name) == "REGTYPE" && (std::string(reg) == "DS" || std::string(reg) == "ES")) break;
            fields.push_back({reg, Type::Integer, "", 0});
            types << "    int16_t f_" << mangle("", reg, Type::None) << ";\n";
        }
        types << "};\n";
        records[name] = fields;
    }
    collect_labels(prog.main, main_labels, &main_label_lines);
    collect_data(prog.main);
    for (const auto& p : prog.procedures) collect_data(p.body);
    for (const auto& f : prog.deffns) collect_data(f.body);

    std::ostringstream prototypes;
    Routine main_routine;
    main_routine.scope = &module;
    main_routine.is_main = true;
    main_routine.labels = main_labels;
    r = &main_routine;
    collect_varptr_names();
    can_retry = retries(prog.main);
    for (const auto& p : prog.procedures) can_retry = can_retry || retries(p.body);
    for (const auto& f : prog.deffns) can_retry = can_retry || retries(f.body);
    traced = uses_statement(prog, "TRON");
    // Constants and DEF FN first: procedures see them.
    std::vector<MainPart> parts = write_main_parts();
    for (const std::string& name : common_shared_arrays)
        for (Symbol* a : module.symbols())
            if (a->is_array && a->name == name) a->shared = true;
    Routine* saved = r;
    r = nullptr;
    // The functions one by one, so that a long program's can be shared out
    // among several files.
    std::vector<std::string> chunks;
    std::ostringstream fns;
    for (const auto& f : prog.deffns) emit_deffn(f, prototypes, fns);
    chunks.push_back(fns.str());
    for (const auto& p : prog.procedures) {
        if (procedures[p.name] != &p) continue;
        functions.str("");
        try {
            prototypes << signature(p, (p.is_function ? "fn_" : "sub_") + mangle("", p.name, Type::None)) << ";\n";
            emit_procedure(p);
        } catch (CompileError&) {
        }
        chunks.push_back(functions.str());
    }
    r = saved;
    // The parts' entries are known once the procedures (jumps into the
    // module) are written.
    std::string main_text = main_parts_text(parts, chunks);
    r = nullptr;

    size_t total = 0;
    for (const std::string& c : chunks) total += c.size();
    const bool split = file_size > 0 && total > file_size;
    // One file keeps everything in an unnamed namespace; files that share
    // the program need names they can see each other by.
    const std::string space = "translated_" + symbol;

    std::ostringstream head;
    head << "// Translated from " << src.path << " by ferixc. Each statement passes its line\n"
         << "// in that file to the statement hook.\n"
         << "#include <cmath>\n#include <cstdint>\n#include <cstdlib>\n\n"
         << "#include \"runtime/core/errors.h\"\n#include \"runtime/core/memory.h\"\n#include \"runtime/core/program.h\"\n"
         << "#include \"runtime/core/state.h\"\n#include \"runtime/core/translated.h\"\n#include \"runtime/core/traps.h\"\n"
         << "#include \"runtime/values/data_read.h\"\n"
         << builtin_headers() << "\n"
         << "extern const TranslatedProgram " << symbol << ";\n\n"
         << "namespace " << (split ? space + " " : "") << "{\n\n"
         << "#pragma GCC diagnostic ignored \"-Wunused-label\"\n"
         << "#pragma GCC diagnostic ignored \"-Wunused-variable\"\n"
         << "#pragma GCC diagnostic ignored \"-Wunused-but-set-variable\"\n"
         << "#pragma GCC diagnostic ignored \"-Wunused-function\"\n"
         << "#pragma GCC diagnostic ignored \"-Waddress-of-packed-member\"\n\n"
         << "// TYPE records, packed as BASIC lays them out.\n#pragma pack(push, 1)\n" << types.str()
         << "#pragma pack(pop)\n\n";

    // ERL in a program with line numbers: the number of the line an error
    // is on, or of the last numbered line before it.
    std::sort(line_numbers.begin(), line_numbers.end());
    std::ostringstream data;
    data << "const uint8_t DATA_TEXT[] = " << cpp_string(data_text) << ";\n"
         << "int32_t data_position = 0;\n"
         << "const uint32_t LINE_NUMBERS[][2] = {";
    for (const auto& [line, number] : line_numbers) data << '{' << line << ", " << number << "}, ";
    data << (line_numbers.empty() ? "{0, 0}" : "") << "};\n";
    const std::string sizes = "constexpr int32_t DATA_LENGTH = " + std::to_string(data_text.size()) +
                              ";\nconstexpr int32_t LINE_NUMBER_COUNT = " + std::to_string(line_numbers.size()) + ";\n";

    // What every file knows: the variables (in the other files as extern
    // declarations), and every function's prototype.
    std::ostringstream shared;
    shared << "// Module-level variables, taken from variable storage once.\n";
    std::string module_variables = globals.str(), definitions;
    if (split) {
        std::istringstream lines(module_variables);
        for (std::string line; std::getline(lines, line);) {
            const bool constant = line.rfind("const ", 0) == 0;
            shared << (constant ? "" : "extern ") << line << '\n';
            if (!constant) definitions += line + '\n';
        }
        shared << "\n// The items of the DATA statements, and where READ is in them; the\n"
               << "// line numbers that ERL gives.\n"
               << "extern const uint8_t DATA_TEXT[];\nextern int32_t data_position;\n"
               << "extern const uint32_t LINE_NUMBERS[][2];\n" << sizes << '\n';
    } else {
        shared << module_variables << "\n"
               << "// The items of the DATA statements, and where READ is in them; the\n"
               << "// line numbers that ERL gives.\n" << data.str() << sizes << '\n';
    }
    std::ostringstream declarations;
    declarations << "int32_t main_body(int32_t entry);\n"
                 << "// The main module's entries: its labels from 1, GOSUB return points\n"
                 << "// from MAIN_RETURN_ENTRY, the start of each part from MAIN_PART_ENTRY.\n"
                 << "constexpr int32_t MAIN_RETURN_ENTRY = 1 << 24, MAIN_PART_ENTRY = 1 << 28;\n"
                 << "int32_t main_part_of(int32_t at);\n" << prototypes.str();
    const std::string clear = clear_function(), common = common_functions();
    if (split) {
        for (size_t k = 0; k < parts.size(); ++k) declarations << "int32_t main_part_" << k << "(int32_t entry);\n";
        if (!clear.empty()) declarations << "void clear_variables();\n";
        if (!common.empty()) declarations << "void put_common();\n";
    }
    declarations << "\n";
    const std::string setup = "void allocate_variables() {\n" + allocs.str() + "}\n\n" + clear + common;

    std::ostringstream o;
    if (split) o << head.str() << shared.str() << declarations.str() << definitions << data.str() << '\n' << setup;
    else o << head.str() << shared.str() << setup << declarations.str();
    // The functions in order, shared out evenly: a new file begun whenever
    // one has its share.
    const size_t count = split ? (total + file_size - 1) / file_size : 1, share = (total + count - 1) / count;
    std::vector<std::string> files;
    size_t size = 0;
    for (const std::string& c : chunks) {
        if (split && size >= share && files.size() + 1 < count) {
            files.push_back(head.str() + shared.str() + declarations.str());
            size = 0;
        }
        if (files.empty()) o << c;
        else files.back() += c;
        size += c.size();
    }
    for (std::string& f : files) f += "}  // namespace\n";
    o << main_text;
    o << "// The error handler named by ON ERROR, by its line.\n"
      << "int32_t handler_entry(uint32_t line) {\n";
    for (const auto& [label, id] : entries)
        o << "    if (line == " << main_label_lines[label] << "u) return " << id << ";\n";
    o << "    (void)line;\n    return 0;\n}\n\n"
      << "void main_module(void*) {\n"
      << "    if (enter_main_module()) {\n"
      << "        allocate_variables();\n"
      << (common_items.empty() ? "" : "        take_common();\n")
      << "    }\n"
      << "    int32_t entry = 0;\n"
      << run_entry()
      << "    if (error_handler_entry) {\n"
      << "        error_handler_entry = 0;\n"
      << "        entry = handler_entry(on_error_line);\n"
      << "        if (entry == 0) error_handler_not_found();\n"
      << "        error_handler_running = 1;\n"
      << "    }\n"
      << "    if (main_body(entry) == 0) end_program();\n"
      << "}\n\n"
      << "// ON TIMER, ON KEY and ON PLAY handlers: a GOSUB that returns here.\n"
      << "void dispatch_handler(int32_t handler, int64_t) {\n"
      << "    gosub_push(0);\n"
      << "    main_body(handler);\n"
      << "}\n\n"
      << "}  // namespace\n\n"
      << (split ? "using namespace " + space + ";\n\n" : "")
      << "const TranslatedProgram " << symbol << " = {nullptr, main_module, dispatch_handler};\n";
    files.insert(files.begin(), o.str());
    return files;
}

void set_part_statements(int statements) { part_statements = statements > 0 ? statements : 1; }
void set_fast_loops(bool on) { fast_loops = on; }

std::vector<std::string> emit_files(Source& source, Program& program, const std::string& symbol, size_t file_size) {
    Emitter emitter(source, program, symbol);
    return emitter.run(file_size);
}

std::string emit(Source& source, Program& program, const std::string& symbol) {
    return emit_files(source, program, symbol, 0)[0];
}

}  // namespace ferixc

// The registry of the built-in tables and the plain forms of their rows.
#include "compiler/builtins.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unordered_map>

namespace ferixc {

namespace {

// The order of these tables is the order in which keywords are gathered and in which
// builtin_headers writes its includes.
const BuiltinTable* const TABLES[] = {
    &CORE_BUILTINS, &STRING_BUILTINS,  &NUMBER_BUILTINS,  &SCREEN_BUILTINS, &WINDOW_BUILTINS,
    &FILE_BUILTINS, &SYSTEM_BUILTINS, &NETWORK_BUILTINS, &MACHINE_BUILTINS, &SOUND_BUILTINS,
};

// Every keyword's row, gathered once. A keyword in two rows would leave
// one of them unreachable: that is a mistake in the tables, caught at once.
template <class Row>
void gather(std::unordered_map<std::string, const Row*>& into, const Row* rows, const char* what) {
    // Each row list ends at a row whose keyword is null, and a null list adds nothing.
    for (const Row* row = rows; row && row->keyword; ++row)
        if (!into.emplace(row->keyword, row).second) {
            std::fprintf(stderr, "ferixc: internal error: the %s %s has two rows\n", what, row->keyword);
            std::abort();
        }
}

const std::unordered_map<std::string, const BuiltinFunction*>& functions() {
    // The map is built on the first call only, from every table in TABLES order, and is kept for
    // the rest of the run.
    static const auto map = [] {
        std::unordered_map<std::string, const BuiltinFunction*> m;
        for (const BuiltinTable* t : TABLES) gather(m, t->functions, "function");
        return m;
    }();
    return map;
}

const std::unordered_map<std::string, const BuiltinStatement*>& statements() {
    // Statements have a map of their own, so one keyword can be both a function and a statement.
    static const auto map = [] {
        std::unordered_map<std::string, const BuiltinStatement*> m;
        for (const BuiltinTable* t : TABLES) gather(m, t->statements, "statement");
        return m;
    }();
    return map;
}

// The zero an argument left out gives.
const char* zero_of(char form) {
    // Letters not listed here ('i', 'l', 'n', 'w') all give "0".
    switch (form) {
    case '$': return "empty_string";
    case 's': return "0.0f";
    case 'd': return "0.0";
    default: return "0";
    }
}

Type type_of_form(char form) {
    // Every letter not listed gives Double, 'd' among them. 'n', 'w' and '$' never reach here from
    // argument.
    switch (form) {
    case 'i': return Type::Integer;
    case 'l': return Type::Long;
    case 's': return Type::Single;
    default: return Type::Double;
    }
}

// One argument in its form.
std::string argument(Emitter& e, const Expr& x, char form) {
    // 'n' keeps the expression's own numeric type instead of forcing one, and 'w' is left to the
    // emitter's wide form.
    switch (form) {
    case '$': return e.string_of(x);
    case 'n': return e.number_of(x, e.numeric_type(x));
    case 'w': return e.wide(x);
    default: return e.number_of(x, type_of_form(form));
    }
}

// The forms of a row's arguments without the '|', and how many are needed.
struct Forms {
    std::string letters;
    size_t needed;
};
// Example: "$i|ll" gives letters "$ill" with needed 2, since only the letters before the first '|'
// count as required.
Forms forms_of(const char* args) {
    Forms f{"", 0};
    bool optional = false;
    for (const char* c = args; *c; ++c) {
        if (*c == '|') {
            optional = true;
            continue;
        }
        f.letters += *c;
        if (!optional) ++f.needed;
    }
    return f;
}

}  // namespace

// Returns null for a keyword with no row. The match is exact, case included.
const BuiltinFunction* find_function(const std::string& keyword) {
    auto it = functions().find(keyword);
    return it == functions().end() ? nullptr : it->second;
}

const BuiltinStatement* find_statement(const std::string& keyword) {
    auto it = statements().find(keyword);
    return it == statements().end() ? nullptr : it->second;
}

void print_list(Emitter& e, const Stmt& s, std::string code, size_t using_at, const PrintTarget& target) {
    const std::string print = target.print;
    // A trailing separator item (no value) means the statement ends without a line end.
    const bool open_end = !s.items.empty() && !s.items.back().value;
    // The USING part: the items from `from` formatted and written. A value
    // that failed leaves the text so far, written without a line end, and
    // its error pending again.
    auto using_part = [&](size_t from, const Expr& format) {
        // The fourth print argument is the line end: 0 when a value failed or the list ends open,
        // otherwise 1.
        return e.using_items(s, from, format) +
               "const int32_t failed = pending_error.load(); if (failed) pending_error = 0; " + print +
               "output, 0, 0, failed ? 0 : " + std::string(open_end ? "0" : "1") +
               "); if (failed) raise_error(failed); string_free(format); string_free(output);";
    };
    if (s.text2 == "USING") return e.act(s.line, code + using_part(0, *s.exprs[using_at]));
    for (size_t i = 0; i < s.items.size(); ++i) {
        const PrintItem& item = s.items[i];
        // Every item after a format goes to the USING part, so the loop stops here.
        if (item.format) return e.act(s.line, code + using_part(i + 1, *item.format));
        if (!item.value) {
            // A lone ',' moves to the next zone. A lone ';' writes nothing.
            if (item.separator == ',') code += print + "empty_string, 0, 1, 0); ";
            continue;
        }
        // Example: a TAB gives a move starting with 'T' and uses target.tab. Any other move uses
        // target.spaces, with its argument as a Long.
        if (const char* move = e.print_move(*item.value)) {
            code += std::string(move[0] == 'T' ? target.tab : target.spaces) +
                    e.number_of(*item.value->args[0], Type::Long) + "); ";
            continue;
        }
        Value v = e.value(*item.value);
        bool zone = i + 1 < s.items.size() && s.items[i + 1].separator == ',';
        bool line = i + 1 == s.items.size();
        std::string text;
        if (v.type == Type::String) text = v.code;
        else if (is_numeric(v.type)) text = "number_to_text(" + v.code + ")";
        else e.fail(*item.value, std::string("type mismatch: ") + target.name + " needs numbers and strings");
        code += print + text + ", " + (v.type == Type::String ? "0" : "1") + ", " + (zone ? "1" : "0") + ", " +
                (line ? "1" : "0") + "); ";
        if (zone) ++i;
    }
    // A PRINT with no items writes just a line end.
    if (s.items.empty()) code += print + "empty_string, 0, 0, 1);";
    e.act(s.line, code);
}

Value not_yet(Emitter& e, const Expr& x, const BuiltinFunction& row) {
    // The message is built from the row's keyword.
    e.fail(x, std::string("the function ") + row.keyword + " is not supported yet");
}

std::string builtin_headers() {
    std::string lines;
    std::set<std::string> seen;
    for (const BuiltinTable* t : TABLES)
        for (const char* const* h = t->headers; h && *h; ++h)
            if (seen.insert(*h).second) lines += std::string("#include \"") + *h + "\"\n";
    return lines;
}

// %f is replaced by the flags in decimal. %gN becomes 1 or 0 as argument N was given, and %N
// becomes argument N's code, or "0" past the end. Only one digit is read, so indexes run 0 to 9,
// and any other '%' is copied.
std::string fill_pattern(const char* pattern, const std::vector<std::string>& code, const std::vector<bool>& given,
                         uint32_t flags) {
    std::string out;
    for (const char* c = pattern; *c; ++c) {
        if (*c != '%') {
            out += *c;
            continue;
        }
        if (c[1] == 'f') {
            out += std::to_string(flags);
            ++c;
        } else if (c[1] == 'g' && c[2] >= '0' && c[2] <= '9') {
            size_t i = size_t(c[2] - '0');
            out += i < given.size() && given[i] ? "1" : "0";
            c += 2;
        } else if (c[1] >= '0' && c[1] <= '9') {
            size_t i = size_t(c[1] - '0');
            out += i < code.size() ? code[i] : "0";
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

namespace {

// The arguments of a row in their forms: code for each (its zero when left
// out), which were given, and the flags word.
struct Converted {
    std::vector<std::string> code;
    std::vector<bool> given;
    uint32_t flags = 0;
};
Converted convert_arguments(Emitter& e, const std::vector<ExprP>& a, const Forms& f) {
    Converted c;
    for (size_t i = 0; i < f.letters.size(); ++i) {
        // An argument that is present but null counts as left out.
        const bool given = i < a.size() && a[i];
        c.given.push_back(given);
        c.code.push_back(given ? argument(e, *a[i], f.letters[i]) : zero_of(f.letters[i]));
        // Bit k stands for the k-th optional argument. Example: needed 2, with arguments 0, 1 and
        // 3 given, gives flags 1 << 1 = 2.
        if (given && i >= f.needed) c.flags |= 1u << (i - f.needed);
    }
    return c;
}

// A call is a function's name (letters, digits, _ and ::) or a pattern.
bool is_name(const char* call) {
    for (const char* p = call; *p; ++p)
        if (!std::isalnum((unsigned char)*p) && *p != '_' && *p != ':') return false;
    return true;
}

std::string call_code(const char* call, const Converted& c) {
    if (!is_name(call)) return fill_pattern(call, c.code, c.given, c.flags);
    std::string out = std::string(call) + "(";
    for (size_t i = 0; i < c.code.size(); ++i) {
        // A plain name gets only the arguments before the first one left out, and the flags are
        // not passed.
        if (!c.given[i]) break;
        out += (i ? ", " : "") + c.code[i];
    }
    return out + ")";
}

Type type_of_result(Result r) {
    switch (r) {
    case Result::Integer: return Type::Integer;
    case Result::Long: return Type::Long;
    case Result::Single: return Type::Single;
    case Result::String: return Type::String;
    // Result::Float never reaches here, because plain_function handles it first.
    default: return Type::Double;
    }
}

}  // namespace

Value emit_function(Emitter& e, const Expr& x, const BuiltinFunction& row) {
    // A row with a special hook skips plain_function entirely, argument count check included.
    return row.special ? row.special(e, x, row) : plain_function(e, x, row);
}

Value plain_function(Emitter& e, const Expr& x, const BuiltinFunction& row) {
    const Forms f = forms_of(row.args);
    // The count must lie between the required letters and all the letters.
    if (x.args.size() < f.needed || x.args.size() > f.letters.size())
        e.fail(x, std::string("wrong number of arguments to ") + row.keyword);
    if (row.result == Result::Float) {
        // The call takes and gives a double; SINGLE unless the argument is DOUBLE.
        const Type t = e.numeric_type(*x.args[0]);
        const std::string code = call_code(row.call, convert_arguments(e, x.args, f));
        if (t == Type::Double) return {code, Type::Double};
        return {"basic::to_single(" + code + ")", Type::Single};
    }
    return {call_code(row.call, convert_arguments(e, x.args, f)), type_of_result(row.result)};
}

void emit_statement(Emitter& e, const Stmt& s, const BuiltinStatement& row) {
    if (row.special) return row.special(e, s, row);
    const Forms f = forms_of(row.args);
    const auto& a = s.exprs;
    bool fits = a.size() <= f.letters.size();
    // Each required position must hold a non-null expression. Optional positions may be null.
    for (size_t i = 0; i < f.needed; ++i) fits = fits && i < a.size() && a[i];
    if (!fits) {
        // A row's usage text is reported in preference to the two general messages.
        if (row.usage) e.fail(s.line, s.column, row.usage);
        if (a.size() > f.letters.size()) e.fail(s.line, s.column, std::string("too many arguments to ") + row.keyword);
        e.fail(s.line, s.column, std::string("missing argument to ") + row.keyword);
    }
    const Converted c = convert_arguments(e, a, f);
    // Unlike functions, a statement's call is always filled as a pattern, so a call with no '%' is
    // written as it stands, with no arguments.
    e.act(s.line, fill_pattern(row.call, c.code, c.given, c.flags));
}

}  // namespace ferixc

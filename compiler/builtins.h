// The built-in functions and statements of the language as tables, one per
// runtime subsystem (builtins_strings.cpp, builtins_files.cpp, ...). A row
// names a keyword, its arguments, its result and the runtime call that
// carries it out; the emitter finds any keyword in one step. A form that a
// row cannot say (a keyword in the middle, an array named alone, two forms
// with different results) points at a small function of its own.
#pragma once
#include <string>

#include "compiler/emitter.h"

namespace ferixc {

struct BuiltinFunction;
struct BuiltinStatement;
using FunctionForm = Value (*)(Emitter&, const Expr&, const BuiltinFunction&);
using StatementForm = void (*)(Emitter&, const Stmt&, const BuiltinStatement&);

// Arguments, one letter each: $ a string; i, l, s, d a number as INTEGER,
// LONG, SINGLE or DOUBLE; n a number in its own type; w a 64-bit integer
// (positions and lengths in files). Those after a | may be left out.
//
// The call is either a runtime function's name (letters, digits, _ and
// ::), called with the arguments in order, or a pattern in which %0 to %9 stand for the arguments (one left
// out gives its type's zero), %g0 to %g9 for 1 or 0 as each is given or
// not, and %f for the flags word of the screen and timing statements (one
// bit per optional argument given, the first optional one in bit 0).

// What a function gives.
enum class Result : char {
    Integer,
    Long,
    Single,
    Double,
    String,
    Float,  // SINGLE, or DOUBLE when the argument is: the call works on a double
};

struct BuiltinFunction {
    const char* keyword;  // with its $ when it has one
    const char* args;
    Result result;
    const char* call;
    FunctionForm special = nullptr;  // checks its arguments itself
};

// How the parser reads a statement: a plain list of arguments, any of
// which may be left out (CLS, COLOR 4, , 1), or by a rule of its own in
// the parser (OPEN ... FOR ... AS, LINE (x, y)-(x, y), PRINT #n, ...).
enum class Syntax : char { Arguments, Own };

struct BuiltinStatement {
    const char* keyword;  // as the parser names it: "CLS", "PRINT #", "VIEW PRINT"
    Syntax syntax;
    const char* args;
    const char* call;  // a pattern of the whole statement's code
    StatementForm special = nullptr;
    const char* usage = nullptr;  // the message when the arguments do not fit
};

// The tables of the subsystems; each ends with a row whose keyword is null,
// its headers with a null.
struct BuiltinTable {
    const BuiltinFunction* functions;
    const BuiltinStatement* statements;
    const char* const* headers;  // of the runtime, for the calls in its rows
};
extern const BuiltinTable CORE_BUILTINS;
extern const BuiltinTable STRING_BUILTINS;
extern const BuiltinTable NUMBER_BUILTINS;
extern const BuiltinTable SCREEN_BUILTINS;
extern const BuiltinTable WINDOW_BUILTINS;
extern const BuiltinTable FILE_BUILTINS;
extern const BuiltinTable SYSTEM_BUILTINS;
extern const BuiltinTable NETWORK_BUILTINS;
extern const BuiltinTable MACHINE_BUILTINS;
extern const BuiltinTable SOUND_BUILTINS;

// The row of a keyword, or null.
const BuiltinFunction* find_function(const std::string& keyword);
const BuiltinStatement* find_statement(const std::string& keyword);
// The #include lines of every table's headers, each once.
std::string builtin_headers();

// A function of the language that no row carries yet: refused by name
// rather than read as an array or a variable.
Value not_yet(Emitter& e, const Expr& call, const BuiltinFunction& row);

// A function's value and a statement's code, by the row's special form
// when it has one.
Value emit_function(Emitter& e, const Expr& call, const BuiltinFunction& row);
// The plain form: a row's arguments checked and converted, then its call.
Value plain_function(Emitter& e, const Expr& call, const BuiltinFunction& row);
void emit_statement(Emitter& e, const Stmt& s, const BuiltinStatement& row);
// The items of a PRINT # or LPRINT list after `code` (what finds the
// target), each through the target's calls: `print` opens a print call
// ("print_to_file(file, "), `tab` and `spaces` open TAB's and SPC's;
// `using_at` is the USING format's expression when the list is only a
// USING part; `name` names the statement in a type mismatch.
struct PrintTarget {
    const char* print;
    const char* tab;
    const char* spaces;
    const char* name;
};
void print_list(Emitter& e, const Stmt& s, std::string code, size_t using_at, const PrintTarget& target);

// A pattern filled in with argument codes (see above); given[i] false for
// an argument left out; flags the statement's flags word.
std::string fill_pattern(const char* pattern, const std::vector<std::string>& code, const std::vector<bool>& given,
                         uint32_t flags);

}  // namespace ferixc

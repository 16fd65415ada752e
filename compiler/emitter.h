// The emitter's own state and helpers, shared by emit.cpp (control flow,
// expressions, procedures) and the built-in tables (builtins_*.cpp), whose
// special forms call back into it. Not a public interface of the
// translator: emit.h is.
#pragma once
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/ast.h"
#include "compiler/names.h"
#include "compiler/source.h"

namespace ferixc {

// Thrown by Emitter::fail after the message is recorded; caught at the
// statement, so that translation goes on with the next one.
struct CompileError {};

constexpr int ARRAY_DIMENSIONS_MAX = 60;

// An expression's C++ code and its BASIC type.
struct Value {
    std::string code;
    Type type = Type::None;
    bool literal = false;  // a numeric constant written in the source
    std::string lit;       // its decimal text, C++ syntax

    Value() = default;
    Value(std::string c, Type t, bool is_literal = false, std::string text = "")
        : code(std::move(c)), type(t), literal(is_literal), lit(std::move(text)) {}
    std::string record;  // Type::Record: the TYPE's name
    // SINGLE and DOUBLE results of arithmetic: the value in extended
    // precision (a long double), before code rounds it to the type.
    std::string ext;
    // With ext: no magnitude it can reach is above this one (infinite
    // when not known).
    long double bound = __builtin_huge_vall();
};

struct Field {
    std::string name;
    Type type;
    std::string record;
    int fixed;
};

// The C++ function being written: the main module, a SUB, FUNCTION or DEF FN.
struct Routine {
    Scope* scope = nullptr;
    bool is_main = false;
    const Procedure* proc = nullptr;
    std::ostringstream body;
    std::vector<std::string> decls;
    std::vector<std::string> cleanup;
    std::set<std::string> labels;
    std::vector<int> return_points;
    std::vector<std::string> exit_do, exit_for;
    int depth = 1;
    Symbol* result = nullptr;  // FUNCTION and DEF FN: its value
    bool deffn = false;        // a DEF FN: new variables belong to the module
    std::string result_name;   // DEF FN: FNname
};

// A C++ string literal of the bytes (code page 437 kept as octal escapes).
std::string cpp_string(const std::string& bytes);
std::string label_name(const std::string& label);

class Emitter {
public:
    Emitter(Source& s, Program& p, const std::string& sym) : src(s), prog(p), symbol(sym) {}
    std::vector<std::string> run(size_t file_size);

    Source& src;
    Program& prog;
    std::string symbol;
    Scope module;
    Routine* r = nullptr;
    std::ostringstream globals, allocs, functions;
    std::map<std::string, const Procedure*> procedures;
    std::map<std::string, const DefFn*> deffns;
    std::map<std::string, const Declaration*> undefined_declared;  // DECLAREd, never defined
    std::set<std::string> main_labels;
    std::map<std::string, int> main_label_lines;
    std::map<std::string, int> entries;  // main labels entered from outside
    std::map<std::string, int> data_labels;
    std::string data_text;
    std::vector<std::pair<int, int>> line_numbers;  // (line of the source, its BASIC number), for ERL
    std::map<std::string, std::vector<Field>> records;
    int next_return_point = 1;
    int counter = 0;
    int const_counter = 0;
    std::set<std::string> varptr_names;             // names VARPTR$, VARPTR, VARSEG and SADD take
    std::set<std::string> varptr_arrays;            // arrays whose elements they take
    std::set<const Symbol*> conventional_symbols;  // module scalars placed for them
    bool uses_clear = false;
    // RUN and CHAIN: the lines RUN starts at, the variables of the blank
    // COMMON in order (named blocks do not go over), whether CHAIN is used.
    std::set<std::string> run_lines;
    std::vector<const Declarator*> common_items;
    bool uses_chain = false;
    // The C++ of the COMMON values taken at the start and put for CHAIN.
    std::string common_functions();
    std::string run_entry();
    std::map<std::string, long double> early_constants;  // the module's CONSTs, for TYPEs

    [[noreturn]] void fail(int line, int column, const std::string& message);
    [[noreturn]] void fail(const Expr& e, const std::string& message);

    // ---- Output: a line of the routine's body, a statement's action, the
    // test of a branch (strings: the code may make temporary strings).
    void out(const std::string& text);
    void act(int line, const std::string& code, bool strings = true);
    std::string test(int line, const std::string& code, bool strings = true);
    std::string fresh(const char* prefix);
    // TRON in the program: statements tell the tracer where lines start.
    bool traced = false;
    int last_traced_line = 0;
    std::string trace(int line);
    static bool uses_statement(const Program& program, const std::string& keyword);
    // The line a statement gives the statement hook: the program's own
    // (an included file's statements give their $INCLUDE's).
    std::string line_code(int line) const;
    // A variable of the routine that outlives a statement (a FOR's limit
    // and step, a SELECT's value): the main module's are static, since
    // its parts return to main_body between jumps.
    void routine_variable(const std::string& type, const std::string& name, const std::string& start,
                          const std::string& release = "");
    // Some RESUME runs a failed statement again: every statement is a loop.
    bool can_retry = false;
    // True when working out e may make temporary strings: a string value,
    // a built-in function or a DEF FN (a FUNCTION releases its own).
    bool may_make_strings(const Expr& e);

    // ---- The main module in parts: functions of bounded size that
    // main_body runs in turn. A jump between parts returns the entry of
    // its target to main_body.
    struct MainPart {
        std::vector<std::string> decls;
        std::string body;
    };
    int part = -1;                            // the part being written; -1 in procedures
    std::map<std::string, int> label_part;    // each main label's part
    std::map<int, int> return_point_part;     // each main GOSUB return point's part
    std::string jump(const std::string& label);
    void return_point(int rp);
    std::vector<MainPart> write_main_parts();
    bool retries(const Block& b);
    std::string main_parts_text(const std::vector<MainPart>& parts, std::vector<std::string>& functions_out);

    // ---- Types and conversions.
    static std::string literal_as(const Value& v, Type to);
    Value convert(const Value& v, Type to, const Expr& at);
    std::string as(const Expr& e, Type to);
    std::string number_of(const Expr& e, Type to);
    std::string string_of(const Expr& e);
    // A condition is true when its value is not zero, compared in its own
    // type: .4 is true and a DOUBLE of 3E9 tests without an overflow.
    std::string truth(int line, const Expr& e);
    Type numeric_type(const Expr& e);
    Value number_literal(const Expr& e);
    // A 64-bit integer (file positions, record numbers and lengths).
    std::string wide(const Expr& e);

    // ---- Names.
    Type declared_type(const Declarator& d);
    static Type name_type(const Expr& e);
    Symbol* lookup(const std::string& name, char suffix, Type implicit, bool array);
    int fixed_length_of(const Declarator& d);
    bool constant_number(const Expr& e, long double& out);
    static std::string record_type(const std::string& name);
    std::string storage_type(const Symbol* s) const;
    // A variable declared by DIM with AS a TYPE or STRING * n.
    Symbol* declare_special(const Declarator& d, Type t, bool is_static);
    // A variable of the current routine, made on first use.
    Symbol* variable(const std::string& name, char suffix, Type implicit, bool array, int line, int column,
                     bool declared = false, Type declared_as = Type::None);
    // The lvalue (numbers) or the BasicString* (strings) of a scalar.
    static std::string access(const Symbol* s);
    // A module-level scalar that VARPTR$ names lives in conventional memory.
    bool place_conventional(Symbol* s, const std::string& name, Type type);
    void collect_varptr_names();

    // ---- Arrays: descriptors, element access, DIM, REDIM, ERASE, bounds.
    std::string element_size_code(const Symbol* a) const;
    static std::string strings_flag(const Symbol* a);
    // Gives a new array symbol its descriptor: module arrays and STATIC
    // ones from variable storage, a procedure's own in its activation.
    void declare_array(Symbol* a, int dimensions, bool is_static);
    std::string array_ref(const Expr& e, Symbol* a);
    Symbol* array_symbol(const Expr& e);
    // The array an ERASE, LBOUND or argument names, whatever its type letter.
    Symbol* named_array(const std::string& base, char suffix, Type implicit);
    // The first element to use of a numeric array named alone or with an
    // index, as a basic::ArrayRegion expression.
    std::string array_region(const Expr& e, const char* what, bool integers_only);
    void dim_array(const Stmt& s, const Declarator& d, Type t);
    void common(const Stmt& s, const Declarator& d, Type t);
    std::set<std::string> common_shared_arrays;
    void erase(const Stmt& s);

    // ---- Places and constants.
    Value field(const Expr& e);
    Value members(Value base, const std::string& path, char suffix, const Expr& at);
    bool record_path(const Expr& e, Value& out);
    // An assignable place: its code and type.
    Value place(const Expr& e);
    // Numbers, CONST names, and signs and operators over them: bounds made
    // of these give a static array.
    bool constant_expression(const Expr& e);
    Symbol* const_symbol(const Expr& e);

    // ---- Expressions.
    bool is_builtin(const Expr& e);
    bool builtin(const Expr& e, Value& out);
    Value call_function(const Expr& e, const Procedure& p);
    // A variable, element or field (not in parentheses of its own): what a
    // procedure takes by reference, and what LEN measures of a number.
    bool is_variable(const Expr& x);
    std::string arguments(const Expr& at, const std::vector<Declarator>& params, const std::vector<ExprP>& args,
                          const std::string& what);
    // Each expression is worked out once: the type checks of the built-in
    // functions look at their arguments before converting them, which would
    // otherwise take time exponential in the nesting.
    std::map<const Expr*, Value> values;
    Value value(const Expr& e);
    Value compute_value(const Expr& e);
    Value unary(const Expr& e);
    Value binary(const Expr& e);
    // A SINGLE or DOUBLE result worked out in extended precision.
    static Value extended(const std::string& code, Type t, long double bound = __builtin_huge_vall());
    static std::string rounded(const std::string& ext, Type t, long double bound);
    long double magnitude(const Expr& x, const Value& v);
    // An operand of floating arithmetic of type t: its extended value when
    // it has one, else its value converted.
    std::string extended_operand(const Value& v, Type t, const Expr& at);

    // ---- Statements.
    void block(const Block& b);
    void statement(const Stmt& s);
    void print(const Stmt& s);
    // The format of PRINT USING or PRINT # USING and each value from item
    // `from` on formatted in turn into `output`.
    std::string using_items(const Stmt& s, size_t from, const Expr& format);
    // TAB(n) or SPC(n) in a PRINT list: "TAB", "SPC"; else null.
    const char* print_move(const Expr& x);
    void assign(const Stmt& s);
    std::string store(const Value& place, const std::string& code);
    struct NumericStore {
        std::string head;    // finds the place first: "T& place = ...; " or ""
        std::string value;   // the value, in the place's type
        std::string target;  // where it goes
    };
    NumericStore numeric_store(const Stmt& s, const Value& p);
    bool place_makes_strings(const Expr& target);
    bool plain(const Expr& e);
    bool calls_procedures(const Expr& e);
    void if_statement(const Stmt& s);
    void select(const Stmt& s);
    void for_loop(const Stmt& s);
    // The fast form of a simple FOR loop (see for_loop).
    struct FastLoop {
        std::string top, end, next_label;           // the statement form's labels
        std::function<std::string(const std::string&)> done, next;  // the test and NEXT's value, of a counter
        Value counter;
        // An INTEGER or LONG counter with a STEP written as a number: the
        // step, and its direction.
        std::string by;
        bool up = true;
        bool unit = false;  // a step of 1 or -1
    };
    std::map<const Stmt*, std::string> resume_labels;  // where the fast form gives way to a statement
    bool fast_counter(const Expr& counter, const Value& c);
    bool fast_block(const Block& b);
    bool fast_expression(const Expr& e);
    void label_statements(const Block& b, const std::string& prefix, int& n);
    std::string fast_code(const std::string& code, const std::string& counter, const std::string& local);
    std::string fast_statements(const Block& b, const FastLoop& loop, const std::string& local, int depth);
    std::string fast_loop(const Stmt& s, const FastLoop& loop);
    void do_loop(const Stmt& s);
    void goto_label(const Stmt& s, const std::string& label);
    void gosub(const Stmt& s, const std::string& label);
    void return_statement(const Stmt& s);
    void dim(const Stmt& s);
    void call(const Stmt& s);
    void builtin_statement(const Stmt& s);
    void input(const Stmt& s);
    int entry_of(int line, int column, const std::string& label);
    std::string clear_function();

    void collect_labels(const Block& b, std::set<std::string>& labels, std::map<std::string, int>* lines);
    void collect_data(const Block& b);
    void split_data(const std::string& raw);

    // ---- Procedures.
    void declare_procedures();
    void emit_deffn(const DefFn& f, std::ostringstream& prototypes, std::ostringstream& fns);
    void emit_procedure(const Procedure& p);
    std::string signature(const Procedure& p, const std::string& name);
    void finish_routine(std::ostringstream& into, const std::string& head, const std::string& tail);
};

}  // namespace ferixc

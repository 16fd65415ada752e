// Built-ins of the operating-system services: SHELL, the environment, the
// date and time texts and the command line (runtime/system).
#include "compiler/builtins.h"

namespace ferixc {

namespace {

// ENVIRON$(name$) or ENVIRON$(n): a variable's value, or the nth entry.
Value environment(Emitter& e, const Expr& x, const BuiltinFunction&) {
    if (x.args.size() != 1) e.fail(x, "wrong number of arguments to ENVIRON$");
    const Expr& a = *x.args[0];
    Value v = e.value(a);
    if (v.type == Type::String) return {"basic::environment_named(" + v.code + ")", Type::String};
    return {"environment_by_index(" + e.convert(v, Type::Long, a).code + ")", Type::String};
}

// SHELL's options follow the command: SHELL cmd$, HIDE runs it without a
// window, NOWAIT goes on at once; SHELL , NOWAIT starts an interpreter.
// The option bits (1 HIDE, 2 NOWAIT) of the arguments after the first; a
// word that is neither is reported at it (or at the statement, from).
int shell_options(Emitter& e, const std::vector<ExprP>& a, int line, int column) {
    int options = 0;
    for (size_t i = 1; i < a.size(); ++i) {
        const Expr* x = a[i].get();
        bool word = x && x->kind == Expr::Name && !x->suffix && !x->parens;
        int bit = word && x->text == "HIDE" ? 1 : word && x->text == "NOWAIT" ? 2 : 0;
        if (!bit) {
            if (x) e.fail(*x, "expected HIDE or NOWAIT after the SHELL command");
            e.fail(line, column, "expected HIDE or NOWAIT after the SHELL command");
        }
        if (options & bit) e.fail(*x, x->text + " given twice to SHELL");
        options |= bit;
    }
    return options;
}

// SHELL(cmd$ [, HIDE]): the command's exit code. SHELL() without a command:
// an interactive interpreter until the user leaves it.
Value shell_function(Emitter& e, const Expr& x, const BuiltinFunction&) {
    const auto& a = x.args;
    if (a.empty()) return {"basic::checked<int32_t>(shell_function(nullptr))", Type::Long};
    int options = shell_options(e, a, x.line, x.column);
    if (options & 2) e.fail(*a[1], "SHELL as a function waits for its command: NOWAIT is for the statement");
    std::string f = options & 1 ? "shell_function_hidden(" : "shell_function(";
    return {"basic::checked<int32_t>(" + f + e.string_of(*a[0]) + "))", Type::Long};
}

void shell_statement(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    int options = shell_options(e, a, s.line, s.column);
    bool given = !a.empty() && a[0];
    std::string command = given ? e.string_of(*a[0]) : "nullptr";
    int32_t command_bit = given ? 2 : 0;
    switch (options) {
    case 0: e.act(s.line, "shell_statement(" + command + ", " + (given ? "1" : "0") + ");"); break;
    case 1: e.act(s.line, "shell_statement_hidden(" + command + ", " + std::to_string(command_bit) + ");"); break;
    case 2: e.act(s.line, "shell_statement_nowait(" + command + ", " + std::to_string(command_bit) + ");"); break;
    default: e.act(s.line, "shell_statement_hidden_nowait(" + command + ", " + std::to_string(command_bit) + ");"); break;
    }
}

// LPRINT [USING f$;] items: as PRINT #, to the printer (TAB and SPC at
// the end leave the line open).
void lprint(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    static const PrintTarget printer{"printer_print(", "printer_tab(", "printer_spaces(", "LPRINT"};
    print_list(e, s, "", 0, printer);
}

// RUN [line | file$]: a line number starts this program again there.
void run(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    if (a.size() > 1 || (a.size() == 1 && !a[0])) e.fail(s.line, s.column, "RUN takes a line number or a file name");
    if (a.empty()) return e.act(s.line, "run_program(nullptr, 0, 0);");
    const Expr& x = *a[0];
    if (x.kind == Expr::Number) {
        if (!e.main_labels.count(x.text)) e.fail(x, "label not defined: " + x.text);
        e.entry_of(s.line, s.column, x.text);
        e.run_lines.insert(x.text);
        return e.act(s.line, "run_program(nullptr, " + x.text + ", 1);");
    }
    e.act(s.line, "run_program(" + e.string_of(x) + ", 0, 0);");
}

// CHAIN file$: the COMMON values go over to the program.
void chain(Emitter& e, const Stmt& s, const BuiltinStatement&) {
    const auto& a = s.exprs;
    if (a.size() != 1 || !a[0]) e.fail(s.line, s.column, "CHAIN takes the name of the program to run");
    e.uses_chain = true;
    e.act(s.line, "put_common(); chain_program(" + e.string_of(*a[0]) + ");");
}

const BuiltinFunction FUNCTIONS[] = {
    {"LPOS", "l", Result::Integer, "int16_t(printer_position(%0))"},
    {"COMMAND$", "", Result::String, "basic_command"},
    {"DATE$", "", Result::String, "date_text"},
    {"TIME$", "", Result::String, "time_text"},
    {"ENVIRON$", "", Result::String, "", environment},
    {"SHELL", "", Result::Long, "", shell_function},
    {nullptr, nullptr, Result::Long, nullptr},
};

const BuiltinStatement STATEMENTS[] = {
    {"SHELL", Syntax::Arguments, "", "", shell_statement},
    {"ENVIRON", Syntax::Arguments, "$", "environment_add(%0);", nullptr, "ENVIRON needs a text NAME=value"},
    {"LPRINT", Syntax::Own, "", "", lprint},
    {"RUN", Syntax::Arguments, "", "", run},
    {"CHAIN", Syntax::Arguments, "", "", chain},
    {nullptr, Syntax::Own, nullptr, nullptr},
};

// The runtime headers the calls above need.
const char* const HEADERS[] = {"runtime/system/shell.h", "runtime/system/texts.h", "runtime/system/printer.h",
                               "runtime/system/chain.h", nullptr};

}  // namespace

const BuiltinTable SYSTEM_BUILTINS = {FUNCTIONS, STATEMENTS, HEADERS};

}  // namespace ferixc

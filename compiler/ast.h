// The syntax tree of a BASIC program.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ferixc {

// Value types. Record values are TYPE ... END TYPE variables.
enum class Type { None, Integer, Long, Single, Double, String, Record };

struct Expr;
using ExprP = std::unique_ptr<Expr>;

struct Expr {
    enum Kind { Number, Text, Name, Unary, Binary, Field };
    Kind kind;
    int line = 0, column = 0;
    std::string text;     // Number: as written; Text: bytes; Name: upper-case base; Field: member
    char suffix = 0;      // Name and Number
    std::string op;       // Unary and Binary
    bool parens = false;  // Name: written with an argument list (even empty)
    bool grouped = false;  // written in parentheses of its own: (x) is a value, not a variable
    Type implicit = Type::Single;  // Name: the DEFtype in force where it stands
    std::vector<ExprP> args;  // Name: arguments; Unary: 1; Binary: 2; Field: the record
    int depth = 0;            // levels of operators and arguments from here down
};

struct Stmt;
using StmtP = std::unique_ptr<Stmt>;
using Block = std::vector<StmtP>;

// A declared name: DIM x(1 TO 5) AS STRING * 8, a parameter, a field.
struct Declarator {
    std::string name;
    char suffix = 0;
    int line = 0, column = 0;
    bool array = false;               // has bounds or () (parameters)
    std::vector<ExprP> lower, upper;  // one per dimension; lower null: default
    Type type = Type::None;           // None: from the suffix or DEFtype
    std::string record;               // AS a TYPE name
    ExprP fixed_length;               // STRING * n
    bool by_value = false;            // BYVAL parameter
    Type implicit = Type::Single;
};

struct CaseTest {
    enum Kind { Value, Range, Is } kind;
    std::string op;  // Is: the relation
    ExprP a, b;
};

struct PrintItem {
    ExprP value;   // null for a separator
    char separator = 0;  // ';' or ','
    ExprP format;  // USING format; after other items: the items after it are formatted
};

struct Stmt {
    enum Kind {
        Label,       // text: label name or line number
        Assign,      // exprs[0] target, exprs[1] value
        Print,       // items; using_format in exprs[0] when text == "USING"
        If,          // exprs: conditions; blocks: one per condition, plus the ELSE block if has_else
        Select,      // exprs[0]: value; cases[i] tests (empty: CASE ELSE); blocks[i]
        Do,          // text: "WHILE"/"UNTIL"/"" at the top; text2 at the bottom; exprs: [top][bottom]
        While,       // exprs[0]; blocks[0]
        For,         // exprs: counter, start, limit, [step]; blocks[0]; line2: NEXT line
        Goto, Gosub, // text: target
        Return,      // text: target or ""
        OnGoto,      // exprs[0]; names: targets; text "GOTO"/"GOSUB"
        Exit,        // text: DO FOR SUB FUNCTION DEF
        End, Stop, System,
        Dim,         // decls; flag shared; text "DIM"/"REDIM"/"STATIC"/"SHARED"; dynamic after '$DYNAMIC
        Const,       // names + exprs
        Call,        // text: name; exprs: arguments
        Builtin,     // text: statement keyword; exprs: arguments (null for an omitted one)
        OnError,     // text: label or "0"
        Resume,      // text: "", "NEXT" or a label
        OnEvent,     // text: TIMER/KEY/PLAY; exprs: [number]; text2: label
        EventSwitch, // text: TIMER/KEY/PLAY; text2: ON/OFF/STOP; exprs: [number]
        Data,        // text: raw items
        Read,        // exprs: targets
        Restore,     // text: label or ""
        Input,       // exprs: targets; text: prompt; flag: LINE INPUT; text2 ";" after INPUT
        Swap,        // exprs[0], exprs[1]
        Erase,       // names
        Nothing,     // an empty statement, DECLARE, DEFtype
    };
    Kind kind;
    int line = 0, column = 0;
    std::string text, text2;
    bool flag = false;
    bool has_else = false;
    bool dynamic = false;  // Dim: under '$DYNAMIC, arrays with constant bounds are dynamic too
    int line2 = 0;
    std::vector<ExprP> exprs;
    std::vector<std::string> names;
    std::vector<Block> blocks;
    std::vector<int> block_lines;  // the line of each ELSEIF / ELSE / CASE
    std::vector<std::vector<CaseTest>> cases;
    std::vector<PrintItem> items;
    std::vector<Declarator> decls;
};

struct Procedure {
    bool is_function = false;
    std::string name;  // upper-case base
    char suffix = 0;
    int line = 0, column = 0, end_line = 0;
    bool is_static = false;
    std::vector<Declarator> params;
    Type implicit = Type::Single;  // of the function's own name
    Block body;
};

struct DefFn {
    std::string name;  // FNxxx, upper case
    char suffix = 0;
    int line = 0, column = 0;
    std::vector<Declarator> params;
    ExprP value;  // single-line form
    Type implicit = Type::Single;
    bool multi_line = false;  // DEF FNname(...) ... END DEF: the body assigns FNname
    Block body;
    int end_line = 0;
};

struct RecordType {
    std::string name;
    int line = 0, column = 0;
    std::vector<Declarator> fields;
};

struct Declaration {  // DECLARE SUB/FUNCTION
    bool is_function;
    std::string name;
    char suffix;
    int line, column;
    std::vector<Declarator> params;
};

struct Program {
    int option_base = 0;  // OPTION BASE: the lower bound a DIM leaves out
    Block main;
    std::vector<Procedure> procedures;
    std::vector<DefFn> deffns;
    std::vector<RecordType> records;
    std::vector<Declaration> declarations;
};

}  // namespace ferixc
